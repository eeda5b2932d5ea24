#pragma once

#include "zan/response/filter.h"

#include <vector>

namespace Qel {
namespace Mom {

// The filter of one beam-steering channel while the search tries candidates: a gain, delay and phase
// per beam, summed as the result's Zan::MultiGainDelayPhaseFilter sums its branches, to the same
// numbers. Unlike the result's filters it is changed in place from candidate to candidate, so that
// rating one allocates nothing; only the search that owns it and its rater's private arrays may hold it.
class BeamCandidateFilter : public Zan::Filter
{
public:
    explicit BeamCandidateFilter(int nBeams);
    ~BeamCandidateFilter() override;

    int nBeams() const { return static_cast<int>(m_beams.size()); }
    // delay in s, phase in radians.
    void setBeam(int beam, double delay, double gain, double phase);

    std::complex<double> valueAt(double omega) const override;
    // The shortest beam delay; the largest finite double without beams.
    double nominalDelay() const override;

private:
    struct Beam
    {
        double delay = 0.0;
        double gain = 0.0;
        double phase = 0.0;
    };
    std::vector<Beam> m_beams;
};

} // namespace Mom
} // namespace Qel
