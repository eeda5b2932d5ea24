/*
 * Runs one interpolating beam filter per channel in parallel. The constructor hands the same
 * shared objects to the base class, which sums them, and to m_beams, which keeps them by channel
 * index with their concrete type. Settings and nodes written through m_beams therefore shape the
 * summed response.
 */
#include "zan/filters/beamsteeringmultibeamfilter.h"

#include "zan/filters/beamsteeringpatchedmodulationfilter.h"
#include "zan/filters/filterprecondition.h"
#include "zan/filters/multigaindelayphasefilter.h"
#include "zan/response/gaindelayphasefilter.h"

#include <stdexcept>

namespace Zan {

BeamsteeringMultiBeamFilter::BeamsteeringMultiBeamFilter(Interpolation itp, int nBeams, SamplingMetaData meta)
    : ParallelFilter(StandardGrid)
{
    // Checked before the cast below, which would turn a negative count into a huge reservation.
    requireFilterCondition(nBeams > 0, "nBeams > 0");
    m_beams.reserve(static_cast<std::size_t>(nBeams));
    for (int i = 0; i < nBeams; ++i) {
        auto beam = std::make_shared<BeamsteeringPatchedModulationFilter>(itp, meta);
        addFilter(beam);
        m_beams.push_back(std::move(beam));
    }
}

BeamsteeringMultiBeamFilter::~BeamsteeringMultiBeamFilter() = default;

std::shared_ptr<BeamsteeringPatchedModulationFilter> BeamsteeringMultiBeamFilter::patchedModulationFilter(int i) const
{
    // at() would also refuse the wrapped value; this check only gives a negative index its own
    // message.
    if (i < 0)
        throw std::out_of_range("BeamsteeringMultiBeamFilter: negative channel index");
    return m_beams.at(static_cast<std::size_t>(i));
}

void BeamsteeringMultiBeamFilter::setItpStrategy(Interpolation itp)
{
    for (const auto &beam : m_beams)
        beam->setItpStrategy(itp);
}

void BeamsteeringMultiBeamFilter::setTightenUlf(bool on)
{
    for (const auto &beam : m_beams)
        beam->setTightenUlf(on);
}

void BeamsteeringMultiBeamFilter::addFilterForFreq(double freq, const MultiGainDelayPhaseFilter *filter)
{
    requireFilterCondition(filter != nullptr, "filter != nullptr");
    if (filter->nFilters() == 0)
        return;
    // Checked before the first node goes in, so a wrong count leaves all channels as they were.
    requireFilterCondition(filter->nFilters() == nBeams(), "filter->nFilters() == nBeams()");
    for (int i = 0; i < nBeams(); ++i) {
        const auto branch = filter->gainDelayPhaseFilter(i);
        m_beams[static_cast<std::size_t>(i)]->addGainDelayPhaseForFreq(freq, branch->gain(), branch->delay(),
                                                                       branch->phase());
    }
}

} // namespace Zan
