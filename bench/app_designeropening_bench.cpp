// Opening the designer through the program's own path: the program set up as main sets it up
// (Program::setUp, the start window shown), then the start window's "System Designer" button clicked.
//  - First: the first opening in a new home (no settings, a new project database), as a new user's first.
//  - Second: the first opening of a later run in the same home (the program ended and set up again).
// Each row reports "visible_ms", the median from the click to the designer's first paint (target <= 1000),
// "ready_ms", the median from the click to the end of the work that follows the window (its first curves
// computed, the busy panel gone), and "visible_ratio", visible_ms over "startup_ms": the median of the
// program's own set-up with its start window painted, timed in the same run as the yardstick. "load1" is the
// machine's load. Run inside a private network namespace (the device discovery binds to loopback).
#include "app/common/rescuepoints.h"
#include "app/designer/window/jovdeveloperwindow.h"
#include "app/start/jovmanagerwindow.h"
#include "app/start/startmodules.h"
#include "app/start/program.h"

#include "quietapplication.h"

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

double load1()
{
    double load = 0.0;
    return getloadavg(&load, 1) == 1 ? load : -1.0;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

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

void ensureApplication()
{
    static bool made = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        Program::prepareApplication();
        ensureQuietApplication<QApplication>();
        QStandardPaths::setTestModeEnabled(true);
        QSettings::setDefaultFormat(QSettings::IniFormat);
        return true;
    }();
    Q_UNUSED(made)
}

// A home of its own for the program: the test-mode data folders and the settings inside it.
void useHome(const QString &home)
{
    qputenv("HOME", QFile::encodeName(home));
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, QDir(home).filePath(QStringLiteral("settings")));
    QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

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
    runUntil([designer] { return designer->arePagesFilled() && !Rescue::hasStartupMarker(Rescue::DesignerMarker); },
             60000);
    times.readyMs = clock.nsecsElapsed() / 1e6;
    designer->removeEventFilter(&designerPainted);
    program.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return times;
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
    ensureApplication();
    std::vector<Opening> runs;
    for (auto _ : state) {
        QTemporaryDir home;
        runs.push_back(runOnce(home.path()));
    }
    report(state, runs);
}

void BM_DesignerSecondOpening(benchmark::State &state)
{
    ensureApplication();
    std::vector<Opening> runs;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir home;
        runOnce(home.path());
        state.ResumeTiming();
        runs.push_back(runOnce(home.path()));
    }
    report(state, runs);
}

} // namespace

BENCHMARK(BM_DesignerFirstOpening)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DesignerSecondOpening)->Unit(benchmark::kMillisecond)->Iterations(3);
