// New Project over a scenario of 5000 and 20,000 listener positions, as the program clears one: the
// system window's top view, side view and spectrum over the program's simulated models, every position
// drawn, then the rows gone and the models reloaded (the old objects destroyed, the views' items with
// them), the posted events delivered. The yardstick, measured in the same run, is the same clear with no
// view over the models. "clear_ms" is the views' clear, "us_per_position" shows whether it grows
// linearly (flat from 5k to 20k), "time_ratio" = with the views / the models alone; "models_ms" and
// "models_us_per_position" are the models' clear alone. "eq_shown" 1: the spectrum lists an EQ curve
// beside the positions' curves, as it does while an editor shows a device's EQ, so that its legend keeps an
// entry through the clear.
#include "app/system/views/sideviewwidget.h"
#include "app/system/views/spectrum.h"
#include "app/system/views/topviewwidget.h"

#include "qel/simulation/simulation.h"
#include "qel/store/scenariodbmanager.h"

#include "builtinscenario.h"
#include "guibench.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSplitter>
#include <QThreadPool>
#include <QVBoxLayout>

#include <qwt_plot_curve.h>

#include <cstdlib>
#include <memory>

namespace {

using namespace bench;

double load1()
{
    double load = 0.0;
    return getloadavg(&load, 1) == 1 ? load : -1.0;
}

// The curves' short timers fired, their computations done and every result delivered, as before a
// user's next command.
void settle()
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 300 || QThreadPool::globalInstance()->activeThreadCount() > 0) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThreadPool::globalInstance()->waitForDone(50);
    }
    QCoreApplication::sendPostedEvents();
}

void addPositions(Qel::ScenarioDbManager &manager, int n)
{
    QSqlDatabase db = manager.database();
    db.transaction();
    QSqlQuery query(db);
    for (int i = 0; i < n; ++i)
        run(query,
            QStringLiteral("INSERT INTO listener_object (name, object_type, dir_phi, pos_x, pos_y, pos_z, colour, "
                           "is_computed) VALUES (?, 0, 0.0, ?, ?, 1.2, '#ff8000', 1)"),
            {QStringLiteral("Position %1").arg(i + 1), 0.5 * (i % 200), 0.5 * (i / 200)});
    db.commit();
    manager.reloadModels();
    settle();
}

// The rows gone and the models reloaded, as a new project replaces the scenario; in ns.
double clearNs(Qel::ScenarioDbManager &manager)
{
    QElapsedTimer timer;
    timer.start();
    QSqlQuery query(manager.database());
    run(query, QStringLiteral("DELETE FROM listener_object"));
    manager.reloadModels();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return double(timer.nsecsElapsed());
}

// The clear of the models alone over n positions, on a scenario of its own.
double modelsClearNs(int n)
{
    double ns = 0;
    {
        Qel::ScenarioDbManager::Ptr manager = simulatedScenario();
        addPositions(*manager, n);
        ns = clearNs(*manager);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return ns;
}

struct Views
{
    Views(Qel::ScenarioDbManager *manager, bool eqShown)
    {
        auto *simulation = manager->part<Qel::Simulation>();
        window.resize(1280, 800);
        auto *layout = new QVBoxLayout(&window);
        auto *panes = new QSplitter(Qt::Vertical, &window);
        panes->addWidget(new TopViewWidget(manager, simulation, panes));
        panes->addWidget(new SideViewWidget(manager, simulation, panes));
        auto *spectrum = new Spectrum(manager, simulation, panes);
        if (eqShown)
            spectrum->mainCurve()->setTitle(QStringLiteral("Main: EQ"));
        panes->addWidget(spectrum);
        layout->addWidget(panes);
        window.show();
        settle();
    }
    QWidget window;
};

void BM_NewProjectOverPositions(benchmark::State &state)
{
    ensureGuiApplication();
    const int n = int(state.range(0));
    const bool eqShown = state.range(1) != 0;
    double oursNs = 0, referenceNs = 0;
    int iterations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            Qel::ScenarioDbManager::Ptr manager = simulatedScenario();
            Views views(manager.get(), eqShown);
            addPositions(*manager, n);
            state.ResumeTiming();
            oursNs += clearNs(*manager);
            state.PauseTiming();
        }
        referenceNs += modelsClearNs(n);
        state.ResumeTiming();
        ++iterations;
    }
    state.counters["positions"] = n;
    state.counters["eq_shown"] = eqShown;
    state.counters["clear_ms"] = oursNs / iterations / 1e6;
    state.counters["us_per_position"] = oursNs / iterations / n / 1000;
    state.counters["time_ratio"] = oursNs / referenceNs;
    // The models' own clear, whose growth from 5k to 20k the views' figures include.
    state.counters["models_ms"] = referenceNs / iterations / 1e6;
    state.counters["models_us_per_position"] = referenceNs / iterations / n / 1000;
    state.counters["load1"] = load1();
}

// The scenario going with its models, as at the program's end or a rescue point's check going away; the
// yardstick, in the same run, is the models' clear over as many positions. "going_ratio" stays flat from
// 1k to 20k when the going is linear.
void BM_ScenarioGoingOverPositions(benchmark::State &state)
{
    ensureGuiApplication();
    const int n = int(state.range(0));
    double goingNs = 0, referenceNs = 0;
    int iterations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Qel::ScenarioDbManager::Ptr manager = simulatedScenario();
        addPositions(*manager, n);
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        manager.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        goingNs += double(timer.nsecsElapsed());
        state.PauseTiming();
        referenceNs += modelsClearNs(n);
        state.ResumeTiming();
        ++iterations;
    }
    state.counters["positions"] = n;
    state.counters["going_ms"] = goingNs / iterations / 1e6;
    state.counters["us_per_position"] = goingNs / iterations / n / 1000;
    state.counters["going_ratio"] = goingNs / referenceNs;
    state.counters["load1"] = load1();
}

} // namespace

BENCHMARK(BM_ScenarioGoingOverPositions)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(20000)
    ->ArgNames({"positions"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

BENCHMARK(BM_NewProjectOverPositions)
    ->ArgsProduct({{1000, 5000, 20000}, {0, 1}})
    ->ArgNames({"positions", "eq_shown"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
