/*
 * Checks background field, delay and arrival-time calculations against values worked out directly
 * on small test systems. Most tests start a task, keep its QFuture, wait for it to end and then
 * compare its results with a synchronous call on the same system. Failures are read from the same
 * future: waiting rethrows the stored exception, and the future then counts as cancelled. The
 * pool-size test changes the process-wide thread pool, which other tests in the same process
 * share.
 */
#include "qel/simulation/fieldtasks.h"
#include "qel/simulation/simulationerror.h"
#include "qel/simulation/widenedpoint.h"

#include "mappedwithoutevents.h"
#include "pistonsystem.h"

#include "zan/acoustics/cachedaudiosystemlfs.h"

#include "zan/response/speedofsound.h"

#include <QThreadPool>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace PistonSystem;

// Taken from levelDb itself so that tests can compare with exact equality instead of a tolerance.
const double Floor = Zan::AudioSystem::levelDb(0.0);

TEST(FieldForBandTest, OneLevelPerPointInPointOrder)
{
    const AudioSystem system = twoByTwo();
    const Zan::LogFrequencySet band(9, -16 * 8 / 3, 24); // a third of an octave around 630 Hz
    QVector<QVector3D> many;
    // The points cycle through three base positions, and z grows by 1 mm per index, so points with
    // the same base still differ: 0 and 3 share a base but lie 3 mm apart.
    for (int i = 0; i < 300; ++i)
        many.append(points()[i % 3] + QVector3D(0.0f, 0.0f, 0.001f * static_cast<float>(i)));
    QFuture<double> f = Qel::mapFieldForBand(system, band, many);
    f.waitForFinished();
    ASSERT_EQ(f.resultCount(), many.size());
    // 37 leaves remainder 1 when divided by 3, so the samples 0, 37, 74 and so on visit all three
    // base positions in turn.
    for (int i = 0; i < many.size(); i += 37)
        EXPECT_DOUBLE_EQ(f.resultAt(i), system.dBAtFreqBand(band.omegas, Qel::widened(many[i]))) << i;
}

TEST(FieldForBandTest, EdgeCases)
{
    const AudioSystem system = twoByTwo();
    const struct
    {
        const char *name;
        Zan::LogFrequencySet band;
        int points;
        bool floor;
    } cases[] = {
        {"no points give no results", Zan::LogFrequencySet(9, -20, 24), 0, false},
        {"no band selected gives the floor", Zan::LogFrequencySet(0, 0, 24), 3, true},
        {"a band of one frequency gives the floor", Zan::LogFrequencySet(1, 0, 24), 3, true},
    };
    for (const auto &c : cases) {
        QFuture<double> f = Qel::mapFieldForBand(system, c.band, points().mid(0, c.points));
        f.waitForFinished();
        EXPECT_FALSE(f.isCanceled()) << c.name;
        ASSERT_EQ(f.resultCount(), c.points) << c.name;
        // With zero points this loop has no pass, so the result count above carries that case.
        for (double level : f.results())
            EXPECT_EQ(level, Floor) << c.name;
    }
}

TEST(FieldForBandTest, OneFailingPointEndsTheWholeRequestWithAZanException)
{
    QVector<QVector3D> positions(200, QVector3D(2.0f, 0.0f, 0.0f));
    // One bad point among 200 good ones, well past the start, so the failure comes from a single
    // position and not from the whole request.
    positions[150] = QVector3D(-1.0f, 0.0f, 0.0f);
    QFuture<double> f = Qel::mapFieldForBand(failingBehind(), Zan::LogFrequencySet(9, 0, 24), positions);
    // QFuture keeps an exception thrown in a worker and rethrows it here, on the waiting thread.
    EXPECT_THROW(f.waitForFinished(), Zan::Exception);
    EXPECT_TRUE(f.isCanceled());
}

// Points along a line, a little apart so that no two levels are alike.
QVector<QVector3D> line(int count)
{
    QVector<QVector3D> many;
    for (int i = 0; i < count; ++i)
        many.append(QVector3D(2.0f + 0.01f * static_cast<float>(i), 0.5f, 1.2f));
    return many;
}

