#pragma once

#include "zan/measurement/din.h"
#include "zan/response/logfrequencyset.h"

#include <QVector>

#include <vector>

namespace Qel {

// One band of a response sweep: its exact midband and the points of the 1/24-octave grid over which
// its level is integrated, edges included.
struct SweepBand
{
    double midbandHz;
    QVector<double> frequenciesHz;
};

// The bands a response of the band type shows: band 0 up to and including the first band that reaches
// 20 kHz (1, 3, 10, 30, 59, 118 or 236 bands). Throws SimulationError for a value that is no band type.
std::vector<SweepBand> bandSweep(Zan::Din::BandType type);

// The band's frequencies as a set of the 1/24-octave series, for the cached band systems.
Zan::LogFrequencySet frequencySetOf(const SweepBand &band);

} // namespace Qel
