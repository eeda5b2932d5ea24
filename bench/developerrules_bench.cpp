// The write rules, error reports and repair of developer presets on a full Jov preset (8 inputs,
// 6 outputs, 4 EQs each, crossover entries between neighbouring outputs) whose changes a listener
// follows, as the designer's views do. Each write alternates between two values. Counters: the
// writes per operation including those the rules make (nested_writes), the change signals the
// listener saw, and the time relative to the same EQ gain write on a plain description without
// rules (time_ratio; ref_ns_per_op is that yardstick, measured in the same run).

#include "qel/preset/dcruniversal.h"
#include "qel/preset/defaultpresetrepo.h"
#include "qel/preset/developerpresetdescription.h"
#include "qel/preset/devrepair.h"
#include "zan/common/dspenums.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/presetcontext.h"
#include "zan/preset/presetdescriptionxmlreader.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/tibaddr.h"

#include "quietapplication.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

using Zan::TIAddr;


// The developer description, counting every write that reaches it: the caller's and the rules'.
class CountingDescription : public Qel::DeveloperPresetDescription
{
public:
    bool writeValue(Zan::DPreset *preset, const TIAddr &address, const QVariant &value) const override
    {
        ++writes;
        return Qel::DeveloperPresetDescription::writeValue(preset, address, value);
    }
    mutable long long writes = 0;
};

template <typename Description>
const Description &description()
{
    static const Description *d = [] {
        ensureQuietApplication<QCoreApplication>();
        Zan::PresetDescriptionXmlReader reader;
        reader.addBaseFile(QStringLiteral(":/fax/system_base.fax"));
        auto *read = new Description;
        reader.readDescription(QStringLiteral(":/fax/dsp.fax"), read);
        return read;
    }();
    return *d;
}

const Qel::DCRUniversal &repo()
{
    ensureQuietApplication<QCoreApplication>();
    return *faxRepository();
}

// 8 inputs on Analog1..4 and Aes1..4, 6 outputs playing inputs 0 and 1 in two groups of three,
// crossover entries of each group locked, 4 EQs per output.
std::unique_ptr<Zan::DPreset> fullPreset(const Zan::PresetDescription *d)
{
    auto preset = std::make_unique<Zan::DPreset>(d);
    preset->setPresetTypeId(6500);
    const TIAddr device{Zan::DeviceTag};
    preset->setNChildren(device, Zan::InputTag, 8);
    preset->setNChildren(device, Zan::OutputTag, 6);
    const Zan::Inputtype inputs[] = {Zan::InputAnalog1, Zan::InputAnalog2, Zan::InputAnalog3, Zan::InputAnalog4,
                                     Zan::InputAes1,    Zan::InputAes2,    Zan::InputAes3,    Zan::InputAes4};
    for (int i = 0; i < 8; ++i)
        preset->writeValue(TIAddr{Zan::DeviceTag, Zan::InputTag, i, Zan::InputTypeTag}, int(inputs[i]), false);
    for (int k = 0; k < 6; ++k) {
        preset->writeValue(TIAddr{Zan::DeviceTag, Zan::OutputTag, k, Zan::InputTypeTag}, int(inputs[k / 3]), false);
        preset->setNChildren(TIAddr{Zan::DeviceTag, Zan::OutputTag, k}, Zan::EqTag, 4);
    }
    const Zan::TIBAddr locks = Zan::TIBAddr::fromString(QStringLiteral("/device/xover-lock[*]/frequency-locked"));
    for (const TIAddr &lock : preset->compileAddrs(locks))
        preset->writeValue(lock, true, false);
    return preset;
}

// Counts the change signals of a preset, as a view would receive them.
struct Listener
{
    explicit Listener(const Zan::DPreset *preset)
        : connection(QObject::connect(preset, &Zan::DPreset::valueChanged, [this] { ++changes; }))
    {
    }
    ~Listener() { QObject::disconnect(connection); }
    Listener(const Listener &) = delete;
    Listener &operator=(const Listener &) = delete;

    QMetaObject::Connection connection;
    long long changes = 0;
};

double yardstickNsPerWrite()
{
    static const double ns = [] {
        const auto plain = fullPreset(&description<Zan::PresetDescription>());
        const TIAddr gain{Zan::DeviceTag, Zan::OutputTag, 0, Zan::EqTag, 0, Zan::GainTag};
        constexpr int Reps = 20000;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < Reps; ++i)
            plain->writeValue(gain, (i % 2) ? 2.0 : 1.0, false);
        return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / Reps;
    }();
    return ns;
}

void report(benchmark::State &state, long long writes, long long changes, double nsPerOp)
{
    const double runs = double(state.iterations());
    state.counters["nested_writes"] = double(writes) / runs;
    state.counters["changes"] = double(changes) / runs;
    state.counters["ref_ns_per_op"] = yardstickNsPerWrite();
    state.counters["time_ratio"] = nsPerOp / yardstickNsPerWrite();
}

