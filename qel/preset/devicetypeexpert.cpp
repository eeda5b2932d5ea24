#include "qel/preset/devicetypeexpert.h"

namespace Qel {

// Defined out of line so the vtable has one home.
DeviceTypeExpert::~DeviceTypeExpert() = default;

} // namespace Qel
