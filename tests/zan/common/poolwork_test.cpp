#include "zan/common/poolwork.h"

#include "support/waitfor.h"

#include <gtest/gtest.h>

#include <QThreadPool>
#include <QtConcurrent>

#include <atomic>
#include <stdexcept>
#include <vector>

namespace {

// Sets the global pool's size for a test and puts it back.
class PoolOfSize
{
public:
    explicit PoolOfSize(int threads) : m_before(QThreadPool::globalInstance()->maxThreadCount())
    {
        QThreadPool::globalInstance()->setMaxThreadCount(threads);
    }
    ~PoolOfSize() { QThreadPool::globalInstance()->setMaxThreadCount(m_before); }

private:
    int m_before;
};

} // namespace

// Called from a pool task, as the headroom and preset builds are, on pools as small as a one-processor
// machine's: every item runs once, also when an item runs the helper again, and nothing waits for a
// thread that the caller itself holds.
TEST(RunHereAndOnPool, RunsEveryItemOnceFromAPoolTaskOnAnyPoolSize)
{
    for (const int threads : {1, 2, 4}) {
        SCOPED_TRACE(threads);
        const PoolOfSize pool(threads);
        constexpr std::size_t Outer = 40;
        constexpr std::size_t Inner = 5;
        std::vector<std::atomic<int>> runs(Outer * Inner);
        const QFuture<void> done = QtConcurrent::run([&runs] {
            Zan::runHereAndOnPool(Outer, [&runs](std::size_t i) {
                Zan::runHereAndOnPool(Inner, [&runs, i](std::size_t j) { ++runs[i * Inner + j]; });
            });
        });
        ASSERT_TRUE(waitFor([&done] { return done.isFinished(); }, 20000));
        for (std::size_t k = 0; k < runs.size(); ++k)
            EXPECT_EQ(runs[k].load(), 1) << k;
    }
}

TEST(RunHereAndOnPool, ThrowsTheItemsErrorAfterTheOthersStopped)
{
    for (const int threads : {1, 3}) {
        SCOPED_TRACE(threads);
        const PoolOfSize pool(threads);
        std::atomic<int> running{0};
        std::atomic<int> ranAfterReturn{0};
        std::atomic<bool> returned{false};
        EXPECT_THROW(Zan::runHereAndOnPool(200,
                                           [&](std::size_t i) {
                                               ++running;
                                               if (returned)
                                                   ++ranAfterReturn;
                                               --running;
                                               if (i == 3)
                                                   throw std::runtime_error("item 3");
                                           }),
                     std::runtime_error);
        returned = true;
        EXPECT_EQ(running.load(), 0);
        QThreadPool::globalInstance()->waitForDone(5000);
        EXPECT_EQ(ranAfterReturn.load(), 0);
    }
}

TEST(RunHereAndOnPool, NoItemsIsNoWork)
{
    bool called = false;
    Zan::runHereAndOnPool(0, [&called](std::size_t) { called = true; });
    EXPECT_FALSE(called);
}
