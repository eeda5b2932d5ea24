// The headroom of every signal path of an AudioSystem: how far the input signal may be raised before a
// speaker, a DSP input's clip or an output's limiter is reached.

#include "zan/acoustics/audiosystem.h"

#include "zan/acoustics/audiosystem_p.h"
#include "zan/acoustics/excitationspectrumfilter.h"
#include "zan/acoustics/headroomcache.h"
#include "zan/acoustics/radiator.h"
#include "zan/common/poolwork.h"
#include "zan/response/complexproducts.h"
#include "zan/response/gaindelayphasefilter.h"
#include "zan/response/sampledfilter.h"
#include "zan/response/serialfilter.h"

#include <QThreadPool>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <set>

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

// out[k] *= values[k], as SerialFilter::valuesAtSteps multiplies each stage in.
void multiplyBy(const Values &values, Values &out)
{
    Q_ASSERT(values.size() == out.size());
    multiplyInPlace(out.data(), values.data(), out.size());
}

// out[k] *= stage's value at step k.
void multiplyIn(const Filter &stage, Values &out)
{
    Values values(out.size());
    stage.valuesAtSteps(StandardGrid.omegaStep(), out.size(), values.data());
    multiplyBy(values, out);
}

// The start of the chain behind an output whose stage this is, and the values of an input's stage:
// what the chains multiply on, made once, perhaps ahead of the wiring.
HeadroomCache::Owned makeStage(HeadroomCache::Stage kind, const Filter &stage)
{
    if (kind == HeadroomCache::Stage::OutputStart) {
        auto start = std::make_shared<Values>(StandardGridBins, std::complex<double>{1.0, 0.0});
        multiplyIn(stage, *start);
        return start;
    }
    auto values = std::make_shared<Values>(StandardGridBins);
    stage.valuesAtSteps(StandardGrid.omegaStep(), values->size(), values->data());
    return values;
}

HeadroomCache::Owned takeStage(HeadroomCache::Stage kind, const std::shared_ptr<const Filter> &stage, HeadroomCache &cache)
{
    return cache.takeStage(kind, stage, [kind, &stage] { return makeStage(kind, *stage); });
}

// A limiter's band weights, kept by the band filter.
HeadroomCache::Weights weighedBand(const BandLimiter &limiter, HeadroomCache &cache)
{
    return cache.bandWeights(limiter.bandFilter.get(), [&limiter] {
        return std::make_shared<const std::vector<float>>(limiter.bandWeights(StandardGrid.omegaStep(), StandardGridBins));
    });
}

