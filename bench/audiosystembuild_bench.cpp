// The scenario's acoustic system built by the simulation, against what the same work costs by hand.
//  - Rebuild: 48 systems (24 "RK Line"s of eight boxes fed by 12 logical-channel amplifiers, 24 "Point 8"s
//    fed by the virtual matrix) in 4 subsystems, some 220 routing rows. Timed from the rebuild timer's
//    firing to audioSystemChanged, against a plain loop that awaits the same radiators and makes the same
//    number of connections by hand ("time_ratio", target <= 1.3); "trigger_ratio" also counts the timer's
//    quiet time (5 ms), which gathers edits and computes nothing. "longest_gui_step_ms" is the longest gap between
//    two turns of the GUI thread's event loop during the rebuild (target <= 16.7); "normalisation_share"
//    is the part of the rebuild spent normalising the input levels (on the pool), "routing_share" the
//    part spent wiring (on the GUI thread). The benchmark stops when the first build warns: a row
//    refused or a channel without preset would make it time less than the scenario it claims; and
//    when a headroom found with the shared chains is not the plain traversal's, bit for bit.
//  - SetupArray: the beam-steering array of a library setup of 16 elements against its radiators alone
//    ("time_ratio", target <= 1.2), the radiators built once beforehand so that neither side pays for
//    the process's first ones. The first of the ten builds is the setup's first.
#include "qel/beam/beamsteeringarray.h"
#include "qel/preset/dcruniversal.h"
#include "qel/preset/xoverpresetids.h"
#include "qel/presetstore/presetssystemmodel.h"
#include "qel/scenario/devicesmodel.h"
#include "qel/scenario/loudspeakercomponentobject.h"
#include "qel/scenario/loudspeakersystemobject.h"
#include "qel/scenario/projectoperations.h"
#include "qel/simulation/setupbeamarray.h"
#include "qel/simulation/simulatedscenariomodels.h"
#include "qel/simulation/singleshotrebuildtimer.h"
#include "qel/simulation/simulation.h"
#include "qel/speakers/speakercomponentdescription.h"
#include "qel/speakers/speakerlibrary.h"
#include "qel/speakers/speakersystemsetup.h"
#include "qel/store/abstractpersistentobject.h"
#include "qel/store/scenariodbmanager.h"

#include "zan/acoustics/compositeradiator.h"
#include "zan/common/dspenums.h"
#include "zan/futures/futurehelpers.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/presetxmlwriter.h"

#include "support/plainheadroom.h"

#include "builtinscenario.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using namespace bench;

void ensureApplication()
{
    static int argc = 1;
    static char name[] = "audiosystembuild_bench";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    Q_UNUSED(app)
}

struct Scenario
{
    Scenario()
        : manager(simulatedScenario())
    {
        QSqlDatabase db = manager->database();
        db.transaction();
        QSqlQuery q(db);
        QVector<int> subsystems;
        q.exec(QStringLiteral("SELECT id FROM auto_eq"));
        while (q.next())
            subsystems << q.value(0).toInt();
        QStringList columns;
        q.exec(QStringLiteral("PRAGMA table_info(auto_eq)"));
        while (q.next())
            if (q.value(1).toString() != QLatin1String("id") && q.value(1).toString() != QLatin1String("name"))
                columns << q.value(1).toString();
        QSqlQuery copy(db);
        while (subsystems.size() < 4) {
            run(copy, QStringLiteral("INSERT INTO auto_eq (name, %1) SELECT 'Sub', %1 FROM auto_eq LIMIT 1").arg(columns.join(',')));
            subsystems << copy.lastInsertId().toInt();
        }
        QStringList line{QStringLiteral("zelvo.rk.grid")};
        for (int k = 0; k < 8; ++k)
            line << QStringLiteral("zelvo.rk.top");
        const QByteArray amp = ampPreset();
        for (int a = 0; a < 12; ++a) {
            const int dsp = run(q, QStringLiteral("INSERT INTO dsp (device_type_id, active_preset_id, model_id, vendor_id, "
                                                  "user_preset, master_gain, user_input) VALUES (176, 65536, 2, 49, ?, 0, 1)"),
                                {amp})
                                .toInt();
            const int ampId =
                run(q, QStringLiteral("INSERT INTO device (category, name, dsp_id) VALUES (4, ?, ?)"), {QStringLiteral("Amp %1").arg(a), dsp})
                    .toInt();
            route(q, Qel::DevicesModel::VirtualMatrixId, QStringLiteral("vm.direct"), ampId, QStringLiteral("hwi.3"));
            for (int l = 0; l < 2; ++l) {
                const int id = addSystem(q, QStringLiteral("RK %1").arg(2 * a + l), QStringLiteral("zelvo.rk.line"), line,
                                         2.0 * (2 * a + l), subsystems[a % 4]);
                for (int k = 0; k < 8; ++k)
                    route(q, ampId, QStringLiteral("amp.%1").arg(k % 4), id, QStringLiteral("component.%1").arg(k + 1));
            }
        }
        for (int p = 0; p < 24; ++p) {
            const int id = addSystem(q, QStringLiteral("Point %1").arg(p), QStringLiteral("zelvo.general.point_sys"),
                                     {QStringLiteral("zelvo.general.point")}, 2.0 * p, subsystems[p % 4]);
            route(q, Qel::DevicesModel::VirtualMatrixId, QStringLiteral("vm.direct"), id, QStringLiteral("component.0"));
        }
        db.commit();
        manager->reloadModels();
        manager->part<Qel::PresetsSystemModel>()->restoreConsistencyWithSubsystems();
        manager->reloadModels();
        sim = manager->part<Qel::Simulation>();
        devices = manager->part<Qel::DevicesModel>();
    }

