#include "zan/acoustics/cachedaudiosystem.h"

#include "zan/acoustics/chainresponsecache.h"

namespace Zan {

CachedAudioSystem::CachedAudioSystem(AudioSystem system, std::vector<double> omegas)
    : m_system(std::move(system))
    , m_omegas(std::move(omegas))
    , m_cache(computeChainResponses(m_system, m_omegas))
{
}

std::vector<double> CachedAudioSystem::normFieldAtCached(const Point &p) const
{
    return cachedNormField(m_system, m_cache, m_omegas, [&](const AudioSystem::Speaker &speaker, std::size_t i) {
        return speaker.fieldVectorAt(m_omegas, p, i);
    });
}

std::vector<double> CachedAudioSystem::dBVectorCachedBand(const Point &p) const
{
    std::vector<double> result = normFieldAtCached(p);
    for (double &x : result)
        x = AudioSystem::levelDb(x);
    return result;
}

} // namespace Zan
