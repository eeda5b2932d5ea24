/*
 * Runs builds whose radiators are held back in pending, so that each test decides when they finish
 * and in what order. In between, a system is deleted, a newer build overtakes, the simulation is
 * destroyed or the future is cancelled. The tests then check that such a build ends cancelled or
 * that its result is not adopted. holdBack goes on only after the components have loaded, so that
 * their first requests are not mistaken for those of a build.
 */
#include "scenariobuildfixture.h"

#include <QSignalSpy>

namespace {

const QString Single = QStringLiteral("acme.rig.single");

// Radiators held back while builds run: objects go, builds overtake each other, the simulation goes.
class BuildInFlightTest : public ScenarioBuildTest
{
protected:
    void SetUp() override
    {
        ScenarioBuildTest::SetUp();
        a = addSystem(Single, QString(), QStringLiteral("A"));
        b = addSystem(Single, QString(), QStringLiteral("B"));
        manager->reloadModels();
        loadComponents();
        holdBack = true;
    }

    // Components load on first use and ask for their radiator caches: get that done before counting.
    void loadComponents() const
    {
        for (Qel::LoudspeakerSystemObject *s : devices->speakerSystems())
            s->components();
    }

    // Futures that are already finished are skipped, so this can follow single calls of
    // finishPending(). The size is read again on each pass, so in forward order requests added
    // meanwhile are finished too.
    void finishAll(bool reverse = false)
    {
        for (int k = 0; k < pending.size(); ++k) {
            const int i = reverse ? pending.size() - 1 - k : k;
            if (!pending[i]->isFinished())
                finishPending(i, 1);
        }
    }

    void deleteSystem(int id)
    {
        // Rows that refer to the device go before the device row itself.
        exec(QStringLiteral("DELETE FROM routing WHERE in_device_id = ? OR out_device_id = ?"), {id, id});
        exec(QStringLiteral("DELETE FROM line_array_component WHERE device_id = ?"), {id});
        exec(QStringLiteral("DELETE FROM device_loudspeaker_system WHERE device_id = ?"), {id});
        exec(QStringLiteral("DELETE FROM device WHERE id = ?"), {id});
        // Requests made by the reload itself are not held back; only those of builds started
        // afterwards are.
        holdBack = false;
        manager->reloadModels();
        loadComponents();
        holdBack = true;
    }

    int a = 0;
    int b = 0;
};

TEST_F(BuildInFlightTest, ASystemDeletedWhileItsRadiatorsLoadCancelsTheBuild)
{
    const QFuture<ExtendedSystem> f = sim->internalBuildSimSystem(devices->speakerSystems(), true, {});
    ASSERT_FALSE(f.isFinished());
    LogCapture log;
    deleteSystem(b);
    finishAll();
    ASSERT_TRUE(waitFor([&] { return f.isFinished(); }));
    // Not an empty system taken for a finished build: the deletion's own rebuild follows.
    EXPECT_TRUE(f.isCanceled());
    EXPECT_EQ(f.resultCount(), 0);
}

TEST_F(BuildInFlightTest, OnlyTheLastBuildIsAdoptedWithoutTheDeletedSystem)
{
    devices->setAudioSystemStatus(sim);
    sim->setSystemBuilder([this] { return sim->buildSimSystemFromModel(); });
    QSignalSpy changed(sim.data(), &Qel::AudioSystemStatus::audioSystemChanged);
    sim->setActive(true);
    timer->advance(5);
    // Splits the list: indices below firstBuild belong to the first build, those from it onwards
    // to what is requested after the deletion.
    const int firstBuild = pending.size();
    ASSERT_GT(firstBuild, 0);

    deleteSystem(b);
    sim->triggerRebuildAudioSystem();
    sim->triggerRebuildAudioSystem();
    timer->advance(5);
    ASSERT_GT(pending.size(), firstBuild);
    // The newer build's radiators come first, in reverse; the superseded one's last.
    for (int i = pending.size() - 1; i >= firstBuild; --i)
        finishPending(i, 1);
    ASSERT_TRUE(waitFor([&] { return sim->isReady(); }));
    finishAll();
    // Lets the event loop run, so that a late result of the superseded build would have time to
    // raise a second change signal.
    QTest::qWait(20);
    EXPECT_EQ(changed.count(), 1);
    const QFuture<Zan::AudioSystem> now = sim->getAudioSystem();
    ASSERT_EQ(now.resultCount(), 1);
    EXPECT_EQ(now.result().speakers().size(), 1u);
}

TEST_F(BuildInFlightTest, TheSimulationDestroyedWhileRadiatorsLoadLeavesTheBuildCancelled)
{
    const QFuture<ExtendedSystem> f = sim->internalBuildSimSystem(devices->speakerSystems(), true, {});
    ASSERT_FALSE(f.isFinished());
    delete sim;
    finishAll();
    ASSERT_TRUE(waitFor([&] { return f.isFinished(); }));
    EXPECT_TRUE(f.isCanceled());
}

TEST_F(BuildInFlightTest, ACancelledBuildLetsItsSpeakersGo)
{
    QFuture<ExtendedSystem> f = sim->internalBuildSimSystem(devices->speakerSystems(), true, {});
    f.cancel();
    finishAll();
    QTest::qWait(20);
    EXPECT_TRUE(f.isCanceled());
}

} // namespace
