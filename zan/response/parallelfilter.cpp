/*
 * Adds up its branches' responses, at one frequency or over a run of steps, with the branches kept
 * in the order they were added. Without branches the response is 0 everywhere.
 */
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

void ParallelFilter::valuesAtSteps(double omegaStep, std::size_t count, std::complex<double> *out) const
{
    // Branch by branch, each value summed in the order valueAt sums it.
    std::fill(out, out + count, std::complex<double>(0.0, 0.0));
    // One scratch buffer serves all branches in turn, since each fills it anew; without branches
    // nothing is allocated.
    std::vector<std::complex<double>> branch(m_branches.empty() ? 0 : count);
    for (const auto &filter : m_branches) {
        filter->valuesAtSteps(omegaStep, count, branch.data());
        for (std::size_t k = 0; k < count; ++k)
            out[k] += branch[k];
    }
}

double ParallelFilter::nominalDelay() const
{
    // Starting from the largest double lets the first finite delay replace it: branches of 0.002 s
    // and 0.001 s give 0.001 s.
    double delay = std::numeric_limits<double>::max();
    for (const auto &branch : m_branches)
        delay = std::min(delay, branch->nominalDelay());
    return delay;
}

} // namespace Zan
