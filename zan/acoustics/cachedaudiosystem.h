#pragma once

#include "zan/acoustics/audiosystem.h"
#include "zan/acoustics/cachedfieldsum.h"

#include <complex>
#include <vector>

namespace Zan {

// An acoustic system with the response of every speaker input's whole signal chain (excitation
// included) computed once for a fixed list of frequencies, for many point queries. Read-only after
// construction; threads may query one object at the same time.
class CachedAudioSystem
{
public:
    CachedAudioSystem(AudioSystem system, std::vector<double> omegas);

    const AudioSystem &system() const { return m_system; }
    const std::vector<double> &omegas() const { return m_omegas; }

    // Equals the system's normFieldAt for the same frequencies and point.
    std::vector<double> normFieldAtCached(const Point &p) const;
    std::vector<double> dBVectorCachedBand(const Point &p) const;

private:
    AudioSystem m_system;
    std::vector<double> m_omegas;
    CachedFieldSum m_fields;
};

} // namespace Zan
