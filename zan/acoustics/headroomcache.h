#pragma once

#include "zan/acoustics/audiosystem.h"
#include "zan/response/sampledfilter.h"

#include <array>
#include <complex>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>
#include <utility>
#include <vector>

namespace Zan {

// What the headrooms of many speaker inputs of one unchanged system share. The signal at a DSP input
// or output is the chain behind it alone, so its limit holds for every path through it; the signal at
// a speaker input is the chain behind the output feeding it and its speaker's gain, so inputs sharing
// both share the sampled vector. The chain behind an output is itself the same wherever the signal
// goes on, so it is sampled once and every output and speaker behind it multiplies on from there.
// Threads may share one.
class HeadroomCache
{
public:
    // Values on the standard grid, in double precision.
    using Values = std::shared_ptr<const std::vector<std::complex<double>>>;
    using Weights = std::shared_ptr<const std::vector<float>>;

    // The vector of the signal at a speaker input fed by feeding; sample() makes it the first time.
    SampledFilter::Samples speakerSignal(const AudioSystem::Output &feeding, double speakerGain,
                                         const std::function<SampledFilter::Samples()> &sample);
    // The limit at a DSP input or output; compute() finds it the first time.
    double dspInputLimit(const AudioSystem::Input &input, const std::function<double()> &compute);
    double dspOutputLimit(const AudioSystem::Output &output, const std::function<double()> &compute);

    // The chain behind a DSP output without the excitation, the branch a DSP input adds to the sums of
    // its DSP's outputs (the chain behind it times its input filter), and the excitation; make() makes
    // each the first time.
    Values outputChain(const AudioSystem::Output &output, const std::function<Values()> &make);
    Values inputBranch(const AudioSystem::Input &input, const std::function<Values()> &make);
    Values excitation(const std::function<Values()> &make);
    // A DSP stage on the standard grid, made ahead (makeStage) for the one query that takes it, which
    // may change it: of an output's stage the start of the chain behind it (1 x the stage), of an
    // input's stage its values. A later taker (a filter two outputs share) gets a fresh one of make.
    // The entry keeps the filter, whose address is its key.
    using Owned = std::shared_ptr<std::vector<std::complex<double>>>;
    enum class Stage { OutputStart, InputValues };
    void makeStage(Stage kind, const std::shared_ptr<const Filter> &stage, const std::function<Owned()> &make);
    Owned takeStage(Stage kind, const std::shared_ptr<const Filter> &stage, const std::function<Owned()> &make);
    // A limiter band's weights (BandLimiter::bandWeights), by the band filter: limiters copied to many
    // outputs share their band. Null is the flat band.
    Weights bandWeights(const Filter *band, const std::function<Weights()> &make);
    // A radiator's power limit (Radiator::maxGainForInputSignal) for a signal's vector, by the vector,
    // the radiator's internal filter (null for none), its maximum power and the grid step. The entry
    // keeps the vector and the filter, so that neither address is taken by another while it lives.
    double radiatorLimit(const SampledFilter::Samples &signal, const std::shared_ptr<const Filter> &internalFilter,
                         double maxV2, double omegaStep, const std::function<double()> &compute);

private:
    // One entry, made once: a thread asking for it while another makes it waits for that result. A
    // make that throws leaves the entry to the next asker.
    template <typename Value>
    struct Slot
    {
        std::once_flag made;
        Value value{};
    };
    // Every query of every thread looks entries up: a table is split by key into shards, each under
    // its own lock, so that threads asking for different entries seldom wait for each other.
    template <typename Key, typename Value>
    struct Slots
    {
        struct Shard
        {
            std::mutex mutex;
            std::map<Key, std::shared_ptr<Slot<Value>>> entries;
        };
        std::array<Shard, 16> shards;
    };

    // The slot is found or added under its shard's lock (added says which), its value made outside it.
    template <typename Key, typename Value>
    std::shared_ptr<Slot<Value>> slotOf(Slots<Key, Value> &entries, const Key &key, bool *added = nullptr);
    template <typename Key, typename Value, typename Make>
    Value findOrMake(Slots<Key, Value> &entries, const Key &key, const Make &make);
    void keep(std::shared_ptr<const void> object);

    Owned stageEntry(Stage kind, const std::shared_ptr<const Filter> &stage, const std::function<Owned()> &make, bool take);

    Slots<std::pair<AudioSystem::Output, std::uint64_t>, SampledFilter::Samples> m_speakerSignals;
    Slots<AudioSystem::Input, double> m_inputLimits;
    Slots<AudioSystem::Output, double> m_outputLimits;
    Slots<AudioSystem::Output, Values> m_outputChains;
    Slots<AudioSystem::Input, Values> m_inputBranches;
    Slots<int, Values> m_excitation;
    Slots<std::pair<Stage, const Filter *>, Owned> m_stages;
    Slots<const Filter *, Weights> m_bandWeights;
    using RadiatorKey = std::tuple<const void *, const Filter *, std::uint64_t, std::uint64_t>;
    Slots<RadiatorKey, double> m_radiatorLimits;
    std::mutex m_keptMutex;
    std::vector<std::shared_ptr<const void>> m_keptForKeys;
};

} // namespace Zan
