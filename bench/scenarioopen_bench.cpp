// Opening a scenario of 1000, 5000, 10,000, 20,000 and 40,000 listener positions as the program opens one: the
// program set up (Program::setUp), the system-design window opened from the start window with all its
// tabs, then the file handed over as a command line hands it over. Each row runs in a process of its own,
// so that its peak resident size is its own and no row finds what an earlier one left.
//  - "title_ms": from the hand-over (posted, as a second instance's message comes) to the window's title
//    naming the file (target: within 3000 at 20,000 positions, and "title_us_per_position" flat from 5k
//    to 40k);
//  - "idle_ms": to the end of the last delivery of 10 ms or more (2 s of quiet follow it), and
//    "after_title_ms" the part after the title (target: within 4000 at 20,000 positions);
//  - "longest_event_after_title_ms": the longest delivery after the title (while it lasts the window does
//    not repaint);
//  - "longest_event_to_title_ms": the longest delivery before the title, the longest the window stood
//    without repainting while the file opened;
//  - "close_ms": the program's windows closed and destroyed with the scenario open (linear in its
//    positions when the views let their items go at once);
//  - "peak_rss_mb": the process's high-water mark at the end (target <= 700 at 20,000),
//    "program_rss_mb" the resident size before the open;
//  - "us_per_position": idle_ms per position (flat from 1k to 20k when the open is linear);
//  - the yardstick, measured in the same process on the same file: the plain SQL read of the same rows
//    ("reference_ms"); "time_ratio" = idle_ms / reference_ms.
// "load1" is the machine's load, "clock_ghz" a probe of the core's clock just before the open. Run inside
// a private network namespace (the device discovery binds to
// loopback).
#include "app/start/jovmanagerwindow.h"
#include "app/start/startmodules.h"
#include "app/system/window/jovsystemwindow.h"

#include "qel/scenario/projectoperations.h"
#include "qel/store/scenariodbmanager.h"
#include "zangui/application/singleinstance.h"

#include "clockprobe.h"
#include "freshprocess.h"
#include "programbench.h"

#include <QDir>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace ProgramBench;

// Runs statements on a file of its own connection.
bool execOn(const QString &file, const QString &statement)
{
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench-writer"));
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery query(db);
            ok = query.exec(statement);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench-writer"));
    return ok;
}

struct Row
{
    int id, type;
    QString name;
    double x, y, z, phi;
    QString colour;
    bool computed;
};

// The same rows read with plain SQL.
std::vector<Row> readRows(const QString &file)
{
    std::vector<Row> rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("reference"));
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        db.open();
        QSqlQuery query(db);
        query.setForwardOnly(true);
        query.exec(QStringLiteral("SELECT id, object_type, name, pos_x, pos_y, pos_z, dir_phi, colour, is_computed "
                                  "FROM listener_object ORDER BY id"));
        while (query.next())
            rows.push_back({query.value(0).toInt(), query.value(1).toInt(), query.value(2).toString(),
                            query.value(3).toDouble(), query.value(4).toDouble(), query.value(5).toDouble(),
                            query.value(6).toDouble(), query.value(7).toString(), query.value(8).toBool()});
        query.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("reference"));
    return rows;
}

// The child: one open in this process.
void BM_OpenScenarioInProgram(benchmark::State &state)
{
    ensureApplication();
    const int n = FreshProcess::parameter("POSITIONS", QStringLiteral("1000")).toInt();
    QTemporaryDir home;
    useHome(home.path());
    for (auto _ : state) {
        std::unique_ptr<Program> program = Program::setUp({});
        JovManagerWindow *start = program->startWindow();
        start->show();
        runUntil([] { return false; }, 200);
        auto *button = start->findChild<QPushButton *>(QStringLiteral("jovSystemButton"));
        if (!button) {
            state.SkipWithError("no system-design button");
            return;
        }
        button->click();
        auto *system = qobject_cast<JovSystemWindow *>(start->modules()->systemWindow());
        if (!system) {
            state.SkipWithError("no system window");
            return;
        }
        runUntil([] { return false; }, 500);

        // The program's empty scenario saved as it saves one, with the positions on a half-metre grid.
        const QString name = QStringLiteral("Positions%1").arg(n);
        const QString file = QDir(home.path()).filePath(name + QStringLiteral(".cvp"));
        if (!Qel::writeProject(*system->manager(), file)
            || !execOn(file, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                            "INSERT INTO listener_object (name, object_type, dir_phi, pos_x, pos_y, pos_z, "
                                            "colour, is_computed) SELECT 'Position ' || i, 0, 0.0, 0.5 * (i % 200), "
                                            "0.5 * (i / 200), 1.2, '#ff8000', 1 FROM n")
                                 .arg(n))) {
            state.SkipWithError("the scenario could not be written");
            return;
        }
        QElapsedTimer reference;
        reference.start();
        benchmark::DoNotOptimize(readRows(file));
        const double referenceMs = reference.nsecsElapsed() / 1e6;

        const double programMb = statusMb("VmRSS:");
        const double clock = clockGhz();
        BusyWatch busy;
        const QString title = QStringLiteral("%1 - KEP").arg(name);
        const double t0 = busy.nowMs();
        // Posted, as the second instance's message arrives: the open is a delivery the watch sees.
        QTimer::singleShot(0, start,
                           [start, file] { start->processApplicationMessage(ZanGui::startRequestMessage({file})); });
        if (!runUntil([&] { return system->windowTitle() == title; }, 300000)) {
            state.SkipWithError("the title never named the file");
            return;
        }
        const double titleMs = busy.nowMs() - t0;
        const double longestToTitleMs = busy.longestMs();
        busy.reset();
        const double idleMs = busy.runUntilQuiet(2000, 300000) - t0;
        state.counters["positions"] = n;
        state.counters["title_ms"] = titleMs;
        state.counters["idle_ms"] = std::max(idleMs, titleMs);
        state.counters["after_title_ms"] = std::max(0.0, idleMs - titleMs);
        state.counters["longest_event_to_title_ms"] = longestToTitleMs;
        state.counters["longest_event_after_title_ms"] = busy.longestMs();
        state.counters["us_per_position"] = 1000.0 * std::max(idleMs, titleMs) / n;
        state.counters["title_us_per_position"] = 1000.0 * titleMs / n;
        state.counters["reference_ms"] = referenceMs;
        state.counters["time_ratio"] = std::max(idleMs, titleMs) / std::max(referenceMs, 1e-3);
        state.counters["peak_rss_mb"] = statusMb("VmHWM:");
        state.counters["program_rss_mb"] = programMb;
        state.counters["load1"] = load1();
        state.counters["clock_ghz"] = clock;
        QElapsedTimer closing;
        closing.start();
        program.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.counters["close_ms"] = closing.nsecsElapsed() / 1e6;
    }
}

// The parent: each row's open in a fresh process.
void BM_OpenScenario(benchmark::State &state)
{
    for (auto _ : state)
        FreshProcess::reportChild(state, "BM_OpenScenarioInProgram",
                                  {{"POSITIONS", std::to_string(state.range(0))}});
}

const bool registered = [] {
    if (FreshProcess::isChild())
        benchmark::RegisterBenchmark("BM_OpenScenarioInProgram", BM_OpenScenarioInProgram)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    else
        benchmark::RegisterBenchmark("BM_OpenScenario", BM_OpenScenario)
            ->ArgName("positions")
            ->Args({1000})
            ->Args({5000})
            ->Args({10000})
            ->Args({20000})
            ->Args({40000})
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    return true;
}();

} // namespace
