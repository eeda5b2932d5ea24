#pragma once

#include "zan/common/presettypeid.h"

#include <QString>

namespace Zan {

// Display names of device types for lists of presets; each program that shows such lists supplies one.
class DeviceNameRepo
{
public:
    virtual ~DeviceNameRepo() = default;

    // The name of the device kind presets of that type and number of units are made for.
    virtual QString presetTypeName(PresetTypeId typeId, int nUnits) const = 0;
};

} // namespace Zan
