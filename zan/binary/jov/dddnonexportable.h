#pragma once

#include "zan/device/vendorid.h"

#include <array>

namespace Jov {

// Device types whose projects carry no model identity and are never exported as device definition files.
inline constexpr std::array<Zan::DeviceTypeId, 2> DddNonExportable{Zan::DeviceTypeId(134), Zan::DeviceTypeId(64)};

} // namespace Jov
