// Opening the designer through the program's own path: the program set up as main sets it up
// (Program::setUp, the start window shown), then the start window's "System Designer" button clicked.
//  - First: the first opening in a new home (no settings, a new project database), as a new user's first.
//  - Second: the first opening of a later run in the same home (the program ended and set up again).
// Every run of the program is a process of its own, as every start of the program is: nothing the
// previous opening loaded or cached is there.
// Each row reports "visible_ms", the median from the click to the designer's first paint (target <= 1000),
// "ready_ms", the median from the click to the end of the work that follows the window (its first curves
// computed, the busy panel gone), and "visible_ratio", visible_ms over "startup_ms": the median of the
// program's own set-up with its start window painted, timed in the same run as the yardstick. "load1" is the
// machine's load. Run inside a private network namespace (the device discovery binds to loopback).
#include "app/common/rescuepoints.h"
#include "app/designer/window/designerpagefilling.h"
#include "app/designer/window/jovdeveloperwindow.h"
#include "app/start/jovmanagerwindow.h"
#include "app/start/startmodules.h"
#include "app/start/program.h"

#include "freshprocess.h"
#include "programbench.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using namespace ProgramBench;

// Notes the first paint a widget receives.
class FirstPaint : public QObject
{
public:
    bool painted = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return QObject::eventFilter(watched, event);
    }
};

struct Opening
{
    double startupMs = 0;
    double visibleMs = 0;
    double readyMs = 0;
};

// One run of the program in home: set up and shown, the designer opened; the program ends.
Opening runOnce(const QString &home)
{
    useHome(home);
    Opening times;
    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<Program> program = Program::setUp({});
    JovManagerWindow *start = program->startWindow();
    FirstPaint startPainted;
    start->installEventFilter(&startPainted);
    start->show();
    runUntil([&] { return startPainted.painted; });
    times.startupMs = clock.nsecsElapsed() / 1e6;
    QCoreApplication::processEvents();

    auto *button = start->findChild<QPushButton *>(QStringLiteral("openDeveloperButton"));
    FirstPaint designerPainted;
    clock.restart();
    button->click();
    auto *designer = qobject_cast<JovDeveloperWindow *>(start->modules()->designerWindow());
    if (!designer)
        return times;
    designer->installEventFilter(&designerPainted);
    runUntil([&] { return designerPainted.painted; });
    times.visibleMs = clock.nsecsElapsed() / 1e6;
    // Ready: the pages filled, and the start-up marker gone (the designer takes it away once its first
    // curves are computed).
    runUntil([designer] { return designer->pageFilling()->arePagesFilled() && !Rescue::hasStartupMarker(Rescue::DesignerMarker); },
             60000);
    times.readyMs = clock.nsecsElapsed() / 1e6;
    designer->removeEventFilter(&designerPainted);
    program.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return times;
}

// The child: one run of the program in the home it is given.
void BM_DesignerOpeningInProcess(benchmark::State &state)
{
    ensureApplication();
    const QString home = FreshProcess::parameter("OPENING_HOME");
    for (auto _ : state) {
        const Opening times = runOnce(home);
        if (times.visibleMs <= 0) {
            state.SkipWithError("the designer did not open");
            return;
        }
        state.counters["startup_ms"] = times.startupMs;
        state.counters["visible_ms"] = times.visibleMs;
        state.counters["ready_ms"] = times.readyMs;
    }
}

// One run in a process of its own.
Opening runInProcess(benchmark::State &state, const QString &home)
{
    std::string error;
    const auto counters =
        FreshProcess::runChild("BM_DesignerOpeningInProcess", {{"OPENING_HOME", home.toStdString()}}, &error);
    if (counters.empty()) {
        state.SkipWithError(error.c_str());
        return {};
    }
    return {counters.at("startup_ms"), counters.at("visible_ms"), counters.at("ready_ms")};
}

void report(benchmark::State &state, const std::vector<Opening> &runs)
{
    std::vector<double> startup, visible, ready;
    for (const Opening &run : runs) {
        startup.push_back(run.startupMs);
        visible.push_back(run.visibleMs);
        ready.push_back(run.readyMs);
    }
    state.counters["startup_ms"] = median(startup);
    state.counters["visible_ms"] = median(visible);
    state.counters["ready_ms"] = median(ready);
    state.counters["visible_ratio"] = median(visible) / std::max(median(startup), 1e-3);
    state.counters["load1"] = load1();
}

void BM_DesignerFirstOpening(benchmark::State &state)
{
    std::vector<Opening> runs;
    for (auto _ : state) {
        QTemporaryDir home;
        runs.push_back(runInProcess(state, home.path()));
    }
    report(state, runs);
}

void BM_DesignerSecondOpening(benchmark::State &state)
{
    std::vector<Opening> runs;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir home;
        runInProcess(state, home.path());
        state.ResumeTiming();
        runs.push_back(runInProcess(state, home.path()));
    }
    report(state, runs);
}

const bool registered = [] {
    if (FreshProcess::isChild()) {
        benchmark::RegisterBenchmark("BM_DesignerOpeningInProcess", BM_DesignerOpeningInProcess)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    } else {
        benchmark::RegisterBenchmark("BM_DesignerFirstOpening", BM_DesignerFirstOpening)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
        benchmark::RegisterBenchmark("BM_DesignerSecondOpening", BM_DesignerSecondOpening)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
    }
    return true;
}();

} // namespace
