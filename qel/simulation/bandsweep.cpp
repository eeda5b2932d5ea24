#include "qel/simulation/bandsweep.h"

#include "qel/simulation/simulationerror.h"

#include <cmath>

namespace Qel {

namespace {

constexpr double SweepEndHz = 20000.0;
constexpr int GridDesignator = 24;

} // namespace

std::vector<SweepBand> bandSweep(Zan::Din::BandType type)
{
    if (type < Zan::Din::Broadband || type > Zan::Din::Octave1_24)
        throw SimulationError(QStringLiteral("%1 is no band type").arg(static_cast<int>(type)));
    std::vector<SweepBand> bands;
    for (int i = 0;; ++i) {
        const std::vector<double> frequencies = Zan::Din::frequencyBandVector(type, i);
        // Every type has a band beyond 20 kHz's; an empty one would mean the band tables changed.
        if (frequencies.empty())
            break;
        bands.push_back({Zan::Din::exactMidbandByIndex(type, i),
                         QVector<double>(frequencies.begin(), frequencies.end())});
        if (frequencies.back() >= SweepEndHz)
            break;
    }
    return bands;
}

Zan::LogFrequencySet frequencySetOf(const SweepBand &band)
{
    Q_ASSERT(!band.frequenciesHz.isEmpty());
    // Point k of the grid lies at 1000 * 10^(0.3 k / 24) Hz, k counted from the 1000 Hz point.
    const int first = static_cast<int>(std::lround(std::log10(band.frequenciesHz.front() / 1000.0) * GridDesignator / 0.3));
    return Zan::LogFrequencySet(band.frequenciesHz.size(), first, GridDesignator);
}

} // namespace Qel
