#pragma once

// Firmware versions of the Jov DSP modules from which a feature is present; compared part by part.

#include "zan/device/firmwareversionnumber.h"

namespace Jov {

// Older firmware answers user preset reads wrongly and keeps one flat preset list.
extern const Zan::FirmwareVersionNumber MinimumFirmwareReadUserPreset;
extern const Zan::FirmwareVersionNumber MinimumFirmwareEditableLimiters;
// Firmware upload over protocol version 2.
extern const Zan::FirmwareVersionNumber MinimumFirmwareV2FWU;
extern const Zan::FirmwareVersionNumber MinimumFirmwareLiveCmdStereoLink;
extern const Zan::FirmwareVersionNumber MinimumFirmwareIdentifyVariant;
extern const Zan::FirmwareVersionNumber MinimumFirmwareDeviceDataNotification;
extern const Zan::FirmwareVersionNumber MinimumFirmwarePresetListBasePresets;
extern const Zan::FirmwareVersionNumber MinimumFirmwareReorderUserPreset;
// Resetting a module to the generic type: the 1.0.3 line from this build, every version from the 1.0.4 one.
extern const Zan::FirmwareVersionNumber MinimumFirmwareResetGeneric103;
extern const Zan::FirmwareVersionNumber MinimumFirmwareResetGeneric104;

} // namespace Jov
