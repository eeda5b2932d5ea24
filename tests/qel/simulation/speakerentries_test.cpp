/*
 * Asks the simulation about one loudspeaker system at a time: its level in the selected band, the
 * arrival time at a point, its nominal delay and its complex field. SetUp() makes a project with
 * one system, and rebuild() takes the simulation to its ready state. The tests cover a simulation
 * that is off or about to rebuild, a ready one, a speaker whose data was cancelled and one behind
 * a routing loop.
 */
#include "scenariobuildfixture.h"

#include "zan/common/vector3d.h"
#include "zan/response/samplingmetadata.h"
#include "zan/response/speedofsound.h"

#include <cmath>

namespace {

const QString Single = QStringLiteral("acme.rig.single");

// The entries that look at one loudspeaker system of the simulation's current system.
class SpeakerEntriesTest : public ScenarioBuildTest
{
protected:
    void SetUp() override
    {
        ScenarioBuildTest::SetUp();
        maxPowerW = {{QStringLiteral("acme.rig.cabB"), 100.0}};
        a = addSystem(Single, QString(), QStringLiteral("A"));
        manager->reloadModels();
        devices->setAudioSystemStatus(sim);
        sim->setSystemBuilder([this] { return sim->buildSimSystemFromModel(); });
    }

    // The rebuild is debounced, so after the trigger the clock is moved on by hand; waitFor() then
    // covers the work that is still running.
    void rebuild()
    {
        sim->setActive(true);
        sim->triggerRebuildAudioSystem();
        timer->advance(5);
        ASSERT_TRUE(waitFor([&] { return sim->isReady(); }));
    }

    template <typename T>
    static bool cancelledAtOnce(const QFuture<T> &f)
    {
        return f.isFinished() && f.isCanceled() && f.resultCount() == 0;
    }