// Writes a and b in turn to the address.
void alternatingWrite(benchmark::State &state, const TIAddr &address, const QVariant &a, const QVariant &b)
{
    const CountingDescription &d = description<CountingDescription>();
    const auto preset = fullPreset(&d);
    const Listener listener(preset.get());
    yardstickNsPerWrite(); // measured before, not inside, the timed loop
    const long long writesBefore = d.writes;
    const long long changesBefore = listener.changes;
    bool flip = false;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        preset->writeValue(address, flip ? b : a, false);
        flip = !flip;
    }
    const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    report(state, d.writes - writesBefore, listener.changes - changesBefore, ns / double(state.iterations()));
}

void eqGainWrite(benchmark::State &state)
{
    alternatingWrite(state, TIAddr{Zan::DeviceTag, Zan::OutputTag, 0, Zan::EqTag, 0, Zan::GainTag}, 1.0, 2.0);
}

void crossoverType(benchmark::State &state)
{
    alternatingWrite(state, TIAddr{Zan::DeviceTag, Zan::XoverTypeTag}, 1, 0);
}

void sampleRate(benchmark::State &state)
{
    alternatingWrite(state, TIAddr{Zan::DeviceTag, Zan::SampleRateTag}, 96000, 48000);
}

void lockedFrequency(benchmark::State &state)
{
    alternatingWrite(state, TIAddr{Zan::DeviceTag, Zan::OutputTag, 0, Zan::CrossoverFirTag, Zan::FrequencyTag, 1}, 1100.0, 1000.0);
}

const Qel::DefaultPresetRepo &defaults()
{
    static const Qel::DefaultPresetRepo *r = new Qel::DefaultPresetRepo(nullptr, &repo());
    return *r;
}

// arg: the default preset's slot.
void defaultPresetReports(benchmark::State &state)
{
    const Zan::DPreset *preset = defaults().buildPreset(
        Qel::DefaultPresetRepo::resourceOfSlot(Qel::DefaultPresetRepo::Slot(state.range(0)))).release();
    for (auto _ : state)
        benchmark::DoNotOptimize(preset->errorReports());
    state.SetLabel(Qel::DefaultPresetRepo::resourceOfSlot(Qel::DefaultPresetRepo::Slot(state.range(0))).toStdString());
    delete preset;
}

void hundredPresetReports(benchmark::State &state)
{
    std::vector<std::unique_ptr<Zan::DPreset>> presets;
    for (int i = 0; i < 100; ++i)
        presets.emplace_back(fullPreset(&description<CountingDescription>()));
    for (auto _ : state) {
        for (const auto &preset : presets)
            benchmark::DoNotOptimize(preset->errorReports());
    }
    state.SetItemsProcessed(state.iterations() * 100);
}

// A full preset with faults of each kind the repair mends, repaired; the copy is not timed.
void repair(benchmark::State &state)
{
    const CountingDescription &d = description<CountingDescription>();
    const auto broken = fullPreset(&d);
    for (int k = 0; k < 6; ++k) {
        broken->itemForAddress(TIAddr{Zan::DeviceTag, Zan::OutputTag, k, Zan::MeasurementIdTag})->setData(9);
        broken->itemForAddress(TIAddr{Zan::DeviceTag, Zan::OutputTag, k, Zan::DelayTag})->setData(100 + k);
    }
    broken->itemForAddress(TIAddr{Zan::DeviceTag, Zan::OutputTag, 4, Zan::CrossoverFirTag, Zan::FrequencyTag, 0})->setData(700.0);
    long long writes = 0;
    long long changes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<Zan::DPreset> preset(broken->clone());
        const Listener listener(preset.get());
        const QList<Zan::PresetErrorReport> reports = preset->errorReports();
        const long long before = d.writes;
        state.ResumeTiming();
        benchmark::DoNotOptimize(Qel::Dev::repairPreset(preset.get(), reports));
        state.PauseTiming();
        writes += d.writes - before;
        changes += listener.changes;
        preset.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["nested_writes"] = double(writes) / double(state.iterations());
    state.counters["changes"] = double(changes) / double(state.iterations());
}

void defaultRepoConstruction(benchmark::State &state)
{
    repo();
    for (auto _ : state) {
        Qel::DefaultPresetRepo presets(nullptr, &repo());
        benchmark::DoNotOptimize(&presets);
    }
}

} // namespace

BENCHMARK(eqGainWrite);
BENCHMARK(crossoverType)->Unit(benchmark::kMicrosecond);
BENCHMARK(sampleRate)->Unit(benchmark::kMicrosecond);
BENCHMARK(lockedFrequency)->Unit(benchmark::kMicrosecond);
BENCHMARK(defaultPresetReports)->DenseRange(0, Qel::DefaultPresetRepo::SlotCount - 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(hundredPresetReports)->Unit(benchmark::kMillisecond);
BENCHMARK(repair)->Unit(benchmark::kMicrosecond);
BENCHMARK(defaultRepoConstruction)->Unit(benchmark::kMillisecond);
