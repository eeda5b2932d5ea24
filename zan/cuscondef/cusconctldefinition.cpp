#include "zan/cuscondef/cusconctldefinition.h"

#include <algorithm>

namespace Zan {

int CusConCtlDefinition::nConnectionsTo(DeviceUniqueId deviceUniqueId, const TIAddr &address) const
{
    return int(std::count(connections.begin(), connections.end(), CusConConnection{deviceUniqueId, address}));
}

} // namespace Zan
