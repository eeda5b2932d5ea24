#pragma once

// Which preset edits a device can take as live commands.

#include "zan/preset/treeitem.h"

namespace Zan {
class DeviceData;
class TIAddr;
} // namespace Zan

namespace Qel {

// A value edit is live when every step below "device" has a live-command level; "stereo-link" only
// where the firmware takes stereo links live. False for the empty address.
bool isLiveModeRelevantV(const Zan::TIAddr &addr, const Zan::DeviceData &device);

// A structure edit is live only on devices whose system-design preset is the Amp2 global preset,
// and only for adding or removing an "eq".
bool isLiveModeRelevantS(const Zan::TIAddr &parent, Zan::ChangeType change, const Zan::TIAddr &child,
                         const Zan::DeviceData &device);

} // namespace Qel
