/*
 * Maps the level-distribution setting to a slope and turns a beam-steering array's channel list
 * into plain stack vectors, either sharing the stacks or copying them with beam filters installed.
 */
#include "qel/beam/momtypes.h"

#include "qel/beam/channelfilterstack.h"

#include <iterator>

namespace Qel {
namespace Mom {

double levelFallPerDoubling(int splDistribution)
{
    // Indexed by the SplDistribution values, so the order must match: 1 gives 0 dB, 4 gives 4 dB.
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

ConstStackVector withBeamFilters(const std::vector<CfsPtrPlus> &stacks,
                                 const std::vector<std::shared_ptr<const Zan::Filter>> &filters)
{
    ConstStackVector copies;
    copies.reserve(stacks.size());
    std::size_t next = 0;
    for (const CfsPtrPlus &entry : stacks) {
        auto copy = std::make_shared<ChannelFilterStack>(*entry.cfs);
        // The index advances on steering channels only: with a subwoofer between two of them,
        // channels 0 and 2 get filters 0 and 1.
        if (entry.steers())
            copy->setFirSubstitute(filters.at(next++));
        copies.push_back(std::move(copy));
    }
    return copies;
}

} // namespace Mom
} // namespace Qel
