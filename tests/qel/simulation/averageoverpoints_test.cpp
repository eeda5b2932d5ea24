// The averaged curve over weighted points in blocks of pool tasks: the weighted sum, the same curve on
// every run, a request cancelled or overtaken before its tasks run computes nothing, a field map queued
// after it takes the free thread first, and the band caches of a band curve built on the pool.

#include "qel/simulation/bandcaches.h"
#include "qel/simulation/fieldtasks.h"
#include "qel/simulation/responsetasks.h"

#include "pistonsystem.h"
#include "support/waitfor.h"

#include "zan/common/exception.h"
#include "zan/measurement/din.h"
#include "zan/response/logfrequencyset.h"

#include <QSemaphore>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>

namespace {

// Every thread of the global pool kept busy until let go, one by one or all at once, so that the tasks
// asked for meanwhile wait in the pool's queue.
class PoolGate
{
public:
    PoolGate()
    {
        for (int i = 0; i < m_threads; ++i)
            QThreadPool::globalInstance()->start([gate = m_gate, held = m_held] {
                ++*held;
                gate->acquire();
            }, 100);
        waitFor([&] { return *m_held == m_threads; });
    }
    ~PoolGate() { m_gate->release(m_threads - m_let); }
    PoolGate(const PoolGate &) = delete;
    PoolGate &operator=(const PoolGate &) = delete;
    void letOneGo()
    {
        ++m_let;
        m_gate->release(1);
    }

private:
    const int m_threads = QThreadPool::globalInstance()->maxThreadCount();
    const std::shared_ptr<QSemaphore> m_gate = std::make_shared<QSemaphore>();
    const std::shared_ptr<std::atomic<int>> m_held = std::make_shared<std::atomic<int>>(0);
    int m_let = 0;
};

Qel::WeightedPoints points(int count)
{
    Qel::WeightedPoints list;
    for (int i = 0; i < count; ++i)
        list.append({QVector3D(float(i), 0.0f, 1.0f), 1.0 / count});
    return list;
}

// The point's curve: two frequencies, levels from the point's x.
Qel::WeightedCurve curveOf(const QPair<QVector3D, double> &weighted)
{
    const double x = weighted.first.x();
    return {{QPointF(100.0, 60.0 + x), QPointF(1000.0, 70.0 - 0.5 * x)}, weighted.second};
}

bool settled(const QFuture<QVector<QPointF>> &f)
{
    return waitFor([&] { return f.isFinished(); }, 10000);
}

TEST(AverageOverPointsTest, TheWeightedSumIsTheSameOnEveryRun)
{
    constexpr int Count = 101; // not a whole number of blocks
    double low = 0.0;
    double high = 0.0;
    for (const auto &p : points(Count)) {
        low += (60.0 + p.first.x()) * p.second;
        high += (70.0 - 0.5 * p.first.x()) * p.second;
    }
    const QFuture<QVector<QPointF>> first = Qel::averageOverPoints(points(Count), curveOf);
    ASSERT_TRUE(settled(first));
    ASSERT_EQ(first.resultCount(), 1);
    const QVector<QPointF> curve = first.result();
    ASSERT_EQ(curve.size(), 2);
    EXPECT_EQ(curve[0].x(), 100.0);
    EXPECT_NEAR(curve[0].y(), low, 1e-9);
    EXPECT_NEAR(curve[1].y(), high, 1e-9);
    EXPECT_EQ(first.progressValue(), Count);
    for (int run = 0; run < 5; ++run) {
        const QFuture<QVector<QPointF>> again = Qel::averageOverPoints(points(Count), curveOf);
        ASSERT_TRUE(settled(again));
        EXPECT_EQ(again.result(), curve) << run;
    }
    const QFuture<QVector<QPointF>> none = Qel::averageOverPoints({}, curveOf);
    ASSERT_TRUE(settled(none));
    ASSERT_EQ(none.resultCount(), 1);
    EXPECT_TRUE(none.result().isEmpty());
}

// The next move makes a curve's request stale while its tasks still wait for a thread: they compute
// nothing, whether the request's own future was cancelled or only the request that chained it.
TEST(AverageOverPointsTest, ARequestCancelledOrStaleBeforeItsTasksRunComputesNothing)
{
    const struct
    {
        const char *name;
        bool cancel;
        bool stale;
        int computed;
    } cases[] = {
        {"given", false, false, 64},
        {"cancelled", true, false, 0},
        {"stale", false, true, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto computed = std::make_shared<std::atomic<int>>(0);
        auto stale = std::make_shared<std::atomic<bool>>(false);
        QFuture<QVector<QPointF>> future;
        {
            PoolGate gate;
            future = Qel::averageOverPoints(
                points(64),
                [computed](const QPair<QVector3D, double> &p) {
                    ++*computed;
                    return curveOf(p);
                },
                [stale] { return stale->load(); });
            if (c.cancel)
                future.cancel();
            *stale = c.stale;
        }
        ASSERT_TRUE(settled(future));
        EXPECT_EQ(*computed, c.computed);
        EXPECT_EQ(future.isCanceled(), c.cancel || c.stale);
        EXPECT_EQ(future.resultCount(), c.computed > 0 ? 1 : 0);
    }
}

// The map the user watches goes first: a field map asked for after an averaged curve, while the pool is
// busy, takes the first thread that frees before any of the curve's blocks.
TEST(AverageOverPointsTest, AFieldMapAskedForLaterTakesTheFreeThreadFirst)
{
    auto map = std::make_shared<QFuture<double>>();
    auto beforeTheMap = std::make_shared<std::atomic<int>>(0);
    QFuture<QVector<QPointF>> curve;
    {
        PoolGate gate;
        curve = Qel::averageOverPoints(points(64), [map, beforeTheMap](const QPair<QVector3D, double> &p) {
            if (!map->isFinished())
                ++*beforeTheMap;
            return curveOf(p);
        });
        *map = Qel::mapFieldForBand(PistonSystem::singleSource(0.001, 0.5), Zan::LogFrequencySet(9, -16, 24),
                                    QVector<QVector3D>(200, QVector3D(3.0f, 0.0f, 1.0f)));
        gate.letOneGo();
        ASSERT_TRUE(waitFor([&] { return map->isFinished(); }, 10000));
    }
    ASSERT_TRUE(settled(curve));
    EXPECT_EQ(map->resultCount(), 200);
    EXPECT_EQ(*beforeTheMap, 0);
}

// Building the caches of every band takes the caller's thread no longer: the request returns while the
// pool is busy and ends with the curve, or with the error of a system whose chains cannot be followed.
TEST(AverageOverPointsTest, ABandCurveBuildsItsCachesOnThePool)
{
    const struct
    {
        const char *name;
        Zan::AudioSystem system;
        bool fails;
    } cases[] = {
        {"one source", PistonSystem::singleSource(0.001, 0.5), false},
        {"a routing loop", PistonSystem::routingLoop(), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFuture<QVector<QPointF>> future;
        {
            PoolGate gate;
            future = Qel::averagedResponseForBands(c.system, Zan::Din::Octave, points(20));
            EXPECT_FALSE(future.isFinished());
        }
        ASSERT_TRUE(settled(future));
        if (c.fails) {
            EXPECT_THROW(future.results(), Zan::Exception);
            continue;
        }
        ASSERT_EQ(future.resultCount(), 1);
        EXPECT_EQ(future.result().size(), Qel::mapAveragedResponseForBands(
                                              std::make_shared<const Qel::BandCaches>(
                                                  Qel::buildBandCaches(c.system, Zan::Din::Octave)),
                                              points(20))
                                              .result()
                                              .size());
    }
}

// A request overtaken while its band caches are built stops between two bands.
TEST(AverageOverPointsTest, ABandBuildStopsBetweenBandsOnceOvertaken)
{
    const Zan::AudioSystem system = PistonSystem::singleSource(0.001, 0.5);
    const int all = int(Qel::buildBandCaches(system, Zan::Din::Octave).systems.size());
    ASSERT_GT(all, 4);
    int asked = 0;
    const Qel::BandCaches some = Qel::buildBandCaches(system, Zan::Din::Octave, [&] { return ++asked > 3; });
    EXPECT_EQ(int(some.systems.size()), 3);
    EXPECT_EQ(some.midbandsHz.size(), 3);
}

} // namespace