TEST(FieldForBandTest, EveryLevelInPlaceForAnyPoolAndBlockEdge)
{
    const AudioSystem system = twoByTwo();
    const Zan::LogFrequencySet band(9, -16, 24);
    // The reference levels are computed on the test's own thread, so they don't depend on the pool
    // size or on how the points are split.
    const Zan::CachedAudioSystemLFS cached(system, band);
    QThreadPool *pool = QThreadPool::globalInstance();
    const int threads = pool->maxThreadCount();
    // One block, one block and a point, blocks of 16 to 64 points over fewer workers than threads.
    for (int poolThreads : {1, 3, 8}) {
        pool->setMaxThreadCount(poolThreads);
        for (int count : {1, 16, 17, 200, 1000}) {
            const QVector<QVector3D> many = line(count);
            QFuture<double> f = Qel::mapFieldForBand(system, band, many);
            f.waitForFinished();
            ASSERT_EQ(f.resultCount(), count) << poolThreads << " threads, " << count << " points";
            // Every index is compared, not a sample, because a misplaced level at the edge of a
            // block could fall between samples.
            for (int i = 0; i < count; ++i)
                ASSERT_EQ(f.resultAt(i), cached.dBAtCachedBand(Qel::widened(many[i])))
                    << poolThreads << " threads, " << count << " points, point " << i;
        }
    }
    // The global pool outlives this test, so a changed size would carry over to whatever runs next
    // in the process.
    pool->setMaxThreadCount(threads);
}

TEST(FieldForBandTest, AChainThatCannotBeFollowedEndsTheMapWithItsError)
{
    // The chains are followed on a worker before the first point; with no point at all too.
    for (int count : {0, 100}) {
        QFuture<double> f = Qel::mapFieldForBand(routingLoop(), Zan::LogFrequencySet(9, 0, 24), line(count));
        try {
            f.waitForFinished();
            // Reached only if waiting returned normally; without it a missing exception would go
            // unnoticed here.
            ADD_FAILURE() << count << " points: no exception";
        } catch (const Zan::Exception &e) {
            EXPECT_NE(e.message().indexOf(QStringLiteral("Routing loop")), -1) << e.what();
        }
        EXPECT_TRUE(f.isCanceled());
        EXPECT_EQ(f.resultCount(), 0);
    }
}

TEST(PendingBandMapTest, TheLevelsOfTheBandThatStandsWhateverTheMapHasDone)
{
    const AudioSystem system = twoByTwo();
    const Zan::LogFrequencySet first(9, -16, 24);
    // A different band from the first, so levels left over from before a restart would not match
    // the expected ones.
    const Zan::LogFrequencySet second(9, 8, 24);
    const QVector<QVector3D> many = line(300);
    enum Step { Confirm, Restart, Drop };
    const struct
    {
        const char *name;
        Step step;
        bool afterTheMap; // the step comes once every level is in
    } cases[] = {
        {"confirmed while mapping", Confirm, false}, {"confirmed after the map", Confirm, true},
        {"restarted while mapping", Restart, false}, {"restarted after the map", Restart, true},
        {"dropped while mapping", Drop, false},      {"dropped after the map", Drop, true},
    };
    for (const auto &c : cases) {
        // Declared outside the inner scope because the future has to outlive the map object, whose
        // destruction is part of the test.
        QFuture<double> f;
        {
            Qel::PendingBandMap map(std::make_shared<const Qel::BandFieldCache>(system, first), many);
            f = map.future();
            if (c.afterTheMap) {
                ASSERT_TRUE(mappedWithoutEvents(f, many.size())) << c.name;
                EXPECT_FALSE(f.isFinished()) << c.name << ": levels out before the band stood";
            }
            // Drop has no branch: the map is destroyed at the end of the scope with neither
            // confirm nor restart called, and that alone must cancel the future.
            if (c.step == Confirm)
                map.confirm();
            else if (c.step == Restart)
                map.restart(std::make_shared<const Qel::BandFieldCache>(system, second));
        }
        // The map object is gone by now, so a confirmed or restarted calculation has to finish
        // without it.
        f.waitForFinished();
        if (c.step == Drop) {
            EXPECT_TRUE(f.isCanceled()) << c.name;
            EXPECT_EQ(f.resultCount(), 0) << c.name;
            continue;
        }
        EXPECT_FALSE(f.isCanceled()) << c.name;
        ASSERT_EQ(f.resultCount(), many.size()) << c.name;
        const Zan::LogFrequencySet &band = c.step == Confirm ? first : second;
        for (int i = 0; i < many.size(); i += 37)
            EXPECT_DOUBLE_EQ(f.resultAt(i), system.dBAtFreqBand(band.omegas, Qel::widened(many[i]))) << c.name << " " << i;
    }
}

TEST(SpeakerFieldTest, LevelOfOneSpeakerAloneAndFloorWithoutInputs)
{
    const AudioSystem system = twoByTwo();
    const Zan::LogFrequencySet band(9, 0, 24);
    const Zan::Point p = Qel::widened(points()[0]);
    QFuture<double> one = Qel::runSpeakerFieldForBand(system, band, p, system.speakers()[1]);
    QFuture<double> none = Qel::runSpeakerFieldForBand(system, band, p, Zan::AudioSystem::Speaker());
    EXPECT_DOUBLE_EQ(one.result(), system.dBAtFreqBandForSpeakerLFS(band, p, system.speakers()[1]));
    // This holds for this system and point; in general, interference can make several speakers
    // together quieter than one alone.
    EXPECT_LT(one.result(), system.dBAtFreqBand(band.omegas, p));
    EXPECT_EQ(none.result(), Floor);
}

