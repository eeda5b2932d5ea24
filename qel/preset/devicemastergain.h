#pragma once

// What a device reports of its device-level settings in its extension records.

#include <QtGlobal>

#include <utility>

namespace Zan {
class Device;
class PresetDescription;
} // namespace Zan

namespace Qel {

// (mute, gain in dB) from the device's master gain record, the gain decoded through the
// description's "gain" item; (false, 0.0) with a warning when the device sent no such record.
std::pair<bool, double> gainAndMuteForDevice(const Zan::Device *device, const Zan::PresetDescription *description);

// The user input byte of the device's input record; 0 without one.
quint8 activeInputIdForDevice(const Zan::Device *device);

} // namespace Qel
