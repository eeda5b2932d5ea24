/*
 * Drives a simulation through its states against a small scenario in a temporary database, with a
 * counting builder in place of the real one and a rebuild timer that the tests advance by hand. A
 * trigger arms the timer, the timer starts a build, and the built system is adopted while the
 * event loop runs, so the tests advance first and wait afterwards. Field and curve requests also
 * end through the event loop, which lets a test change the band, cancel or delete the simulation
 * between the request and its end. Expected levels come from asking the audio system directly.
 */
#include "qel/scenario/loudspeakercomponentobject.h"
#include "qel/simulation/fieldtasks.h"
#include "qel/simulation/simulation.h"
#include "qel/simulation/speakerassembly.h"
#include "qel/simulation/widenedpoint.h"
#include "qel/speakers/speakercomponentdescription.h"
#include "qel/speakers/speakerlibrary.h"
#include "qel/store/scenario.h"
#include "qel/store/scenariodbmanager.h"
#include "qel/store/scenariosignalfilter.h"

#include "mappedwithoutevents.h"
#include "pistonsystem.h"
#include "virtualrebuildtimer.h"
#include "support/logcapture.h"
#include "support/projecttestsupport.h"
#include "support/samebits.h"
#include "support/waitfor.h"

#include "zan/acoustics/radiatorenvironment.h"
#include "zan/futures/futurehelpers.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using ExtendedSystem = Qel::AudioSystemRoutingBuilder::ExtendedSystem;
using PistonSystem::twoByTwo;

// Only a key for the headroom lookup: no object lives at this address, so it may be compared but
// never dereferenced.
const Qel::LoudspeakerSystemObject *const SystemA = reinterpret_cast<const Qel::LoudspeakerSystemObject *>(0x10);

template <typename T>
bool settled(const QFuture<T> &f)
{
    // A cancelled future counts as finished too, so callers check isCanceled or resultCount
    // separately.
    return waitFor([&] { return f.isFinished(); });
}

// Two lines of two built-in "RK 10" boxes (each a composite of two pistons), placed in their speakers as
// the scenario places a line's boxes, each box on its own DSP output.
Zan::AudioSystem builtInLines()
{
    Qel::SpeakerLibrary library(projectTestRepository());
    library.parseDsdFile(QStringLiteral(":/vendor/speaker_library/rk-range.cvsd"));
    const QFuture<Zan::CompositeRadiator> box = Qel::LoudspeakerComponentObject::buildRadiator(
        library.componentForId(Qel::SpeakerLibrary::ComponentId(QStringLiteral("zelvo.rk.top"))), 0);
    EXPECT_TRUE(settled(box));
    Zan::AudioSystem system;
    // EXPECT_TRUE does not leave the function, and result() needs a result to exist. The empty
    // system returned here fails the caller's check for two speakers.
    if (box.resultCount() != 1)
        return system;
    using PistonSystem::gainDelay;
    // The one input feeds both outputs, and the second output has a lower gain and a delay, so the
    // two boxes of a line play different signals.
    const Zan::AudioSystem::DSP dsp({gainDelay(0.9, 0.0)}, {gainDelay(1.0, 0.0), gainDelay(0.7, 0.0003)}, {{0}, {0}});
    system.addDsp(dsp);
    for (int line = 0; line < 2; ++line) {
        std::vector<Qel::ComponentRadiator> boxes;
        for (int b = 0; b < 2; ++b)
            boxes.push_back({box.result(), Zan::AffineTransformation(0.05 * b, 0.0, 0.0, {0.0, 0.0, -0.45 * b}, false), -1.0 * b, {}});
        const Zan::AudioSystem::Speaker speaker =
            Qel::assembleSpeaker(std::move(boxes), false, {{0.0, 6.0 * line - 3.0, 8.0}, 0.1 * line, 0.0});
        system.addSpeaker(speaker);
        // Box b of either line plays output b of the same DSP: four speaker inputs share two
        // outputs.
        for (std::size_t b = 0; b < 2; ++b)
            system.connections[speaker.input(b)] = dsp.output(b);
    }
    system.environment()->setAirAbsorption(true);
    return system;
}

