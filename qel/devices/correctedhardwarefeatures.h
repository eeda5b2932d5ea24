#pragma once

#include <QtGlobal>

namespace Zan {
class Device;
}

namespace Qel {

// The hardware features a device reports; on device types with hardware versions the DSP-version-4
// bit (0x100) counts only from the firmware that knows it (1.0.4.0) on.
quint32 correctedHardwareFeatures(const Zan::Device *device);

} // namespace Qel
