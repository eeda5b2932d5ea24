#pragma once

// The mute controls of a custom controller are absolute: on the devices that keep their mutes in their
// live preset (the logical-channel amplifiers) a mute is written there and read from there, never sent
// as a controller value.

#include "zan/cuscon/cusconctltype.h"

class QVariant;

namespace Zan {
class Device;
class DPreset;
class TIAddr;
} // namespace Zan

namespace Qel {
class DeviceManager;
}

namespace Qel::Cus {

// A mute control's value; a controller read from a file holds a bool (true: muted); anything else reads
// as not muted.
Zan::CusConMuteValue muteValueOf(const QVariant &value);
// The device's live preset when its family keeps the mutes there; null for the others.
Zan::DPreset *presetKeepingMutes(const DeviceManager *devices, const Zan::Device *device);
// Mutes or unmutes every output of the logical channel.
void writeChannelMute(Zan::DPreset *preset, const Zan::TIAddr &channel, bool muted);

} // namespace Qel::Cus
