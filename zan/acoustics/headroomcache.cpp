/*
 * Shares computed results between threads by key. A lookup picks a shard from the key, holds its
 * lock just long enough to find or add a slot, and fills the slot outside it under a once flag.
 * Most queries then return a copy of the slot's value, while a stage is moved out to its first
 * taker.
 */
#include "zan/acoustics/headroomcache.h"

#include <cstring>

namespace Zan {

namespace {

// By its bits: equal bits make the same numbers (NaN included).
std::uint64_t bitsOf(double x)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

// A key's shard, 0 to 15: the top bits of a multiplicative hash, which spread aligned addresses.
std::size_t shardOfBits(std::uint64_t bits)
{
    // The product wraps at 64 bits and the shift leaves 4 of them, which must match the 16 shards
    // of a table: bits 1 gives shard 9, bits 2 shard 3.
    return std::size_t((bits * 0x9E3779B97F4A7C15ull) >> 60);
}

std::uint64_t bitsOf(const void *address)
{
    return std::uint64_t(reinterpret_cast<std::uintptr_t>(address));
}

std::size_t shardOf(const AudioSystem::Output &output)
{
    // The shift frees the lowest bit for the flag: index 3 with the flag set gives 7. Keys that
    // meet in one shard are still told apart by its map.
    return shardOfBits(bitsOf(output.owner) ^ (output.index << 1) ^ std::uint64_t(output._isSource));
}

std::size_t shardOf(const AudioSystem::Input &input)
{
    return shardOfBits(bitsOf(input.owner) ^ (input.index << 1) ^ std::uint64_t(input._isSpeaker));
}

std::size_t shardOf(const std::pair<AudioSystem::Output, std::uint64_t> &key)
{
    return shardOf(key.first);
}

std::size_t shardOf(int)
{
    return 0;
}

std::size_t shardOf(const Filter *filter)
{
    return shardOfBits(bitsOf(filter));
}

template <typename Kind>
std::size_t shardOf(const std::pair<Kind, const Filter *> &key)
{
    return shardOf(key.second);
}

template <typename... Rest>
std::size_t shardOf(const std::tuple<const void *, Rest...> &key)
{
    return shardOfBits(bitsOf(std::get<0>(key)));
}

} // namespace

template <typename Key, typename Value>
std::shared_ptr<HeadroomCache::Slot<Value>> HeadroomCache::slotOf(Slots<Key, Value> &entries, const Key &key, bool *added)
{
    auto &shard = entries.shards[shardOf(key)];
    const std::lock_guard<std::mutex> lock(shard.mutex);
    // A new key gets a null pointer here, which is how an added entry is recognised.
    std::shared_ptr<Slot<Value>> &entry = shard.entries[key];
    if (added)
        *added = !entry;
    if (!entry)
        entry = std::make_shared<Slot<Value>>();
    return entry;
}

template <typename Key, typename Value, typename Make>
Value HeadroomCache::findOrMake(Slots<Key, Value> &entries, const Key &key, const Make &make)
{
    const std::shared_ptr<Slot<Value>> slot = slotOf(entries, key);
    // No shard lock is held, so make may ask for other entries; asking for its own key would wait
    // for itself.
    std::call_once(slot->made, [&] { slot->value = make(); });
    return slot->value;
}

void HeadroomCache::keep(std::shared_ptr<const void> object)
{
    const std::lock_guard<std::mutex> lock(m_keptMutex);
    m_keptForKeys.push_back(std::move(object));
}

SampledFilter::Samples HeadroomCache::speakerSignal(const AudioSystem::Output &feeding, double speakerGain,
                                                    const std::function<SampledFilter::Samples()> &sample)
{
    // As bits, a NaN gain still has a place in the map's order, which comparing doubles would not
    // give it; 0.0 and -0.0 become two entries.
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
    const auto key = std::make_pair(kind, stage.get());
    bool added = false;
    const std::shared_ptr<Slot<Owned>> slot = slotOf(m_stages, key, &added);
    // Once per entry; until then the caller's pointer keeps the address taken.
    if (added)
        keep(stage);
    std::call_once(slot->made, [&] { slot->value = make(); });
    if (!take)
        return nullptr;
    Owned taken;
    {
        // Unlike the other tables, a stage's value changes after it is made, so takers need the
        // lock. The first leaves null behind, and as the once flag stays set, a later one runs its
        // own make below, outside the lock.
        const std::lock_guard<std::mutex> lock(m_stages.shards[shardOf(key)].mutex);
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
    // The band is not kept, so the caller must keep it alive as long as the cache is asked:
    // another filter at its address would get its weights.
    return findOrMake(m_bandWeights, band, make);
}

double HeadroomCache::radiatorLimit(const SampledFilter::Samples &signal, const std::shared_ptr<const Filter> &internalFilter,
                                   double maxV2, double omegaStep, const std::function<double()> &compute)
{
    const RadiatorKey key(signal.get(), internalFilter.get(), bitsOf(maxV2), bitsOf(omegaStep));
    return findOrMake(m_radiatorLimits, key, [&] {
        // Computed before anything is kept, so that a compute that throws and is tried again does
        // not keep the objects twice.
        const double limit = compute();
        keep(signal);
        keep(internalFilter);
        return limit;
    });
}

} // namespace Zan
