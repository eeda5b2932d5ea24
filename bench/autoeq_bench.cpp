// Auto-EQ subsystems and the area geometry the views and the auto splay use.
// - BM_LocalModelCurve: a max-boost change recomputed on the GUI thread from the stored 8193-bin source
//   curve, against a plain computeModelCurve of the same vector (target time_ratio <= 1.1); frame_share
//   is its time over a quarter of a 60 Hz frame (4.2 ms).
// - BM_AreasCrossedByLine, BM_SpeakersDirectedAtArea: 200 areas of every kind and 100 loudspeaker systems,
//   against a plain loop of QLineF::intersects over the same outline edges (target time_ratio <= 1.5).
// Yardsticks are measured in the same run, on one thread. Run with QT_QPA_PLATFORM=offscreen (area icons
// are pixmaps).
#include "qel/autoeq/autoeqcurvesource.h"
#include "qel/autoeq/autoeqobject.h"
#include "qel/autoeq/autoeqsmodel.h"
#include "qel/listeners/listenerareaobject.h"
#include "qel/listeners/listenerfieldkeys.h"
#include "qel/listeners/listenerobjectsmodel.h"
#include "qel/scenario/areageometry.h"
#include "qel/scenario/devicesmodel.h"
#include "qel/scenario/fieldkeys.h"
#include "qel/scenario/loudspeakersystemobject.h"
#include "qel/scenario/projectoperations.h"
#include "qel/speakers/speakerlibrary.h"
#include "qel/store/abstractpersistentobject.h"
#include "zan/filters/autoeqconfig.h"

#include "quietapplication.h"

#include <QFutureInterface>
#include <QGuiApplication>
#include <QLineF>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <memory>

namespace {

// Makes one untimed call, then averages reps timed ones, so first-call costs stay out of a
// yardstick. reps has to be above zero, since it is the divisor. The result is in nanoseconds per
// call, the same unit as timedNs gives, so the two can be divided directly.
double nsPerCall(const std::function<void()> &work, int reps)
{
    work(); // warm
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < reps; ++i)
        work();
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / reps;
}

// Runs the benchmark's own loop and also gives its mean wall time, which the callers need to form
// ratios. A State can be looped over only once, so a benchmark calls this once, with all its setup
// done beforehand.
template <class Work>
double timedNs(benchmark::State &state, Work work)
{
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        work();
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count()
           / double(state.iterations());
}

// Answers a curve request with a future that is already finished, so no real curve computation
// enters the benchmark. The curves have to be filled in before a model asks for them.
class ReadySource : public Qel::AutoEqCurveSource
{
public:
    QFuture<Qel::Kep::AutoEqCurves> computeAutoEqCurves(const Qel::AutoEqObject *) override
    {
        QFutureInterface<Qel::Kep::AutoEqCurves> result;
        result.reportStarted();
        result.reportResult(curves);
        result.reportFinished();
        return result.future();
    }
    Qel::Kep::AutoEqCurves curves;
};

// A predicted response with some structure: a low roll-off, a comb and a high tilt.
QVector<double> sourceCurve()
{
    QVector<double> curve(int(Zan::StandardGrid.nSamples()));
    const double binHz = Zan::StandardGrid.omegaStep() / (2.0 * M_PI);
    for (int k = 0; k < curve.size(); ++k) {
        // Bin 0 lies at 0 Hz, where the roll-off factor would be 0 and the tilt infinite, giving
        // NaN. The floor of 1 Hz keeps every sample finite.
        const double f = std::max(1.0, k * binHz);
        // The roll-off is about 0.71 at 60 Hz, the comb swings between 0.7 and 1.3 with a period
        // of some 4.4 kHz, and the tilt is 1 at 1 kHz and about 0.79 at 10 kHz.
        curve[k] = 1.0 / std::sqrt(1.0 + std::pow(60.0 / f, 4)) * (1.0 + 0.3 * std::cos(f / 700.0)) * std::pow(f / 1000.0, -0.1);
    }
    return curve;
}

