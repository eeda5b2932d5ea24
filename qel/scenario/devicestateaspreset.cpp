/*
 * Passes the device's preset and spec on to the presets model; device must not be null, being
 * dereferenced at once.
 */
#include "qel/scenario/devicestateaspreset.h"

#include "qel/presetstore/presetssystemmodel.h"
#include "qel/scenario/deviceobject.h"
#include "qel/store/devicespec.h"

namespace Qel {

int addCurrentDeviceStateAsPreset(PresetsSystemModel &presets, DeviceObject *device, const QString &name)
{
    return presets.addCurrentDeviceStateAsPreset(device->preset(), device->deviceSpec(), name);
}

} // namespace Qel
