#include "zan/common/poolwork.h"

#include <QThreadPool>

#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>

namespace Zan {

namespace {

// What the caller and its helpers share. A helper that starts after the caller is done finds the run
// closed and leaves without touching the items, which may be gone by then.
struct SharedRun
{
    SharedRun(std::size_t count, const std::function<void(std::size_t)> &item) : count(count), item(item) {}

    const std::size_t count;
    const std::function<void(std::size_t)> &item; // read only while open, or by a helper counted in running
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    std::mutex mutex;
    std::condition_variable idle;
    bool open = true;
    int running = 0;
    std::exception_ptr error;
};

void takeItems(SharedRun &run)
{
    while (!run.failed.load(std::memory_order_relaxed)) {
        const std::size_t i = run.next.fetch_add(1, std::memory_order_relaxed);
        if (i >= run.count)
            return;
        try {
            run.item(i);
        } catch (...) {
            const std::lock_guard<std::mutex> lock(run.mutex);
            if (!run.error)
                run.error = std::current_exception();
            run.failed.store(true, std::memory_order_relaxed);
        }
    }
}

} // namespace

void runHereAndOnPool(std::size_t count, const std::function<void(std::size_t)> &item)
{
    if (count == 0)
        return;
    const auto run = std::make_shared<SharedRun>(count, item);
    QThreadPool *pool = QThreadPool::globalInstance();
    // Only threads free now: a queued helper would wait behind other work, which the caller never does.
    for (std::size_t helpers = 1; helpers < count; ++helpers) {
        const bool started = pool->tryStart([run] {
            {
                const std::lock_guard<std::mutex> lock(run->mutex);
                if (!run->open)
                    return;
                ++run->running;
            }
            takeItems(*run);
            const std::lock_guard<std::mutex> lock(run->mutex);
            if (--run->running == 0)
                run->idle.notify_all();
        });
        if (!started)
            break;
    }
    takeItems(*run);
    std::unique_lock<std::mutex> lock(run->mutex);
    run->open = false;
    run->idle.wait(lock, [&run] { return run->running == 0; });
    if (run->error)
        std::rethrow_exception(run->error);
}

} // namespace Zan