void BM_LocalModelCurve(benchmark::State &state)
{
    ensureQuietApplication<QGuiApplication>();
    // Declared ahead of the manager, so it is destroyed after it; the model is handed its address.
    ReadySource source;
    source.curves.srcCurve = sourceCurve();
    Qel::AutoEqsModel *model = nullptr;
    auto manager = Qel::makeTemporaryDbManager(faxRepository(), nullptr, [&](Qel::ScenarioDbManager &m) {
        Qel::buildScenarioModels(m);
        model = new Qel::AutoEqsModel(&m);
        m.addModel(model);
        model->init(&source);
    });
    Qel::AutoEqObject *subsystem = model->autoEqObject(0);
    subsystem->registerInterest();
    // The timed loop needs the source curve in place, otherwise it would be measured on an empty
    // one.
    runUntil([&] { return !subsystem->autoEqCurves().srcCurve.isEmpty(); });

    // The conversion to float is done once here, so the yardstick does not pay for it.
    const std::vector<float> response(source.curves.srcCurve.cbegin(), source.curves.srcCurve.cend());
    double boost = 10.0;
    const double reference = nsPerCall(
        [&] {
            // The copy leaves the subsystem's own settings alone. boost is still 10 in all these
            // calls, because the timed loop that changes it runs later.
            Zan::AutoEqConfig config = subsystem->autoEqConfig();
            config.maxBoost_dB = boost;
            benchmark::DoNotOptimize(config.computeModelCurve(response, Zan::StandardGrid, Zan::StandardGrid.sampleRate()));
        },
        20);
    const double ns = timedNs(state, [&] {
        // Steps 11, 12 ... 20, then falls back to 6 and climbs again, so each set gets a value
        // different from the one before and is a real change.
        boost = boost > 19.0 ? 6.0 : boost + 1.0;
        subsystem->set(Qel::AutoEqField::MaxBoostDb, boost);
        // What the 10 ms timer runs, without waiting for it.
        QMetaObject::invokeMethod(subsystem, "actuallyUpdateModelCurve", Qt::DirectConnection);
    });
    state.counters["ref_ns_per_op"] = reference;
    state.counters["time_ratio"] = ns / reference;
    state.counters["frame_share"] = ns / 4.2e6;
    subsystem->unregisterInterest();
}
BENCHMARK(BM_LocalModelCurve)->Unit(benchmark::kMillisecond);

// 200 areas in a 20 x 10 grid, the five kinds in turn, and 100 systems on a line aiming across them.
struct AreaScenario
{
    AreaScenario()
    {
        ensureQuietApplication<QGuiApplication>();
        // The policy is shared by all persistent objects, so it is set before the areas are
        // created and edited, and the destructor puts it to Deferred for what runs afterwards.
        Qel::AbstractPersistentObject::setSavePolicy(Qel::AbstractPersistentObject::SavePolicy::Immediate);
        library = std::make_unique<Qel::SpeakerLibrary>(faxRepository());
        library->parseDsdFile(QStringLiteral(":/vendor/speaker_library/General.cvsd"));
        manager = Qel::makeTemporaryDbManager(faxRepository(), nullptr, [this](Qel::ScenarioDbManager &m) {
            m.addPart(library.get());
            Qel::buildScenarioModels(m);
        });
        listeners = manager->part<Qel::ListenerObjectsModel>();
        devices = manager->part<Qel::DevicesModel>();
        const Qel::Kep::ListenerObjectType kinds[] = {
            Qel::Kep::ListenerObjectType::Rectangle, Qel::Kep::ListenerObjectType::Trapezium,
            Qel::Kep::ListenerObjectType::RightTrapezium, Qel::Kep::ListenerObjectType::CircularSector,
            Qel::Kep::ListenerObjectType::AnnularSector};
        // Gives 40 areas of each kind, 15 apart. For i = 45 that is a rectangle at x = 15 * 5 =
        // 75, y = 15 * 2 = 30; the last one is at 285, 135.
        for (int i = 0; i < 200; ++i) {
            const int id = listeners->addListenerObject(kinds[i % 5]);
            Qel::ListenerObject *area = listeners->listenerObject(listeners->rowById(id));
            area->set(Qel::ListenerField::PosX, 15.0 * (i % 20));
            area->set(Qel::ListenerField::PosY, 15.0 * (i / 20));
        }
        QSqlQuery query(manager->database());
        for (int i = 0; i < 100; ++i) {
            query.exec(QStringLiteral("INSERT INTO device (category, name, dsp_id) VALUES (1, 'S%1', NULL);").arg(i));
            // Read before the query is used again, as the next two inserts refer to this device
            // row by its id.
            const int id = query.lastInsertId().toInt();
            // The systems stand at x = 0 ... 297 on y = -20, and their dir_phi runs from -60 to
            // -119.4, so the aim lines differ from one another.
            query.exec(QStringLiteral("INSERT INTO device_loudspeaker_system (device_id, system_type, pos_x, pos_y, pos_z, "
                                      "dir_phi, gain, is_manual_pinpoint, pinpoint, cluster_setup, is_mute, auto_eq_id, "
                                      "is_solo) VALUES (%1, 'zelvo.general.point_sys', %2, -20, 3, %3, 0, 0, 0, NULL, 0, "
                                      "NULL, 0);")
                           .arg(id)
                           .arg(3.0 * i)
                           .arg(-60.0 - 0.6 * i));
            query.exec(QStringLiteral("INSERT INTO line_array_component (device_id, component_type, mount_angle, gain, "
                                      "filter_setting) VALUES (%1, 'zelvo.general.point', 0, 0, 0);")
                           .arg(id));
        }
        // The systems were written by SQL, past the models, so the reload comes after the last
        // insert. The outlines are taken after it, from the areas the benchmarks will use.
        manager->reloadModels();
        for (const Qel::ListenerAreaObject *area : listeners->listenerAreas())
            outlines.append(area->xyPolygon());
    }
    ~AreaScenario()
    {
        // The manager goes first, while the library it was given and the Immediate policy are
        // still in place.
        manager.reset();
        Qel::AbstractPersistentObject::setSavePolicy(Qel::AbstractPersistentObject::SavePolicy::Deferred);
    }

