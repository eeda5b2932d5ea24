// The headroom of every signal path of an AudioSystem: how far the input signal may be raised before a
// speaker, a DSP input's clip or an output's limiter is reached.

#include "zan/acoustics/audiosystem.h"

#include "zan/acoustics/audiosystem_p.h"
#include "zan/acoustics/excitationspectrumfilter.h"
#include "zan/acoustics/headroomcache.h"
#include "zan/acoustics/radiator.h"
#include "zan/response/gaindelayphasefilter.h"
#include "zan/response/sampledfilter.h"
#include "zan/response/serialfilter.h"

#include <algorithm>
#include <cmath>

namespace Zan {

namespace {

using AudioSystemDetail::atIndex;
using AudioSystemDetail::NoLimit;
using AudioSystemDetail::squaredMagnitude;
using Values = std::vector<std::complex<double>>;

HeadroomCache::Values keep(Values values)
{
    return std::make_shared<const Values>(std::move(values));
}

// out[k] *= stage's value at step k, as SerialFilter::valuesAtSteps multiplies each stage in.
void multiplyIn(const Filter &stage, Values &out)
{
    Values values(out.size());
    stage.valuesAtSteps(StandardGrid.omegaStep(), out.size(), values.data());
    for (std::size_t k = 0; k < out.size(); ++k)
        out[k] *= values[k];
}

// The signals many headrooms of one unchanged system share, each sampled once on the standard grid
// into the cache. Every chain is the product addFiltersForInput builds, in its order: behind a DSP
// output (1 x its filter) x (the sum of its routed inputs' branches), a branch (the chain behind the
// input, or 1, x the input filter), at a speaker input the feeding output's chain x the speaker's gain
// stage x the excitation. Asked only for what a traversal has reached, so free of loops and of
// indices beyond the lists.
class SharedSignals
{
public:
    SharedSignals(const AudioSystem &system, const Filter &excitation, HeadroomCache &cache)
        : m_system(system)
        , m_excitation(excitation)
        , m_cache(cache)
    {
    }

    HeadroomCache::Values behindOutput(const AudioSystem::Output &output) const
    {
        return m_cache.outputChain(output, [&] {
            const AudioSystem::DSP &dsp = m_system.dspForOutput(output);
            Values chain(Bins, {1.0, 0.0});
            multiplyIn(*atIndex(dsp._itl->outFilters, output.index), chain);
            Values sum(Bins, {0.0, 0.0});
            for (std::size_t j : atIndex(dsp._itl->routing, output.index)) {
                const HeadroomCache::Values branch = branchOfInput(dsp, j);
                for (std::size_t k = 0; k < Bins; ++k)
                    sum[k] += (*branch)[k];
            }
            for (std::size_t k = 0; k < Bins; ++k)
                chain[k] *= sum[k];
            return keep(std::move(chain));
        });
    }

    // At a speaker input of speakerGain fed by feeding; at a speaker gain of 1 the signal at the output
    // itself, with the excitation.
    SampledFilter::Samples atSpeakerInput(const AudioSystem::Output &feeding, double speakerGain) const
    {
        return m_cache.speakerSignal(feeding, speakerGain, [&] {
            Values signal = *behindOutput(feeding);
            if (AudioSystemDetail::hasGainStage(speakerGain))
                multiplyIn(GainDelayPhaseFilter(StandardGrid, 0.0, speakerGain, 0.0), signal);
            const HeadroomCache::Values excitation = m_cache.excitation([this] {
                Values values(Bins);
                m_excitation.valuesAtSteps(StandardGrid.omegaStep(), Bins, values.data());
                return keep(std::move(values));
            });
            for (std::size_t k = 0; k < Bins; ++k)
                signal[k] *= (*excitation)[k];
            return std::make_shared<const std::vector<std::complex<float>>>(signal.begin(), signal.end());
        });
    }