// The signals many headrooms of one unchanged system share, each sampled once on the standard grid
// into the cache. Every chain is the product addFiltersForInput builds, in its order: behind a DSP
// output (1 x its filter) x (the sum of its routed inputs' branches), a branch (the chain behind the
// input, or 1, x the input filter), at a speaker input the feeding output's chain x the speaker's gain
// stage x the excitation. Asked only for what a traversal has reached or ChainSteps found sound, so
// free of loops and of indices beyond the lists.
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
            const HeadroomCache::Owned start =
                takeStage(HeadroomCache::Stage::OutputStart, atIndex(dsp._itl->outFilters, output.index), m_cache);
            Values chain = std::move(*start);
            std::vector<HeadroomCache::Values> branches;
            for (std::size_t j : atIndex(dsp._itl->routing, output.index))
                branches.push_back(branchOfInput(dsp, j));
            // The sum of the branches, from 0 in routing order, multiplied in block by block.
            Q_ASSERT(chain.size() == Bins);
            std::complex<double> sum[Block];
            for (std::size_t k0 = 0; k0 < Bins; k0 += Block) {
                const std::size_t n = std::min(Block, Bins - k0);
                std::fill(sum, sum + n, std::complex<double>(0.0, 0.0));
                for (const HeadroomCache::Values &branch : branches) {
                    Q_ASSERT(branch->size() == Bins);
                    for (std::size_t i = 0; i < n; ++i)
                        sum[i] += (*branch)[k0 + i];
                }
                multiplyInPlace(chain.data() + k0, sum, n);
            }
            return keep(std::move(chain));
        });
    }

    // At a speaker input of speakerGain fed by feeding; at a speaker gain of 1 the signal at the output
    // itself, with the excitation.
    SampledFilter::Samples atSpeakerInput(const AudioSystem::Output &feeding, double speakerGain) const
    {
        return m_cache.speakerSignal(feeding, speakerGain, [&] {
            const HeadroomCache::Values chain = behindOutput(feeding);
            const HeadroomCache::Values sampledExcitation = excitation();
            if (AudioSystemDetail::hasGainStage(speakerGain)) {
                Values signal = *chain;
                multiplyIn(GainDelayPhaseFilter(StandardGrid, 0.0, speakerGain, 0.0), signal);
                multiplyBy(*sampledExcitation, signal);
                return std::make_shared<const std::vector<std::complex<float>>>(signal.begin(), signal.end());
            }
            // Without a gain stage the chain times the excitation, block by block, in single precision.
            Q_ASSERT(chain->size() == Bins && sampledExcitation->size() == Bins);
            auto samples = std::make_shared<std::vector<std::complex<float>>>(Bins);
            std::complex<double> block[Block];
            for (std::size_t k0 = 0; k0 < Bins; k0 += Block) {
                const std::size_t n = std::min(Block, Bins - k0);
                std::copy_n(chain->data() + k0, n, block);
                multiplyInPlace(block, sampledExcitation->data() + k0, n);
                for (std::size_t i = 0; i < n; ++i)
                    (*samples)[k0 + i] = std::complex<float>(block[i]);
            }
            return SampledFilter::Samples(std::move(samples));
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
            const HeadroomCache::Weights band = weigh(limiter);
            limit = std::min(limit, limiter.allowedAmplification(*band, squared));
        }
        return limit;
    }

    HeadroomCache::Values excitation() const
    {
        return m_cache.excitation([this] {
            Values values(Bins);
            m_excitation.valuesAtSteps(StandardGrid.omegaStep(), Bins, values.data());
            return keep(std::move(values));
        });
    }

    // The limit at an output as the traversal's query keeps it.
    double keptLimitAtOutput(const AudioSystem::Output &output) const
    {
        return m_cache.dspOutputLimit(output, [&] { return limitAtOutput(output); });
    }

    // A limiter's band weights, as limitAtOutput keeps them.
    HeadroomCache::Weights weigh(const BandLimiter &limiter) const { return weighedBand(limiter, m_cache); }

    // What DSP input j adds to the sums of its DSP's outputs.
    HeadroomCache::Values branchOfInput(const AudioSystem::DSP &dsp, std::size_t j) const
    {
        const AudioSystem::Input input = dsp.input(j);
        return m_cache.inputBranch(input, [&] {
            const auto feeding = m_system.connections.find(input);
            Values branch = feeding != m_system.connections.end() ? *behindOutput(feeding->second) : Values(Bins, {1.0, 0.0});
            multiplyBy(*takeStage(HeadroomCache::Stage::InputValues, atIndex(dsp._itl->inFilters, j), m_cache), branch);
            return keep(std::move(branch));
        });
    }

private:
    static constexpr std::size_t Bins = StandardGridBins;
    // What the products take at a time, on the stack; a multiple of four, as multiplyInPlace groups.
    static constexpr std::size_t Block = 512;

    const AudioSystem &m_system;
    const Filter &m_excitation;
    HeadroomCache &m_cache;
};

// In which step the chains behind outputs and the branches of DSP inputs can be made, each after those
// it multiplies on: a branch one step after the output feeding its input (first when none does), an
// output's chain one step after the last of its routed inputs' branches. The walk refuses what the
// traversal refuses on the way (an output of no DSP, a routing loop, an index beyond the lists), so
// every chain and branch it gives a step can be sampled on its own. A refusal holds wherever the walk
// comes from: what an output reaches is the same from every path.
class ChainSteps
{
public:
    struct Branch
    {
        const AudioSystem::DSP *dsp;
        std::size_t index;
        int step;
    };

    explicit ChainSteps(const AudioSystem &system)
        : m_system(system)
    {
    }

