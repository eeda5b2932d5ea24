/*
 * Three loudspeaker systems are added to a fresh manager, predicted, written to a project file and
 * read back into a second manager, whose predictions must match the first. predict() gathers
 * response curves, band levels and delays from one manager into a plain value struct, so the
 * results outlive the manager they came from. Each manager is switched on before it is predicted.
 * The last part moves one system in the reopened project and expects a single rebuild and longer
 * delays.
 */
#include "builtinscenario.h"

#include "qel/scenario/loudspeakercomponentobject.h"
#include "qel/scenario/loudspeakersystemobject.h"
#include "qel/scenario/projectoperations.h"
#include "qel/simulation/simulatedscenariomodels.h"
#include "qel/simulation/simulation.h"
#include "qel/speakers/speakerlibrary.h"
#include "support/persistentobjectaccess.h"
#include "support/projecttestsupport.h"
#include "support/scenariomodelsfixture.h"
#include "support/waitfor.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <cmath>

namespace {

using SystemId = DsdId::IdType<DsdId::SystemPhantom>;

// A scenario of the built-in definitions made with the program's operations, written and opened
// again: the reopened scenario predicts what the original did.
class ScenarioRoundTripTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The save delay is static and so outlives the fixture; TearDown sets it to 100 ms for
        // whatever runs next in the process.
        Qel::AbstractPersistentObject::setSaveDelayMs(20);
        library = std::make_unique<Qel::SpeakerLibrary>(projectTestRepository());
        for (const char *file : {"General.cvsd", "rk-range.cvsd"})
            library->parseDsdFile(QStringLiteral(":/vendor/speaker_library/") + QLatin1String(file));
    }

    void TearDown() override { Qel::AbstractPersistentObject::setSaveDelayMs(100); }

    // The manager gets a raw pointer to the library. The tests keep managers as locals, so they
    // are gone before the fixture's library member is destroyed.
    Qel::ScenarioDbManager::Ptr makeManager()
    {
        return BuiltInScenario::makeManager(library.get());
    }

    // One curve for each of the first three points, one band level per point, and one delay in
    // seconds per point. A delay of -1 marks a computation that gave no result.
    struct Prediction
    {
        QVector<QVector<QPointF>> responses;
        QList<double> field;
        QList<double> delays;
    };

    // Runs each computation to its end before starting the next. Failures are recorded with
    // EXPECT, because ASSERT cannot return from a function with a value. The band chosen here
    // stays set on the manager's simulation afterwards.
    static Prediction predict(Qel::ScenarioDbManager &manager)
    {
        Qel::Simulation *sim = manager.part<Qel::Simulation>();
        Qel::DevicesModel *devices = manager.part<Qel::DevicesModel>();
        const QVector<QVector3D> points{{0, 6, 1.2f}, {3, 9, 1.2f}, {-4, 14, 1.7f}, {1, 20, 1.2f}, {6, 4, 1.2f}};
        const QVector<double> frequencies{31.5, 63, 125, 250, 500, 1000, 4000, 12500};
        Prediction p;
        for (int i = 0; i < 3; ++i) {
            const QFuture<QVector<QPointF>> f = sim->computeFrequencyResponse(points[i], frequencies);
            EXPECT_TRUE(waitFor([&] { return f.isFinished(); }, 20000));
            // An empty curve stands in for a missing result, so later curves keep their index and
            // the caller's size check reports the loss.
            p.responses << (f.resultCount() ? f.result() : QVector<QPointF>());
        }
        sim->setFreqBand(Zan::LogFrequencySet(2, -1, 3)); // the third octave round 1 kHz
        const QFuture<double> field = sim->computeFieldForSelectedBand(points);
        EXPECT_TRUE(waitFor([&] { return field.isFinished(); }, 20000));
        p.field = field.results();
        const Qel::LoudspeakerSystemObject *point8 = nullptr;
        // The lookup goes by name, so the same code serves both the original and the reopened
        // manager.
        for (const Qel::LoudspeakerSystemObject *s : devices->speakerSystems())
            if (s->name() == QLatin1String("Point 8"))
                point8 = s;
        EXPECT_TRUE(point8);
        for (const QVector3D &at : points) {
            const QFuture<double> delay = sim->computeDelayForSpeaker(at, point8);
            EXPECT_TRUE(waitFor([&] { return delay.isFinished(); }, 20000));
            p.delays << (delay.resultCount() ? delay.result() : -1.0);
        }
        return p;
    }

    // Switched on, the scenario builds once.
    static void switchOn(Qel::ScenarioDbManager &manager) { BuiltInScenario::switchOn(manager); }

    std::unique_ptr<Qel::SpeakerLibrary> library;
    QTemporaryDir dir;
};

