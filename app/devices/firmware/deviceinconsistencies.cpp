#include "app/devices/firmware/deviceinconsistencies.h"

#include "zan/devices/directlyconnecteddevice.h"
#include "zan/devices/presetlistsyncer.h"

DeviceInconsistencies inconsistenciesOfDevice(const Zan::Device *device)
{
    Q_ASSERT(device);
    DeviceInconsistencies found;
    if (const Zan::PresetListSyncer *syncer = device->presetListSyncer(); syncer && !syncer->presetList().isConsistent())
        found |= DeviceInconsistency::PresetLibrary;
    const Zan::DeviceData data = device->deviceData();
    if (data.isValid()) {
        if (!data.consistencyState().namesConsistent)
            found |= DeviceInconsistency::DeviceName;
        if (!data.isFirmwareConsistent() && qobject_cast<const Zan::DirectlyConnectedDevice *>(device))
            found |= DeviceInconsistency::Firmware;
    }
    return found;
}
