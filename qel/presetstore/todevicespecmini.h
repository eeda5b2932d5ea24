#pragma once

namespace Zan {
struct DeviceSpecMini;
}

namespace Qel {

struct DeviceSpec;
class SpeakerLibrary;

// The compact device identity of a device spec: amplifiers (both generations) give their vendor,
// device type and model id; speaker systems their vendor, device type and the model id of each of
// their DSPs (getDspVector); other categories the identity of an unknown device.
Zan::DeviceSpecMini toDeviceSpecMini(const DeviceSpec &spec, const SpeakerLibrary *library);

} // namespace Qel
