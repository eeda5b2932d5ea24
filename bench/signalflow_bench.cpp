// The signal-flow simulation of a full preset: 8 inputs feeding 6 outputs, 20 EQ bands on every
// channel, 3 IIR filters on every output, FIRs on every output; the outputs are measured flat.
//
// - fromRebuild: from a rebuild of the preset (presetChanged) until every curve of one grid is
//   complete: the 8193-bin curves (measurement, FIR source, totals), the ~270-point log curves
//   (EQs, filters, FIRs, crossover) or all of them. 1024-tap stored FIRs.
// - firsAfterEdit: from an edit of all six crossover FIRs until all FIRs are designed again, at
//   1024 and 16384 taps; the ratio counter relates it to one design of the same FIR on one thread.
// - customCurves: every curve the curve export writes, taken on the GUI thread on its 48 kHz grid,
//   for a 48 kHz preset (its own grid) and a 44.1 kHz one (evaluated bin by bin); the counters give
//   the longest single call and the sum over all calls, in ms.
// fromRebuild's ratio relates it to one 20-band EQ chain evaluated on 8193 bins on one thread.

#include "qel/signalflow/crossovertargets.h"
#include "qel/signalflow/signalflowsim.h"
#include "zan/common/dspenums.h"
#include "zan/filters/crossoverconfig.h"
#include "zan/filters/firfilter.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/presetdescription.h"
#include "zan/preset/presetdescriptionxmlreader.h"
#include "zan/preset/presetfilters.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/treeitem.h"
#include "zan/response/samplingmetadata.h"
#include "zan/response/serialfilter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>
#include <memory>

