#include "qel/devices/correctedhardwarefeatures.h"

#include "qel/preset/dcruniversal.h"
#include "zan/device/devicedata.h"
#include "zan/device/firmwareversionnumber.h"
#include "zan/devices/device.h"

namespace Qel {

quint32 correctedHardwareFeatures(const Zan::Device *device)
{
    constexpr quint32 DspVersion4 = 0x100;
    const Zan::DeviceData data = device->deviceData();
    if (!data.isValid())
        return 0;
    quint32 features = data.hardwareFeatures();
    if (DCRUniversal::hasHwVersions(data.typeId()) && data.firmwareVersion() < Zan::FirmwareVersionNumber(1, 0, 4, 0))
        features &= ~DspVersion4;
    return features;
}

} // namespace Qel
