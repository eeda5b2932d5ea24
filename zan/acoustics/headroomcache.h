#pragma once

#include "zan/acoustics/audiosystem.h"
#include "zan/response/sampledfilter.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace Zan {

// What the headrooms of many speaker inputs of one unchanged system share. The signal at a DSP input
// or output is the chain behind it alone, so its limit holds for every path through it; the signal at
// a speaker input is the chain behind the output feeding it and its speaker's gain, so inputs sharing
// both share the sampled vector. Threads may share one.
class HeadroomCache
{
public:
    // The vector of the signal at a speaker input fed by feeding; sample() makes it the first time.
    SampledFilter::Samples speakerSignal(const AudioSystem::Output &feeding, double speakerGain,
                                         const std::function<SampledFilter::Samples()> &sample);
    // The limit at a DSP input or output; compute() finds it the first time.
    double dspInputLimit(const AudioSystem::Input &input, const std::function<double()> &compute);
    double dspOutputLimit(const AudioSystem::Output &output, const std::function<double()> &compute);

private:
    // One entry, made once: a thread asking for it while another makes it waits for that result. A
    // make that throws leaves the entry to the next asker.
    template <typename Value>
    struct Slot
    {
        std::once_flag made;
        Value value{};
    };
    template <typename Key, typename Value>
    using Slots = std::map<Key, std::shared_ptr<Slot<Value>>>;

    // The slot is found or added under the lock, its value made outside it.
    template <typename Key, typename Value, typename Make>
    Value findOrMake(Slots<Key, Value> &entries, const Key &key, const Make &make);

    std::mutex m_mutex;
    Slots<std::pair<AudioSystem::Output, std::uint64_t>, SampledFilter::Samples> m_speakerSignals;
    Slots<AudioSystem::Input, double> m_inputLimits;
    Slots<AudioSystem::Output, double> m_outputLimits;
};

} // namespace Zan