TEST_F(ScenarioRoundTripTest, TheReopenedScenarioPredictsTheSame)
{
    Qel::ScenarioDbManager::Ptr original = makeManager();
    Qel::DevicesModel *devices = original->part<Qel::DevicesModel>();
    const struct
    {
        const char *system;
        const char *name;
        QVector3D pos;
        double dirPhiDeg;
    } systems[] = {
        {"zelvo.general.point_sys", "Point 8", {-2, 0, 3}, 80},
        {"zelvo.general.sub_sys", "Sub 18", {0, 0, 0.3f}, 90},
        {"zelvo.rk.line", "RK Line", {3, 0, 7}, 100},
    };
    for (const auto &s : systems) {
        const int id = devices->addSpeakerSystem(SystemId(QString::fromLatin1(s.system)), QString::fromLatin1(s.name));
        ASSERT_GT(id, 0) << s.system;
        auto *system = qobject_cast<Qel::LoudspeakerSystemObject *>(devices->deviceObject(devices->rowById(id)));
        ASSERT_TRUE(system);
        Qel::writeText(*system, QStringLiteral("ls.pos_x"), s.pos.x());
        Qel::writeText(*system, QStringLiteral("ls.pos_y"), s.pos.y());
        Qel::writeText(*system, QStringLiteral("ls.pos_z"), s.pos.z());
        Qel::writeText(*system, QStringLiteral("ls.dir_phi"), s.dirPhiDeg);
    }
    switchOn(*original);
    Qel::Simulation *sim = original->part<Qel::Simulation>();
    // The system that sets its subsystem's level keeps no headroom; the others keep some.
    double least = 1e300;
    for (const Qel::LoudspeakerSystemObject *s : devices->speakerSystems()) {
        const auto headroom = sim->headroomForLss(s);
        ASSERT_TRUE(headroom) << s->name().toStdString();
        // The small negative bound allows for rounding in a headroom that should be exactly zero.
        EXPECT_GE(headroom->headroom_dB, -1e-9);
        least = std::min(least, headroom->headroom_dB);
    }
    EXPECT_NEAR(least, 0.0, 1e-9);
    const Prediction before = predict(*original);
    // The sizes are asserted first because the loops below index by them: three points, eight
    // frequencies, five field levels.
    ASSERT_EQ(before.responses.size(), 3);
    ASSERT_EQ(before.responses[0].size(), 8);
    ASSERT_EQ(before.field.size(), 5);
    for (double level : before.field)
        EXPECT_TRUE(std::isfinite(level) && level > 40.0) << level;
    for (double delay : before.delays)
        EXPECT_GT(delay, 0.0);

    const QString file = dir.filePath(QStringLiteral("round.cvp"));
    ASSERT_TRUE(Qel::writeProject(*original, file));
    // Destroyed before the file is read, so the second manager cannot lean on live objects of the
    // first. The pointers devices and sim are not used past this line.
    original.reset();

    Qel::ScenarioDbManager::Ptr reopened = makeManager();
    ASSERT_TRUE(Qel::readProject(*reopened, file));
    switchOn(*reopened);
    const Prediction after = predict(*reopened);
    ASSERT_EQ(after.responses.size(), before.responses.size());
    for (int i = 0; i < before.responses.size(); ++i) {
        ASSERT_EQ(after.responses[i].size(), before.responses[i].size());
        for (int k = 0; k < before.responses[i].size(); ++k) {
            // The abscissas are the requested frequencies and must match exactly; the levels are
            // computed and get a tolerance.
            EXPECT_EQ(after.responses[i][k].x(), before.responses[i][k].x());
            EXPECT_NEAR(after.responses[i][k].y(), before.responses[i][k].y(), 1e-9) << i << " " << k;
        }
    }
    ASSERT_EQ(after.field.size(), before.field.size());
    for (int i = 0; i < before.field.size(); ++i)
        EXPECT_NEAR(after.field[i], before.field[i], 1e-9) << i;
    ASSERT_EQ(after.delays.size(), before.delays.size());
    // Delays may differ by one sample at 48 kHz, about 21 microseconds.
    for (int i = 0; i < before.delays.size(); ++i)
        EXPECT_NEAR(after.delays[i], before.delays[i], 1.0 / 48000.0) << i;

    // Moving "Point 8" rebuilds once, and its delays follow.
    Qel::DevicesModel *reopenedDevices = reopened->part<Qel::DevicesModel>();
    Qel::LoudspeakerSystemObject *point8 = nullptr;
    for (Qel::LoudspeakerSystemObject *s : reopenedDevices->speakerSystems())
        if (s->name() == QLatin1String("Point 8"))
            point8 = s;
    ASSERT_TRUE(point8);
    Qel::Simulation *reopenedSim = reopened->part<Qel::Simulation>();
    // The spy is connected before the write, or a prompt signal could be missed.
    QSignalSpy changed(reopenedSim, &Qel::AudioSystemStatus::audioSystemChanged);
    Qel::writeText(*point8, QStringLiteral("ls.pos_y"), -5.0);
    ASSERT_TRUE(waitFor([&] { return changed.count() >= 1 && reopenedSim->isReady(); }, 20000));
    // The extra wait is longer than the 20 ms save delay, giving a second, unwanted rebuild time
    // to show before the count is checked.
    QTest::qWait(30);
    EXPECT_EQ(changed.count(), 1);
    const Prediction moved = predict(*reopened);
    ASSERT_EQ(moved.delays.size(), before.delays.size());
    // From (-2, 0, 3) to the first point (0, 6, 1.2) is about 6.58 m; with y at -5 it is about
    // 11.32 m. The extra 4.75 m takes nearly 14 ms at 343 m/s, well over the 10 ms demanded here.
    EXPECT_GT(moved.delays[0], before.delays[0] + 4.0 / 400.0); // about 5 m farther from the first point
}

} // namespace
