#include "zan/response/bypassfilter.h"

namespace Zan {

BypassFilter::BypassFilter(const SamplingMetaData &grid)
    : Filter(grid)
{
}

BypassFilter::~BypassFilter() = default;

std::complex<double> BypassFilter::valueAt(double) const
{
    return {1.0, 0.0};
}

} // namespace Zan
