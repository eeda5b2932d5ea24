/*
 * Gives the declared firmware thresholds their values, each as four numeric parts.
 */
#include "zan/binary/jov/firmwarethresholds.h"

namespace Jov {

const Zan::FirmwareVersionNumber MinimumFirmwareReadUserPreset(1, 0, 3, 3);
const Zan::FirmwareVersionNumber MinimumFirmwareEditableLimiters(1, 0, 0, 5);
const Zan::FirmwareVersionNumber MinimumFirmwareV2FWU(0, 128, 0, 100);
const Zan::FirmwareVersionNumber MinimumFirmwareLiveCmdStereoLink(1, 0, 3, 3);
const Zan::FirmwareVersionNumber MinimumFirmwareIdentifyVariant(1, 0, 2, 0);
const Zan::FirmwareVersionNumber MinimumFirmwareDeviceDataNotification(1, 0, 2, 3);
const Zan::FirmwareVersionNumber MinimumFirmwarePresetListBasePresets(1, 0, 3, 2);
const Zan::FirmwareVersionNumber MinimumFirmwareReorderUserPreset(1, 0, 3, 4);
const Zan::FirmwareVersionNumber MinimumFirmwareResetGeneric103(1, 0, 3, 12);
const Zan::FirmwareVersionNumber MinimumFirmwareResetGeneric104(1, 0, 4, 5);

} // namespace Jov
