#pragma once

#include <QFlags>

namespace Zan {
class Device;
}

// What the components of one device disagree on, each a column of the device doctor.
enum class DeviceInconsistency {
    PresetLibrary = 1,
    DeviceName = 2,
    Firmware = 4,
};
Q_DECLARE_FLAGS(DeviceInconsistencies, DeviceInconsistency)
Q_DECLARE_OPERATORS_FOR_FLAGS(DeviceInconsistencies)

// From the device's preset list, its device data and its class (only a directly connected device can
// have its firmware repaired).
DeviceInconsistencies inconsistenciesOfDevice(const Zan::Device *device);
