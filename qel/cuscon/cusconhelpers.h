#pragma once

#include "zan/cuscon/cusconctltype.h"
#include "zan/device/deviceuniqueid.h"

#include <QList>
#include <QString>

namespace Zan {
class CusConEqValue;
class Device;
class TIAddr;
struct CusConValue;
} // namespace Zan

namespace Qel::Cus {

// n active flat bells (Q 0.7) from 100 Hz to 10 kHz, log-spaced and rounded to two significant digits;
// one band sits at 1 kHz.
Zan::CusConEqValue buildDefaultEq(int n);

// "2.0 dB", "Mute (-6.5 dB)", "480 smp (192 kHz)", "Mute On", one line per EQ band; "Bypass [...]" around
// a bypassed value.
QString cusConValueToDisplayString(const Zan::CusConValue &value);

// The device's name, or "ID 0x00001a2b (not found)" without a device.
QString deviceNameOrId(const Zan::Device *device, Zan::DeviceUniqueId uniqueId);

// The channels a control can drive on the device: inputs 0 to 3, then the outputs its family has.
QList<Zan::TIAddr> channelsSupportedByDevice(const Zan::Device *device, Zan::CusConCtlType type);

// "Input 2", "Output 1" for channels; the address text for anything else.
QString addrToDisplayString(const Zan::TIAddr &address);

} // namespace Qel::Cus