    // Has to outlive the manager, which holds it as a part by plain pointer; keep it declared
    // before it.
    std::unique_ptr<Qel::SpeakerLibrary> library;
    Qel::ScenarioDbManager::Ptr manager{nullptr, nullptr};
    // This and devices are borrowed from the manager and not deleted here.
    Qel::ListenerObjectsModel *listeners = nullptr;
    Qel::DevicesModel *devices = nullptr;
    QVector<QPolygonF> outlines;
};

// Counts outlines, not edges. Only neighbouring points are joined, so a closing edge is tested
// only where the polygon repeats its first point, and a line lying wholly inside an outline does
// not count.
int plainCrossings(const QLineF &line, const QVector<QPolygonF> &outlines)
{
    int crossed = 0;
    for (const QPolygonF &outline : outlines)
        for (int i = 0; i + 1 < outline.size(); ++i)
            if (QLineF(outline[i], outline[i + 1]).intersects(line, nullptr) == QLineF::BoundedIntersection) {
                ++crossed;
                // A line through a rectangle usually meets two edges; stopping at the first counts
                // the area once and spares the remaining tests.
                break;
            }
    return crossed;
}

void BM_AreasCrossedByLine(benchmark::State &state)
{
    AreaScenario scenario;
    // Runs from below the first grid position to beyond the last, (285, 135), so it cuts
    // diagonally through the whole grid.
    const QLineF line(-10, -5, 300, 140);
    const double reference = nsPerCall([&] { benchmark::DoNotOptimize(plainCrossings(line, scenario.outlines)); }, 50);
    int found = 0;
    const double ns = timedNs(state, [&] {
        found = Qel::Kep::findAreasCrossedByLine(line, scenario.listeners).size();
        benchmark::DoNotOptimize(found);
    });
    // What rebuilding the outlines alone costs of that (the yardstick has them at hand).
    const double outlinesNs = nsPerCall(
        [&] {
            for (const Qel::ListenerAreaObject *area : scenario.listeners->listenerAreas())
                benchmark::DoNotOptimize(area->xyPolygon().size());
        },
        20);
    // With 0.6, for example, rebuilding the outlines would take 60 % of the measured time, which
    // helps to explain a time_ratio above 1.
    state.counters["outline_share"] = outlinesNs / ns;
    state.counters["areas_crossed"] = found;
    state.counters["ref_ns_per_op"] = reference;
    state.counters["time_ratio"] = ns / reference;
}
BENCHMARK(BM_AreasCrossedByLine)->Unit(benchmark::kMillisecond);

void BM_SpeakersDirectedAtArea(benchmark::State &state)
{
    AreaScenario scenario;
    const QVector<Qel::ListenerAreaObject *> areas = scenario.listeners->listenerAreas();
    const Qel::ListenerAreaObject *area = areas[45];
    QVector<QLineF> aims;
    // The aim lines are worked out ahead of the yardstick, which therefore times the intersection
    // tests alone.
    for (const Qel::LoudspeakerSystemObject *system : scenario.devices->speakerSystems())
        aims.append(system->aimLine(5000));
    // Index 45 means the same area here and in areas, since the outlines were appended in the
    // order of listenerAreas().
    const QVector<QPolygonF> one{scenario.outlines[45]};
    const double reference = nsPerCall(
        [&] {
            int n = 0;
            // With a single outline each call adds 0 or 1, so n is the number of aim lines that
            // cross the area.
            for (const QLineF &aim : aims)
                n += plainCrossings(aim, one);
            benchmark::DoNotOptimize(n);
        },
        50);
    int found = 0;
    const double ns = timedNs(state, [&] {
        found = Qel::Kep::findSpeakersDirectedAtArea(scenario.devices, area).size();
        benchmark::DoNotOptimize(found);
    });
    state.counters["systems_directed"] = found;
    state.counters["ref_ns_per_op"] = reference;
    state.counters["time_ratio"] = ns / reference;
}
BENCHMARK(BM_SpeakersDirectedAtArea)->Unit(benchmark::kMillisecond);

} // namespace
