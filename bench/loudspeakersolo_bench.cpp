// Toggling "solo in simulation" on one loudspeaker system of a scenario with 100 and with 400 systems.
// Every toggle here soloes the only system or ends its solo, so every other system's effective mute
// changes each time (the worst case). Targets: at least 200 toggles per second at 400 systems, and
// toggle(400) <= 5 x toggle(100), both measured in the same run ("time_ratio").
#include "qel/preset/dcruniversal.h"
#include "qel/scenario/devicesmodel.h"
#include "qel/scenario/fieldkeys.h"
#include "qel/scenario/loudspeakersystemobject.h"
#include "qel/scenario/projectoperations.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QVariant>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

const Qel::DCRUniversal *repository()
{
    static const Qel::DCRUniversal *instance = [] {
        static int argc = 1;
        static char name[] = "loudspeakersolo_bench";
        static char *argv[] = {name, nullptr};
        if (!QCoreApplication::instance())
            new QCoreApplication(argc, argv);
        return new Qel::DCRUniversal(QDir(QStringLiteral(":/fax")), Qel::DCRUniversal::FaxFnams());
    }();
    return instance;
}

void run(QSqlQuery &query, const QString &statement, const QVariantList &values)
{
    query.prepare(statement);
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        std::abort();
}

// A scenario of n single-component systems (of a type no library knows: the toggle does not ask it).
struct Scenario
{
    explicit Scenario(int n)
        : manager(Qel::makeTemporaryDbManager(repository(), nullptr, Qel::buildScenarioModels))
    {
        QSqlDatabase db = manager->database();
        db.transaction();
        QSqlQuery query(db);
        for (int i = 0; i < n; ++i) {
            run(query, QStringLiteral("INSERT INTO device (category, name, dsp_id) VALUES (1, ?, NULL)"),
                {QStringLiteral("LS %1").arg(i)});
            const int id = query.lastInsertId().toInt();
            run(query, QStringLiteral("INSERT INTO device_loudspeaker_system (device_id, system_type, pos_x, pos_y, pos_z, "
                                      "dir_phi, gain) VALUES (?, 'bench.sys', 0, 0, 4, 0, 0)"),
                {id});
            run(query, QStringLiteral("INSERT INTO line_array_component (device_id, component_type, mount_angle, gain, "
                                      "filter_setting) VALUES (?, 'bench.cab', 0, 0, 0)"),
                {id});
        }
        db.commit();
        manager->reloadModels();
        devices = manager->part<Qel::DevicesModel>();
        if (!devices || devices->nSpeakerSystems() != n)
            std::abort();
        toggled = devices->speakerSystems().at(n / 2);
    }

    void toggle(int times)
    {
        for (int i = 0; i < times; ++i)
            toggled->set(Qel::LsField::IsSolo, !toggled->isSolo());
    }

    double secondsPerToggle(int times)
    {
        QElapsedTimer timer;
        timer.start();
        toggle(times);
        return double(timer.nsecsElapsed()) * 1e-9 / times;
    }

    Qel::ScenarioDbManager::Ptr manager;
    Qel::DevicesModel *devices = nullptr;
    Qel::LoudspeakerSystemObject *toggled = nullptr;
};

void BM_SoloToggle(benchmark::State &state)
{
    Scenario small(100);
    Scenario large(400);
    // The save timers never fire here (no event loop): only the toggles and their notices count.
    constexpr int Toggles = 20;
    double smallSeconds = 0.0, largeSeconds = 0.0;
    for (auto _ : state) {
        smallSeconds += small.secondsPerToggle(Toggles);
        largeSeconds += large.secondsPerToggle(Toggles);
    }
    const double n = double(state.iterations());
    state.counters["toggles_per_s_100"] = n / smallSeconds;
    state.counters["toggles_per_s_400"] = n / largeSeconds;
    state.counters["time_ratio"] = largeSeconds / smallSeconds;
}
BENCHMARK(BM_SoloToggle)->Unit(benchmark::kMillisecond);

} // namespace
