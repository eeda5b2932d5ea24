// Writing and reading a project file of beam-steered arrays of 24 components with two routing rows
// each, 20 amplifiers and a preset per 12 routing rows, made by SQL, at 100, 1k and 10k routing rows
// (2.4k: 50 arrays, 200 presets). Yardsticks, measured in the same run on the same files: for writing,
// "VACUUM INTO" on the manager's own connection in this process (target time_ratio <= 1.5), so that
// what the write adds around the copy shows; for reading, the sqlite3 tool's "ATTACH" and
// "INSERT ... SELECT" of every scenario table (reported only). The managers here carry the scenario
// row alone: the object models of loudspeaker systems are not in this library yet, so reading does
// not include their reload.
#include "qel/preset/dcruniversal.h"
#include "qel/scenario/projectoperations.h"
#include "qel/store/scenarioschema.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QVariant>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <map>

namespace {

// Creates the application before the repository on the first call; later calls return the same
// pointer. The instance is never deleted, so references to it stay valid to the end of the
// process.
const Qel::DCRUniversal *repository()
{
    // argc and argv are static because QCoreApplication keeps references to them for as long as it
    // lives.
    static const Qel::DCRUniversal *instance = [] {
        static int argc = 1;
        static char name[] = "projectfile_bench";
        static char *argv[] = {name, nullptr};
        if (!QCoreApplication::instance())
            new QCoreApplication(argc, argv);
        return new Qel::DCRUniversal(QDir(QStringLiteral(":/fax")), Qel::DCRUniversal::FaxFnams());
    }();
    return instance;
}

const Qel::ScenarioModelBuilder scenarioRowOnly = [](Qel::ScenarioDbManager &manager) { manager.makeScenario(); };

// Binds the values to the question marks in list order. A failed statement ends the process, so a
// partly filled database is never measured. The caller's query is reused, so lastInsertId() must
// be read before the next call.
void run(QSqlQuery &query, const QString &statement, const QVariantList &values = {})
{
    query.prepare(statement);
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        std::abort();
}

// Sizes are rounded to whole arrays: 2400 gives 50 arrays and exactly 2400 routing rows, while 100
// gives 3 arrays and 144 rows. One transaction encloses all the inserts, which spares SQLite a
// commit per row.
void fill(Qel::ScenarioDbManager &manager, int routingRows)
{
    QSqlDatabase db = manager.database();
    db.transaction();
    QSqlQuery query(db);
    const QString presetXml = QString::fromUtf8(repository()->createEmptyXmlPreset(6501));
    // Integer division: 100 rows give 8 presets. The lower bound of 1 keeps a preset in the
    // project when fewer than 12 rows are asked for.
    for (int i = 0; i < std::max(1, routingRows / 12); ++i)
        run(query, QStringLiteral("INSERT INTO preset (name, xml) VALUES (?, ?)"), {QStringLiteral("P%1").arg(i), presetXml});
    // Stays a QByteArray and is therefore bound as a blob, whereas presetXml above is a QString
    // and bound as text.
    const QByteArray amp2Xml = repository()->createEmptyXmlPreset(4001);
    QVector<int> amps;
    for (int i = 0; i < 20; ++i) {
        run(query, QStringLiteral("INSERT INTO dsp (device_type_id, model_id, vendor_id, user_preset) VALUES (176, 2, 49, ?)"),
            {amp2Xml});
        const int dsp = query.lastInsertId().toInt();
        run(query, QStringLiteral("INSERT INTO device (category, name, dsp_id) VALUES (4, ?, ?)"), {QStringLiteral("Amp %1").arg(i), dsp});
        amps << query.lastInsertId().toInt();
    }
    // 48 is 24 components times two ways; adding 47 rounds up, so 1000 rows need 21 arrays.
    for (int a = 0; a < (routingRows + 47) / 48; ++a) {
        run(query, QStringLiteral("INSERT INTO dsp (device_type_id, model_id, vendor_id, user_preset) VALUES (257, 0, 29, ?)"),
            {amp2Xml});
        const int dsp = query.lastInsertId().toInt();
        run(query, QStringLiteral("INSERT INTO device (category, name, dsp_id) VALUES (1, ?, ?)"), {QStringLiteral("Array %1").arg(a), dsp});
        const int id = query.lastInsertId().toInt();
        run(query, QStringLiteral("INSERT INTO device_loudspeaker_system (device_id, system_type, pos_x, pos_y, pos_z, dir_phi, "
                                  "gain) VALUES (?, 'beam.24', ?, 0, 8, 0, 0)"),
            {id, double(a)});
        for (int c = 0; c < 24; ++c) {
            run(query, QStringLiteral("INSERT INTO line_array_component (device_id, component_type, mount_angle, gain, "
                                      "filter_setting) VALUES (?, 'beam.box', 1.5, 0, 0)"),
                {id});
            // Both ways of a component go to the same amplifier and output port and differ in the
            // input port. Array 1, component 5 uses amps[6] and "amp.1", with inputs
            // "component.5.0" and "component.5.1". The modulo wraps the sum round the 20
            // amplifiers.
            for (int way = 0; way < 2; ++way)
                run(query, QStringLiteral("INSERT INTO routing (out_device_id, out_port_id, in_device_id, in_port_id, "
                                          "connection_type) VALUES (?, ?, ?, ?, 'hilevel')"),
                    {amps.at((a + c) % amps.size()), QStringLiteral("amp.%1").arg(c % 4), id,
                     QStringLiteral("component.%1.%2").arg(c).arg(way)});
        }
    }
    query.finish();
    db.commit();
}

// A filled manager together with the project file written from it. The member initialisers run
// before the constructor body, so the directory and the tool path are ready there.
struct Setup
{
    explicit Setup(int routingRows)
    {
        manager = Qel::makeTemporaryDbManager(repository(), nullptr, scenarioRowOnly);
        // A missing sqlite3 tool also stops the write benchmark, although that one never starts
        // it.
        if (manager->stage() != 2 || tool.isEmpty())
            std::abort();
        fill(*manager, routingRows);
        project = dir.filePath(QStringLiteral("project.cvp"));
        if (!Qel::writeProject(*manager, project))
            std::abort();
    }

