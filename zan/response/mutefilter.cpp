/*
 * Answers zero at one frequency or over a whole run of steps; the delay and the grid vector are
 * left to the Filter base.
 */
#include "zan/response/mutefilter.h"

#include <algorithm>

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

void MuteFilter::valuesAtSteps(double, std::size_t count, std::complex<double> *out) const
{
    std::fill(out, out + count, std::complex<double>(0.0, 0.0));
}

} // namespace Zan
