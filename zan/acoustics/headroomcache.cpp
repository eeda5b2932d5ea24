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

namespace {

// By its bits: equal bits make the same numbers (NaN included).
std::uint64_t bitsOf(double x)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

} // namespace

SampledFilter::Samples HeadroomCache::speakerSignal(const AudioSystem::Output &feeding, double speakerGain,
                                                    const std::function<SampledFilter::Samples()> &sample)
{
    return findOrMake(m_speakerSignals, std::make_pair(feeding, bitsOf(speakerGain)), sample);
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

HeadroomCache::Owned HeadroomCache::stageEntry(Stage kind, const std::shared_ptr<const Filter> &stage,
                                               const std::function<Owned()> &make, bool take)
{
    std::shared_ptr<Slot<Owned>> slot;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        std::shared_ptr<Slot<Owned>> &entry = m_stages[std::make_pair(kind, stage.get())];
        if (!entry) {
            entry = std::make_shared<Slot<Owned>>();
            m_keptForKeys.push_back(stage);
        }
        slot = entry;
    }
    std::call_once(slot->made, [&] { slot->value = make(); });
    if (!take)
        return nullptr;
    Owned taken;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        taken = std::move(slot->value);
    }
    return taken ? taken : make();
}

void HeadroomCache::makeStage(Stage kind, const std::shared_ptr<const Filter> &stage, const std::function<Owned()> &make)
{
    stageEntry(kind, stage, make, false);
}

HeadroomCache::Owned HeadroomCache::takeStage(Stage kind, const std::shared_ptr<const Filter> &stage,
                                              const std::function<Owned()> &make)
{
    return stageEntry(kind, stage, make, true);
}

HeadroomCache::Weights HeadroomCache::bandWeights(const Filter *band, const std::function<Weights()> &make)
{
    return findOrMake(m_bandWeights, band, make);
}

double HeadroomCache::radiatorLimit(const SampledFilter::Samples &signal, const std::shared_ptr<const Filter> &internalFilter,
                                   double maxV2, double omegaStep, const std::function<double()> &compute)
{
    const RadiatorKey key(signal.get(), internalFilter.get(), bitsOf(maxV2), bitsOf(omegaStep));
    return findOrMake(m_radiatorLimits, key, [&] {
        const double limit = compute();
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_keptForKeys.push_back(signal);
        m_keptForKeys.push_back(internalFilter);
        return limit;
    });
}

} // namespace Zan
