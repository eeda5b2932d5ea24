#pragma once

#include "qel/scenario/loudspeakersystemfields.h"
#include "qel/scenario/riggabledeviceobject.h"
#include "qel/store/abstractpersistentobject.h"
#include "zan/common/point.h"

#include <QIcon>
#include <QMap>
#include <QPointer>
#include <QVector>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QAction;
class QLineF;
class QMatrix4x4;
class QVector3D;

namespace Qel {

class APOActionManager;
class AudioSystemStatus;
class ClusterSetupDescription;
class FieldTable;
class LoudspeakerComponentObject;
class RiggingSummary;

// A loudspeaker system placed in the scenario: a single cabinet, a cluster in a fixed setup or a
// rigged array hanging from (or standing on) its base frame. One row of "device", its row of
// "device_loudspeaker_system" (the record "ls") and one row of "line_array_component" per component,
// ordered by row id. Components are read once and kept until the chain is rewritten.
class LoudspeakerSystemObject : public RiggableDeviceObject
{
    Q_OBJECT

public:
    // Positions of the "ls" record, made of its field table.
    enum LoudspeakerSystemField {
        DeviceIdCol = columnOf(LsFieldTable, LsField::DeviceId),
        SystemTypeCol = columnOf(LsFieldTable, LsField::SystemType),
        PosXCol = columnOf(LsFieldTable, LsField::PosX),
        PosYCol = columnOf(LsFieldTable, LsField::PosY),
        PosZCol = columnOf(LsFieldTable, LsField::PosZ),
        DirPhiCol = columnOf(LsFieldTable, LsField::DirPhi),
        GainCol = columnOf(LsFieldTable, LsField::Gain),
        IsManualPinpointCol = columnOf(LsFieldTable, LsField::IsManualPinpoint),
        PinpointCol = columnOf(LsFieldTable, LsField::Pinpoint),
        ClusterSetupCol = columnOf(LsFieldTable, LsField::ClusterSetup),
        IsMuteCol = columnOf(LsFieldTable, LsField::IsMute),
        AutoEqIdCol = columnOf(LsFieldTable, LsField::AutoEqId),
        IsSoloCol = columnOf(LsFieldTable, LsField::IsSolo),
    };

    class ComponentProxyImplementation;

    LoudspeakerSystemObject(DevicesModel *model, const QSqlRecord &record);
    ~LoudspeakerSystemObject() override;

    // The stored fields of the "ls" record, in the order of its columns.
    static FieldTable fields();
    const FieldSpec *fieldSpec(const QString &key) const override;
    // The columns of "device_loudspeaker_system" a file of that version has.
    static QStringList lsColumns(int fileVersion);
    // True for the keys that move or turn the system.
    static bool affectsGeometry(const QString &key);

    // Operations of the persistent-object base.
    void discardPendingChanges() override;

    // Operations of devices.
    DeviceSpec deviceSpec() const override;
    Warnings warnings() const override;
    QStringList availableInputs() const override;
    QIcon icon() const override;
    bool isCloneable() const override;

    // Operations of riggable devices.
    FieldKeyFamily systemKeys() const override;
    SpeakerSystemDescription description() const override;
    int nComponents() const override;
    // Throws ComponentIndexError for an index outside 0 … nComponents() − 1.
    std::unique_ptr<ComponentProxy> componentProxy(int index) override;
    bool isMapped() const override;
    double setComponentToClosestAngle(double angle, int index) override;

    // Hooks of the beam-steered subclass.
    virtual void adaptToComponentNumber();
    virtual bool validateExtras() const;
    virtual void notifyComponentChange(const QString &key);

    // Record and columns.
    QVariant getByLsColId(LoudspeakerSystemField field) const;
    QSqlRecord loudspeakerSystemRecord() const;
    QString systemTypeId() const;
    QString clusterSetupId() const;
    // Of description(); its setup id is empty when the system has no such setup.
    ClusterSetupDescription clusterSetup() const;
    // As stored, in metres; float users narrow it with Zan::toVector3D().
    Zan::Point pos() const;
    double dirPhi_deg() const;
    // From the plan position along the aim (cos φ, −sin φ). The start and direction are kept until a
    // value of the system changes: the geometry searches ask for every system's line at each step.
    QLineF aimLine(double length) const;
    // Translated to pos(), then turned by dir_phi about the vertical.
    QMatrix4x4 coordTrafo() const;
    double gain() const;
    int pinpoint() const;
    bool isMute() const;
    bool isSolo() const;
    int autoEqId() const;
    // The row of the system's subsystem in the scenario's subsystem list, its virtual-matrix output;
    // -1 when there is none.
    int vmOutNumber() const;