namespace {

using Qel::FullCurveId;
using Zan::TIAddr;

constexpr int Inputs = 8;
constexpr int Outputs = 6;
constexpr int BandsPerChannel = 20;
constexpr int FiltersPerOutput = 3;

void ensureApplication()
{
    static int argc = 1;
    static char name[] = "signalflow_bench";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    Q_UNUSED(app)
}

const Zan::PresetDescription *description()
{
    static const std::unique_ptr<Zan::PresetDescription> d = [] {
        Zan::PresetDescriptionXmlReader reader;
        reader.addBaseFile(QStringLiteral(":/fax/system_base.fax"));
        auto result = std::make_unique<Zan::PresetDescription>(nullptr);
        reader.readDescription(QStringLiteral(":/fax/dsp.fax"), result.get());
        return result;
    }();
    return d.get();
}

void set(Zan::DPreset &preset, const QString &address, const QVariant &value)
{
    preset.itemForAddress(TIAddr::fromString(address))->setData(value);
}

void fillBands(Zan::DPreset &preset, const QString &channel)
{
    preset.setNChildren(TIAddr::fromString(channel), Zan::EqTag, BandsPerChannel);
    for (int b = 0; b < BandsPerChannel; ++b) {
        const QString eq = channel + QStringLiteral("/eq[%1]").arg(b);
        set(preset, eq + "/eqtype", int(Zan::EqBell));
        set(preset, eq + "/frequency", 30.0 * std::pow(1.4, b));
        set(preset, eq + "/quality", 2.0);
        set(preset, eq + "/gain", b % 2 ? 3.0 : -3.0);
        set(preset, eq + "/is-special", b >= BandsPerChannel / 2);
        set(preset, eq + "/active", true);
    }
}

std::unique_ptr<Zan::DPreset> fullPreset(double fs, int taps, bool designed)
{
    auto preset = std::make_unique<Zan::DPreset>(description());
    const TIAddr device = TIAddr::fromString(QStringLiteral("/device"));
    set(*preset, "/device/samplerate", int(fs));
    preset->setNChildren(device, Zan::InputTag, Inputs);
    preset->setNChildren(device, Zan::OutputTag, Outputs);
    preset->setNChildren(device, Zan::XoverLockTag, 0);
    for (int i = 0; i < Inputs; ++i) {
        const QString input = QStringLiteral("/device/input[%1]").arg(i);
        set(*preset, input + "/inputtype", int(Zan::InputAnalog1));
        fillBands(*preset, input);
    }
    std::vector<float> fir(std::size_t(taps), 0.0f);
    for (std::size_t n = 0; n < fir.size(); ++n)
        fir[n] = float(std::exp(-double(n) / 40.0) * std::cos(0.3 * double(n)));
    const auto stored = Zan::FirFilter::fromFirCoeffs(fir, Zan::SamplingMetaData(fs, 8193), Zan::FirFilter::LinearPhase);
    for (int o = 0; o < Outputs; ++o) {
        const QString output = QStringLiteral("/device/output[%1]").arg(o);
        set(*preset, output + "/inputtype", int(Zan::InputAnalog1));
        fillBands(*preset, output);
        preset->setNChildren(TIAddr::fromString(output), Zan::FilterTag, FiltersPerOutput);
        for (int f = 0; f < FiltersPerOutput; ++f) {
            const QString filter = output + QStringLiteral("/filter[%1]").arg(f);
            set(*preset, filter + "/filtertype", f % 2);
            set(*preset, filter + "/characteristic", int(Zan::CharLinkwitzRiley));
            set(*preset, filter + "/order", 4);
            set(*preset, filter + "/frequency", 60.0 * std::pow(2.0, o) * (f + 1));
            set(*preset, filter + "/active", true);
        }
        Zan::setItemCoeffsFromFirFilter(stored.get(), preset->itemForAddress(TIAddr::fromString(output + "/fir")));
        set(*preset, output + "/crossover-fir/active", true);
        set(*preset, output + "/crossover-fir/taps", taps);
        set(*preset, output + "/crossover-fir/algorithm-id", designed ? 0 : 3);
        set(*preset, output + "/delay", 10 * o);
    }
    return preset;
}

void runUntil(const std::function<bool()> &done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

QList<FullCurveId> curvesOf(const Qel::SignalFlowSim &sim, const QList<int> &kinds)
{
    QList<FullCurveId> ids;
    for (const int kind : kinds) {
        for (const int side : {0, 1}) {
            for (int channel = 0; channel < Inputs; ++channel) {
                if (sim.hasCurve(FullCurveId(kind, side, channel)))
                    ids.append(FullCurveId(kind, side, channel));
            }
        }
    }
    return ids;
}

bool allComplete(const Qel::SignalFlowSim &sim, const QList<FullCurveId> &ids)
{
    return std::all_of(ids.cbegin(), ids.cend(), [&sim](const FullCurveId &id) { return sim.isComplete(id); });
}

const QList<QList<int>> &kindSets()
{
    static const QList<QList<int>> sets = {{0, 1, 4, 6}, {2, 3, 5, 8, 9, 10}, {0, 1, 2, 3, 4, 5, 6, 8, 9, 10}};
    return sets;
}

// One 20-band EQ chain of the preset evaluated on 8193 bins on this thread; ms per evaluation.
double oneChainMs(const Zan::DPreset &preset)
{
    const Zan::SamplingMetaData grid = Zan::StandardGrid;
    Zan::SerialFilter chain(grid);
    for (const Zan::TreeItem *eq : preset.itemForAddress(TIAddr::fromString("/device/input[0]"))->childrenByXmlTag(Zan::EqTag))
        chain.addFilter(Zan::buildFilterFromItem(eq, 48000.0));
    QElapsedTimer t;
    t.start();
    constexpr int Runs = 5;
    for (int run = 0; run < Runs; ++run)
        benchmark::DoNotOptimize(chain.getVector());
    return t.nsecsElapsed() / 1e6 / Runs;
}

void fromRebuild(benchmark::State &state)
{
    ensureApplication();
    const auto preset = fullPreset(48000.0, 1024, false);
    const double chainMs = oneChainMs(*preset);
    const std::unique_ptr<Zan::DPreset> copy(preset->clone());
    Qel::SignalFlowSim sim(preset.get(), nullptr);
    sim.setDebounceInterval(0);
    const QList<int> kinds = kindSets().at(int(state.range(0)));
    runUntil([&] { return sim.allFirsComplete(); });
    double totalMs = 0.0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        preset->copyStateFrom(copy.get(), true);
        const QList<FullCurveId> ids = curvesOf(sim, kinds);
        for (const FullCurveId &id : ids)
            sim.recompute(id);
        runUntil([&] { return allComplete(sim, ids); });
        totalMs += t.nsecsElapsed() / 1e6;
        state.counters["curves"] = ids.size();
    }
    state.counters["ratioToOneChain"] = totalMs / double(state.iterations()) / chainMs;
    static const char *const labels[] = {"8193-bin curves", "log-grid curves", "all curves"};
    state.SetLabel(labels[state.range(0)]);
}

void firsAfterEdit(benchmark::State &state)
{
    ensureApplication();
    const int taps = int(state.range(0));
    const auto preset = fullPreset(48000.0, taps, true);
    Qel::SignalFlowSim sim(preset.get(), nullptr);
    sim.setDebounceInterval(0);
    runUntil([&] { return sim.allFirsComplete(); });

    // The same design once on this thread, for the ratio.
    const Zan::TreeItem *crossoverFir = preset->itemForAddress(TIAddr::fromString("/device/output[0]/crossover-fir"));
    const Zan::CrossoverConfig config = Zan::crossoverConfigFromItem(crossoverFir);
    const Zan::ChannelCrossoverTarget target = Qel::Dev::buildChannelCrossoverTarget(preset.get(), 0);
    const Zan::SamplingMetaData grid = Zan::StandardGrid;
    const std::vector<std::complex<float>> flat(8193, std::complex<float>(1.0f, 0.0f));
    double singleMs = 0.0;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer single;
        single.start();
        benchmark::DoNotOptimize(Zan::FirFilter::buildCrossover(flat, grid, config, target, grid));
        const double ms = single.nsecsElapsed() / 1e6;
        singleMs = run == 0 ? ms : std::min(singleMs, ms);
    }

