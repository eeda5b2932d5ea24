#pragma once

#include "qel/mapping/abstractmappeddevice.h"
#include "qel/sync/abstractsyncmanager.h"

#include <QPointer>

namespace Qel {

class BeamLoudspeakerSystemObject;
class SyncManagerSpeaker;

// The mapped device of a beam-steering loudspeaker system. Two sync areas, the name and the preset;
// scenario preset edits are not sent live: an edit of a system in sync makes it ReadyToSync, and the
// preset reaches the device only through sync or syncPresetUp.
class MappedSpeaker : public AbstractMappedDevice
{
    Q_OBJECT

public:
    enum Area { NameArea = 0, PresetArea = 1 };

    MappedSpeaker(BeamLoudspeakerSystemObject *speaker, DeviceMapper *mapper);
    ~MappedSpeaker() override;

    BeamLoudspeakerSystemObject *databaseSpeaker() const;
    // The sync manager's preset; null without one.
    Zan::DPreset *physicalPreset() const;

    void sync(Kep::SyncDirection name, Kep::SyncDirection preset);

    bool isNameInSync() const;
    // The active preset is read and agrees with the scenario's in what the design depends on.
    bool isPresetInSync() const;
    // The active preset can be read and the system accepts it.
    bool isDevicePresetReadable() const;

    int nSyncAreas() const override { return 2; }
    bool isAreaInSync(int area) const override;

protected:
    void syncPresetUpInternal() override;
    void onPhDevDataChanged() override;
    void onPhDevActivePresetChanged() override;
    void onSyncerStateChanged() override;
    void syncDbDevChangeToPh(const QString &key) override;
    void disableSync() override;
    bool setSyncer(AbstractSyncManager *syncer) override;
    void notifySyncerInSync() override;

private:
    void onDbPresetChanged();
    void deriveFromAreas();
    // Sends the object's name; a name the device refuses is logged and leaves the name area apart.
    void submitNameToDevice();
    void writePresetToDevice();

    bool m_syncing = false;
    QPointer<BeamLoudspeakerSystemObject> m_speaker;
    QPointer<SyncManagerSpeaker> m_syncer;
    SyncInterest m_syncInterest;
};

} // namespace Qel
