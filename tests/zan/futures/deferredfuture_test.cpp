/*
 * Checks how a deferred future ends when it is completed by a value, by another future or by
 * cancellation, or when its handles are dropped. The table cases each return a future, and
 * endingOf() waits for it and turns it into a plain Ending that can be compared. Helper functions
 * make source futures that are awkward to follow: without a result, with results arriving out of
 * order, or with gaps between indexes. Two further tests go beyond the ending and step through the
 * progress and the pause state taken over from another future, turning the event loop so that
 * notifications arrive.
 */
#include "futuretesting.h"

#include "zan/common/exception.h"
#include "zan/futures/futurehelpers.h"
#include "zan/futures/observable.h"

#include <QFutureInterface>
#include <QThread>
#include <QVector>
#include <QtConcurrent>

#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <ostream>

namespace {

using Deferred = QSharedPointer<AsyncFuture::Private::DeferredFuture<int>>;

// The results stay empty for a cancelled future, so cancelled endings compare equal whatever was
// stored before.
struct Ending
{
    bool finished = false;
    bool cancelled = false;
    QList<int> results;

    bool operator==(const Ending &o) const
    {
        return finished == o.finished && cancelled == o.cancelled && results == o.results;
    }
};

void PrintTo(const Ending &e, std::ostream *os)
{
    *os << "{finished " << e.finished << ", cancelled " << e.cancelled << ", " << e.results.size() << " results}";
}

Ending endingOf(const QFuture<int> &f)
{
    Ending e;
    e.finished = finishes(f);
    e.cancelled = f.isCanceled();
    // Results are read only without cancellation. The other branch waits on a copy, because f is
    // const and waitForFinished() is not; a stored exception would escape from there and fail the
    // case, which is how it shows that an error was not passed on.
    if (!e.cancelled)
        e.results = f.results();
    else
        QFuture<int>(f).waitForFinished(); // would throw an error carried over
    return e;
}

QFuture<int> finishedWithoutResult()
{
    // Started and finished without a result in between: such a future is finished and not
    // cancelled, but result() would have nothing to return.
    QFutureInterface<int> bare;
    bare.reportStarted();
    bare.reportFinished();
    return bare.future();
}

QFuture<int> mappedSquares(int n)
{
    QVector<int> items(n);
    std::iota(items.begin(), items.end(), 0);
    return QtConcurrent::mapped(items, std::function<int(const int &)>([](const int &x) {
                                    // The delays for items 0 to 5 are 0, 200, 400, 0, 200 and 400
                                    // microseconds, so item 3 can be done before item 2 and
                                    // results may arrive out of order.
                                    QThread::usleep(static_cast<unsigned long>((x * 7) % 3) * 200);
                                    return x * x;
                                }));
}

// Results stored out of order, single and in batches, with a gap: results() gives them in index order.
QFuture<int> finishedWithBatchesAndAGap()
{
    QFutureInterface<int> bare;
    bare.reportStarted();
    // Each value is ten times its index, so a misplaced one is easy to spot. The calls fill index
    // 3, then 5 and 6, then 0 to 2, then 9; indexes 4, 7 and 8 stay empty, which leaves seven
    // results.
    bare.reportResult(30, 3);
    bare.reportResults(QVector<int>{50, 60}, 5, 2);
    bare.reportResults(QVector<int>{0, 10, 20}, 0, 3);
    bare.reportResult(90, 9);
    bare.reportFinished();
    return bare.future();
}

struct DeferredCase : NamedCase
{
    std::function<QFuture<int>()> scenario;
    Ending expected;
};

using DeferredEnding = ::testing::TestWithParam<DeferredCase>;

TEST_P(DeferredEnding, FollowsItsCompletion)
{
    EXPECT_EQ(endingOf(GetParam().scenario()), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Deferred, DeferredEnding,
    ::testing::Values(
        DeferredCase{{"ReadyValue"}, [] { return AsyncFuture::makeReadyFuture(3); }, {true, false, {3}}},
        DeferredCase{{"FirstCompletionWins"},
                     [] {
                         Deferred d = AsyncFuture::makeDeferredFuture<int>();
                         d->complete(3);
                         // This call and the next two must be ignored, including the cancellation:
                         // the future keeps the 3 and does not end cancelled.
                         d->complete(4);
                         d->complete(AsyncFuture::makeReadyFuture(5));
                         d->cancel();
                         return d->future();
                     },
                     {true, false, {3}}},
        DeferredCase{{"ByFutureWithoutResult"},
                     [] {
                         Deferred d = AsyncFuture::makeDeferredFuture<int>();
                         d->complete(finishedWithoutResult());
                         return d->future();
                     },
                     {true, false, {}}},
        DeferredCase{{"ByFutureWithOneResult"},
                     [] {
                         Deferred d = AsyncFuture::makeDeferredFuture<int>();
                         d->complete(QtConcurrent::run([] { return 8; }));
                         return d->future();
                     },
                     {true, false, {8}}},
        DeferredCase{{"ByFutureWithManyResultsInIndexOrder"},
                     [] {
                         Deferred d = AsyncFuture::makeDeferredFuture<int>();
                         d->complete(mappedSquares(6));
                         return d->future();
                     },
                     {true, false, {0, 1, 4, 9, 16, 25}}},
        DeferredCase{{"ByFutureWithBatchesAndAGapInIndexOrder"},
                     [] {
                         Deferred d = AsyncFuture::makeDeferredFuture<int>();
                         d->complete(finishedWithBatchesAndAGap());
                         return d->future();
                     },
                     {true, false, {0, 10, 20, 30, 50, 60, 90}}},
        DeferredCase{{"ByFailedFutureWithoutItsError"},
                     [] {
                         Deferred d = AsyncFuture::makeDeferredFuture<int>();
                         d->complete(QtConcurrent::run([]() -> int { throw Zan::NameNotFound(QStringLiteral("x")); }));
                         return d->future();
                     },
                     {true, true, {}}},
        DeferredCase{{"Cancelled"},
                     [] {
                         Deferred d = AsyncFuture::makeDeferredFuture<int>();
                         // Cancelling counts as the completion, so the value that follows comes
                         // too late.
                         d->cancel();
                         d->complete(1);
                         return d->future();
                     },
                     {true, true, {}}},
        DeferredCase{{"AbandonedByItsLastHandle"}, [] { return AsyncFuture::makeDeferredFuture<int>()->future(); },
                     {true, true, {}}},
        DeferredCase{{"PendingCompletionOutlivesTheHandle"},
                     [] {
                         Deferred other = AsyncFuture::makeDeferredFuture<int>();
                         QFuture<int> f;
                         {
                             // The handle d lives only in this inner block. Once it is gone, the
                             // completion still waiting for the other future has to keep the
                             // deferred future alive; without one, losing the last handle cancels
                             // it.
                             Deferred d = AsyncFuture::makeDeferredFuture<int>();
                             d->complete(other->future());
                             f = d->future();
                         }
                         // Gives a wrong cancellation the chance to show before the check.
                         turnEventLoop();
                         EXPECT_FALSE(f.isFinished());
                         other->complete(9);
                         return f;
                     },
                     {true, false, {9}}}),
    caseName<DeferredCase>);

TEST(DeferredFuture, TracksProgressOfAnotherFuture)
{
    QFutureInterface<QString> other;
    other.reportStarted();
    other.setProgressRange(0, 10);
    other.setProgressValue(3);
    Deferred d = AsyncFuture::makeDeferredFuture<int>();
    // Only progress is followed, so the other future may have a different result type, here
    // QString against int. Range and value must be taken over at once, as the checks below run
    // without turning the event loop.
    d->track(other.future());
    const QFuture<int> f = d->future();
    EXPECT_EQ(f.progressMinimum(), 0);
    EXPECT_EQ(f.progressMaximum(), 10);
    EXPECT_EQ(f.progressValue(), 3);

    QThread::msleep(60); // progress signals are throttled
    other.setProgressValue(7);
    // Later changes arrive as notifications, so they are waited for rather than read directly.
    EXPECT_TRUE(waitFor([&] { return f.progressValue() == 7; }));
    other.setProgressRange(0, 20);
    EXPECT_TRUE(waitFor([&] { return f.progressMaximum() == 20; }));
    other.reportFinished();
    d->complete(1);
}

// Qt lets a watcher's pause signal out only after the resume; the tracking future must not end paused,
// or its own watchers would hold back its end.
TEST(DeferredFuture, FollowsAPausedFutureBackToRunning)
{
    QFutureInterface<int> other;
    other.reportStarted();
    // Paused before it is handed over, so the deferred future has to pick up a state that already
    // exists and not just a change.
    other.setPaused(true);
    Deferred d = AsyncFuture::makeDeferredFuture<int>();
    d->complete(other.future());
    EXPECT_TRUE(d->future().isPaused());
    // Attached while paused: this observer gets its result only if the pause is really lifted in
    // the end.
    const QFuture<int> out = AsyncFuture::observe(d->future()).attach([](int v) { return v + 1; }).future();
    // The event loop turns between the switches deliver each change separately, so that a delayed
    // pause signal can arrive after its resume.
    turnEventLoop();
    other.setPaused(false);
    turnEventLoop();
    other.setPaused(true);
    turnEventLoop();
    other.setPaused(false);
    EXPECT_TRUE(waitFor([&] { return !d->future().isPaused(); }));
    // One more turn after the resume was seen, because a late pause signal could still set the
    // state back.
    turnEventLoop();
    EXPECT_FALSE(d->future().isPaused());
    other.reportResult(4, 0);
    other.reportFinished();
    // Stops the test if the end never arrives, since result() below would then block. The source
    // value 4 comes out as 5.
    ASSERT_TRUE(finishes(out));
    EXPECT_EQ(out.result(), 5);
}

} // namespace