    int a = 0;
};

TEST_F(SpeakerEntriesTest, WithoutAnAdoptedSystemThereIsNoAnswer)
{
    Qel::LoudspeakerSystemObject *s = system(a);
    // Switched off: no speakers at all.
    EXPECT_TRUE(cancelledAtOnce(sim->computeSpeakerFieldForSelectedBand({1, 0, 0}, s)));
    EXPECT_TRUE(cancelledAtOnce(sim->computeDelayForSpeaker({1, 0, 0}, s)));
    EXPECT_FALSE(sim->nominalDelayForSpeaker(s));
    EXPECT_TRUE(sim->computeComplexSpeakerField({1, 0, 0}, s, Zan::StandardGrid).empty());

    rebuild();
    sim->triggerRebuildAudioSystem(); // a rebuild pending: answers at once, without waiting
    EXPECT_TRUE(cancelledAtOnce(sim->computeDelayForSpeaker({1, 0, 0}, s)));
    EXPECT_FALSE(sim->nominalDelayForSpeaker(s));
    EXPECT_TRUE(sim->computeComplexSpeakerField({1, 0, 0}, s, Zan::StandardGrid).empty());
}

TEST_F(SpeakerEntriesTest, AnswersOfTheCurrentSystem)
{
    rebuild();
    Qel::LoudspeakerSystemObject *s = system(a);
    const std::optional<double> nominal = sim->nominalDelayForSpeaker(s);
    ASSERT_TRUE(nominal);
    EXPECT_EQ(sim->nominalDelayForSpeaker(s), nominal);

    const Zan::SamplingMetaData grid(48000.0, 1025, 0.0);
    EXPECT_EQ(sim->computeComplexSpeakerField({1, 2, 0}, s, grid).size(), 1025u);
    // This system is added after the rebuild, so the simulation's current system doesn't hold it
    // and its field is empty.
    EXPECT_TRUE(sim->computeComplexSpeakerField({1, 2, 0}, system(addSystem(Single)), grid).empty());

    // 34.3 m away at 20 degrees the sound takes about 0.0999 s (the cabinet's piston sits a little off
    // the system's position); 10 m farther, 10 / c more, to a sample.
    const auto arrival = [&](float metres) {
        const QFuture<double> delay = sim->computeDelayForSpeaker(Zan::toVector3D(s->pos()) + QVector3D(metres, 0, 0), s);
        EXPECT_TRUE(waitFor([&] { return delay.isFinished(); }));
        // A delay that ended without a result becomes -1.0, which fails the comparisons below;
        // result() is not asked for a value that isn't there.
        return delay.resultCount() ? delay.result() : -1.0;
    };
    const double near = arrival(34.3f);
    // Half a millisecond is about 17 cm of path, room for the piston's offset.
    EXPECT_NEAR(near, *nominal + 34.3 / Zan::speedOfSound(20.0), 0.5e-3);
    // The difference drops the nominal delay, so one sample, about 21 µs or 7 mm of path, is room
    // enough.
    EXPECT_NEAR(arrival(44.3f) - near, 10.0 / Zan::speedOfSound(20.0), 1.0 / 48000.0);

    sim->setFreqBand(Zan::LogFrequencySet(9, -8, 24)); // the third-octave band below 1 kHz
    const QFuture<double> level = sim->computeSpeakerFieldForSelectedBand({3, 0, 0}, s);
    ASSERT_TRUE(waitFor([&] { return level.isFinished(); }));
    ASSERT_EQ(level.resultCount(), 1);
    EXPECT_GT(level.result(), 0.0);
}

TEST_F(SpeakerEntriesTest, ASilentSpeakerHasNoArrival)
{
    holdBack = true;
    // Whatever components() queues is queued before the count is taken, so the one entry that
    // follows belongs to the rebuild.
    for (Qel::LoudspeakerSystemObject *s : devices->speakerSystems())
        s->components();
    const int first = pending.size();
    sim->setActive(true);
    timer->advance(5);
    ASSERT_EQ(pending.size(), first + 1);
    finishPending(first, 1, /*cancel=*/true);
    ASSERT_TRUE(waitFor([&] { return sim->isReady(); }));
    const QFuture<double> delay = sim->computeDelayForSpeaker({5, 0, 0}, system(a));
    ASSERT_TRUE(waitFor([&] { return delay.isFinished(); }));
    // A future that ends with an exception also counts as cancelled; the throw of result() is what
    // tells the two apart.
    EXPECT_TRUE(delay.isCanceled());
    EXPECT_THROW(delay.result(), Zan::Exception); // a SimulationError, as its base past the future
}

TEST_F(SpeakerEntriesTest, ASystemBehindARoutingLoopHasNoDelayAndNoField)
{
    const int amp = addAmp2({Zan::InputAnalog1}, {0, 0});
    manager->reloadModels();
    // The amplifier's own output feeds its input, which closes the loop; the loudspeaker hangs on
    // the other output.
    feed(amp, {{amp, QStringLiteral("amp.0")}}, {QStringLiteral("hwi.3")});
    feed(a, {{amp, QStringLiteral("amp.1")}}, {QStringLiteral("component.0")});
    rebuild();
    // Capturing starts after the rebuild, and the count is taken before the delay is asked for, so
    // the two warnings come from the two calls in between.
    LogCapture log;
    EXPECT_FALSE(sim->nominalDelayForSpeaker(system(a)));
    EXPECT_TRUE(sim->computeComplexSpeakerField({1, 0, 0}, system(a), Zan::StandardGrid).empty());
    EXPECT_EQ(log.messages({QtWarningMsg}).filter(QStringLiteral("loudspeaker system")).size(), 2) << log.text().toStdString();
    const QFuture<double> delay = sim->computeDelayForSpeaker({1, 0, 0}, system(a));
    ASSERT_TRUE(delay.isFinished());
    EXPECT_THROW(delay.result(), Zan::Exception); // a SimulationError, as its base past the future
}

} // namespace