// Owns a manager with its database, a signal filter and an inactive simulation. The builder counts
// its calls in builds and answers with a ready two-speaker system, unless a test has put a
// deferred future into nextBuild to decide itself when the build ends.
class SimulationTest : public ::testing::Test
{
protected:
    // The order of the steps matters: the database must be open and hold the scenario row before
    // reload() reads it. The filter is there before the simulation, which reacts to its
    // audioRelevantChange.
    SimulationTest()
        : owner(Qel::ScenarioDbManager::own(
              new Qel::ScenarioDbManager(QStringLiteral("simulation_test_%1").arg(++connections()))))
    {
        manager = owner.get();
        QSqlDatabase db = manager->database();
        db.setDatabaseName(dir.filePath(QStringLiteral("scenario.db")));
        EXPECT_TRUE(db.open());
        // One statement per exec, as database drivers such as SQLite's refuse several in one call.
        for (const char *statement :
             {"CREATE TABLE scenario(id INTEGER PRIMARY KEY, file_version INTEGER, name TEXT, description TEXT,"
              " temperature REAL, coherent_threshold INTEGER, excitation_spectrum INTEGER, system_input_voltage REAL,"
              " listener_colour_index INTEGER, humidity REAL, air_absorption INTEGER);",
              "INSERT INTO scenario VALUES(1, 17, 'S', '', 20.0, 50, 0, 2.45, 0, 60.0, 0);"})
            EXPECT_TRUE(QSqlQuery(db).exec(QString::fromLatin1(statement))) << statement;
        manager->makeScenario()->reload();
        filter = new Qel::ScenarioSignalFilter(manager);
        manager->addPart(filter);
        sim = new Qel::Simulation(manager, manager);
        // The quiet time passes only through advance(), so a test can stop one step short of a
        // build without depending on the machine's speed.
        timer = new VirtualRebuildTimer();
        sim->setRebuildTimer(timer);
        sim->setSystemBuilder([this] {
            ++builds;
            // A deferred build serves once: the exchange empties nextBuild, so the following build
            // gets the ready system again. A test must keep its own copy of the pointer to
            // complete the future.
            if (nextBuild)
                return std::exchange(nextBuild, {})->future();
            ExtendedSystem built;
            built.system = twoByTwo();
            built.analogInputLevels = {0.0, 20.0, std::nullopt};
            built.digitalInputLevels = {-6.0};
            built.headrooms.insert(SystemA, {3.5, 1});
            return AsyncFuture::makeReadyFuture(built);
        });
    }

    // Active and built: the state every computation test starts from.
    void makeReady()
    {
        sim->setActive(true);
        // The quiet time is 5, so this single step is just enough to start the build.
        timer->advance(5);
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(waitFor([&] { return sim->isReady(); }));
    }

    // Counts over the whole process, so that each fixture's manager gets a name of its own:
    // simulation_test_1, simulation_test_2 and so on.
    static int &connections()
    {
        static int n = 0;
        return n;
    }

    // Declared before owner and therefore destroyed after it: the manager lets go of the database
    // before the directory with its file is removed.
    QTemporaryDir dir;
    Qel::ScenarioDbManager::Ptr owner;
    Qel::ScenarioDbManager *manager = nullptr;
    Qel::ScenarioSignalFilter *filter = nullptr;
    // Some tests delete the simulation themselves; the QPointer then turns null instead of
    // dangling.
    QPointer<Qel::Simulation> sim;
    VirtualRebuildTimer *timer = nullptr;
    int builds = 0;
    QSharedPointer<AsyncFuture::Private::DeferredFuture<ExtendedSystem>> nextBuild;
};

TEST_F(SimulationTest, TriggersWithinTheQuietTimeLeadToOneBuild)
{
    QSignalSpy changed(sim.data(), &Qel::AudioSystemStatus::audioSystemChanged);
    sim->setActive(true);
    timer->advance(1);
    // Starts the quiet time anew at 1. At 5 in all nothing has been built yet, and at 6 the one
    // build starts.
    sim->triggerRebuildAudioSystem();
    timer->advance(4);
    EXPECT_EQ(builds, 0);
    // While an active simulation waits for its build, the system is a cancelled future, not an
    // empty system that could be taken for a result.
    EXPECT_TRUE(sim->getAudioSystem().isCanceled());
    timer->advance(1);
    EXPECT_EQ(builds, 1);
    ASSERT_TRUE(waitFor([&] { return changed.count() == 1; }));
    // Gives a second announcement the chance to show up before the count is checked again.
    QTest::qWait(20);
    EXPECT_EQ(changed.count(), 1);
    const QFuture<Zan::AudioSystem> system = sim->getAudioSystem();
    ASSERT_EQ(system.resultCount(), 1);
    EXPECT_EQ(system.result().speakers().size(), 2u);
}

