/*
 * Answers 1 + 0i for any frequency; the batch method fills the output directly, sparing a virtual
 * valueAt call for each step.
 */
#include "zan/response/bypassfilter.h"

#include <algorithm>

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

void BypassFilter::valuesAtSteps(double, std::size_t count, std::complex<double> *out) const
{
    std::fill(out, out + count, std::complex<double>(1.0, 0.0));
}

} // namespace Zan
