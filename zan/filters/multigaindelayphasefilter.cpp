/*
 * Keeps the branches of a parallel sum in a second, typed list, so that each can be read back by
 * its index as the gain, delay and phase filter it was added as.
 */
#include "zan/filters/multigaindelayphasefilter.h"

#include "zan/response/gaindelayphasefilter.h"

#include <stdexcept>

namespace Zan {

MultiGainDelayPhaseFilter::MultiGainDelayPhaseFilter(const SamplingMetaData &grid)
    : ParallelFilter(grid)
{
}

MultiGainDelayPhaseFilter::~MultiGainDelayPhaseFilter() = default;

void MultiGainDelayPhaseFilter::addGainDelayPhaseFilter(std::shared_ptr<const GainDelayPhaseFilter> filter)
{
    // The base gets its pointer first, since the next line moves filter away and leaves it null.
    addFilter(filter);
    m_filters.push_back(std::move(filter));
}

std::shared_ptr<const GainDelayPhaseFilter> MultiGainDelayPhaseFilter::gainDelayPhaseFilter(int i) const
{
    if (i < 0)
        throw std::out_of_range("MultiGainDelayPhaseFilter: negative branch index");
    return m_filters.at(static_cast<std::size_t>(i));
}

} // namespace Zan