// The scenario of the fixture stores spectrum 0: the simulation takes it over when it is made, so
// only another spectrum counts as a change, and being inactive it builds nothing.
TEST_F(SimulationTest, ASpectrumPresentAtConstructionIsTakenOver)
{
    ASSERT_NE(manager->scenario()->excitationSpectrum(), nullptr);
    QPointer<Qel::Simulation> fresh = new Qel::Simulation(manager, manager);
    int freshBuilds = 0;
    fresh->setSystemBuilder([&freshBuilds] {
        ++freshBuilds;
        return AsyncFuture::makeReadyFuture(ExtendedSystem());
    });
    QSignalSpy inputSignal(fresh.data(), &Qel::Simulation::inputSignalChanged);
    fresh->updateInputSignal();
    EXPECT_EQ(inputSignal.count(), 0);
    EXPECT_FALSE(fresh->isReady());

    // The row is changed behind the scenario object, so the reload must come before
    // updateInputSignal, which would otherwise still find spectrum 0.
    ASSERT_TRUE(QSqlQuery(manager->database()).exec(QStringLiteral("UPDATE scenario SET excitation_spectrum = 4")));
    manager->scenario()->reload();
    fresh->updateInputSignal();
    EXPECT_EQ(inputSignal.count(), 1);
    QTest::qWait(20);
    EXPECT_EQ(freshBuilds, 0);
    // The builder refers to the local freshBuilds, so this simulation must not outlive the test
    // body.
    delete fresh;
}

// The steps build on each other: the counts run on from step to step, builds from 0 through 1 to 2
// and the input signal's news from 0 through 1 to 2.
TEST_F(SimulationTest, StateTable)
{
    QSignalSpy inputSignal(sim.data(), &Qel::Simulation::inputSignalChanged);
    // inactive: a trigger empties and builds nothing
    sim->triggerRebuildAudioSystem();
    // Twice the quiet time, so a build that had been scheduled would have started.
    timer->advance(10);
    EXPECT_EQ(builds, 0);
    EXPECT_FALSE(sim->isReady());
    // Inactive, the simulation answers with one result, an empty system; this differs from the
    // cancelled future given while a build is awaited.
    EXPECT_EQ(sim->getAudioSystem().resultCount(), 1);

    // setActive twice: the second does nothing
    sim->setActive(true);
    sim->setActive(true);
    EXPECT_EQ(inputSignal.count(), 1);
    EXPECT_FALSE(sim->isReady()); // the watcher waits for the timer
    timer->advance(5);
    ASSERT_TRUE(waitFor([&] { return sim->isReady(); }));
    EXPECT_EQ(builds, 1);

    // held during a transition, built after it
    {
        // The lock's scope is the transition: its destructor ends it, and that is what starts the
        // timer checked right after the block.
        Qel::ScenarioDbManager::TransitionLock lock(manager);
        sim->triggerRebuildAudioSystem();
        EXPECT_FALSE(timer->isActive());
        EXPECT_FALSE(sim->isReady());
        // As when inactive, the held simulation shows an empty system and not the one built before
        // the transition.
        EXPECT_EQ(sim->getAudioSystem().result().speakers().size(), 0u);
    }
    EXPECT_TRUE(timer->isActive());
    timer->advance(5);
    ASSERT_TRUE(waitFor([&] { return sim->isReady(); }));
    EXPECT_EQ(builds, 2);

    // transitionFinished without a pending rebuild does nothing
    { Qel::ScenarioDbManager::TransitionLock lock(manager); }
    EXPECT_FALSE(timer->isActive());

    // off: empties and says so
    sim->setActive(false);
    // Switching on was the first announcement and switching off is the second.
    EXPECT_EQ(inputSignal.count(), 2);
    EXPECT_EQ(sim->getAudioSystem().result().speakers().size(), 0u);
    EXPECT_FALSE(sim->isReady());
}

TEST_F(SimulationTest, AudioChangesRebuildUnlessOnlyTheSameInputSignalChanged)
{
    makeReady();
    QSignalSpy inputSignal(sim.data(), &Qel::Simulation::inputSignalChanged);
    // Reported as a change of the input signal alone, while the scenario still has the spectrum
    // that the simulation took over, so there is nothing to rebuild or announce.
    emit filter->audioRelevantChange(Qel::AudioChangeInfo{true, false, nullptr});
    EXPECT_FALSE(timer->isActive());
    EXPECT_EQ(inputSignal.count(), 0);
    // No loudspeaker is named here, so the rebuild goes through the timer.
    emit filter->audioRelevantChange(Qel::AudioChangeInfo{false, true, nullptr});
    EXPECT_TRUE(timer->isActive());
}

