/*
 * Defines the name patterns, firmware thresholds and input order of the amplifier family.
 */
#include "zan/binary/daglobal/familyconstants.h"

namespace Zan::Krel {

// The optional group lets a single character match; with it, 1 + 20 + 1 gives the limit of 22. The
// asterisk, \x2a, falls in the gap between the ranges.
const QRegularExpression PresetNameRegExp(
    QStringLiteral("[\\x21-\\x29\\x2b-\\x7e](?:[\\x20-\\x29\\x2b-\\x7e]{0,20}[\\x21-\\x29\\x2b-\\x7e])?"));
const QRegularExpression DeviceNameRegExp(QStringLiteral("[[:graph:]](?:[[:print:]]{0,29}[[:graph:]])?"));
const FirmwareVersionNumber MinimumFirmwareSignalDante(0, 104, 1, 0);
const FirmwareVersionNumber FirmwareReleaseVersion(0, 104, 3, 10);
const int HwInputsOrder[12] = {3, 4, 20, 21, 7, 8, 23, 24, 10, 11, 12, 13};

} // namespace Zan::Krel

namespace DAGlobalBin {

const Zan::DeviceSpecMini SpecVYK260K{Zan::VendorId(4), Zan::DeviceTypeId(176), {1}};
const Zan::FirmwareVersionNumber MinimumFirmwareEncryptedFW(0, 103, 0, 0);
const Zan::FirmwareVersionNumber MinimumFirmwareSpecialReset(0, 103, 1, 0);

} // namespace DAGlobalBin
