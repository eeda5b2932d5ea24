/*
 * Sums the gain, delay and phase responses of a fixed number of beams; setBeam overwrites one slot
 * and nothing is cached, so the next valueAt or nominalDelay sees the change.
 */
#include "qel/beam/beamcandidatefilter.h"

#include "zan/response/gaindelayphasefilter.h"
#include "zan/response/samplingmetadata.h"

#include <QtGlobal>

#include <algorithm>
#include <limits>

namespace Qel {
namespace Mom {

// A negative count becomes zero beams; cast directly to an unsigned size, -1 would ask for a huge
// vector.
BeamCandidateFilter::BeamCandidateFilter(int nBeams)
    : Zan::Filter(Zan::StandardGrid)
    , m_beams(static_cast<std::size_t>(std::max(nBeams, 0)))
{
}

BeamCandidateFilter::~BeamCandidateFilter() = default;

void BeamCandidateFilter::setBeam(int beam, double delay, double gain, double phase)
{
    Q_ASSERT(beam >= 0 && beam < nBeams());
    m_beams[static_cast<std::size_t>(beam)] = {delay, gain, phase};
}

std::complex<double> BeamCandidateFilter::valueAt(double omega) const
{
    std::complex<double> value(0.0, 0.0);
    for (const Beam &b : m_beams)
        value += Zan::gainDelayPhaseValue(b.gain, b.delay, b.phase, omega);
    return value;
}

double BeamCandidateFilter::nominalDelay() const
{
    double delay = std::numeric_limits<double>::max();
    for (const Beam &b : m_beams)
        delay = std::min(delay, b.delay);
    return delay;
}

} // namespace Mom
} // namespace Qel