TEST_F(SimulationTest, FreqBandIsStoredAndAnnouncedEveryTime)
{
    QSignalSpy band(sim.data(), &Qel::Simulation::frequencyBandChanged);
    LogCapture log;
    sim->setFreqBand(Zan::LogFrequencySet(9, -16, 24));
    sim->setFreqBand(Zan::LogFrequencySet(9, -16, 24));
    // The second band equals the first and is announced all the same: there is no comparison with
    // the stored band.
    EXPECT_EQ(band.count(), 2);
    EXPECT_EQ(sim->freqBand().omegas.size(), 9u);
    // Nine points starting at -16 end at -8, both ends counted. The 8 steps of 1/24 octave between
    // them span a third of an octave.
    EXPECT_TRUE(log.has(QtDebugMsg, {"Setting", "LFS(-16..-8 / 24 -> "})) << log.text().toStdString();
    EXPECT_EQ(builds, 0);
}

TEST_F(SimulationTest, QueriesOfTheLastBuild)
{
    // Before the first build there are no levels to answer from, so even a valid index gives no
    // value.
    EXPECT_FALSE(sim->analogInputVoltage(0));
    makeReady();
    EXPECT_DOUBLE_EQ(*sim->analogInputVoltage(0), 1.0);
    // The stored levels are in dB relative to 1 V: level 0 gives 1 V, and level 20 gives
    // 10^(20/20) = 10 V.
    EXPECT_NEAR(*sim->analogInputVoltage(1), 10.0, 1e-12);
    EXPECT_FALSE(sim->analogInputVoltage(2)); // no level set
    EXPECT_FALSE(sim->analogInputVoltage(3)); // as many as subsystems
    EXPECT_FALSE(sim->analogInputVoltage(-1));
    EXPECT_DOUBLE_EQ(*sim->digitalInput_dBFS(0), -6.0);
    EXPECT_FALSE(sim->digitalInput_dBFS(1));
    EXPECT_DOUBLE_EQ(sim->headroomForLss(SystemA)->headroom_dB, 3.5);
    // A system without an entry in the build's headrooms gives an empty answer, not a headroom of
    // 0 dB.
    EXPECT_FALSE(sim->headroomForLss(nullptr));
    EXPECT_FALSE(sim->isConflictCausedByLss(SystemA));
    EXPECT_EQ(manager->part<Qel::AudioSystemStatus>(), sim.data());
}

TEST_F(SimulationTest, GetAudioSystemIsCancelledWhileBuilding)
{
    nextBuild = AsyncFuture::makeDeferredFuture<ExtendedSystem>();
    // The builder empties nextBuild when it takes it, so this copy is what completes the build
    // later.
    auto pending = nextBuild;
    sim->setActive(true);
    timer->advance(5);
    EXPECT_EQ(builds, 1);
    QTest::qWait(5);
    EXPECT_TRUE(sim->getAudioSystem().isCanceled());
    EXPECT_EQ(sim->getAudioSystem().resultCount(), 0);
    // Asked for while no system exists. The request is not kept for the coming build: it ends
    // cancelled, even though the build succeeds before it is checked.
    const QFuture<QVector<QPointF>> response = sim->computeFrequencyResponse({1, 2, 3}, {100.0});
    ExtendedSystem built;
    built.system = twoByTwo();
    pending->complete(built);
    ASSERT_TRUE(waitFor([&] { return sim->isReady(); }));
    ASSERT_TRUE(settled(response));
    EXPECT_TRUE(response.isCanceled());
    EXPECT_EQ(sim->getAudioSystem().result().speakers().size(), 2u);
}

