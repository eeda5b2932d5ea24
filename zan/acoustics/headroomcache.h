#pragma once

#include "zan/acoustics/audiosystem.h"
#include "zan/response/sampledfilter.h"

#include <cstdint>
#include <functional>
#include <map>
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
    // Looked up and stored under the lock, made outside it: two threads may both make one entry, with
    // the same result.
    template <typename Key, typename Value, typename Make>
    Value findOrMake(std::map<Key, Value> &entries, const Key &key, const Make &make);

    std::mutex m_mutex;
    std::map<std::pair<AudioSystem::Output, std::uint64_t>, SampledFilter::Samples> m_speakerSignals;
    std::map<AudioSystem::Input, double> m_inputLimits;
    std::map<AudioSystem::Output, double> m_outputLimits;
};

} // namespace Zan