    std::optional<int> stepOf(const AudioSystem::Output &output)
    {
        const auto known = m_outputs.find(output);
        if (known != m_outputs.end())
            return known->second;
        if (std::find(m_path.begin(), m_path.end(), output) != m_path.end())
            return std::nullopt;
        std::optional<int> step = walk(output);
        m_outputs.emplace(output, step);
        return step;
    }

    // The outputs walked and found sound, with their steps.
    std::vector<std::pair<AudioSystem::Output, int>> outputs() const
    {
        std::vector<std::pair<AudioSystem::Output, int>> sound;
        for (const auto &entry : m_outputs)
            if (entry.second)
                sound.emplace_back(entry.first, *entry.second);
        return sound;
    }
    // The branches sound outputs route.
    const std::map<AudioSystem::Input, Branch> &branches() const { return m_branches; }
    // Whether a sound output feeds a DSP input another sound output routes.
    bool feedsDsp(const AudioSystem::Output &output) const { return m_feedingDsps.count(output) > 0; }

private:
    std::optional<int> walk(const AudioSystem::Output &output)
    {
        const AudioSystem::DSP *dsp = nullptr;
        for (const AudioSystem::DSP &candidate : m_system.dsps()) {
            if (!output._isSource && candidate._itl.get() == output.owner) {
                dsp = &candidate;
                break;
            }
        }
        if (!dsp || output.index >= dsp->_itl->outFilters.size() || output.index >= dsp->_itl->routing.size())
            return std::nullopt;
        m_path.push_back(output);
        int step = 0;
        std::vector<std::pair<AudioSystem::Input, Branch>> branches;
        std::vector<AudioSystem::Output> feeding;
        bool sound = true;
        for (std::size_t j : dsp->_itl->routing[output.index]) {
            const AudioSystem::Input input = dsp->input(j);
            const auto connection = m_system.connections.find(input);
            const std::optional<int> behind = connection != m_system.connections.end() ? stepOf(connection->second) : -1;
            if (j >= dsp->_itl->inFilters.size() || !behind) {
                sound = false;
                break;
            }
            if (connection != m_system.connections.end())
                feeding.push_back(connection->second);
            branches.push_back({input, Branch{dsp, j, *behind + 1}});
            step = std::max(step, *behind + 2);
        }
        m_path.pop_back();
        if (!sound)
            return std::nullopt;
        m_feedingDsps.insert(feeding.begin(), feeding.end());
        m_branches.insert(branches.begin(), branches.end());
        return step;
    }

    const AudioSystem &m_system;
    std::map<AudioSystem::Output, std::optional<int>> m_outputs;
    std::map<AudioSystem::Input, Branch> m_branches;
    std::set<AudioSystem::Output> m_feedingDsps;
    std::vector<AudioSystem::Output> m_path;
};

// Runs the items here and on the global pool's free threads, each taken up in order by the next free
// thread, and waits for all. An item needing an entry an earlier one makes waits for it in the cache
// (or makes it itself, if it comes first): one start of the pool's threads for the whole work, which
// is what the wake-up of a sleeping thread makes worth it. The caller is often a pool task itself.
void runInOrder(const std::vector<std::function<void()>> &work)
{
    runHereAndOnPool(work.size(), [&work](std::size_t i) { work[i](); });
}

// Makes an entry ahead of its queries: what throws is left to them, which throw it again.
template <typename Make>
std::function<void()> ahead(Make make)
{
    return [make] {
        try {
            make();
        } catch (...) {
        }
    };
}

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

