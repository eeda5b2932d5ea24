#include "zan/acoustics/headroomcache.h"
#include "zan/acoustics/compositeradiator.h"
#include "zan/acoustics/excitationspectrum.h"
#include "zan/acoustics/radiator.h"
#include "zan/measurement/spkreader.h"
#include "zan/measurement/spkwriter.h"
#include "zan/response/gaindelayphasefilter.h"
#include "zan/response/serialfilter.h"

#include "support/samebits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <chrono>
#include <functional>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <typeinfo>
#include <vector>

namespace {

using Zan::AudioSystem;

std::shared_ptr<const Zan::Filter> stage(double gain, double delayS)
{
    return std::make_shared<Zan::GainDelayPhaseFilter>(Zan::StandardGrid, delayS, gain, 0.0);
}

class FlatRadiator : public Zan::Radiator
{
public:
    std::unique_ptr<Zan::Radiator> clone() const override { return std::make_unique<FlatRadiator>(*this); }
    std::vector<std::complex<double>> fieldVectorInMyCoords(const std::vector<double> &omegas, const Zan::Point &) const override
    {
        return std::vector<std::complex<double>>(omegas.size(), 1.0);
    }
};

std::shared_ptr<Zan::Radiator> radiator(double maxPowerW, double delayS)
{
    auto r = std::make_shared<FlatRadiator>();
    r->setMaxPowerAndImpedance(maxPowerW, 8.0);
    r->setInternalFilter(stage(1.0, delayS));
    return r;
}

// Two parts of different power behind one input.
std::shared_ptr<Zan::Radiator> twoWay(double maxPowerW)
{
    auto composite = std::make_shared<Zan::CompositeRadiator>();
    for (double share : {1.0, 0.25}) {
        auto part = std::make_unique<FlatRadiator>();
        part->setMaxPowerAndImpedance(maxPowerW * share, 8.0);
        part->setInternalFilter(stage(share, 2e-4 / share));
        composite->addRadiator(std::move(part));
    }
    return composite;
}

std::unique_ptr<Zan::ExcitationSpectrum> tiltedSpectrum()
{
    std::vector<std::complex<float>> bins(8193);
    for (std::size_t k = 0; k < bins.size(); ++k)
        bins[k] = {1.0f / float(1 + k % 7), 0.1f};
    auto out = std::make_shared<std::stringstream>();
    {
        Zan::SpkWriter writer(out, Zan::SamplingMetaData(48000.0, bins.size()), 1);
        writer.write(bins);
        writer.commit();
    }
    return std::make_unique<Zan::ExcitationSpectrum>(Zan::SpkReader(std::make_unique<std::istringstream>(out->str())));
}

// A matrix feeding an amplifier's two inputs; the amplifier's output 0 plays input 0, output 1 both.
// Speakers A (two inputs, one on each output), B (on output 0 like A's first) and C (on output 0 too,
// with its own gain); A's second input is a composite radiator.
struct Rig
{
    Rig()
    {
        system.setInputSignal(spectrum.get());
        system.addDsp(matrix);
        system.addDsp(amp);
        for (AudioSystem::Speaker *s : {&a, &b, &c})
            system.addSpeaker(*s);
        c.internal->normalizeGain = 0.5;
        system.connections[amp.input(0)] = matrix.output(0);
        system.connections[amp.input(1)] = matrix.output(1);
        system.connections[a.input(0)] = amp.output(0);
        system.connections[a.input(1)] = amp.output(1);
        system.connections[b.input(0)] = amp.output(0);
        system.connections[c.input(0)] = amp.output(0);
    }

    std::vector<AudioSystem::Input> speakerInputs() const { return {a.input(0), a.input(1), b.input(0), c.input(0)}; }

