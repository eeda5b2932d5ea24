#include "zan/acoustics/cachedaudiosystemlfs.h"

#include "zan/acoustics/radiator.h"

#include <algorithm>

namespace Zan {

namespace {

// The speakers' fields and the squared field of the point a thread evaluates; kept, so that a band
// level allocates nothing.
struct Scratch
{
    std::vector<std::complex<double>> fields;
    std::vector<double> norms;
};

Scratch &scratch()
{
    thread_local Scratch s;
    return s;
}

} // namespace

CachedAudioSystemLFS::CachedAudioSystemLFS(AudioSystem system, LogFrequencySet set)
    : m_system(std::move(system))
    , m_set(std::move(set))
    , m_fields(m_system, m_set.omegas, [this](const Radiator &r) { return r.fieldKernelLFS(m_set); })
{
}

std::vector<double> CachedAudioSystemLFS::normFieldAtCached(const Point &p) const
{
    std::vector<std::complex<double>> &fields = scratch().fields;
    fields.resize(m_fields.nSpeakers() * m_set.omegas.size());
    m_fields.speakerFieldsAt(p, fields.data());
    std::vector<double> result(m_set.omegas.size());
    m_system.sumFieldsForOmgs(fields.data(), m_fields.nSpeakers(), m_set.omegas, result.data());
    return result;
}

double CachedAudioSystemLFS::dBAtCachedBand(const Point &p) const
{
    double level;
    dBAtCachedBand(&p, 1, &level);
    return level;
}

void CachedAudioSystemLFS::dBAtCachedBand(const Point *p, std::size_t nPoints, double *out) const
{
    // A pass of points at a time, the speakers' sums read where the pass wrote them, speaker after
    // speaker: they stay in the nearest cache.
    const std::size_t n = m_set.omegas.size();
    const std::size_t nSpeakers = m_fields.nSpeakers();
    const std::size_t pass = m_fields.passPoints(nPoints);
    Scratch &s = scratch();
    s.fields.resize(std::min(pass, nPoints) * nSpeakers * n);
    s.norms.resize(n);
    for (std::size_t first = 0; first < nPoints; first += pass) {
        const std::size_t count = std::min(pass, nPoints - first);
        m_fields.speakerSumsAt(p + first, count, s.fields.data());
        for (std::size_t i = 0; i < count; ++i) {
            m_system.sumFieldsForOmgs(s.fields.data() + i * n, nSpeakers, count * n, m_set.omegas, s.norms.data());
            out[first + i] = AudioSystem::levelDb(m_system.integrateOverOmgs(m_set.omegas, s.norms));
        }
    }
}

} // namespace Zan
