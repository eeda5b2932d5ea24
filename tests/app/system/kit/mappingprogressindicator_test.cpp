// The mapping progress indicator over watchers of hand-driven futures: the mean, visibility while any
// runs, a destroyed watcher, clearWatchers, the delay before it shows.

#include "app/system/kit/mappingprogressindicator.h"

#include <QCoreApplication>
#include <QFutureInterface>
#include <QFutureWatcher>
#include <QProgressBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A computation the test drives: started, progress, finished.
struct Computation
{
    explicit Computation(int maximum = 100)
    {
        future.setProgressRange(0, maximum);
        watcher.setFuture(future.future());
    }
    void start()
    {
        future.reportStarted();
        QCoreApplication::processEvents();
    }
    void progress(int value)
    {
        future.setProgressValue(value);
        QCoreApplication::processEvents();
    }
    void finish()
    {
        future.reportFinished();
        QCoreApplication::processEvents();
    }

    QFutureInterface<void> future;
    QFutureWatcher<void> watcher;
};

class IndicatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        plot.resize(600, 400);
        plot.show();
        bar = indicator->findChild<QProgressBar *>(QStringLiteral("progressBar"));
        ASSERT_NE(bar, nullptr);
    }

    QWidget plot;
    MappingProgressIndicator *indicator = new MappingProgressIndicator(&plot);
    QProgressBar *bar = nullptr;
};

TEST_F(IndicatorTest, WithoutWatchersItIsHiddenAndReadsZero)
{
    EXPECT_TRUE(indicator->isHidden());
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(bar->minimum(), 0);
    EXPECT_EQ(bar->maximum(), 100);
    EXPECT_EQ(indicator->objectName(), QStringLiteral("MappingProgressIndicator"));
}

TEST_F(IndicatorTest, ShowsTheMeanWhileAnyRunsAndHidesWhenTheLastFinishes)
{
    Computation half, whole;
    indicator->addWatcher(&half.watcher);
    indicator->addWatcher(&whole.watcher);
    half.start();
    EXPECT_TRUE(indicator->isVisible());
    // In the upper right corner of the plot.
    EXPECT_EQ(indicator->geometry().right(), plot.width() - 5 - 1);
    EXPECT_EQ(indicator->y(), 5);
    whole.start();
    half.progress(50);
    whole.progress(100);
    EXPECT_EQ(bar->value(), 75);
    whole.finish();
    EXPECT_TRUE(indicator->isVisible());
    half.finish();
    EXPECT_FALSE(indicator->isVisible());
    // Finished watchers still count.
    EXPECT_EQ(bar->value(), 75);
}

TEST_F(IndicatorTest, WatcherWithoutProgressRangeCountsNothingUntilFinished)
{
    Computation silent(0), counted;
    indicator->addWatcher(&silent.watcher);
    indicator->addWatcher(&counted.watcher);
    silent.start();
    counted.start();
    counted.progress(40);
    EXPECT_EQ(bar->value(), 20);
    silent.finish();
    EXPECT_EQ(bar->value(), 70);
}

TEST_F(IndicatorTest, DestroyedWatcherLeavesTheMeanAndTheVisibility)
{
    Computation kept;
    indicator->addWatcher(&kept.watcher);
    kept.start();
    kept.progress(100);
    kept.finish();
    auto running = std::make_unique<Computation>();
    indicator->addWatcher(&running->watcher);
    indicator->addWatcher(&running->watcher); // twice: counts twice
    running->start();
    running->progress(25);
    EXPECT_EQ(bar->value(), 50);
    EXPECT_TRUE(indicator->isVisible());
    // The last running one goes: nothing runs any more.
    running.reset();
    EXPECT_FALSE(indicator->isVisible());
    EXPECT_EQ(indicator->meanProgress(), 100);
    EXPECT_EQ(bar->value(), 100);
}

TEST_F(IndicatorTest, ClearedWatchersNoLongerReach)
{
    Computation first, second;
    indicator->addWatcher(&first.watcher);
    indicator->addWatcher(&second.watcher);
    first.start();
    first.progress(30);
    EXPECT_EQ(bar->value(), 15);
    indicator->clearWatchers();
    EXPECT_TRUE(indicator->isVisible());
    EXPECT_EQ(bar->value(), 15);
    first.progress(90);
    first.finish();
    second.start();
    EXPECT_TRUE(indicator->isVisible());
    EXPECT_EQ(bar->value(), 15);
    EXPECT_EQ(indicator->meanProgress(), 0);
}

// With a delay, a computation that ends within it never shows the bar; one running longer shows it once
// the delay has passed since the first start, also when another took over meanwhile, and hides at the end.
TEST_F(IndicatorTest, WithAShowDelayOnlyAComputationRunningLongerShowsTheBar)
{
    constexpr int DelayMs = 300;
    indicator->setShowDelayMs(DelayMs);
    Computation quick;
    indicator->addWatcher(&quick.watcher);
    quick.start();
    EXPECT_TRUE(indicator->isHidden());
    quick.finish();
    QTest::qWait(2 * DelayMs);
    EXPECT_TRUE(indicator->isHidden());

    Computation first, next;
    indicator->addWatcher(&first.watcher);
    indicator->addWatcher(&next.watcher);
    first.start();
    QTest::qWait(DelayMs / 10);
    next.start();
    first.finish();
    EXPECT_TRUE(indicator->isHidden());
    QTest::qWait(DelayMs);
    EXPECT_TRUE(indicator->isVisible());
    next.finish();
    EXPECT_TRUE(indicator->isHidden());
}

} // namespace