    // Mute and solo in the simulation: muted, or not soloed while another system is.
    bool calcEffMute() const;
    bool isEffMute() const { return m_effMute; }
    // Keeps calcEffMute() and reports CalcField::IsEffMute when it changed.
    void updateEffMute();

    // Asked on every change of the simulated system; none means no conflict.
    void setAudioSystemStatus(AudioSystemStatus *status);
    bool isSubsystemConflict() const { return m_subsystemConflict; }

    QVector<QAction *> actions() const;
    // Not owned.
    void setExtraActions(const QVector<QAction *> &actions);

    // Components, loaded on first use.
    QVector<LoudspeakerComponentObject *> components() const;
    // Throws ComponentIndexError for an index outside 0 … nComponents() − 1.
    LoudspeakerComponentObject *component(int index) const;
    // -1 when it is none of this system's.
    int positionInSystem(const LoudspeakerComponentObject *component) const;
    // Of the components held now, by type id.
    QMap<QString, int> componentCountByType() const;
    void loadComponentsIfNeeded() const;
    // Drops the component objects (their pending changes are saved); the next reader loads again.
    void forgetComponents();
    LoudspeakerComponentObject *addComponentInternal(const QSqlRecord &record);
    LoudspeakerComponentObject *buildComponent(int rowId);

    // Consistency of the system with its description.
    bool validate() const;

    // The component chain.
    void setNComponents(int n);
    QSet<QString> setBaseSetup(const QString &id);
    void rebuildCluster();
    void sqlDeleteAllComponents();
    void sqlTransformToLineArray(const SpeakerSystemDescription &system, const FrameDescription &frame);
    void finishComponentTypeChange(LoudspeakerComponentObject *component);
    QString baseSetupId() const;
    RiggingSummary riggingSummary() const;
    void setRiggingSummary(const RiggingSummary &summary);

    // Rigging statics and pinpoint.
    double weightFromComponent(int k) const;
    QVector3D gravityCentreFromComponent(int k) const;
    QVector3D gravityCentre() const;
    // The origin when the stored pinpoint addresses none of the base frame's.
    QVector3D pinpointCoordinate() const;
    // The pinpoint nearest to the vertical through the centre of gravity; (−1, 0) without frame.
    std::pair<int, float> calculatePinpoint() const;
    void updatePinpoint();
    double calculateDelta() const;
    double calculateBaseMountAngle() const;
    void updateBaseMountAngle();
    void updateMounting();
    void notifyAngleChanged();
    QVector3D defaultRelPosOfComponent(int k) const;
    QVector3D avgReferencePoint() const;
    // Horizontal distance of the automatically chosen pinpoint from the centre of gravity.
    float pinpointDistance() const;

public slots:
    void checkForSubsystemConflicts();

protected:
    // The model clones a device from its stored rows.
    friend class DevicesModel;

    // Operations of the persistent-object base.
    void prepareForSaving() override;
    void removeFromDb() override;
    void save() override;
    QSqlRecord selectRecord(const QString &table) const override;
    void finishSetting(const QString &key, const QVariant &value) override;
    void finishRemove() override;
    QVariant getCalculated(const QString &name) const override;
    QSet<QString> setCalculated(const QString &name, const QVariant &value) override;

private:
    using ComponentPtr = std::unique_ptr<LoudspeakerComponentObject, AbstractPersistentObject::Deleter>;

    void reportChanged(const QSet<QString> &keys);
    // Destroys the objects from position `from` on; rowsDeleted: their rows are gone, so their
    // pending changes are dropped instead of saved.
    void dropComponents(int from, bool rowsDeleted) const;
    void connectComponentInputsToVm(const LoudspeakerComponentObject *component);
    int insertComponentRow(const QString &typeId);
    QVector<double> allowedAnglesBetween(int upper, int lower) const;
    void computePinpointDistanceOnLoad() const;

    APOActionManager *m_actions;
    QVector<QAction *> m_extraActions;
    QIcon m_icon;
    QIcon m_muteIcon;
    mutable std::vector<ComponentPtr> m_components;
    mutable bool m_componentsLoaded = false;
    bool m_effMute = false;
    mutable float m_pinpointDistance = 0.0f;
    struct Aim
    {
        double x, y, cos, sin;
    };
    mutable std::optional<Aim> m_aim;
    bool m_adjusting = false;
    bool m_subsystemConflict = false;
    QPointer<AudioSystemStatus> m_status;
    // Null once the model is being destroyed: components then must not save through it.
    QPointer<AbstractPersistentObjectsModel> m_modelGuard;
};

} // namespace Qel
