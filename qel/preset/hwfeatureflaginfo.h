#pragma once

// What the device information windows say about a device type's hardware feature bits and its preset
// library.

#include "zan/device/vendorid.h"

#include <QString>

#include <optional>

namespace Qel {

struct HwFeatureFlagInfo
{
    QString name; // translated; empty for a bit the type does not have
    bool present = false;
    bool locked = false;       // the user may not change it
    bool inputFeature = false; // it adds or changes an input
};

// Bit bit of the hardware features of device type dti; a bit the type does not have gives the empty record.
HwFeatureFlagInfo hwFeatureFlagInfo(Zan::DeviceTypeId dti, int bit);

// "-" without a version, "invalid" for 255, else "v%1".
QString presetLibVersionString(std::optional<int> version);

} // namespace Qel