TEST(SpeakerFieldTest, ComplexFieldOnTheGridsBins)
{
    const AudioSystem system = twoByTwo();
    const Zan::Point p = Qel::widened(points()[1]);
    EXPECT_EQ(Qel::complexSpeakerField(system, system.speakers()[0], p, Zan::SamplingMetaData(48000.0, 1025)).size(), 1025u);
    const auto field = Qel::complexSpeakerField(system, system.speakers()[0], p, Zan::StandardGrid);
    ASSERT_EQ(field.size(), 8193u);
    // Bin n lies at n times the grid's angular frequency step, so index 100 must equal the field
    // computed directly at 100 steps.
    EXPECT_EQ(field[100], system.complexFieldForSpeaker({100 * Zan::StandardGrid.omegaStep()}, p, system.speakers()[0], false)[0]);
}

TEST(NominalDelayTest, PureDelaysOfTheChainToTheFirstInput)
{
    const AudioSystem system = twoByTwo();
    EXPECT_DOUBLE_EQ(*Qel::nominalSpeakerDelay(system, system.speakers()[0]), 0.003);
    EXPECT_DOUBLE_EQ(*Qel::nominalSpeakerDelay(system, system.speakers()[1]), 0.0015);
    // The result is an empty optional and not 0.0, so a speaker without inputs can be told from
    // one without delay.
    EXPECT_FALSE(Qel::nominalSpeakerDelay(system, Zan::AudioSystem::Speaker()).has_value());
}

TEST(ArrivalTimeTest, PureDelaySpeakerIsFoundWithinOneSample)
{
    const double c = Zan::speedOfSound(20.0);
    EXPECT_NEAR(10.0 / c, 0.02914, 5e-6); // the time of flight of 10 m at 20 degrees
    // Distances of whole samples of flight (a pulse between two samples rings over several).
    const double sampleM = c / 48000.0;
    const struct
    {
        const char *name;
        double dspDelayS;
        double distanceM;
        double assumedNominalS; // what the caller believes; the window only has to hold the arrival
    } cases[] = {
        {"as expected", 0.005, 1400 * sampleM, 0.005},
        {"no DSP delay, near", 0.0, 210 * sampleM, 0.0},
        {"arriving 0.1 s later than assumed", 0.105, 1400 * sampleM, 0.005},
        {"arriving 0.1 s earlier than assumed", 0.005, 1400 * sampleM, 0.105},
    };
    for (const auto &k : cases) {
        const AudioSystem system = singleSource(k.dspDelayS);
        const Zan::Point p{k.distanceM, 0.0, 0.0};
        QFuture<double> f = Qel::runArrivalTime(system, system.speakers()[0], p, k.assumedNominalS, k.distanceM / c);
        // The expected time uses the real delay, never the assumed one. In the first case it is
        // 0.005 + 1400 / 48000 = 0.03417 s, and a wrong assumption of 0.1 s must not move the
        // result by more than one sample, about 21 µs.
        EXPECT_NEAR(f.result(), k.dspDelayS + k.distanceM / c, 1.0 / 48000.0) << k.name;
    }
    // The shift shrinks as the expected arrival gets later: here 0.17067 - 0.005 - 0.02914 leaves
    // about 0.13653 s.
    EXPECT_DOUBLE_EQ(Qel::arrivalPreShift(0.005, 0.02914), 0.17066666666666666 - 0.005 - 0.02914);
}

TEST(ArrivalTimeTest, SilentSpeakerHasNoArrival)
{
    const AudioSystem silent = singleSource(0.005, 0.0);
    // The direct call throws on the caller's own thread, while the task below has to carry its
    // failure through the future.
    EXPECT_THROW(Qel::arrivalTime(silent, silent.speakers()[0], {10.0, 0.0, 0.0}, 0.1), Qel::SimulationError);
    QFuture<double> f = Qel::runArrivalTime(silent, silent.speakers()[0], {10.0, 0.0, 0.0}, 0.005, 0.03);
    EXPECT_THROW(f.waitForFinished(), Zan::Exception);
    EXPECT_EQ(f.resultCount(), 0);
}

TEST(ArrivalTimeTest, InconsistentSystemEndsTheTaskWithAZanException)
{
    const AudioSystem system = failingBehind();
    QFuture<double> f = Qel::runArrivalTime(system, system.speakers()[0], {-1.0, 0.0, 0.0}, 0.0, 0.0);
    try {
        f.waitForFinished();
        ADD_FAILURE() << "no exception";
    } catch (const Zan::Exception &e) {
        // Checking the text as well as the type shows that the cause survives the passage from the
        // worker to the waiting thread.
        EXPECT_NE(e.message().indexOf(QStringLiteral("no field behind the radiator")), -1) << e.what();
    }
}

} // namespace
