#pragma once

#include "zan/device/deviceuniqueid.h"
#include "zan/preset/tiaddr.h"

#include <QtGlobal>

namespace Zan {

// The link of a control to one channel of one device; device id 0 stands for a device not chosen yet.
struct CusConConnection
{
    DeviceUniqueId deviceUniqueId{};
    TIAddr address;
};

bool operator==(const CusConConnection &a, const CusConConnection &b);
inline bool operator!=(const CusConConnection &a, const CusConConnection &b)
{
    return !(a == b);
}
// By device id, then by address.
bool operator<(const CusConConnection &a, const CusConConnection &b);

} // namespace Zan
