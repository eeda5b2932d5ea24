#pragma once

namespace Zan {
struct DeviceSpecMini;
}

namespace Qel {

struct DeviceSpec;

// The compact device identity of a device spec: amplifiers (both generations) give their vendor,
// device type and model id; other categories the identity of an unknown device.
Zan::DeviceSpecMini toDeviceSpecMini(const DeviceSpec &spec);

} // namespace Qel
