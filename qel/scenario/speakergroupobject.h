#pragma once

#include "qel/scenario/riggabledeviceobject.h"
#include "qel/store/fieldtextpath.h"

#include <QIcon>
#include <QPointer>
#include <QVector>

namespace Zan {
class DPreset;
class TIAddr;
} // namespace Zan

namespace Qel {

class LoudspeakerSystemObject;

// A device that stands for a set of loudspeaker systems, so that editors change them together (the
// scenario's "Selection"). It holds no loudspeaker data of its own: every value it shows is computed
// from its members ("calc.mbrs.<member key>", "calc.cmpts.<index>.<component key>", CalcField::Rigging,
// an invalid value meaning that the members differ), every value written to it goes to its members.
// It also keeps the members' presets in step (input gain, shared input EQs in a group preset, beam
// FIRs) and edits two members as a stereo pair ("calc.stereo.x|y|d|phi|alpha").
class SpeakerGroupObject : public RiggableDeviceObject, private FieldTextPath
{
    Q_OBJECT

public:
    // One component index of the group: its keys are the group's "calc.cmpts.<index>." keys.
    class ComponentProxyImplementation : public RiggableDeviceObject::ComponentProxy
    {
    public:
        ComponentProxyImplementation(SpeakerGroupObject *group, int index);
        ~ComponentProxyImplementation() override;
        std::pair<AbstractPersistentObject *, FieldKeyFamily> dbObjectWithKeys() const override;
        RiggableDeviceObject *parentSystem() const override;

    private:
        QPointer<SpeakerGroupObject> m_group;
        int m_index;
    };

    SpeakerGroupObject(DevicesModel *model, const QSqlRecord &record);
    ~SpeakerGroupObject() override;

    QStringList availableOutputs() const override;
    QIcon icon() const override;
    FieldKeyFamily systemKeys() const override;
    SpeakerSystemDescription description() const override;
    int nComponents() const override;
    std::unique_ptr<ComponentProxy> componentProxy(int index) override;
    bool isMapped() const override;
    double setComponentToClosestAngle(double angle, int index) override;

    // The stored fields of a member line.
    static FieldTable memberFields();
    // A member's or a component's stored field as the group reports it (reportedMemberKey(LsField::PosZ),
    // componentKey(2, ComponentField::MountAngle)): the row of the member's or the component's table, so
    // that an editor of the group shows the unit and range the editor of one system shows.
    const FieldSpec *editedField(const QString &key) const override;

    // Connects the members and computes the sync states; the devices model calls it after each reload.
    void init();

    // Null where an id names no loudspeaker system of the model.
    QVector<LoudspeakerSystemObject *> members() const;
    int nMembers() const;
    bool isEmpty() const;
    // False (nothing changed) for a system already in the group, or not in it.
    bool addMember(LoudspeakerSystemObject *system);
    bool removeMember(LoudspeakerSystemObject *system);
    // True when the system is a member afterwards.
    bool toggleMember(LoudspeakerSystemObject *system);
    void connectMember(LoudspeakerSystemObject *system);

    // The value of a group key (a calculated key the group syncs from one member: CalcField::InGain,
    // InEq, Beam, Rigging, reportedMemberKey(LsField::PosZ)) for one member; invalid when the member has none.
    QVariant valueForSpeaker(const LoudspeakerSystemObject *member, FieldName key) const
    {
        return memberValue(member, QLatin1String(key.column()));
    }
    QString displayValueForSpeaker(const LoudspeakerSystemObject *member, FieldName key) const;
    // The title of a group key; empty for a key without one.
    QString displayName(FieldName key) const;
    // Every member at one height with equal rigging; false for an empty group.
    bool hasIdenticalRigging() const;

    // The members' presets, in member order, null for a member without one.
    QVector<Zan::DPreset *> memberPresets() const;
    int nSyncableEqsForSpeaker(const LoudspeakerSystemObject *member) const;
    int nSyncableEqs() const;
    bool isInputFirSupportedByAllMembers() const;
    void resetAllFirs();
    void updateSyncedEqState();
    void updateSyncedBeamFirState();
    bool computeSyncedBeamFirState() const;
    // The shared input EQs, for the group's EQ editor.
    Zan::DPreset *groupPreset() const { return m_groupPreset; }

    // "x", "y", "d", "phi", "alpha" of a group of exactly two members; invalid otherwise.
    QVariant getStereoParameter(const QString &name) const;
    // Moves or turns both members so that the other four parameters stay; nothing unless the group
    // has exactly two members.
    void setStereoParameter(const QString &name, double value);

public slots:
    void onSyncedEqsValueChange(const Zan::TIAddr &address);

signals:
    void memberChanged(Qel::LoudspeakerSystemObject *member, const QString &key);
    // Membership, a member's rigging, height or base setup changed.
    void mayBeDisplayedInPlotChanged();

protected:
    // Operations of the persistent-object base.
    bool isLocked() const override;
    void removeFromDb() override;
    void save() override;
    QSqlQuery selectM2m(const QString &relation) const override;
    QStringList m2mFieldNames(const QString &relation) const override;
    QVariant getCalculated(const QString &name) const override;
    QSet<QString> setCalculated(const QString &name, const QVariant &value) override;

private:
    // The members that exist, in member order.
    QVector<LoudspeakerSystemObject *> liveMembers() const;
    QVariant commonValue(const QString &key) const;
    // valueForSpeaker() by the calculated value's name (the key without "calc.").
    QVariant memberValue(const LoudspeakerSystemObject *member, const QString &key) const;
    void onMemberChanged(LoudspeakerSystemObject *member, const QString &key);
    void membershipChanged();
    // A removed device's id leaves the members (its relation rows went with it).
    void forgetRemovedMembers();

    Zan::DPreset *m_groupPreset = nullptr;
    mutable QIcon m_icon;
    bool m_eqsSynced = false;
    bool m_beamFirsSynced = false;
    bool m_presetGuard = false;
    bool m_riggingGuard = false;
    bool m_membersGuard = false;
};

} // namespace Qel
