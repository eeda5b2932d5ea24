#include "zan/acoustics/cachedaudiosystemlfs.h"

#include "zan/acoustics/chainresponsecache.h"

namespace Zan {

CachedAudioSystemLFS::CachedAudioSystemLFS(AudioSystem system, LogFrequencySet set)
    : m_system(std::move(system))
    , m_set(std::move(set))
    , m_cache(computeChainResponses(m_system, m_set.omegas))
{
}

std::vector<double> CachedAudioSystemLFS::normFieldAtCached(const Point &p) const
{
    return cachedNormField(m_system, m_cache, m_set.omegas, [&](const AudioSystem::Speaker &speaker, std::size_t i) {
        return speaker.fieldVectorLFS(m_set, p, i);
    });
}

double CachedAudioSystemLFS::dBAtCachedBand(const Point &p) const
{
    return AudioSystem::levelDb(m_system.integrateOverOmgs(m_set.omegas, normFieldAtCached(p)));
}

} // namespace Zan
