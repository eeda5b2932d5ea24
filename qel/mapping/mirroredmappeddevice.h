#pragma once

#include "qel/mapping/abstractmappeddevice.h"
#include "qel/sync/abstractsyncmanager.h"

#include <QPointer>

namespace Zan {
class TIAddr;
}

namespace Qel {

class SyncManagerAmp;
class SyncManagerAmp2;

// A mapped amplifier whose scenario preset and device preset mirror each other live while the link is in
// sync or syncing: a scenario edit goes to the device preset, a device-side change below /device comes
// into the scenario, and nothing echoes back. Area 0 is the name. The families differ in their other
// areas and in what a scenario edit sets off; SyncManager is the family's sync manager.
template <class SyncManager>
class MirroredMappedDevice : public AbstractMappedDevice
{
public:
    MirroredMappedDevice(DeviceObject *object, DeviceMapper *mapper);
    ~MirroredMappedDevice() override;

    // The sync manager's preset; null without one.
    Zan::DPreset *physicalPreset() const;

    // Nothing when the names agree already.
    void syncNameToDevice();
    void syncNameToApplication();

protected:
    static constexpr int NameArea = 0;

    bool isMirroring() const;
    // A scenario preset value changed while mirroring: by default copied into the device preset.
    virtual void mirrorToDevice(const Zan::TIAddr &address);

    void disableSync() override;
    // Takes the family's sync manager only.
    bool setSyncer(AbstractSyncManager *syncer) override;

    // Set while a sync of this object runs: what it changes is not mirrored.
    bool m_syncing = false;
    QPointer<SyncManager> m_syncer;

private:
    void onDbPresetValueChanged(const Zan::TIAddr &address);
    void onDbPresetChanged();
    void onPhPresetValueChanged(const Zan::TIAddr &address);

    bool m_applyingDeviceChange = false;
    SyncInterest m_syncInterest;
};

extern template class MirroredMappedDevice<SyncManagerAmp>;
extern template class MirroredMappedDevice<SyncManagerAmp2>;

} // namespace Qel
