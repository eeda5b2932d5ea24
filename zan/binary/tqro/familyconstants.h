#pragma once

#include "zan/device/firmwareversionnumber.h"

namespace TqroBin {

// Devices of type 273 with older firmware take the other firmware-update path.
extern const Zan::FirmwareVersionNumber MinimumFirmwareEncryptedFW;

} // namespace TqroBin
