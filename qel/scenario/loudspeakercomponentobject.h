#pragma once

#include "qel/scenario/fieldkeys.h"
#include "qel/store/abstractpersistentobject.h"

#include <QFuture>

#include <functional>
#include <memory>

namespace Zan {
class CompositeRadiator;
}

namespace Qel {

class FieldTable;
class FrameDescription;
class LoudspeakerSystemObject;
class RiggingComponent;
class SpeakerComponentDescription;
class SpeakerLibrary;
class SystemComponentGeometry;

// One cabinet or rigging frame of a loudspeaker system: a live view of its row of
// "line_array_component". Made, ordered and dropped only by its system, which deletes the rows;
// tells the system when its type or mount angle is set and keeps the radiator of its type, built on
// the thread pool.
class LoudspeakerComponentObject : public AbstractPersistentObject
{
    Q_OBJECT

public:
    // How the radiator of a component description is built; tests replace it.
    using RadiatorBuilder = std::function<QFuture<Zan::CompositeRadiator>(const SpeakerComponentDescription &, int)>;

    // The stored fields of the row; columns() are those the object's record holds.
    static FieldTable fields();
    const FieldSpec *fieldSpec(const QString &key) const override;
    static QStringList columns();

    LoudspeakerComponentObject(LoudspeakerSystemObject *system, const QSqlRecord &record);
    ~LoudspeakerComponentObject() override;


    LoudspeakerSystemObject *system() const { return m_system; }
    const SpeakerLibrary *speakerLib() const;
    QString componentTypeId() const;
    // 0 speaker component, 1 frame, 2 a type the library does not know.
    int category() const;
    // Empty (or default) when the library has no such component (frame).
    SpeakerComponentDescription speakerDescription() const;
    FrameDescription frameDescription() const;
    // Empty, logged, for a type the library does not know.
    SystemComponentGeometry geometry() const;
    double weight() const;
    double mountAngle() const;
    double gain() const;
    int filterSetting() const;
    // Empty for an index outside the names.
    QString filterSettingName() const;
    bool isFullrangeSpeaker() const;
    RiggingComponent rigging() const;
    // -1 when the system does not hold it.
    int positionInSystem() const;
    QSqlRecord record() const;
    QStringList availableInputs() const;

    // Stores the angle without telling the system (the system computes such angles itself); reports
    // ComponentField::MountAngle even when it did not change.
    void setMountAngle(double angleDeg);
    // Requests the radiator of the current type; of overlapping requests only the newest one's
    // result is kept.
    void updateCache();
    // The last radiator kept; empty until a build finished, and for frames.
    std::shared_ptr<const Zan::CompositeRadiator> radiatorCache() const { return m_radiator; }

    // The radiator of a description's filter setting through the current builder (the speaker library's
    // unless replaced); throws as the builder does.
    static QFuture<Zan::CompositeRadiator> buildRadiator(const SpeakerComponentDescription &description,
                                                         int filterSetting);
    static void setRadiatorBuilder(RadiatorBuilder builder);
    static void resetRadiatorBuilder();

protected:
    // Operations of the persistent-object base.
    void removeFromDb() override;
    void save() override;
    QSqlRecord selectRecord(const QString &table) const override;
    QStringList fieldsAffectedBy(const QString &key) const override;
    void prepareSetting(const QString &key, const QVariant &value) override;
    void finishSetting(const QString &key, const QVariant &value) override;
    QVariant getCalculated(const QString &name) const override;

private:
    LoudspeakerSystemObject *m_system;
    std::shared_ptr<const Zan::CompositeRadiator> m_radiator;
    // Counts the radiator requests; a finished build is kept only when it is the last one's.
    quint64 m_radiatorRequest = 0;
};

} // namespace Qel
