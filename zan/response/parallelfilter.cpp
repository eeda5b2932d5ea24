#include "zan/response/parallelfilter.h"

#include <QtGlobal>

#include <algorithm>
#include <limits>

namespace Zan {

ParallelFilter::ParallelFilter(const SamplingMetaData &grid)
    : Filter(grid)
{
}

ParallelFilter::~ParallelFilter() = default;

void ParallelFilter::addFilter(std::shared_ptr<const Filter> filter)
{
    Q_ASSERT(filter);
    m_branches.push_back(std::move(filter));
}

std::complex<double> ParallelFilter::valueAt(double omega) const
{
    std::complex<double> value(0.0, 0.0);
    for (const auto &branch : m_branches)
        value += branch->valueAt(omega);
    return value;
}

double ParallelFilter::nominalDelay() const
{
    double delay = std::numeric_limits<double>::max();
    for (const auto &branch : m_branches)
        delay = std::min(delay, branch->nominalDelay());
    return delay;
}

} // namespace Zan