    // maxGainForDspOutput of the signal at the output: each limiter's band weighed once for all
    // outputs that share it, the signal's magnitudes once for all its limiters.
    double limitAtOutput(const AudioSystem::Output &output) const
    {
        const std::vector<BandLimiter> &limiters = atIndex(m_system.dspForOutput(output)._itl->limiters, output.index);
        double limit = NoLimit;
        if (limiters.empty())
            return limit;
        const SampledFilter::Samples signal = atSpeakerInput(output, 1.0);
        const std::vector<float> squared = BandLimiter::squaredMagnitudes(*signal);
        for (const BandLimiter &limiter : limiters) {
            const HeadroomCache::Weights band = m_cache.bandWeights(limiter.bandFilter.get(), [&] {
                return std::make_shared<const std::vector<float>>(limiter.bandWeights(StandardGrid.omegaStep(), squared.size()));
            });
            limit = std::min(limit, limiter.allowedAmplification(*band, squared));
        }
        return limit;
    }

private:
    static constexpr std::size_t Bins = StandardGridBins;

    HeadroomCache::Values branchOfInput(const AudioSystem::DSP &dsp, std::size_t j) const
    {
        const AudioSystem::Input input = dsp.input(j);
        return m_cache.inputBranch(input, [&] {
            const auto feeding = m_system.connections.find(input);
            Values branch = feeding != m_system.connections.end() ? *behindOutput(feeding->second) : Values(Bins, {1.0, 0.0});
            multiplyIn(*atIndex(dsp._itl->inFilters, j), branch);
            return keep(std::move(branch));
        });
    }

    const AudioSystem &m_system;
    const Filter &m_excitation;
    HeadroomCache &m_cache;
};

} // namespace

AudioSystem::GainLimit AudioSystem::maxGainForSignalToSpeakerInput(const Input &input, HeadroomCache *shared) const
{
    GainLimit limit{NoLimit, GainLimitSource::Speaker};
    const auto lower = [&limit](double gain, GainLimitSource source) {
        if (gain < limit.gain)
            limit = GainLimit{gain, source};
    };
    // The traversal finds the stages in order, refuses loops and indices beyond the lists; with a
    // cache the signals come from what it shares.
    const std::optional<SharedSignals> sharing =
        shared ? std::optional<SharedSignals>(std::in_place, *this, *m_inputSignal, *shared) : std::nullopt;
    const auto speakerSignal = [&](const Input &in, const SerialFilter *signal) -> SampledFilter {
        const auto feeding = connections.find(in);
        if (!sharing || feeding == connections.end())
            return SampledFilter(*signal);
        return SampledFilter(*signal, sharing->atSpeakerInput(feeding->second, speakerForInput(in).internal->normalizeGain));
    };
    traverseSignalFlowToInput(
        input,
        [&](const Input &in, const SerialFilter *signal) {
            if (in._isSpeaker) {
                const SampledFilter sampled = speakerSignal(in, signal);
                const std::optional<double> gain = radiatorForInput(in)->maxGainForInputSignal(&sampled, shared);
                if (!gain)
                    throw AudioSystemInconsistency("Speaker power undefined");
                lower(*gain, GainLimitSource::Speaker);
            } else {
                const auto compute = [&] { return maxGainForDspInput(in, signal); };
                lower(shared ? shared->dspInputLimit(in, compute) : compute(), GainLimitSource::DspInput);
            }
        },
        [&](const Output &out, const SerialFilter *signal) {
            if (sharing)
                lower(shared->dspOutputLimit(out, [&] { return sharing->limitAtOutput(out); }), GainLimitSource::DspOutput);
            else
                lower(maxGainForDspOutput(out, signal), GainLimitSource::DspOutput);
        });
    return limit;
}

double AudioSystem::maxGainForDspInput(const Input &input, const Filter *signal) const
{
    const DSP &dsp = dspForInput(input);
    if (dsp._itl->inputClips.empty())
        return NoLimit;
    const double clip = atIndex(dsp._itl->inputClips, input.index);
    const SamplingMetaData grid = inputMeta();
    double energy = 0.0;
    for (std::uint64_t k = 0; k < grid.nSamples(); ++k)
        energy += squaredMagnitude(signal->valueAt(static_cast<double>(k) * grid.omegaStep()));
    return clip - 10.0 * std::log10(energy);
}

double AudioSystem::maxGainForDspOutput(const Output &output, const Filter *signal) const
{
    const DSP &dsp = dspForOutput(output);
    double limit = NoLimit;
    // Every limiter needs the whole grid of the same signal.
    const SampledFilter sampled(*signal);
    for (const BandLimiter &limiter : atIndex(dsp._itl->limiters, output.index))
        limit = std::min(limit, limiter.allowedAmplificationForInputSignal(&sampled));
    return limit;
}

} // namespace Zan
