// Opening a scenario of 1000, 5000 and 20,000 listener positions as the program opens one: the file's
// check (a read-only scenario over it and its state), then the read into a working scenario of the
// program's simulated models, the models reloaded. The second argument is the check's models: 1 those the
// program's check builds (no objects of the positions), 0 every model of the file, as the check was. The yardstick, measured in the same run on the same
// file, is the plain SQL read of the same rows into a vector of structs. "time_ratio" = ours / reference,
// "us_per_position" shows whether the open grows linearly (it should stay flat from 1k to 20k);
// "peak_rss_mb" is the process's peak resident size during the open (the kernel's high-water mark, reset
// before each), "rss_ratio" its growth against the reference's.
#include "builtinscenario.h"
#include "quietapplication.h"

#include "qel/store/scenariodbmanager.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// The kernel's high-water mark of the resident size, in kB: reset by writing 5 to clear_refs.
void resetPeakRss()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// A size in kB from /proc/self/status: "VmHWM:" the peak, "VmRSS:" the current resident size.
double statusKb(const std::string &field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0)
            return std::stod(line.substr(field.size()));
    return 0;
}

// An empty scenario of the program with n listener positions added on a grid of half a metre, saved as
// the program saves one.
QString writeScenario(const QTemporaryDir &dir, int n)
{
    const QString file = dir.filePath(QStringLiteral("positions%1.cvp").arg(n));
    QFile::remove(file);
    const Qel::ScenarioDbManager::Ptr source = bench::simulatedScenario();
    QSqlDatabase db = source->database();
    db.transaction();
    {
        QSqlQuery query(db);
        for (int i = 0; i < n; ++i)
            bench::run(query,
                       QStringLiteral("INSERT INTO listener_object (name, object_type, dir_phi, pos_x, pos_y, pos_z, "
                                      "colour, is_computed) VALUES (?, 0, 0.0, ?, ?, 1.2, '#ff8000', 1)"),
                       {QStringLiteral("Position %1").arg(i + 1), 0.5 * (i % 200), 0.5 * (i / 200)});
    }
    db.commit();
    if (!Qel::writeProject(*source, file))
        qFatal("cannot write %s", qPrintable(file));
    return file;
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

void BM_OpenScenario(benchmark::State &state)
{
    // The listener objects draw their icons: a GUI application, on no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ensureQuietApplication<QApplication>();
    const int n = int(state.range(0));
    const Qel::ScenarioModelBuilder checkModels =
        state.range(1) ? Qel::ScenarioModelBuilder(Qel::buildScenarioModelsForCheck) : Qel::buildScenarioModels;
    QTemporaryDir dir;
    const QString file = writeScenario(dir, n);
    double oursNs = 0, referenceNs = 0, oursPeakKb = 0, referencePeakKb = 0;
    int iterations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Qel::ScenarioDbManager::Ptr working = bench::simulatedScenario();
        const double before = statusKb("VmRSS:");
        resetPeakRss();
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        const Qel::ScenarioDbManager::FileState checked = Qel::fileState(*Qel::makeReadonlyDbManagerForFnam(*working, file, checkModels));
        const bool read = Qel::readProject(*working, file);
        oursNs += double(timer.nsecsElapsed());
        state.PauseTiming();
        oursPeakKb += statusKb("VmHWM:") - before;
        if (checked != Qel::ScenarioDbManager::FileState::Okay || !read)
            state.SkipWithError("the scenario did not open");
        working.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const double referenceBefore = statusKb("VmRSS:");
        resetPeakRss();
        timer.restart();
        benchmark::DoNotOptimize(readRows(file));
        referenceNs += double(timer.nsecsElapsed());
        referencePeakKb += statusKb("VmHWM:") - referenceBefore;
        state.ResumeTiming();
        ++iterations;
    }
    state.counters["positions"] = n;
    state.counters["us_per_position"] = oursNs / iterations / n / 1000;
    state.counters["time_ratio"] = oursNs / referenceNs;
    state.counters["peak_rss_mb"] = oursPeakKb / iterations / 1024;
    state.counters["reference_peak_rss_mb"] = referencePeakKb / iterations / 1024;
    state.counters["rss_ratio"] = oursPeakKb / std::max(referencePeakKb, 1.0);
}

} // namespace

BENCHMARK(BM_OpenScenario)
    ->ArgsProduct({{1000, 5000, 20000}, {0, 1}})
    ->ArgNames({"positions", "check_without_positions"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