// A loudspeaker's values edited closer than a build lasts (a drag): the build under way is adopted and
// announced, and one more build follows for everything asked for meanwhile. Cancelled on each edit, no
// build would end. Any other trigger still cancels the build (BuildInFlightTest).
TEST_F(SimulationTest, ATriggerDuringABuildLetsItEndAndBuildsOnceMoreAfterIt)
{
    QSignalSpy changed(sim.data(), &Qel::AudioSystemStatus::audioSystemChanged);
    nextBuild = AsyncFuture::makeDeferredFuture<ExtendedSystem>();
    auto first = nextBuild;
    sim->setActive(true);
    timer->advance(5);
    ASSERT_EQ(builds, 1);
    for (int k = 0; k < 3; ++k) {
        sim->triggerRebuildAfterBuildUnderWay();
        // The whole quiet time passes after each trigger, so only the build under way can be what
        // holds the next one back.
        timer->advance(5);
    }
    EXPECT_EQ(builds, 1);
    EXPECT_FALSE(first->future().isCanceled());
    EXPECT_FALSE(sim->isReady());

    ExtendedSystem built;
    built.system = twoByTwo();
    // Differs from the -6 of the fixture's builder, so the level tells which of the two builds a
    // listener sees.
    built.digitalInputLevels = {-12.0};
    // What a request on each news sees: the system of the build that ended, then the next one's. The next
    // build may follow within one turn of the event loop, so the news are counted, not caught one by one.
    std::vector<std::optional<double>> announcedLevels;
    QObject::connect(sim.data(), &Qel::AudioSystemStatus::audioSystemChanged, sim.data(),
            [&] { announcedLevels.push_back(sim->digitalInput_dBFS(0)); });
    first->complete(built);
    ASSERT_TRUE(waitFor([&] {
        timer->advance(5); // whether the next build waits for the quiet time or not
        return sim->isReady() && changed.count() >= 2;
    }));
    EXPECT_EQ(builds, 2) << "the triggers during the build make one build after it";
    // First the deferred build with -12, then the one build that stands for all three triggers,
    // with the fixture's -6.
    const std::vector<std::optional<double>> expected = {-12.0, -6.0};
    EXPECT_EQ(announcedLevels, expected);
    EXPECT_EQ(sim->digitalInput_dBFS(0), std::optional<double>(-6.0));

    // Switched off during a build: cancelled, nothing follows.
    nextBuild = AsyncFuture::makeDeferredFuture<ExtendedSystem>();
    auto last = nextBuild;
    sim->triggerRebuildAudioSystem();
    timer->advance(5);
    ASSERT_EQ(builds, 3);
    sim->setActive(false);
    EXPECT_TRUE(last->future().isCanceled());
    // Passes the quiet time and some turns of the event loop, so a build left over from before the
    // switch-off would be counted.
    timer->advance(5);
    QTest::qWait(5);
    EXPECT_EQ(builds, 3);
    // Neither the cancelled build nor the switching off is announced as a changed system.
    EXPECT_EQ(changed.count(), 2);
}

