#include "zan/acoustics/headroomcache.h"

#include <cstring>

namespace Zan {

template <typename Key, typename Value, typename Make>
Value HeadroomCache::findOrMake(std::map<Key, Value> &entries, const Key &key, const Make &make)
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = entries.find(key);
        if (found != entries.end())
            return found->second;
    }
    Value made = make();
    const std::lock_guard<std::mutex> lock(m_mutex);
    return entries.emplace(key, std::move(made)).first->second;
}

SampledFilter::Samples HeadroomCache::speakerSignal(const AudioSystem::Output &feeding, double speakerGain,
                                                    const std::function<SampledFilter::Samples()> &sample)
{
    // By its bits: equal bits make the same gain stage (NaN included).
    std::uint64_t bits = 0;
    std::memcpy(&bits, &speakerGain, sizeof bits);
    return findOrMake(m_speakerSignals, std::make_pair(feeding, bits), sample);
}

double HeadroomCache::dspInputLimit(const AudioSystem::Input &input, const std::function<double()> &compute)
{
    return findOrMake(m_inputLimits, input, compute);
}

double HeadroomCache::dspOutputLimit(const AudioSystem::Output &output, const std::function<double()> &compute)
{
    return findOrMake(m_outputLimits, output, compute);
}

} // namespace Zan
