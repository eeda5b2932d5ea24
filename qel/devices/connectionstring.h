#pragma once

#include <QString>

namespace Zan {
class Device;
}

namespace Qel {

// "Offline", "Virtual" for a device reached neither by serial port nor by host address, else where
// it is reached (port name or address).
QString connectionString(const Zan::Device *device);

} // namespace Qel