// A loudspeaker's edits of one handler (a step of a drag) start their build on the next turn of the
// event loop, without the quiet time; any other change in the same turn still waits for it.
TEST_F(SimulationTest, ALoudspeakersEditsBuildOnTheNextTurnWithoutTheQuietTime)
{
    // Serves only as the identity of the edited loudspeaker; like SystemA it must not be
    // dereferenced.
    const auto *speaker = reinterpret_cast<const Qel::AbstractPersistentObject *>(0x20);
    const struct
    {
        const char *name;
        bool otherChangeAfter;
        // Counts the build of makeReady too: 2 means that the edits were built without the timer,
        // 1 that their build still waits for it.
        int buildsWithoutTheTimer;
    } cases[] = {{"speaker edits alone", false, 2}, {"then another change", true, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        builds = 0;
        makeReady();
        ASSERT_EQ(builds, 1);
        QSignalSpy changed(sim.data(), &Qel::AudioSystemStatus::audioSystemChanged);
        emit filter->audioRelevantChange(Qel::AudioChangeInfo{false, false, speaker});
        emit filter->audioRelevantChange(Qel::AudioChangeInfo{false, false, speaker});
        // This change names no loudspeaker, and it takes back the early start that the two edits
        // before it had earned.
        if (c.otherChangeAfter)
            emit filter->audioRelevantChange(Qel::AudioChangeInfo{});
        EXPECT_EQ(builds, 1); // not within the handler
        QTest::qWait(20);
        EXPECT_EQ(builds, c.buildsWithoutTheTimer);
        // Starts the waiting build of the second case. In the first case the build is already
        // done, and no third one may follow.
        timer->advance(5);
        ASSERT_TRUE(waitFor([&] { return sim->isReady(); }));
        EXPECT_EQ(builds, 2);
        EXPECT_EQ(changed.count(), 1);
        // makeReady begins by activating, which does nothing on an active simulation, so the next
        // case needs it switched off.
        sim->setActive(false);
    }
}

TEST_F(SimulationTest, InactiveComputationsAnswerZerosOrEmptyCurves)
{
    // A thousand points at the origin. The answer has one zero per point, so a caller can match
    // levels to points without a special case for an inactive simulation.
    const QFuture<double> field = sim->computeFieldForSelectedBand(QVector<QVector3D>(1000));
    const QFuture<QVector<QPointF>> curves[] = {
        sim->computeFrequencyResponseForBands({}, Zan::Din::Octave), sim->computeFrequencyResponse({}, {100.0}),
        sim->computeAveragedFrequencyResponseForBands({{{}, 1.0}}, Zan::Din::Third),
        sim->computeAveragedFrequencyResponse({{{}, 1.0}}, {100.0})};
    ASSERT_TRUE(settled(field));
    EXPECT_EQ(field.results(), QList<double>::fromVector(QVector<double>(1000, 0.0)));
    for (const auto &curve : curves) {
        ASSERT_TRUE(settled(curve));
        EXPECT_FALSE(curve.isCanceled());
        // One result that is an empty curve, as opposed to a future without results, which would
        // look like a cancelled request.
        ASSERT_EQ(curve.resultCount(), 1);
        EXPECT_TRUE(curve.result().isEmpty());
    }
}

TEST_F(SimulationTest, FieldResultsInPointOrderWithTheBandOfTheContinuation)
{
    makeReady();
    QVector<QVector3D> points;
    for (int i = 0; i < 500; ++i)
        points.append(QVector3D(1.0f + 0.05f * i, 0.3f * (i % 7), 1.0f));
    const QFuture<double> field = sim->computeFieldForSelectedBand(points);
    const Zan::LogFrequencySet band(9, -24, 24);
    // No event is processed between the request and this line, so the continuation cannot have run
    // yet.
    sim->setFreqBand(band); // before the continuation ran: it takes this band
    ASSERT_TRUE(settled(field));
    ASSERT_EQ(field.resultCount(), points.size());
    const Zan::AudioSystem system = sim->getAudioSystem().result();
    // A sample of eleven points, 0, 49 and so on up to 490, enough to show levels out of order
    // across the map.
    for (int i = 0; i < points.size(); i += 49)
        EXPECT_DOUBLE_EQ(field.resultAt(i), system.dBAtFreqBand(band.omegas, Qel::widened(points[i]))) << i;
}

TEST_F(SimulationTest, AFieldMapEndedBeforeItsContinuationTakesTheBandOfTheContinuation)
{
    makeReady();
    sim->setFreqBand(Zan::LogFrequencySet(9, -16, 24));
    const QVector<QVector3D> points = {{5.0f, 0.0f, 1.0f}, {7.0f, 2.0f, 1.0f}, {12.0f, -3.0f, 1.5f}};
    const Zan::AudioSystem system = sim->getAudioSystem().result();
    // The first round keeps the band the request was made with; the second changes it when the
    // mapping is already over, so levels worked out for the old band must not be delivered.
    for (bool bandChanged : {false, true}) {
        const QFuture<double> field = sim->computeFieldForSelectedBand(points);
        // The pool's part ends here without the event loop, which leaves only the continuation in
        // this thread to run.
        ASSERT_TRUE(mappedWithoutEvents(field, points.size()));
        EXPECT_FALSE(field.isFinished()) << "levels out before the continuation read the band";
        if (bandChanged)
            sim->setFreqBand(Zan::LogFrequencySet(9, 8, 24));
        ASSERT_TRUE(settled(field));
        ASSERT_EQ(field.resultCount(), points.size());
        for (int i = 0; i < points.size(); ++i)
            EXPECT_DOUBLE_EQ(field.resultAt(i), system.dBAtFreqBand(sim->freqBand().omegas, Qel::widened(points[i])))
                << bandChanged << " " << i;
    }
}

TEST_F(SimulationTest, FieldRequestsFollowEveryNewBandAndSystem)
{
    makeReady();
    const QVector<QVector3D> points = {{5.0f, 0.0f, 1.0f}, {8.0f, 3.0f, 1.5f}};
    // An ASSERT in here leaves just the lambda and the later steps still run, so the messages
    // carry the step's name.
    const auto expectLevelsOfTheCurrentSystemAndBand = [&](const char *step) {
        const QFuture<double> field = sim->computeFieldForSelectedBand(points);
        ASSERT_TRUE(settled(field)) << step;
        ASSERT_EQ(field.resultCount(), points.size()) << step;
        const Zan::AudioSystem system = sim->getAudioSystem().result();
        for (int i = 0; i < points.size(); ++i)
            EXPECT_DOUBLE_EQ(field.resultAt(i), system.dBAtFreqBand(sim->freqBand().omegas, Qel::widened(points[i])))
                << step << " " << i;
    };
    sim->setFreqBand(Zan::LogFrequencySet(9, -16, 24));
    expectLevelsOfTheCurrentSystemAndBand("a band");
    // Asks twice under one band, so an answer that reused earlier work would have to be just as
    // right as the first.
    expectLevelsOfTheCurrentSystemAndBand("the same band again");
    sim->setFreqBand(Zan::LogFrequencySet(9, 8, 24));
    expectLevelsOfTheCurrentSystemAndBand("another band");
    // Setting the builder starts nothing by itself; the trigger below makes the simulation call
    // it.
    sim->setSystemBuilder([] {
        ExtendedSystem built;
        built.system = PistonSystem::singleSource(0.001, 0.5);
        return AsyncFuture::makeReadyFuture(built);
    });
    sim->triggerRebuildAudioSystem();
    timer->advance(5);
    ASSERT_TRUE(waitFor([&] { return sim->isReady(); }));
    expectLevelsOfTheCurrentSystemAndBand("another system");
}

TEST_F(SimulationTest, AFieldRequestOverChainsThatCannotBeFollowedEndsWithTheirError)
{
    // Must be set before makeReady, whose build is the one that calls it. The loop does not
    // disturb the build: it shows when a field is asked for.
    sim->setSystemBuilder([] {
        ExtendedSystem built;
        built.system = PistonSystem::routingLoop();
        return AsyncFuture::makeReadyFuture(built);
    });
    sim->setFreqBand(Zan::LogFrequencySet(9, -16, 24));
    makeReady();
    const QFuture<double> field = sim->computeFieldForSelectedBand({{5, 0, 1}, {6, 0, 1}});
    ASSERT_TRUE(settled(field));
    // A future that carries an exception also reports itself as cancelled, so the error itself has
    // to be fetched through results().
    EXPECT_TRUE(field.isCanceled());
    try {
        field.results();
        ADD_FAILURE() << "no error";
    } catch (const Zan::Exception &e) {
        EXPECT_NE(e.message().indexOf(QStringLiteral("Routing loop")), -1) << e.what();
    }
}

TEST_F(SimulationTest, CancellationBeforeAndAfterTheContinuation)
{
    makeReady();
    QFuture<QVector<QPointF>> early = sim->computeAveragedFrequencyResponseForBands({{{5, 0, 1}, 1.0}}, Zan::Din::Octave1_24);
    // Cancelled before any event ran, so the continuation finds a request that is already given up
    // and delivers no curve.
    early.cancel();
    ASSERT_TRUE(settled(early));
    EXPECT_TRUE(early.isCanceled());
    EXPECT_EQ(early.resultCount(), 0);

    // Polled without sleeping and cancelled while it still runs. In an optimised build on a loaded
    // machine a map of 200,000 points can end while this thread waits for the processor, and then there
    // is nothing left to cancel: a longer map then.
    QVector<QVector3D> many;
    QFuture<double> late;
    // The sizes tried are 200,000, 800,000, 3,200,000 and 12,800,000; if even the last map ends
    // too early, the assertion at the end of the loop fails the test.
    for (int points = 200000;; points *= 4) {
        many = QVector<QVector3D>(points, QVector3D(5.0f, 1.0f, 1.0f));
        late = sim->computeFieldForSelectedBand(many);
        QElapsedTimer polling;
        polling.start();
        // Progress above zero shows that the map is really running. The 5 seconds keep the loop
        // from spinning forever if it never starts.
        while (!(late.isStarted() && late.progressValue() > 0) && polling.elapsed() < 5000)
            QCoreApplication::processEvents();
        ASSERT_GT(late.progressValue(), 0);
        if (!late.isFinished())
            break;
        ASSERT_LT(points, 12800000) << "every map ended before it could be cancelled";
    }
    late.cancel();
    ASSERT_TRUE(settled(late));
    EXPECT_TRUE(late.isCanceled());
    // Fewer levels than points: the cancellation stopped the map part way.
    EXPECT_LT(late.resultCount(), many.size());
}

TEST_F(SimulationTest, AThrowingPoolTaskCancelsTheWholeRequest)
{
    sim->setSystemBuilder([] {
        ExtendedSystem built;
        built.system = PistonSystem::failingBehind();
        return AsyncFuture::makeReadyFuture(built);
    });
    sim->setFreqBand(Zan::LogFrequencySet(9, -16, 24));
    makeReady();
    QVector<QVector3D> points(300, QVector3D(2.0f, 0.0f, 0.0f));
    // Only this point lies at negative x, where the system fails; the other 299 are computed
    // normally. One failing task among many must be enough to end the request.
    points[123] = QVector3D(-1.0f, 0.0f, 0.0f);
    const QFuture<double> field = sim->computeFieldForSelectedBand(points);
    ASSERT_TRUE(settled(field));
    EXPECT_TRUE(field.isCanceled());
    EXPECT_EQ(field.resultCount(), 0); // the levels computed before the failure are dropped
}

TEST_F(SimulationTest, DestroyedBeforeTheContinuationOfAnEndedFieldMapItsFutureEndsCancelled)
{
    makeReady();
    const QFuture<double> field = sim->computeFieldForSelectedBand({{5, 0, 1}});
    ASSERT_TRUE(mappedWithoutEvents(field, 1));
    // The level is computed but not yet delivered, as no event has run. Deleting the simulation
    // now must end the future, or its caller would wait for ever.
    delete sim.data();
    ASSERT_TRUE(settled(field));
    EXPECT_TRUE(field.isCanceled());
    EXPECT_EQ(field.resultCount(), 0);
}

TEST_F(SimulationTest, DestroyedWithRequestsPendingTheirFuturesEndCancelled)
{
    makeReady();
    const QFuture<QVector<QPointF>> response = sim->computeFrequencyResponseForBands({5, 0, 1}, Zan::Din::Third);
    const QFuture<double> field = sim->computeFieldForSelectedBand({{5, 0, 1}});
    delete sim.data();
    ASSERT_TRUE(settled(response));
    ASSERT_TRUE(settled(field));
    EXPECT_TRUE(response.isCanceled());
    EXPECT_TRUE(field.isCanceled());
    // The deleted simulation is no longer a part of the manager, so a lookup gives null and not a
    // dangling pointer.
    EXPECT_EQ(manager->part<Qel::AudioSystemStatus>(), nullptr);
}

// The venue map of built-in line arrays: each level of the map is the one the simulation gives for that
// point asked alone, and the uncached system's, bit for bit, whichever block and place in it the map
// computed it in. Among the points one so far away that its phases leave the inline kernels.
TEST_F(SimulationTest, EachLevelOfAMapOfBuiltInLinesIsThePointsOwnBitForBit)
{
    const Zan::AudioSystem lines = builtInLines();
    ASSERT_EQ(lines.speakers().size(), 2u);
    sim->setSystemBuilder([&lines] {
        ExtendedSystem built;
        built.system = lines;
        return AsyncFuture::makeReadyFuture(built);
    });
    makeReady();
    QVector<QVector3D> points;
    // A grid of 15 columns and 10 rows: x runs from 2 to 25.8 and y, through the integer division,
    // from -20 to 16.9.
    for (int k = 0; k < 150; ++k)
        points.append(QVector3D(2.0f + 1.7f * float(k % 15), -20.0f + 4.1f * float(k / 15), 1.2f));
    // Replaces a point in the middle of the grid, so that the distant point is computed among
    // ordinary neighbours.
    points[77] = QVector3D(90000.0f, 3.0f, 1.2f);
    const struct
    {
        const char *name;
        Zan::LogFrequencySet band;
    } bands[] = {
        {"a third of an octave", Zan::LogFrequencySet(9, -8, 24)},
        {"one frequency", Zan::LogFrequencySet(2, 40, 24)},
        {"an octave of 1/24-octave points", Zan::LogFrequencySet(25, 16, 24)},
    };
    for (const auto &b : bands) {
        sim->setFreqBand(b.band);
        const QFuture<double> map = sim->computeFieldForSelectedBand(points);
        ASSERT_TRUE(settled(map)) << b.name;
        ASSERT_EQ(map.resultCount(), points.size()) << b.name;
        for (int k = 0; k < points.size(); ++k) {
            // A map of a single point has no neighbours, so a level that depended on its place in
            // a block would differ here.
            const QFuture<double> alone = sim->computeFieldForSelectedBand({points[k]});
            ASSERT_TRUE(settled(alone)) << b.name;
            ASSERT_EQ(alone.resultCount(), 1) << b.name;
            EXPECT_TRUE(sameBits(map.resultAt(k), alone.result())) << b.name << ", point " << k << ": " << map.resultAt(k)
                                                                  << " " << alone.result();
            // Compares with the system itself, as both requests could share the same deviation.
            // EXPECT_DOUBLE_EQ would let a difference of a few last places pass.
            EXPECT_TRUE(sameBits(map.resultAt(k), lines.dBAtFreqBand(b.band.omegas, Qel::widened(points[k]))))
                << b.name << ", point " << k;
        }
    }
}

} // namespace
