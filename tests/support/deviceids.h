#pragma once

// Device ids as tests name them: 0x10_uid and 176_dti, and printed as their numbers in a failure message.

#include "zan/device/devicetypeid.h"
#include "zan/device/deviceuniqueid.h"

#include <ostream>

constexpr Zan::DeviceUniqueId operator""_uid(unsigned long long number)
{
    return Zan::DeviceUniqueId(quint32(number));
}

constexpr Zan::DeviceTypeId operator""_dti(unsigned long long number)
{
    return Zan::DeviceTypeId(quint16(number));
}

namespace Zan {

inline std::ostream &operator<<(std::ostream &out, DeviceUniqueId id)
{
    return out << "0x" << std::hex << id.value() << std::dec;
}

inline std::ostream &operator<<(std::ostream &out, DeviceTypeId id)
{
    return out << id.value();
}

} // namespace Zan
