#pragma once

#include "zan/response/parallelfilter.h"

#include <memory>
#include <vector>

namespace Zan {

class GainDelayPhaseFilter;

// The beam optimiser's result at one frequency: one gain, delay and phase per channel, summed as
// parallel branches.
class MultiGainDelayPhaseFilter : public ParallelFilter
{
public:
    explicit MultiGainDelayPhaseFilter(const SamplingMetaData &grid);
    ~MultiGainDelayPhaseFilter() override;

    void addGainDelayPhaseFilter(std::shared_ptr<const GainDelayPhaseFilter> filter);
    // Throws std::out_of_range for an index that is not a branch.
    std::shared_ptr<const GainDelayPhaseFilter> gainDelayPhaseFilter(int i) const;
    int nFilters() const { return static_cast<int>(m_filters.size()); }

private:
    std::vector<std::shared_ptr<const GainDelayPhaseFilter>> m_filters;
};

} // namespace Zan
