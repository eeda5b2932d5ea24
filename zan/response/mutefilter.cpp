#include "zan/response/mutefilter.h"

namespace Zan {

MuteFilter::MuteFilter(const SamplingMetaData &grid)
    : Filter(grid)
{
}

MuteFilter::~MuteFilter() = default;

std::complex<double> MuteFilter::valueAt(double) const
{
    return {0.0, 0.0};
}

} // namespace Zan
