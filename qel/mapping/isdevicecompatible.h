#pragma once

namespace Zan {
class Device;
}

namespace Qel {

class DeviceObject;

// Whether the physical device can stand for the scenario object: the same full model id and, for
// objects that list the model ids of their components, the same component model ids in the same
// order. False when either is null.
bool isDeviceCompatible(const Zan::Device *device, const DeviceObject *object);

} // namespace Qel
