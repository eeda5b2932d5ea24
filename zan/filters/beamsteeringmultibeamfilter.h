#pragma once

#include "zan/filters/interpolation.h"
#include "zan/response/parallelfilter.h"

#include <memory>
#include <vector>

namespace Zan {

class BeamsteeringPatchedModulationFilter;
class MultiGainDelayPhaseFilter;

// The beam filters of all channels of a beam-steered array; its response is their sum, on the
// standard grid.
class BeamsteeringMultiBeamFilter : public ParallelFilter
{
public:
    // nBeams beam filters on meta, each with itp. Throws FilterDesignError unless nBeams > 0.
    BeamsteeringMultiBeamFilter(Interpolation itp, int nBeams, SamplingMetaData meta);
    ~BeamsteeringMultiBeamFilter() override;

    int nBeams() const { return static_cast<int>(m_beams.size()); }
    // Throws std::out_of_range for an index that is not a channel.
    std::shared_ptr<BeamsteeringPatchedModulationFilter> patchedModulationFilter(int i) const;

    void setItpStrategy(Interpolation itp);
    // Throws FilterDesignError as the beam filters do; the channels switched before the failing one keep
    // the new state.
    void setTightenUlf(bool on);

    // Gives each channel the node (freq, gain, delay, phase) of its branch of filter. A filter without
    // branches adds nothing; otherwise it must have one branch per channel (FilterDesignError).
    void addFilterForFreq(double freq, const MultiGainDelayPhaseFilter *filter);

private:
    std::vector<std::shared_ptr<BeamsteeringPatchedModulationFilter>> m_beams;
};

} // namespace Zan
