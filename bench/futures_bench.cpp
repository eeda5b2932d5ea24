// The cost of chaining futures: one FutureFunctor step (input ready, chained function returning a ready
// future) and one combination of 1000 ready futures, each until its output has finished and the objects
// it made are gone. The yardstick, measured in the same run, is the same work done by hand with plain
// QFutureWatchers; the counters give allocations per operation and the time ratio to the yardstick.
#include "zan/futures/futurefunctor.h"
#include "zan/futures/futurehelpers.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFutureInterface>
#include <QFutureWatcher>
#include <QVector>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>

namespace {
std::atomic<long> allocations{0};
}

void *operator new(std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void *p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void operator delete(void *p) noexcept
{
    std::free(p);
}

void operator delete(void *p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

constexpr int Combined = 1000;

void ensureApplication()
{
    static int argc = 1;
    static char name[] = "futures_bench";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
}

// Runs the event loop until the condition holds, then deletes what was left for deletion.
void pumpUntil(const std::function<bool()> &done)
{
    while (!done())
        QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QFuture<int> readyFuture(int value)
{
    QFutureInterface<int> iface;
    iface.reportStarted();
    iface.reportResult(value, 0);
    iface.reportFinished();
    return iface.future();
}

void functorStep(const QFuture<int> &input)
{
    Zan::FutureFunctor<int, int> chain([](int &&v) { return readyFuture(v + 1); });
    const QFuture<int> out = chain(input);
    pumpUntil([&] { return out.isFinished(); });
    benchmark::DoNotOptimize(out.result());
}

// The same step by hand: a watcher on the input calls the function, a second one follows its future.
void watcherStep(const QFuture<int> &input)
{
    QFutureInterface<int> output;
    output.reportStarted();
    auto *first = new QFutureWatcher<int>;
    QObject::connect(first, &QFutureWatcherBase::finished, [first, output]() mutable {
        first->deleteLater();
        auto *second = new QFutureWatcher<int>;
        QObject::connect(second, &QFutureWatcherBase::finished, [second, output]() mutable {
            second->deleteLater();
            output.reportResult(second->result(), 0);
            output.reportFinished();
        });
        second->setFuture(readyFuture(first->result() + 1));
    });
    first->setFuture(input);
    const QFuture<int> out = output.future();
    pumpUntil([&] { return out.isFinished(); });
    benchmark::DoNotOptimize(out.result());
}

void combine(const QVector<QFuture<int>> &futures)
{
    auto combined = AsyncFuture::combineFutures(AsyncFuture::CombineMode::FailFast);
    for (const QFuture<int> &f : futures)
        combined->addFuture(f);
    const QFuture<void> out = combined->future();
    combined.reset();
    pumpUntil([&] { return out.isFinished(); });
}

// The same combination by hand: one watcher per future and a count.
void watcherCombine(const QVector<QFuture<int>> &futures)
{
    QFutureInterface<void> output;
    output.reportStarted();
    auto settled = std::make_shared<int>(0);
    for (const QFuture<int> &f : futures) {
        auto *watcher = new QFutureWatcher<int>;
        QObject::connect(watcher, &QFutureWatcherBase::finished, [watcher, settled, output, n = futures.size()]() mutable {
            watcher->deleteLater();
            if (++*settled == n)
                output.reportFinished();
        });
        watcher->setFuture(f);
    }
    const QFuture<void> out = output.future();
    pumpUntil([&] { return out.isFinished(); });
}

struct Cost
{
    double nsPerOp;
    double allocationsPerOp;
};

Cost measure(const std::function<void()> &op, int reps)
{
    const long before = allocations.load();
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < reps; ++i)
        op();
    return {double(t.nsecsElapsed()) / reps, double(allocations.load() - before) / reps};
}

// Times op under the benchmark and reports its allocations and its time relative to the yardstick.
void compare(benchmark::State &state, const std::function<void()> &op, const std::function<void()> &yardstick,
             int referenceReps)
{
    op();
    yardstick(); // warm both up
    const Cost reference = measure(yardstick, referenceReps);
    const long before = allocations.load();
    QElapsedTimer t;
    t.start();
    for (auto _ : state)
        op();
    const double runs = double(state.iterations());
    const double nsPerOp = double(t.nsecsElapsed()) / runs;
    state.counters["allocs_per_op"] = double(allocations.load() - before) / runs;
    state.counters["ref_allocs_per_op"] = reference.allocationsPerOp;
    state.counters["ref_ns_per_op"] = reference.nsPerOp;
    state.counters["time_ratio"] = nsPerOp / reference.nsPerOp;
}

void BM_FutureFunctorStep(benchmark::State &state)
{
    ensureApplication();
    const QFuture<int> input = readyFuture(1);
    compare(state, [&] { functorStep(input); }, [&] { watcherStep(input); }, 2000);
}

void BM_WatcherStep(benchmark::State &state)
{
    ensureApplication();
    const QFuture<int> input = readyFuture(1);
    compare(state, [&] { watcherStep(input); }, [&] { watcherStep(input); }, 2000);
}

QVector<QFuture<int>> readyFutures()
{
    QVector<QFuture<int>> futures;
    for (int i = 0; i < Combined; ++i)
        futures << readyFuture(i);
    return futures;
}

void BM_Combine1000(benchmark::State &state)
{
    ensureApplication();
    const QVector<QFuture<int>> futures = readyFutures();
    compare(state, [&] { combine(futures); }, [&] { watcherCombine(futures); }, 20);
}

void BM_WatcherCombine1000(benchmark::State &state)
{
    ensureApplication();
    const QVector<QFuture<int>> futures = readyFutures();
    compare(state, [&] { watcherCombine(futures); }, [&] { watcherCombine(futures); }, 20);
}

} // namespace

BENCHMARK(BM_FutureFunctorStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WatcherStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Combine1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WatcherCombine1000)->Unit(benchmark::kMillisecond);
