/*
 * Runs 2000 chains at once over three shapes of inner future and cancels about a quarter of them
 * at varying moments. A combined future tells when all have ended; then each uncancelled one is
 * checked for its own value, and last the number of live Tracked objects must return to what it
 * was before.
 */
#include "futuretesting.h"

#include "zan/futures/futurefunctor.h"
#include "zan/futures/futurehelpers.h"
#include "zan/futures/observable.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QVector>
#include <QtConcurrent>

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

namespace {

// Many chains settle on pool threads at once while some are cancelled at random moments. Each chain
// must end, with its own result when not cancelled, and every chain's state must be gone afterwards:
// the results it carried are counted. Under AddressSanitizer a use after free fails the run.
TEST(ChainStress, ParallelChainsEndAndLeaveNothingBehind)
{
    constexpr int Chains = 2000;
    // The fixed seed repeats the same choice of cancelled chains in each run; the thread timing
    // still varies.
    std::mt19937 random(14);
    QElapsedTimer clock;
    clock.start();
    const int liveBefore = Tracked::live;
    {
        // Declared in an inner block so that the test's own futures, and the results in them, are
        // gone before the live count is compared.
        std::vector<QFuture<Tracked>> outs;
        std::vector<bool> cancelledByTest(Chains, false);
        auto combined = AsyncFuture::combineFutures(AsyncFuture::CombineMode::WaitForAll);
        for (int i = 0; i < Chains; ++i) {
            QFuture<Tracked> input = QtConcurrent::run([i] { return Tracked(i); });
            // Three ways to deliver the doubled value: straight from a pool thread, through a
            // deferred future that follows another one, or from a nested continuation.
            const int shape = i % 3;
            Zan::FutureFunctor<Tracked, Tracked> chain([shape](Tracked &&t) -> QFuture<Tracked> {
                if (shape == 0)
                    return QtConcurrent::run([v = t.value] { return Tracked(2 * v); });
                if (shape == 1) {
                    auto deferred = AsyncFuture::makeDeferredFuture<Tracked>();
                    deferred->complete(QtConcurrent::run([v = t.value] { return Tracked(2 * v); }));
                    return deferred->future();
                }
                return AsyncFuture::observe(AsyncFuture::makeReadyFuture(t))
                    .attach([](Tracked u) { return Tracked(2 * u.value); })
                    .future();
            });
            QFuture<Tracked> out = chain(input);
            combined->addFuture(out);
            // Of the eight values, 0 cancels at once, 1 cancels after 0 to 2 ms, and the other six
            // leave the chain alone.
            const int when = int(random() % 8);
            if (when == 0) {
                out.cancel();
                cancelledByTest[i] = true;
            } else if (when == 1) {
                QTimer::singleShot(int(random() % 3), [out]() mutable { out.cancel(); });
                cancelledByTest[i] = true;
            }
            outs.push_back(out);
        }
        const QFuture<void> all = combined->future();
        // The future was taken before this, since the handle is gone afterwards.
        combined.reset();
        ASSERT_TRUE(finishes(all, 20000));
        for (int i = 0; i < Chains; ++i) {
            ASSERT_TRUE(outs[i].isFinished()) << i;
            // The check goes one way: a chain may finish before its cancellation arrives, but none
            // may be cancelled unless the test asked for it. Uncancelled chain 5 must yield 10.
            if (!outs[i].isCanceled())
                EXPECT_EQ(outs[i].result().value, 2 * i) << i;
            else
                EXPECT_TRUE(cancelledByTest[i]) << i;
        }
    }
    // Chain state may be released a little after the futures finish, so the count is waited for
    // instead of compared at once.
    EXPECT_TRUE(waitFor([&] { return Tracked::live == liveBefore; }, 5000)) << Tracked::live - liveBefore;
    EXPECT_LT(clock.elapsed(), 10000);
}

} // namespace
