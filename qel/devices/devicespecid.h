#pragma once

#include <QtGlobal>

namespace Zan {
struct DeviceSpecMini;
}

namespace Qel {

// The beam-steering model variant the preset encoder map is written for: the low byte of the model
// id of a single-model identity of vendor 29 and device type 273; 255 for anything else.
quint8 deviceSpecId(const Zan::DeviceSpecMini &spec);

} // namespace Qel