    Qel::ScenarioDbManager::Ptr manager;
    Qel::Simulation *sim = nullptr;
    Qel::DevicesModel *devices = nullptr;
};

// The debug lines of the routing builder, read for the normalisation's part.
struct BuildLog
{
    static BuildLog *&current()
    {
        static BuildLog *log = nullptr;
        return log;
    }
    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        static const QRegularExpression routing(QStringLiteral("Routing wired in (\\d+) us"));
        static const QRegularExpression levels(QStringLiteral("Levels normalised in (\\d+) us"));
        if (!current())
            return;
        // A scenario the build refuses in part (a row into a port that is not there, a channel without
        // preset) would time less than it claims to.
        if ((type == QtWarningMsg || type == QtCriticalMsg) && QByteArray(context.category).startsWith("corvana.")) {
            fprintf(stderr, "%s\n", qPrintable(text));
            ++current()->warnings;
        }
        const QRegularExpressionMatch r = routing.match(text);
        if (r.hasMatch())
            current()->routingUs += r.captured(1).toDouble();
        const QRegularExpressionMatch l = levels.match(text);
        if (l.hasMatch())
            current()->normalisationUs += l.captured(1).toDouble();
    }
    double routingUs = 0.0;
    double normalisationUs = 0.0;
    int warnings = 0;
};

