#include "zan/cuscondef/cusconconnection.h"

#include <tuple>

namespace Zan {

bool operator==(const CusConConnection &a, const CusConConnection &b)
{
    return a.deviceUniqueId == b.deviceUniqueId && a.address == b.address;
}

bool operator<(const CusConConnection &a, const CusConConnection &b)
{
    return std::tie(a.deviceUniqueId, a.address) < std::tie(b.deviceUniqueId, b.address);
}

} // namespace Zan
