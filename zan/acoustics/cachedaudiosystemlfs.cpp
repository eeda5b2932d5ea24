#include "zan/acoustics/cachedaudiosystemlfs.h"

#include "zan/acoustics/radiator.h"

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
    Scratch &s = scratch();
    s.fields.resize(m_fields.nSpeakers() * m_set.omegas.size());
    m_fields.speakerFieldsAt(p, s.fields.data());
    s.norms.resize(m_set.omegas.size());
    m_system.sumFieldsForOmgs(s.fields.data(), m_fields.nSpeakers(), m_set.omegas, s.norms.data());
    return AudioSystem::levelDb(m_system.integrateOverOmgs(m_set.omegas, s.norms));
}

} // namespace Zan
