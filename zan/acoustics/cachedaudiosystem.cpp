/*
 * Evaluates the summed speaker field at a point for a fixed list of frequencies, linear or
 * converted to decibels in place.
 */
#include "zan/acoustics/cachedaudiosystem.h"

#include "zan/acoustics/radiator.h"

namespace Zan {

// Members initialise in declaration order, so m_system and m_omegas must be declared before
// m_fields, which takes both.
CachedAudioSystem::CachedAudioSystem(AudioSystem system, std::vector<double> omegas)
    : m_system(std::move(system))
    , m_omegas(std::move(omegas))
    , m_fields(m_system, m_omegas, [this](const Radiator &r) { return r.fieldKernel(m_omegas); })
{
}

std::vector<double> CachedAudioSystem::normFieldAtCached(const Point &p) const
{
    // The speakers' fields of the point a thread evaluates; kept, so that points allocate only the result.
    thread_local std::vector<std::complex<double>> fields;
    // The buffer serves every instance on this thread, so its size is set anew for each call.
    fields.resize(m_fields.nSpeakers() * m_omegas.size());
    m_fields.speakerFieldsAt(p, fields.data());
    std::vector<double> result(m_omegas.size());
    m_system.sumFieldsForOmgs(fields.data(), m_fields.nSpeakers(), m_omegas, result.data());
    return result;
}

std::vector<double> CachedAudioSystem::dBVectorCachedBand(const Point &p) const
{
    std::vector<double> result = normFieldAtCached(p);
    for (double &x : result)
        x = AudioSystem::levelDb(x);
    return result;
}

} // namespace Zan
