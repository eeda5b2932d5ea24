#pragma once

#include "zan/acoustics/audiosystem.h"
#include "zan/acoustics/cachedfieldsum.h"
#include "zan/response/logfrequencyset.h"

#include <complex>
#include <vector>

namespace Zan {

// As CachedAudioSystem, for the frequencies of a log frequency set, with the band level over the set.
class CachedAudioSystemLFS
{
public:
    CachedAudioSystemLFS(AudioSystem system, LogFrequencySet set);

    const AudioSystem &system() const { return m_system; }
    const LogFrequencySet &frequencySet() const { return m_set; }

    std::vector<double> normFieldAtCached(const Point &p) const;
    // The level integrated over the set, as the system's dBAtFreqBand.
    double dBAtCachedBand(const Point &p) const;
    // The same for nPoints points into out, with the same numbers; cheaper per point than one at a time.
    void dBAtCachedBand(const Point *p, std::size_t nPoints, double *out) const;

private:
    AudioSystem m_system;
    LogFrequencySet m_set;
    CachedFieldSum m_fields;
};

} // namespace Zan