void AudioSystem::sampleStagesAhead(const std::vector<DSP> &dsps, HeadroomCache &cache)
{
    // Inputs first: the chains start from the matrix's input and output, then the amplifiers'.
    std::vector<std::function<void()>> work;
    // Keyed as the cache keys them: a filter that is an input's and an output's stage is sampled as both.
    std::set<std::pair<HeadroomCache::Stage, const Filter *>> stages;
    std::set<const Filter *> bands;
    const auto sample = [&](HeadroomCache::Stage kind, const DSP::FilterList &list) {
        for (const std::shared_ptr<const Filter> &stage : list)
            if (stage && stages.insert({kind, stage.get()}).second)
                work.push_back(ahead([&cache, kind, &stage] {
                    cache.makeStage(kind, stage, [kind, &stage] { return makeStage(kind, *stage); });
                }));
    };
    for (const DSP &dsp : dsps)
        sample(HeadroomCache::Stage::InputValues, dsp._itl->inFilters);
    for (const DSP &dsp : dsps)
        sample(HeadroomCache::Stage::OutputStart, dsp._itl->outFilters);
    for (const DSP &dsp : dsps)
        for (const std::vector<BandLimiter> &limiters : dsp._itl->limiters)
            for (const BandLimiter &limiter : limiters)
                if (bands.insert(limiter.bandFilter.get()).second)
                    work.push_back(ahead([&cache, &limiter] { weighedBand(limiter, cache); }));
    runInOrder(work);
}

std::vector<AudioSystem::GainLimitFound> AudioSystem::maxGainsForSignalsToSpeakerInputs(const std::vector<Input> &inputs,
                                                                                        std::shared_ptr<HeadroomCache> cache) const
{
    // One pass over the pool, in order: first what does not wait for any chain (the excitation, the
    // limiters' bands), then the branches of DSP inputs and the chains behind outputs that feed DSPs,
    // step by step, with their limits: every query shares them. Last the inputs by the output
    // feeding them, each output's on one thread: its chain, signals, limit and the radiators' limits
    // on it are theirs alone.
    if (!cache)
        cache = std::make_shared<HeadroomCache>();
    const SharedSignals sharing(*this, *m_inputSignal, *cache);
    ChainSteps plan(*this);
    std::map<Output, std::vector<std::size_t>> byFeeding;
    std::vector<std::vector<std::size_t>> queries;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const auto feeding = connections.find(inputs[i]);
        if (feeding != connections.end() && plan.stepOf(feeding->second))
            byFeeding[feeding->second].push_back(i);
        else
            queries.push_back({i});
    }
    std::vector<std::vector<std::function<void()>>> steps(1);
    const auto at = [&steps](int step) -> std::vector<std::function<void()>> & {
        if (steps.size() <= std::size_t(step))
            steps.resize(std::size_t(step) + 1);
        return steps[std::size_t(step)];
    };
    at(0).push_back(ahead([&sharing] { sharing.excitation(); }));
    std::set<const Filter *> bands;
    for (const auto &[output, step] : plan.outputs()) {
        const auto &limiters = dspForOutput(output)._itl->limiters;
        if (output.index < limiters.size()) {
            for (const BandLimiter &limiter : limiters[output.index])
                if (bands.insert(limiter.bandFilter.get()).second)
                    at(0).push_back(ahead([&sharing, &limiter] { sharing.weigh(limiter); }));
        }
        if (plan.feedsDsp(output))
            at(step).push_back(ahead([&sharing, output = output] {
                sharing.behindOutput(output);
                sharing.keptLimitAtOutput(output);
            }));
    }
    for (const auto &[input, branch] : plan.branches())
        at(branch.step).push_back(ahead([&sharing, branch = branch] { sharing.branchOfInput(*branch.dsp, branch.index); }));
    for (auto &entry : byFeeding)
        queries.push_back(std::move(entry.second));
    std::vector<GainLimitFound> found(inputs.size());
    std::vector<std::function<void()>> work;
    for (std::vector<std::function<void()>> &step : steps)
        std::move(step.begin(), step.end(), std::back_inserter(work));
    for (const std::vector<std::size_t> &fedAlike : queries)
        work.push_back([&, fedAlike] {
            for (std::size_t i : fedAlike) {
                try {
                    found[i].limit = maxGainForSignalToSpeakerInput(inputs[i], cache.get());
                } catch (...) {
                    found[i].error = std::current_exception();
                }
            }
        });
    runInOrder(work);
    // Some 9 MB of vectors: freed on the pool, off the caller's way.
    QThreadPool::globalInstance()->start([cache = std::move(cache)]() mutable { cache.reset(); });
    return found;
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
