/*
 * Builds a device spec's full model id and compares two specs by value.
 */
#include "qel/store/devicespec.h"

#include "zan/preset/devicespecmini.h"

#include <algorithm>

namespace Qel {

QString DeviceSpec::fullModelId() const
{
    return Zan::buildFullModelId(vendorId, deviceTypeId, modelId);
}

bool operator==(const DeviceSpec &a, const DeviceSpec &b)
{
    const auto sameComponent = [](const DeviceSpec::Component &x, const DeviceSpec::Component &y) {
        return x.first == y.first && x.second == y.second;
    };
    // Component order counts: A at 0, B at 5 differs from B at 5, A at 0. With both ends given,
    // std::equal answers false for lists of different length.
    return a.category == b.category && a.vendorId == b.vendorId && a.deviceTypeId == b.deviceTypeId
           && a.modelId == b.modelId && a.systemType == b.systemType && a.clusterSetup == b.clusterSetup
           && std::equal(a.components.cbegin(), a.components.cend(), b.components.cbegin(), b.components.cend(),
                         sameComponent);
}

} // namespace Qel
