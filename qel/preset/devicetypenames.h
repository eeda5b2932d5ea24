#pragma once

#include "zan/device/vendorid.h"

#include <QString>

namespace Qel {

// Builds the table of device type display names; later calls do nothing. deviceTypeName builds it
// on first use as well, so callers need not order the two.
void initDeviceTypeNames();

// The display name of a device type; empty for a type without a name.
QString deviceTypeName(Zan::DeviceTypeId deviceTypeId);

} // namespace Qel
