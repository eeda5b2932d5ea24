// The local preset library's rescan of a folder of 500 preset files against the plain loop that
// builds each file's preset with PresetXmlReader, over the same files in the same run. Both are
// timed alternately, the best of five each; "time_ratio" is rescan / plain loop (target at most 1.2).
// The rescan also reads and rewrites index.json and frees the presets of the previous scan;
// "index_write_ms" is the rewrite alone.
#include "quietapplication.h"

#include "zan/preset/devicenamerepo.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/presetxmlreader.h"
#include "zan/preset/tiaddr.h"
#include "zangui/presetlibrary/localpresetlibrary.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace {

constexpr int NPresets = 500;

class PlainNames : public Zan::DeviceNameRepo
{
public:
    QString presetTypeName(Zan::PresetTypeId, int) const override { return QStringLiteral("Jov"); }
};

void BM_RescanAgainstPlainReads(benchmark::State &state)
{
    ensureQuietApplication<QCoreApplication>();
    QTemporaryDir root;
    PlainNames names;
    ZanGui::LocalPresetLibrary library(faxRepository(), &names, root.path());
    for (int i = 0; i < NPresets; ++i) {
        std::unique_ptr<Zan::DPreset> preset(faxRepository()->createEmptyPreset(6501));
        preset->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::NameTag}, QStringLiteral("Preset %1").arg(i), false);
        library.newPreset(preset.get());
    }
    QStringList paths;
    for (int i = 0; i < library.nPresets(); ++i)
        paths << library.presetFilePath(i);

    const auto plain = [&] {
        std::vector<std::unique_ptr<Zan::DPreset>> built;
        for (const QString &path : qAsConst(paths))
            built.push_back(Zan::PresetXmlReader::buildPresetUP(path, faxRepository()));
        benchmark::DoNotOptimize(built.size());
    };
    const auto rescan = [&] {
        library.rescan();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        benchmark::DoNotOptimize(library.nPresets());
    };
    const auto seconds = [](const std::function<void()> &run) {
        QElapsedTimer clock;
        clock.start();
        run();
        return double(clock.nsecsElapsed()) / 1e9;
    };

    double plainBest = std::numeric_limits<double>::max();
    double rescanBest = std::numeric_limits<double>::max();
    double indexBest = std::numeric_limits<double>::max();
    for (auto _ : state) {
        plainBest = std::min(plainBest, seconds(plain));
        rescanBest = std::min(rescanBest, seconds(rescan));
        indexBest = std::min(indexBest, seconds([&] { library.updateIndex(); }));
    }
    state.counters["presets"] = library.nPresets();
    state.counters["plain_ms"] = plainBest * 1e3;
    state.counters["rescan_ms"] = rescanBest * 1e3;
    state.counters["time_ratio"] = rescanBest / plainBest;
    // The share of the rescan spent writing the index through a save file (synced to disk).
    state.counters["index_write_ms"] = indexBest * 1e3;
}
BENCHMARK(BM_RescanAgainstPlainReads)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
