/*
 * Checks when and in which thread continuations run. They go through an event loop, so they never
 * run inside the call that attached them or the one that settled their future; the tests look at a
 * flag right after that call and again after waiting. By default they run on the GUI thread one
 * after another, even when pool threads settle the futures, while a context object moves them to
 * its own thread.
 */
#include "futuretesting.h"

#include "zan/futures/futurefunctor.h"
#include "zan/futures/futurehelpers.h"
#include "zan/futures/observable.h"

#include <QCoreApplication>
#include <QThread>
#include <QtConcurrent>

#include <gtest/gtest.h>

#include <vector>

namespace {

QThread *guiThread()
{
    return QCoreApplication::instance()->thread();
}

TEST(ContinuationOrdering, NeverRunsInsideTheCallThatAttachedIt)
{
    bool ran = false;
    auto out = AsyncFuture::observe(AsyncFuture::makeReadyFuture(1)).attach([&](int v) {
        ran = true;
        return v + 1;
    });
    // The input was already finished when the continuation was attached, the case most likely to
    // tempt an implementation into calling it directly.
    EXPECT_FALSE(ran);
    ASSERT_TRUE(finishes(out.future()));
    EXPECT_TRUE(ran);
    EXPECT_EQ(out.future().result(), 2);
}

TEST(ContinuationOrdering, NeverRunsInsideTheCallThatSettledItsFuture)
{
    auto input = AsyncFuture::makeDeferredFuture<int>();
    bool ran = false;
    auto out = AsyncFuture::observe(input->future()).attach([&](int) { ran = true; });
    // Lets everything queued by the attaching run out first, so that what follows tests the
    // settling call alone.
    turnEventLoop();
    input->complete(5);
    EXPECT_FALSE(ran);
    ASSERT_TRUE(finishes(out.future()));
    EXPECT_TRUE(ran);

    auto cancelled = AsyncFuture::makeDeferredFuture<int>();
    bool canceledRan = false;
    auto out2 = AsyncFuture::observe(cancelled->future()).attach([](int) {}, [&] { canceledRan = true; });
    turnEventLoop();
    cancelled->cancel();
    EXPECT_FALSE(canceledRan);
    ASSERT_TRUE(finishes(out2.future()));
    EXPECT_TRUE(canceledRan);
}

TEST(ContinuationOrdering, ChainedFunctionOfAFinishedInputWaitsForTheEventLoop)
{
    bool called = false;
    Zan::FutureFunctor<int, int> functor([&](int &&v) {
        called = true;
        return AsyncFuture::makeReadyFuture(v * 3);
    });
    const QFuture<int> out = functor(AsyncFuture::makeReadyFuture(4));
    EXPECT_FALSE(called);
    ASSERT_TRUE(finishes(out));
    EXPECT_TRUE(called);
    EXPECT_EQ(out.result(), 12);
}

// Futures settled on pool threads: every continuation still runs on the GUI thread, never two at once.
TEST(ContinuationOrdering, RunsOneAtATimeOnTheGuiThreadWhereverItsFutureSettled)
{
    constexpr int Chains = 200;
    int depth = 0;
    int deepest = 0;
    int offThread = 0;
    int ran = 0;
    // Counts nesting as well as overlap: a continuation entered while another is still inside
    // raises depth, and with it deepest, to 2.
    auto enter = [&] {
        deepest = std::max(deepest, ++depth);
        if (QThread::currentThread() != guiThread())
            ++offThread;
        ++ran;
        QThread::usleep(50); // long enough for a concurrent one to overlap, were there any
        --depth;
    };
    std::vector<QFuture<void>> outs;
    for (int i = 0; i < Chains; ++i) {
        QFuture<int> work = QtConcurrent::run([i] { return i; });
        // Each round makes three continuations: this one, the chained function, and one on the
        // chain's output. With 200 rounds, 600 must have run.
        outs.push_back(AsyncFuture::observe(work).attach([enter](int) { enter(); }).future());
        Zan::FutureFunctor<int, int> functor([enter](int &&v) {
            enter();
            return QtConcurrent::run([v] { return v; });
        });
        outs.push_back(AsyncFuture::observe(functor(work)).attach([enter] { enter(); }).future());
    }
    // Waiting has to keep the event loop turning, because the continuations run on this very
    // thread.
    ASSERT_TRUE(waitFor([&] {
        return std::all_of(outs.begin(), outs.end(), [](const QFuture<void> &f) { return f.isFinished(); });
    }));
    EXPECT_EQ(ran, 3 * Chains);
    EXPECT_EQ(deepest, 1);
    EXPECT_EQ(offThread, 0);
}

TEST(ContinuationOrdering, ObservedFutureContinuesInItsContextsThread)
{
    QThread worker;
    worker.start();
    // Belongs to the worker thread from here on, so it must be deleted there and not by this one.
    auto *context = new QObject;
    context->moveToThread(&worker);
    QThread *where = nullptr;
    const QFuture<int> out = AsyncFuture::observeFuture(QtConcurrent::run([] { return 2; }), context, [&](int v) {
        where = QThread::currentThread();
        return v * 10;
    });
    // Also makes reading where afterwards sound, since the continuation has written it by then.
    ASSERT_TRUE(finishes(out));
    EXPECT_EQ(out.result(), 20);
    EXPECT_EQ(where, &worker);
    // Comes before quit(), because the worker's event loop has to be running to carry out the
    // deletion; the call blocks until that is done.
    QMetaObject::invokeMethod(context, [context] { delete context; }, Qt::BlockingQueuedConnection);
    worker.quit();
    worker.wait();
}

} // namespace
