#include "qel/beam/momtypes.h"

#include "qel/beam/channelfilterstack.h"

#include <iterator>

namespace Qel {
namespace Mom {

double levelFallPerDoubling(int splDistribution)
{
    static constexpr double FallBySetting[] = {3.0, 0.0, 1.0, 2.0, 4.0, 5.0, 6.0};
    if (splDistribution < 0 || splDistribution >= static_cast<int>(std::size(FallBySetting)))
        return 3.0;
    return FallBySetting[splDistribution];
}

std::vector<std::shared_ptr<const ChannelFilterStack>> toCfsConstVector(const std::vector<CfsPtrPlus> &v)
{
    std::vector<std::shared_ptr<const ChannelFilterStack>> result;
    result.reserve(v.size());
    for (const CfsPtrPlus &entry : v)
        result.push_back(entry.cfs);
    return result;
}

} // namespace Mom
} // namespace Qel