    double spl = 90.0;
    double totalMs = 0.0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        spl = spl == 90.0 ? 91.0 : 90.0;
        for (int o = 0; o < Outputs; ++o)
            set(*preset, QStringLiteral("/device/output[%1]/crossover-fir/target-spl").arg(o), spl);
        runUntil([&] { return sim.allFirsComplete(); });
        totalMs += t.nsecsElapsed() / 1e6;
    }
    state.counters["taps"] = double(sim.getFirFilter(FullCurveId(Qel::Fir, 1, 0))->getFirCoeffs().size());
    state.counters["oneDesign_ms"] = singleMs;
    state.counters["ratioToOneDesign"] = totalMs / double(state.iterations()) / singleMs;
}

void customCurves(benchmark::State &state)
{
    ensureApplication();
    const double fs = double(state.range(0));
    const auto preset = fullPreset(fs, 1024, false);
    Qel::SignalFlowSim sim(preset.get(), nullptr);
    sim.setDebounceInterval(0);
    // What the curve export writes: per input its sum, master EQ and total, per fed output its
    // IIR curve, FIR, total filter and total.
    QList<FullCurveId> ids;
    for (int i = 0; i < sim.nInputs(); ++i) {
        ids << FullCurveId(Qel::Sum, 0, i) << FullCurveId(Qel::Iir, 0, i) << FullCurveId(Qel::Net, 0, i);
        for (const int o : sim.outputsForInput(i))
            ids << FullCurveId(Qel::Iir, 1, o) << FullCurveId(Qel::Fir, 1, o) << FullCurveId(Qel::NetFilter, 1, o)
                << FullCurveId(Qel::Net, 1, o);
    }
    const Zan::SamplingMetaData grid = Zan::StandardGrid;
    double longestMs = 0.0;
    double sumMs = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        preset->copyStateFrom(std::unique_ptr<Zan::DPreset>(preset->clone()).get(), true);
        for (const FullCurveId &id : ids)
            sim.recompute(id);
        runUntil([&] { return allComplete(sim, ids); });
        state.ResumeTiming();
        sumMs = 0.0;
        for (const FullCurveId &id : ids) {
            QElapsedTimer t;
            t.start();
            benchmark::DoNotOptimize(sim.getCustomCurve(id, grid));
            const double ms = t.nsecsElapsed() / 1e6;
            longestMs = std::max(longestMs, ms);
            sumMs += ms;
        }
    }
    state.counters["longest_ms"] = longestMs;
    state.counters["sum_ms"] = sumMs;
    state.counters["curves"] = ids.size();
}

} // namespace

BENCHMARK(fromRebuild)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(firsAfterEdit)->Arg(1024)->Arg(16384)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(customCurves)->Arg(48000)->Arg(44100)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
