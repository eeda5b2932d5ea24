#pragma once

// Constants of the Krel amplifier family (device type 176) that other parts compare against.

#include "zan/device/firmwareversionnumber.h"
#include "zan/preset/devicespecmini.h"

#include <QRegularExpression>

namespace Zan::Krel {

// Preset names: 1 to 22 printable ASCII characters without the asterisk, no space at either end.
extern const QRegularExpression PresetNameRegExp;
// Device names: 1 to 31 characters, first and last graphic, printable between.
extern const QRegularExpression DeviceNameRegExp;
// From this version the Dante bit of the hardware features is trusted.
extern const FirmwareVersionNumber MinimumFirmwareSignalDante;
// Older firmware is offered an update.
extern const FirmwareVersionNumber FirmwareReleaseVersion;
// The twelve hardware inputs as "inputtype" codes; the position is the monitoring index.
extern const int HwInputsOrder[12];

} // namespace Zan::Krel

namespace DAGlobalBin {

// The amplifier model with built-in system-design support.
extern const Zan::DeviceSpecMini SpecVYK260K;
// Older firmware takes the other firmware-update path.
extern const Zan::FirmwareVersionNumber MinimumFirmwareEncryptedFW;
// From this version custom controllers can be erased and live data reset.
extern const Zan::FirmwareVersionNumber MinimumFirmwareSpecialReset;

} // namespace DAGlobalBin