    // The clock starts before the process does, so launching and ending the tool count in the
    // result. A failed start, a run beyond 60 seconds or a non-zero exit code aborts.
    double toolRunNs(const QString &database, const QString &script) const
    {
        QElapsedTimer timer;
        timer.start();
        QProcess process;
        process.start(tool, {database, script});
        if (!process.waitForFinished(60000) || process.exitCode() != 0)
            std::abort();
        return double(timer.nsecsElapsed());
    }

    QTemporaryDir dir;
    QString tool = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    Qel::ScenarioDbManager::Ptr manager{nullptr, nullptr};
    QString project;
};

// Makes the data for a size on first use and keeps it, so filling is not repeated. The reference
// into the map lets the assignment below store the new pointer directly.
Setup &setup(int routingRows)
{
    static std::map<int, Setup *> made;
    Setup *&instance = made[routingRows];
    if (!instance)
        instance = new Setup(routingRows);
    return *instance;
}

// The target must not exist or must be empty, otherwise SQLite refuses the statement; the caller
// removes it beforehand.
double vacuumIntoNs(const QSqlDatabase &db, const QString &fileName)
{
    QElapsedTimer timer;
    timer.start();
    QSqlQuery query(db);
    query.prepare(QStringLiteral("VACUUM INTO ?;"));
    query.addBindValue(fileName);
    if (!query.exec())
        std::abort();
    return double(timer.nsecsElapsed());
}

// Both writers alternate within an iteration, so they meet similar conditions. The benchmark's own
// clock is paused for the yardstick and shows our write alone.
void BM_WriteProject(benchmark::State &state)
{
    Setup &s = setup(int(state.range(0)));
    const QString ours = s.dir.filePath(QStringLiteral("ours.cvp"));
    const QString theirs = s.dir.filePath(QStringLiteral("theirs.cvp"));
    double oursNs = 0;
    double referenceNs = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        if (!Qel::writeProject(*s.manager, ours))
            std::abort();
        oursNs += double(timer.nsecsElapsed());
        state.PauseTiming();
        // Left from the previous iteration, this file would make VACUUM INTO fail. The other
        // target stays, so from the second iteration writeProject() meets an existing file.
        QFile::remove(theirs);
        referenceNs += vacuumIntoNs(s.manager->database(), theirs);
        state.ResumeTiming();
    }
    state.counters["ours_ms"] = oursNs / 1e6 / double(state.iterations());
    state.counters["ref_ms"] = referenceNs / 1e6 / double(state.iterations());
    // A ratio of sums, not a mean of ratios: 60 ms against 50 ms in total gives 1.2.
    state.counters["time_ratio"] = oursNs / referenceNs;
}

void BM_ReadProject(benchmark::State &state)
{
    Setup &s = setup(2400);
    // The tool's script empties and refills its main database, so it works on a copy and the
    // project file stays a pure source. QFile::copy() does not overwrite, hence the removal first.
    const QString copy = s.dir.filePath(QStringLiteral("tool-work.cvp"));
    QFile::remove(copy);
    QFile::copy(s.project, copy);
    QString script = QStringLiteral("PRAGMA foreign_keys=OFF; ATTACH '%1' AS loadme; BEGIN;").arg(s.project);
    // Deleting first lets the script run again on the already filled copy. SELECT * needs the same
    // column order on both sides, which holds because one file is a copy of the other.
    for (const Qel::ScenarioTable &table : Qel::scenarioTables())
        script += QStringLiteral(" DELETE FROM main.%1; INSERT INTO main.%1 SELECT * FROM loadme.%1;").arg(table.name);
    script += QStringLiteral(" COMMIT;");
    double oursNs = 0;
    double referenceNs = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        if (!Qel::readProject(*s.manager, s.project))
            std::abort();
        oursNs += double(timer.nsecsElapsed());
        state.PauseTiming();
        referenceNs += s.toolRunNs(copy, script);
        state.ResumeTiming();
    }
    state.counters["time_ratio"] = oursNs / referenceNs;
}

} // namespace

// The argument: routing rows.
BENCHMARK(BM_WriteProject)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ReadProject)->Unit(benchmark::kMillisecond)->Iterations(10);
