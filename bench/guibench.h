#pragma once

// What the widget-kit benchmarks share: an offscreen Qt application, the built-in description of the
// default amplifier family, and a counter that sets measured time against one 60 Hz frame.

#include "zan/preset/presetdescription.h"
#include "zan/preset/presetdescriptionxmlreader.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <memory>

namespace bench {

constexpr double FrameSeconds = 1.0 / 60.0;

// One application per process, made before the first widget; it lives until the process ends, as
// the widgets of a benchmark may.
inline QApplication &ensureGuiApplication()
{
    static int argc = 1;
    static char name[] = "zangui_bench";
    static char *argv[] = {name, nullptr};
    static QApplication *app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *app;
}

// The wall time of the whole run, per iteration, over the frame budget.
inline void reportFrameShare(benchmark::State &state, double seconds, const char *counterName)
{
    state.counters[counterName] = benchmark::Counter(seconds / FrameSeconds, benchmark::Counter::kAvgIterations);
}

// The description of the default amplifier family, from the built-in resources.
inline std::unique_ptr<Zan::PresetDescription> dspDescription()
{
    auto description = std::make_unique<Zan::PresetDescription>();
    Zan::PresetDescriptionXmlReader reader;
    reader.addBaseFile(QStringLiteral(":/fax/system_base.fax"));
    reader.readDescription(QStringLiteral(":/fax/dsp.fax"), description.get());
    return description;
}

} // namespace bench
