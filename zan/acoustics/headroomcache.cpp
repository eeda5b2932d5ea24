#include "zan/acoustics/headroomcache.h"

#include <cstring>

namespace Zan {

template <typename Key, typename Value, typename Make>
Value HeadroomCache::findOrMake(Slots<Key, Value> &entries, const Key &key, const Make &make)
{
    std::shared_ptr<Slot<Value>> slot;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        std::shared_ptr<Slot<Value>> &entry = entries[key];
        if (!entry)
            entry = std::make_shared<Slot<Value>>();
        slot = entry;
    }
    std::call_once(slot->made, [&] { slot->value = make(); });
    return slot->value;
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

HeadroomCache::Values HeadroomCache::outputChain(const AudioSystem::Output &output, const std::function<Values()> &make)
{
    return findOrMake(m_outputChains, output, make);
}

HeadroomCache::Values HeadroomCache::inputBranch(const AudioSystem::Input &input, const std::function<Values()> &make)
{
    return findOrMake(m_inputBranches, input, make);
}

HeadroomCache::Values HeadroomCache::excitation(const std::function<Values()> &make)
{
    return findOrMake(m_excitation, 0, make);
}

HeadroomCache::Weights HeadroomCache::bandWeights(const Filter *band, const std::function<Weights()> &make)
{
    return findOrMake(m_bandWeights, band, make);
}

} // namespace Zan
