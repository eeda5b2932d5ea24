/*
 * Narrows a device identity to one byte after three checks: a matching one with model id 0x0102
 * gives 2.
 */
#include "qel/devices/devicespecid.h"

#include "qel/devicetypeids.h"
#include "zan/preset/devicespecmini.h"

namespace Qel {

quint8 deviceSpecId(const Zan::DeviceSpecMini &spec)
{
    constexpr quint8 NoSpecId = 255;
    if (spec.modelIds.size() != 1 || quint8(spec.vendorId) != 29 || spec.deviceTypeId != Dti::Tqro273)
        return NoSpecId;
    return quint8(spec.modelIds.first() & 0xFF);
}

} // namespace Qel
