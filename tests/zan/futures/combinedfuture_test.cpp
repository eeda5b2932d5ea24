/*
 * Runs scenarios that combine several futures into one and compares how the combined future ends:
 * finished or not, cancelled or not, and how many of its futures its progress counted. A scenario
 * builds the combination and returns its future; the test body then takes the ending and compares
 * it with the table row. What must stay pending meanwhile lives in a Running object owned by the
 * test body, which completes it only after the comparison. The two modes differ in whether one
 * cancelled future ends the combination at once or only after the last one.
 */
#include "futuretesting.h"

#include "zan/common/exception.h"
#include "zan/futures/futurehelpers.h"

#include <QString>
#include <QtConcurrent>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace {

using AsyncFuture::CombineMode;
using Combined = QSharedPointer<AsyncFuture::Private::CombinedFuture>;

struct CombinedEnding
{
    bool finished = false;
    bool cancelled = false;
    int progress = 0;
    int progressMaximum = 0;

    bool operator==(const CombinedEnding &o) const
    {
        return finished == o.finished && cancelled == o.cancelled && progress == o.progress
               && progressMaximum == o.progressMaximum;
    }
};

void PrintTo(const CombinedEnding &e, std::ostream *os)
{
    *os << "{finished " << e.finished << ", cancelled " << e.cancelled << ", progress " << e.progress << "/"
        << e.progressMaximum << "}";
}

// Futures left running by a scenario, settled once its ending has been taken.
struct Running
{
    QSharedPointer<AsyncFuture::Private::DeferredFuture<int>> future = AsyncFuture::makeDeferredFuture<int>();
};

struct CombineCase : NamedCase
{
    // Takes Running by reference so that the pending future outlives the scenario; a deferred
    // future made locally would be cancelled when its last handle goes.
    std::function<QFuture<void>(Running &)> scenario;
    CombinedEnding expected;
};

using Combination = ::testing::TestWithParam<CombineCase>;

TEST_P(Combination, EndsAsItsFuturesDo)
{
    Running running;
    const QFuture<void> combined = GetParam().scenario(running);
    CombinedEnding e;
    // Must come before the other readings, as cancellation and progress are meant to be those of
    // the ending and may still change before it.
    e.finished = finishes(combined);
    e.cancelled = combined.isCanceled();
    e.progress = combined.progressValue();
    e.progressMaximum = combined.progressMaximum();
    EXPECT_EQ(e, GetParam().expected);
    // Some scenarios have completed this future already; the second completion then has no effect,
    // since the first one wins.
    running.future->complete(0);
}

QFuture<void> mixedFuturesThatFinish(CombineMode mode)
{
    Combined c = AsyncFuture::combineFutures(mode);
    // The three futures carry an int, a QString and nothing, so one combination has to accept
    // different result types.
    c->addFuture(AsyncFuture::makeReadyFuture(1));
    c->addFuture(QtConcurrent::run([] { return QStringLiteral("done"); }));
    c->addFuture(QtConcurrent::run([] {}));
    return c->future();
}

// One finished, one cancelled, one still running.
QFuture<void> oneCancelledOneRunning(CombineMode mode, Running &running)
{
    Combined c = AsyncFuture::combineFutures(mode);
    c->addFuture(AsyncFuture::makeReadyFuture(1));
    // The deferred future is a temporary. Its future is still pending when added, and is cancelled
    // at the end of this statement, when the only handle goes.
    c->addFuture(AsyncFuture::makeDeferredFuture<QString>()->future());
    c->addFuture(running.future->future());
    return c->future();
}

INSTANTIATE_TEST_SUITE_P(
    Combine, Combination,
    ::testing::Values(
        CombineCase{{"AllFinish"}, [](Running &) { return mixedFuturesThatFinish(CombineMode::FailFast); }, {true, false, 3, 3}},
        CombineCase{{"AllFinishWaitingForAll"}, [](Running &) { return mixedFuturesThatFinish(CombineMode::WaitForAll); }, {true, false, 3, 3}},
        CombineCase{{"FailFastOnOneCancelledWhileAnotherRuns"},
                    [](Running &r) { return oneCancelledOneRunning(CombineMode::FailFast, r); }, {true, true, 2, 3}},
        CombineCase{{"WaitForAllEndsCancelledAfterTheLast"},
                    [](Running &r) {
                        QFuture<void> f = oneCancelledOneRunning(CombineMode::WaitForAll, r);
                        // Lets pending notifications through first; otherwise the two checks below
                        // could look at a state that has not caught up. Progress 2 of 3 counts the
                        // finished and the cancelled future, but not the running one.
                        turnEventLoop();
                        EXPECT_FALSE(f.isFinished());
                        EXPECT_EQ(f.progressValue(), 2);
                        // The last future ends normally, yet the expected ending is cancelled: the
                        // earlier cancellation is remembered until all three are counted.
                        r.future->complete(1);
                        return f;
                    },
                    {true, true, 3, 3}},
        CombineCase{{"FailedTaskCountsAsCancelled"},
                    [](Running &) {
                        Combined c = AsyncFuture::combineFutures(CombineMode::FailFast);
                        // The exception is thrown in a worker thread. It must arrive as a
                        // cancellation, and the failed task still counts as 1 of 1 in the
                        // progress.
                        c->addFuture(QtConcurrent::run([]() -> int { throw Zan::NameNotFound(QStringLiteral("x")); }));
                        return c->future();
                    },
                    {true, true, 1, 1}},
        CombineCase{{"NothingAddedNeverFinishesWhileHeld"},
                    [](Running &) {
                        Combined held = AsyncFuture::combineFutures(CombineMode::FailFast);
                        QFuture<void> f = held->future();
                        turnEventLoop();
                        EXPECT_FALSE(f.isFinished());
                        // Letting go of the only handle is what ends an empty combination, as
                        // cancelled and with progress 0 of 0.
                        held.reset();
                        return f;
                    },
                    {true, true, 0, 0}},
        CombineCase{{"HandleReleasedAfterAddingStillWaits"},
                    [](Running &r) {
                        Combined c = AsyncFuture::combineFutures(CombineMode::FailFast);
                        c->addFuture(r.future->future());
                        QFuture<void> f = c->future();
                        // Unlike the empty case above, a pending future has been added, so
                        // dropping the handle must not cancel the combination. It ends normally
                        // once that future completes.
                        c.reset();
                        turnEventLoop();
                        EXPECT_FALSE(f.isFinished());
                        r.future->complete(1);
                        return f;
                    },
                    {true, false, 1, 1}}),
    caseName<CombineCase>);

} // namespace
