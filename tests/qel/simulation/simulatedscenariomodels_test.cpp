/*
 * Sets up a loudspeaker scenario on the built-in speaker definitions, adds the simulation models
 * to its manager, and checks one pass through them. Database rows become device objects on reload,
 * activating the simulation builds the audio system, and field requests then answer from that
 * system. A later edit of the device's position must lead to a new build and new levels without
 * any explicit trigger.
 */
#include "qel/simulation/simulatedscenariomodels.h"

#include "qel/scenario/loudspeakersystemobject.h"
#include "qel/simulation/simulation.h"
#include "qel/speakers/speakerlibrary.h"
#include "qel/store/scenariosignalfilter.h"
#include "support/loudspeakerscenariofixture.h"
#include "support/persistentobjectaccess.h"
#include "support/waitfor.h"

#include <QSignalSpy>

#include <cmath>

namespace {

// A scenario built as the program builds it, on the built-in definitions, with their measured radiators.
class SimulatedScenarioModelsTest : public LoudspeakerScenarioTest
{
protected:
    void SetUp() override
    {
        // The library is parsed before setUpWith runs, since the callback hands it to the manager
        // ahead of the models built there.
        library = std::make_unique<Qel::SpeakerLibrary>(projectTestRepository());
        library->parseDsdFile(QStringLiteral(":/vendor/speaker_library/General.cvsd"));
        setUpWith(nullptr, [this](Qel::ScenarioDbManager &m) {
            m.addPart(library.get());
            Qel::buildSimulatedScenarioModels(m);
        });
    }
};

TEST_F(SimulatedScenarioModelsTest, TheSimulationFollowsTheScenario)
{
    auto *sim = manager->part<Qel::Simulation>();
    ASSERT_TRUE(sim);
    ASSERT_TRUE(manager->part<Qel::ScenarioSignalFilter>());
    EXPECT_EQ(devices->audioSystemStatus(), sim);

    const int id = addSystem(QStringLiteral("Point 8"), QStringLiteral("zelvo.general.point_sys"),
                             {QStringLiteral("zelvo.general.point")}, {0, 0, 2});
    // This goes straight to the database, so the models see it only after the reload below.
    exec(QStringLiteral("UPDATE device_loudspeaker_system SET auto_eq_id = (SELECT min(id) FROM auto_eq)"));
    addRoute(Qel::DevicesModel::VirtualMatrixId, QStringLiteral("vm.direct"), id, QStringLiteral("component.0"));
    reload();
    auto *point8 = device<Qel::LoudspeakerSystemObject>(id);
    ASSERT_TRUE(point8);

    QSignalSpy changed(sim, &Qel::AudioSystemStatus::audioSystemChanged);
    sim->setActive(true);
    ASSERT_TRUE(waitFor([&] { return sim->isReady(); }, 20000));
    // Leaves time for a surplus announcement to arrive; checked at once, the count could be 1 too
    // early.
    QTest::qWait(20);
    EXPECT_EQ(changed.count(), 1);
    ASSERT_TRUE(sim->headroomForLss(point8));
    EXPECT_NEAR(sim->headroomForLss(point8)->headroom_dB, 0.0, 1e-9); // the only system sets the level
    ASSERT_TRUE(sim->analogInputVoltage(0));

    // The system stands at y = 0, so the points are 5 and 10 away along y. Once it has moved to y
    // = 8 they are 3 and 2 away, and the order of the levels turns round.
    const QVector<QVector3D> points{{0, 5, 1.2f}, {0, 10, 1.2f}};
    sim->setFreqBand(Zan::LogFrequencySet(9, -8, 24));
    const auto levels = [&] {
        QFuture<double> f = sim->computeFieldForSelectedBand(points);
        EXPECT_TRUE(waitFor([&] { return f.isFinished(); }));
        return f.results();
    };
    const QList<double> before = levels();
    ASSERT_EQ(before.size(), 2);
    EXPECT_GT(before[0], before[1]); // nearer is louder
    EXPECT_TRUE(std::isfinite(before[0]));

    // Moving the system rebuilds once; the field follows it.
    Qel::writeText(*point8, QStringLiteral("ls.pos_y"), 8.0);
    ASSERT_TRUE(waitFor([&] { return changed.count() == 2 && sim->isReady(); }, 20000));
    QTest::qWait(20);
    EXPECT_EQ(changed.count(), 2);
    const QList<double> after = levels();
    ASSERT_EQ(after.size(), 2);
    EXPECT_GT(after[1], after[0]);
}

} // namespace
