#pragma once

#include <QString>

namespace Qel {

class DeviceObject;
class PresetsSystemModel;

// Names the device's own preset and stores it in the scenario's preset library for the device's spec;
// the id of the new row, -1 on failure. The device must have a preset.
int addCurrentDeviceStateAsPreset(PresetsSystemModel &presets, DeviceObject *device, const QString &name);

} // namespace Qel
