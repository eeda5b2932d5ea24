// Writing a beam-steered system's default outputs: the flat filters of every DSP channel, realised as
// FIR filters and written with their limiters into the system's preset (as resetting its outputs
// does), at 16 and at 500 channels. The reference, measured in the same run over the same filter
// stacks, is the FIR realisation alone (Kep::firize). Both allocate large spectra, so their times
// depend on the memory the other just left: they run once untimed, then alternately first.
// "time_ratio" is ours / reference (target at most 1.2).
#include "qel/beam/channelfilterstack.h"
#include "qel/beam/firize.h"
#include "qel/devicetypeids.h"
#include "qel/preset/dcruniversal.h"
#include "qel/scenario/beamdspchannels.h"
#include "qel/speakers/speakerlimiter.h"
#include "zan/binary/amplifiercharacteristic.h"
#include "zan/filters/biquadfilter.h"
#include "zan/filters/iirfilter.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/treetags.h"
#include "zan/response/samplingmetadata.h"

#include <QDir>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <memory>

static void initFaxResources()
{
    Q_INIT_RESOURCE(fax);
}

namespace {

constexpr Zan::PresetTypeId BeamPresetType = 251;

const Qel::DCRUniversal &repo()
{
    static const Qel::DCRUniversal *r = [] {
        initFaxResources();
        return new Qel::DCRUniversal(QDir(QStringLiteral(":/fax")), Qel::DCRUniversal::FaxFnams());
    }();
    return *r;
}

// Channels as a definition gives them: a crossover, two EQs and a limiter band each, one DSP per
// eight channels.
struct Definition
{
    QVector<Qel::Kep::DspPlus> dsps;
    Qel::Kep::DspChannels channels;
};

Definition definition(int nChannels)
{
    auto limiter = std::make_shared<Qel::SpeakerLimiter>();
    limiter->ampMaxPower = 400;
    limiter->speakerImpedance = 8;
    limiter->bands.append(Qel::SpeakerLimiter::Band{});
    Definition d;
    for (int i = 0; i < nChannels; ++i) {
        if (i % 8 == 0)
            d.dsps.append(Qel::Kep::DspPlus{});
        Qel::SpeakerComponentDescription::DspChannel c;
        c.route = i % 8;
        c.dacOutDbu = 12.0;
        c.ampGain = 30.0;
        c.limiter = limiter;
        d.dsps.last().dsp.channels.append(c);

        auto stack = std::make_shared<Qel::ChannelFilterStack>(Zan::StandardGrid);
        stack->addIirFilter(std::make_shared<Zan::IirFilter>(80.0 + 10.0 * (i % 5), Zan::FilterHighPass,
                                                             Zan::CharButterworth, 4, Zan::StandardGrid));
        stack->addEq(std::make_shared<Zan::BiquadFilter>(1000.0 + i, Zan::EqBell, 1.0, -3.0, Zan::StandardGrid));
        stack->addEq(std::make_shared<Zan::BiquadFilter>(4000.0, Zan::EqBell, 2.0, 2.0, Zan::StandardGrid));
        stack->setDelay(0.0002 * (i % 3));
        d.channels.channels.append({c.route, QStringLiteral("x"), c.dacOutDbu, c.ampGain, limiter, stack, false});
    }
    return d;
}

void BM_ResetBeamOutputs(benchmark::State &state)
{
    const int nChannels = int(state.range(0));
    const Definition d = definition(nChannels);
    const std::unique_ptr<Zan::DPreset> preset(repo().createEmptyPreset(BeamPresetType));
    const Qel::Kep::OutputItemGrid grid{preset->itemDescriptionByTag(Zan::ExtGainTag),
                                        preset->itemDescriptionByTag(Zan::MaxVTag)};
    const Zan::AmplifierCharacteristic amplifier(Qel::Dti::Vyk257);

    const auto ours = [&] {
        const auto stacks = Qel::Kep::buildFlatOutFilters(d.channels, d.dsps, Qel::Dti::Vyk257, grid, amplifier);
        Qel::Kep::writeDsdDefaultsToPreset(preset.get(), stacks, d.channels.channels, true, std::nullopt);
    };
    const auto same = Qel::Kep::buildFlatOutFilters(d.channels, d.dsps, Qel::Dti::Vyk257, grid, amplifier);
    const auto reference = [&] {
        const Qel::Kep::StackVector firized = Qel::Kep::firize(Qel::Mom::toCfsConstVector(same));
        benchmark::DoNotOptimize(firized.data());
    };
    const auto timed = [](const auto &f) {
        QElapsedTimer clock;
        clock.start();
        f();
        return clock.nsecsElapsed() / 1e6;
    };
    // Both once untimed, then in turns, so that neither always meets the memory the other left.
    ours();
    reference();
    double oursMs = 0.0;
    double referenceMs = 0.0;
    bool oursFirst = true;
    for (auto _ : state) {
        if (oursFirst) {
            oursMs += timed(ours);
            referenceMs += timed(reference);
        } else {
            referenceMs += timed(reference);
            oursMs += timed(ours);
        }
        oursFirst = !oursFirst;
    }
    state.counters["channels"] = nChannels;
    state.counters["ours_ms"] = oursMs / double(state.iterations());
    state.counters["reference_ms"] = referenceMs / double(state.iterations());
    state.counters["time_ratio"] = oursMs / referenceMs;
}
BENCHMARK(BM_ResetBeamOutputs)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(60);
BENCHMARK(BM_ResetBeamOutputs)->Arg(500)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