    std::unique_ptr<Zan::ExcitationSpectrum> spectrum = tiltedSpectrum();
    AudioSystem::DSP matrix{{stage(1.0, 0.0)}, {stage(0.8, 1e-3), stage(1.3, 2e-3)}, {{0}, {0}}};
    AudioSystem::DSP amp{{stage(1.1, 5e-4), stage(0.7, 0.0)}, {stage(2.0, 1e-4), stage(0.5, 3e-4)}, {{0}, {0, 1}}};
    AudioSystem::Speaker a{{radiator(400.0, 1e-4), twoWay(300.0)}};
    AudioSystem::Speaker b{{radiator(250.0, 3e-4)}};
    AudioSystem::Speaker c{{radiator(250.0, 3e-4)}};
    AudioSystem::Speaker d{{twoWay(200.0)}}; // d, e and f are not in the system until a test adds them
    AudioSystem::Speaker e{{radiator(250.0, 3e-4)}};
    AudioSystem::Speaker f{{radiator(300.0, 3e-4)}};
    AudioSystem system;
};

Zan::BandLimiter limiter(double limitV2, double delayS)
{
    Zan::BandLimiter l;
    l.limitV2 = limitV2;
    l.bandFilter = stage(1.0, delayS);
    return l;
}

// Each input's limit is the very number found without sharing, whichever stage limits: the speakers,
// the amplifier's input clips or its output limiters; inputs are asked in several orders so that every
// input meets both a fresh and a filled cache.
TEST(HeadroomCacheTest, SharedWorkGivesTheSameLimitsAsEachPathAlone)
{
    struct Case
    {
        const char *name;
        std::vector<double> clipsDb;
        std::vector<std::vector<Zan::BandLimiter>> limiters;
    };
    const std::vector<Case> cases{
        {"speakers", {}, {{}, {}}},
        {"input clips", {-30.0, -36.0}, {{}, {}}},
        {"output limiters", {}, {{limiter(2e-3, 1e-4), limiter(1e-3, 4e-4)}, {limiter(5e-4, 0.0)}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        if (!c.clipsDb.empty())
            rig.amp.setInputClips_dB(c.clipsDb);
        rig.amp._itl->limiters = c.limiters;
        std::vector<AudioSystem::GainLimit> alone;
        for (const AudioSystem::Input &input : rig.speakerInputs())
            alone.push_back(rig.system.maxGainForSignalToSpeakerInput(input));
        for (const std::vector<std::size_t> &order : {std::vector<std::size_t>{0, 1, 2, 3}, {3, 2, 1, 0}, {2, 0, 3, 1}}) {
            Zan::HeadroomCache shared;
            for (std::size_t i : order) {
                const AudioSystem::GainLimit limit = rig.system.maxGainForSignalToSpeakerInput(rig.speakerInputs()[i], &shared);
                EXPECT_EQ(limit.gain, alone[i].gain) << i;
                EXPECT_EQ(limit.source, alone[i].source) << i;
            }
        }
        // The stage the case is about limits; where the speakers do, B and C differ by C's gain.
        const auto expected = c.clipsDb.empty() ? (c.limiters[0].empty() ? AudioSystem::GainLimitSource::Speaker
                                                                          : AudioSystem::GainLimitSource::DspOutput)
                                                : AudioSystem::GainLimitSource::DspInput;
        EXPECT_EQ(alone[2].source, expected);
        if (expected == AudioSystem::GainLimitSource::Speaker) {
            EXPECT_NE(alone[2].gain, alone[3].gain);
        }
    }
}

// What a headroom query ends in: the limit, or the error it throws.
struct Outcome
{
    AudioSystem::GainLimit limit{0.0, AudioSystem::GainLimitSource::Speaker};
    std::string error;
};

Outcome outcomeOf(const AudioSystem &system, const AudioSystem::Input &input, Zan::HeadroomCache *shared)
{
    try {
        return Outcome{system.maxGainForSignalToSpeakerInput(input, shared), {}};
    } catch (const std::exception &e) {
        return Outcome{{0.0, AudioSystem::GainLimitSource::Speaker}, std::string(typeid(e).name()) + ": " + e.what()};
    }
}

Outcome outcomeOf(const AudioSystem::GainLimitFound &found)
{
    if (!found.error)
        return Outcome{found.limit, {}};
    try {
        std::rethrow_exception(found.error);
    } catch (const std::exception &e) {
        return Outcome{{0.0, AudioSystem::GainLimitSource::Speaker}, std::string(typeid(e).name()) + ": " + e.what()};
    }
}

// The spectrum of a signal sampled at half the rate: its bins end half way up the standard grid.
std::unique_ptr<Zan::ExcitationSpectrum> shortSpectrum()
{
    std::vector<std::complex<float>> bins(4097, {0.5f, -0.25f});
    auto out = std::make_shared<std::stringstream>();
    {
        Zan::SpkWriter writer(out, Zan::SamplingMetaData(24000.0, bins.size()), 1);
        writer.write(bins);
        writer.commit();
    }
    return std::make_unique<Zan::ExcitationSpectrum>(Zan::SpkReader(std::make_unique<std::istringstream>(out->str())));
}

// The shared chains (sampled once behind each output, the branches and the excitation kept, limiter
// bands weighed once) give every limit of the plain traversal bit for bit, and the same error where
// it throws; the vectors they keep are those the traversal samples. Edge cases: an amplifier input
// fed by nothing, an output routing nothing, speaker gains of NaN, 0 and infinity, stages of infinite
// and NaN gain, a speaker on the matrix itself, no excitation, flat and shared limiter bands, and the
// errors of a short excitation, limiters beyond the outputs and a routing loop. Speakers built alike
// (one internal filter, one power) and fed alike share their limit, those of another power do not.
TEST(HeadroomCacheTest, SharedChainsGiveEachPathsNumbersBitForBit)
{
    constexpr double Inf = std::numeric_limits<double>::infinity();
    constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
    const std::shared_ptr<const Zan::Filter> sharedBand = stage(0.7, 2e-4);
    const auto limitEverything = [&](Rig &rig) {
        rig.amp.setInputClips_dB({-30.0, -36.0});
        rig.amp._itl->limiters = {{limiter(2e-3, 1e-4), limiter(1e-3, 4e-4)}, {limiter(5e-4, 0.0)}};
        rig.amp._itl->limiters[0][1].bandFilter = sharedBand;
        rig.amp._itl->limiters[1][0].bandFilter = sharedBand;
        rig.c.internal->normalizeGain = 0.37; // not a power of two: a product out of order rounds otherwise
    };
    const struct
    {
        const char *name;
        std::function<void(Rig &)> change;
    } cases[] = {
        {"speakers alone", [](Rig &) {}},
        {"every stage limits", limitEverything},
        {"amplifier input fed by nothing", [&](Rig &rig) { limitEverything(rig); rig.system.connections.erase(rig.amp.input(1)); }},
        {"output routing nothing", [&](Rig &rig) { limitEverything(rig); rig.amp._itl->routing[1].clear(); }},
        {"speaker gains NaN, 0 and infinite",
         [&](Rig &rig) {
             limitEverything(rig);
             rig.b.internal->normalizeGain = NaN;
             rig.c.internal->normalizeGain = 0.0;
             rig.a.internal->normalizeGain = Inf;
         }},
        {"infinite and NaN stages",
         [&](Rig &rig) {
             limitEverything(rig);
             rig.matrix._itl->outFilters[1] = stage(Inf, 1e-3);
             rig.amp._itl->inFilters[0] = stage(NaN, 0.0);
         }},
        {"flat bands",
         [&](Rig &rig) {
             limitEverything(rig);
             for (auto &limiters : rig.amp._itl->limiters)
                 for (Zan::BandLimiter &l : limiters)
                     l.bandFilter.reset();
         }},
        {"speaker on the matrix, matrix limiters",
         [&](Rig &rig) {
             limitEverything(rig);
             rig.system.connections[rig.d.input(0)] = rig.matrix.output(1);
             rig.matrix._itl->limiters = {{limiter(1e-2, 0.0)}, {limiter(3e-3, 1e-4)}};
         }},
        {"no excitation", [&](Rig &rig) { limitEverything(rig); rig.system.setInputSignal(nullptr); }},
        {"short excitation", [&](Rig &rig) { limitEverything(rig); rig.spectrum = shortSpectrum(); rig.system.setInputSignal(rig.spectrum.get()); }},
        {"limiters beyond the outputs", [&](Rig &rig) { limitEverything(rig); rig.amp._itl->limiters.resize(1); }},
        {"routing loop", [&](Rig &rig) { rig.system.connections[rig.matrix.input(0)] = rig.amp.output(1); }},
        // Where the chains made ahead of the queries walk on their own.
        {"an output feeding its own input", [&](Rig &rig) { limitEverything(rig); rig.system.connections[rig.amp.input(1)] = rig.amp.output(1); }},
        {"routing an input beyond the list", [&](Rig &rig) { limitEverything(rig); rig.amp._itl->routing[1] = {0, 5}; }},
        {"routing an input beyond the list, no clips", [&](Rig &rig) { rig.amp._itl->routing[1] = {5, 0}; }},
        {"a speaker on an output beyond the list", [&](Rig &rig) { limitEverything(rig); rig.system.connections[rig.e.input(0)] = rig.amp.output(7); }},
        {"an output routing nothing behind the list", [&](Rig &rig) { rig.amp._itl->routing.resize(1); }},
        {"a speaker on a DSP not in the system",
         [&](Rig &rig) {
             static const AudioSystem::DSP stray{{stage(1.0, 0.0)}, {stage(1.0, 0.0)}, {{0}}}; // outlives the test: its address names it
             rig.system.connections[rig.f.input(0)] = stray.output(0);
         }},
        {"a speaker on a source", [&](Rig &rig) { rig.system.connections[rig.f.input(0)] = AudioSystem::Output{true, rig.matrix._itl.get(), 0}; }},
        {"an amplifier behind the amplifier",
         [&](Rig &rig) {
             limitEverything(rig);
             const AudioSystem::DSP second{{stage(0.9, 2e-4)}, {stage(1.2, 1e-4), stage(0.6, 0.0)}, {{0}, {0}}};
             second._itl->limiters = {{limiter(7e-4, 1e-4)}, {}};
             rig.system.addDsp(second);
             rig.system.connections[second.input(0)] = rig.amp.output(1);
             rig.system.connections[rig.f.input(0)] = second.output(0);
             rig.system.connections[rig.e.input(0)] = second.output(1);
         }},
        // Stages sampled ahead are taken by one chain each: a filter in two places is sampled for both.
        {"a stage two outputs share", [&](Rig &rig) { limitEverything(rig); rig.amp._itl->outFilters[1] = rig.amp._itl->outFilters[0]; }},
        {"an output's stage an input's too", [&](Rig &rig) { limitEverything(rig); rig.amp._itl->inFilters[1] = rig.matrix._itl->outFilters[1]; }},
        {"an amplifier behind the amplifier, in a loop",
         [&](Rig &rig) {
             const AudioSystem::DSP second{{stage(0.9, 2e-4), stage(1.0, 0.0)}, {stage(1.2, 1e-4)}, {{0, 1}}};
             rig.system.addDsp(second);
             rig.system.connections[second.input(0)] = rig.amp.output(1);
             rig.system.connections[second.input(1)] = second.output(0);
             rig.system.connections[rig.f.input(0)] = second.output(0);
         }},
    };
    int speakersLimited = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.system.addSpeaker(rig.d);
        // E is built like B (one filter, one power) and fed alike, F has another power.
        for (AudioSystem::Speaker *s : {&rig.e, &rig.f}) {
            s->radiators[0]->setInternalFilter(rig.b.radiators[0]->internalFilter());
            rig.system.addSpeaker(*s);
            rig.system.connections[s->input(0)] = rig.amp.output(0);
        }
        c.change(rig);
        std::vector<AudioSystem::Input> inputs = rig.speakerInputs();
        for (const AudioSystem::Speaker *s : {&rig.d, &rig.e, &rig.f})
            inputs.push_back(s->input(0));
        std::vector<Outcome> alone;
        for (const AudioSystem::Input &input : inputs)
            alone.push_back(outcomeOf(rig.system, input, nullptr));
        if (alone[2].error.empty() && alone[2].limit.source == AudioSystem::GainLimitSource::Speaker) {
            EXPECT_TRUE(sameBits(alone[5].limit.gain, alone[2].limit.gain));
            EXPECT_FALSE(sameBits(alone[6].limit.gain, alone[2].limit.gain));
            ++speakersLimited;
        }
        // All at once on the pool, the chains made ahead, the DSPs' stages sampled before or not:
        // each input's own outcome.
        for (const auto &[reversed, sampledAhead] : {std::pair(false, false), {true, false}, {false, true}, {true, true}}) {
            SCOPED_TRACE(sampledAhead ? "stages sampled ahead" : "stages sampled by the queries");
            std::vector<AudioSystem::Input> asked = inputs;
            if (reversed)
                std::reverse(asked.begin(), asked.end());
            std::shared_ptr<Zan::HeadroomCache> cache;
            if (sampledAhead) {
                cache = std::make_shared<Zan::HeadroomCache>();
                AudioSystem::sampleStagesAhead(rig.system.dsps(), *cache);
            }
            const std::vector<AudioSystem::GainLimitFound> atOnce = rig.system.maxGainsForSignalsToSpeakerInputs(asked, cache);
            ASSERT_EQ(atOnce.size(), asked.size());
            for (std::size_t n = 0; n < asked.size(); ++n) {
                const std::size_t i = reversed ? inputs.size() - 1 - n : n;
                const Outcome outcome = outcomeOf(atOnce[n]);
                EXPECT_EQ(outcome.error, alone[i].error) << i;
                EXPECT_TRUE(sameBits(outcome.limit.gain, alone[i].limit.gain)) << i << ": " << outcome.limit.gain << " " << alone[i].limit.gain;
                EXPECT_EQ(outcome.limit.source, alone[i].limit.source) << i;
            }
        }
        for (bool reversed : {false, true}) {
            Zan::HeadroomCache shared;
            for (std::size_t n = 0; n < inputs.size(); ++n) {
                const std::size_t i = reversed ? inputs.size() - 1 - n : n;
                const Outcome outcome = outcomeOf(rig.system, inputs[i], &shared);
                EXPECT_EQ(outcome.error, alone[i].error) << i;
                EXPECT_TRUE(sameBits(outcome.limit.gain, alone[i].limit.gain)) << i << ": " << outcome.limit.gain << " " << alone[i].limit.gain;
                EXPECT_EQ(outcome.limit.source, alone[i].limit.source) << i;
            }
            // The kept vectors are the traversal's own: behind each output (with the excitation, in
            // double precision) and at each speaker input.
            for (std::size_t i = 0; i < inputs.size(); ++i) {
                if (!alone[i].error.empty())
                    continue;
                const auto notKept = []() -> Zan::HeadroomCache::Values {
                    ADD_FAILURE() << "not kept";
                    return std::make_shared<const std::vector<std::complex<double>>>();
                };
                rig.system.traverseSignalFlowToInput(
                    inputs[i],
                    [&](const AudioSystem::Input &in, const Zan::SerialFilter *signal) {
                        const auto feeding = rig.system.connections.find(in);
                        if (!in._isSpeaker || feeding == rig.system.connections.end())
                            return;
                        const double gain = rig.system.speakerForInput(in).internal->normalizeGain;
                        const Zan::SampledFilter::Samples kept = shared.speakerSignal(feeding->second, gain, [] {
                            ADD_FAILURE() << "speaker signal not kept";
                            return Zan::SampledFilter::Samples(std::make_shared<const std::vector<std::complex<float>>>());
                        });
                        EXPECT_TRUE(sameBits(*kept, signal->getVector())) << i;
                    },
                    [&](const AudioSystem::Output &out, const Zan::SerialFilter *signal) {
                        const std::size_t n = Zan::StandardGrid.nSamples();
                        std::vector<std::complex<double>> traversed(n);
                        signal->valuesAtSteps(Zan::StandardGrid.omegaStep(), n, traversed.data());
                        const Zan::HeadroomCache::Values chain = shared.outputChain(out, notKept);
                        const Zan::HeadroomCache::Values excitation = shared.excitation(notKept);
                        ASSERT_EQ(chain->size(), n);
                        ASSERT_EQ(excitation->size(), n);
                        std::vector<std::complex<double>> kept(n);
                        for (std::size_t k = 0; k < n; ++k)
                            kept[k] = (*chain)[k] * (*excitation)[k];
                        EXPECT_TRUE(sameBits(kept, traversed)) << i;
                    });
            }
        }
    }
    // The cases reach what they are about.
    EXPECT_GE(speakersLimited, 1);
    Rig loop;
    loop.system.connections[loop.matrix.input(0)] = loop.amp.output(1);
    EXPECT_NE(outcomeOf(loop.system, loop.a.input(0), nullptr).error.find("Routing loop"), std::string::npos);
    Rig shortOne;
    shortOne.spectrum = shortSpectrum();
    shortOne.system.setInputSignal(shortOne.spectrum.get());
    EXPECT_NE(outcomeOf(shortOne.system, shortOne.b.input(0), nullptr).error.find("vector"), std::string::npos);
}

// Threads asking for one entry at once wait for the one that makes it; a make that throws leaves the
// entry to the next asker.
TEST(HeadroomCacheTest, EachEntryIsMadeOnceAlsoByThreadsAskingAtOnce)
{
    Zan::HeadroomCache cache;
    int matrixOwner = 0;
    const AudioSystem::Input input{false, &matrixOwner, 0};
    std::atomic<int> makes{0};
    std::atomic<int> waiting{0};
    constexpr int nThreads = 8;
    std::vector<double> limits(nThreads, 0.0);
    std::vector<std::thread> threads;
    for (int t = 0; t < nThreads; ++t)
        threads.emplace_back([&, t] {
            ++waiting;
            while (waiting < nThreads)
                std::this_thread::yield();
            limits[t] = cache.dspInputLimit(input, [&makes] {
                ++makes;
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                return -3.0;
            });
        });
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(makes, 1);
    EXPECT_EQ(limits, std::vector<double>(nThreads, -3.0));

    const AudioSystem::Output output{false, &matrixOwner, 1};
    EXPECT_THROW(cache.dspOutputLimit(output, []() -> double { throw std::runtime_error("no grid"); }),
                 std::runtime_error);
    EXPECT_EQ(cache.dspOutputLimit(output, [] { return 2.0; }), 2.0);
    EXPECT_EQ(cache.dspOutputLimit(output, [] { return 5.0; }), 2.0);
}

} // namespace