// The same radiators awaited and the same number of connections made, by hand.
double plainLoopSeconds(const Scenario &s)
{
    QElapsedTimer t;
    t.start();
    auto all = AsyncFuture::combineFutures(AsyncFuture::CombineMode::WaitForAll);
    QVector<QFuture<Zan::CompositeRadiator>> radiators;
    for (Qel::LoudspeakerSystemObject *system : s.devices->speakerSystems())
        for (Qel::LoudspeakerComponentObject *component : system->components())
            if (component->category() == 0) {
                radiators << Qel::LoudspeakerComponentObject::buildRadiator(component->speakerDescription(), 0);
                all->addFuture(radiators.last());
            }
    const QFuture<void> done = all->future();
    while (!done.isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    std::vector<std::shared_ptr<Zan::Radiator>> parts;
    for (const QFuture<Zan::CompositeRadiator> &r : radiators)
        parts.push_back(std::make_shared<Zan::CompositeRadiator>(r.result()));
    Zan::AudioSystem system;
    Zan::AudioSystem::DSP dsp({}, Zan::AudioSystem::DSP::FilterList(parts.size()), std::vector<std::vector<std::size_t>>(parts.size()));
    system.addDsp(dsp);
    Zan::AudioSystem::Speaker speaker(parts);
    system.addSpeaker(speaker);
    for (std::size_t i = 0; i < parts.size(); ++i)
        system.connections.emplace(speaker.input(i), dsp.output(i));
    benchmark::DoNotOptimize(system.connections.size());
    return t.nsecsElapsed() * 1e-9;
}

// The build finds the levels with the chains its paths share; on this scenario too every system's
// headroom must be the one the plain traversal of its inputs finds, bit for bit, or the timing would
// be of other work. Checked once, outside the timing.
void expectPlainHeadrooms(const Scenario &s)
{
    const QFuture<Qel::Simulation::ExtendedSystem> f =
        s.sim->internalBuildSimSystem(s.devices->speakerSystems(), true, Qel::AudioSystemRoutingBuilder::SubsystemGainInfo{0.0, 0.0});
    while (!f.isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    if (f.resultCount() != 1)
        qFatal("The scenario was not built at prescribed levels");
    const HeadroomComparison comparison = compareWithPlainHeadrooms(f.result());
    if (!comparison.differences.isEmpty())
        qFatal("%s", qPrintable(comparison.differences.join('\n')));
    if (comparison.compared != s.devices->speakerSystems().size())
        qFatal("Headrooms of %d systems compared, of %d", comparison.compared, int(s.devices->speakerSystems().size()));
}

void Rebuild(benchmark::State &state)
{
    ensureApplication();
    Qel::AbstractPersistentObject::setSaveDelayMs(20);
    Scenario s;
    // The clock starts when the quiet time ends: connected before the simulation's own slot, which
    // runs the build's first step at once.
    QElapsedTimer fired;
    auto *timer = new Qel::SingleShotRebuildTimer(5);
    QObject::connect(timer, &Qel::RebuildTimer::fired, [&fired] { fired.start(); });
    s.sim->setRebuildTimer(timer);
    QLoggingCategory::setFilterRules(QStringLiteral("corvana.simulation.debug=true"));
    BuildLog log;
    BuildLog::current() = &log;
    const QtMessageHandler previous = qInstallMessageHandler(BuildLog::handler);
    s.sim->setActive(true);
    while (!s.sim->isReady())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (log.warnings > 0)
        qFatal("The scenario was not built as written: %d warnings", log.warnings);
    log = BuildLog();
    double ours = 0.0;
    double fromTrigger = 0.0;
    double plain = 0.0;
    double longestStep = 0.0;
    int changes = 0;
    QObject::connect(s.sim, &Qel::AudioSystemStatus::audioSystemChanged, [&changes] { ++changes; });
    for (auto _ : state) {
        const int before = changes;
        QElapsedTimer t;
        QElapsedTimer turn;
        QTimer ticker;
        ticker.setInterval(0);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            longestStep = std::max(longestStep, turn.nsecsElapsed() * 1e-6);
            turn.restart();
        });
        t.start();
        turn.start();
        ticker.start();
        s.sim->triggerRebuildAudioSystem();
        while (changes == before)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        fromTrigger += t.nsecsElapsed() * 1e-9;
        ours += fired.nsecsElapsed() * 1e-9;
        ticker.stop();
        plain += plainLoopSeconds(s);
    }
    qInstallMessageHandler(previous);
    BuildLog::current() = nullptr;
    QLoggingCategory::setFilterRules(QString());
    expectPlainHeadrooms(s);
    state.counters["time_ratio"] = ours / plain;
    state.counters["trigger_ratio"] = fromTrigger / plain;
    state.counters["longest_gui_step_ms"] = longestStep;
    state.counters["normalisation_share"] = log.normalisationUs * 1e-6 / ours;
    state.counters["routing_share"] = log.routingUs * 1e-6 / ours;
    state.counters["systems"] = s.devices->speakerSystems().size();
}
BENCHMARK(Rebuild)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// The yardstick of the setup array: its components' radiators built and awaited, nothing else.
double setupRadiatorsSeconds(const Qel::SpeakerSystemSetup &setup)
{
    QElapsedTimer t;
    t.start();
    auto all = AsyncFuture::combineFutures(AsyncFuture::CombineMode::WaitForAll);
    for (int c = 0; c < setup.nComponents(); ++c)
        all->addFuture(Qel::LoudspeakerComponentObject::buildRadiator(setup.componentDesc(c), 0));
    const QFuture<void> done = all->future();
    while (!done.isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    return t.nsecsElapsed() * 1e-9;
}

void SetupArray(benchmark::State &state)
{
    ensureApplication();
    Qel::SpeakerSystemDescription system = library()->systemForId(DsdId::IdType<DsdId::SystemPhantom>(QStringLiteral("zelvo.m.cluster_bs")));
    system.dspTypeId = Zan::DeviceTypeId(273); // the beam-steering DSP type: the built-in cluster names a logical-channel amplifier
    Qel::ClusterSetupDescription setup = system.setups.first();
    const Qel::ClusterSetupDescription::Element first = setup.elements.first();
    setup.elements.clear();
    for (int k = 0; k < 16; ++k) {
        Qel::ClusterSetupDescription::Element e = first;
        e.position.z = -0.2 * k;
        setup.elements << e;
    }
    const Qel::SpeakerSystemSetup sixteen(library(), projectTestRepository(), system, setup);
    // The process's first radiators read the library's members and fill the radiators' tables; both
    // sides await the same radiators, so that is paid here rather than by whichever side goes first.
    setupRadiatorsSeconds(sixteen);
    double ours = 0.0;
    double radiatorsAlone = 0.0;
    std::vector<double> builds;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const QFuture<std::shared_ptr<Qel::BeamsteeringArray>> array = Qel::Kep::buildBeamsteeringArray(sixteen);
        while (!array.isFinished())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        if (array.resultCount() != 1)
            qFatal("The array of the setup was not built");
        builds.push_back(t.nsecsElapsed() * 1e-9);
        ours += builds.back();
        radiatorsAlone += setupRadiatorsSeconds(sixteen);
    }
    state.counters["time_ratio"] = ours / radiatorsAlone;
    // The setup's first build (it firizes the outputs) apart from the later ones, and the yardstick's mean.
    if (!builds.empty()) {
        state.counters["first_build_ms"] = builds.front() * 1e3;
        std::vector<double> later(builds.begin() + 1, builds.end());
        if (!later.empty()) {
            std::nth_element(later.begin(), later.begin() + later.size() / 2, later.end());
            state.counters["later_build_median_ms"] = later[later.size() / 2] * 1e3;
        }
        state.counters["radiators_mean_ms"] = radiatorsAlone * 1e3 / builds.size();
    }
}
BENCHMARK(SetupArray)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

} // namespace
