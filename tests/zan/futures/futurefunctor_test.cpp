/*
 * Drives futures through chains that succeed, throw, are cancelled or lose an owner, and checks
 * what reaches the output. In the first table each scenario function builds a chain, disturbs it
 * and returns an Outcome, which outcomeOf() gathers once the output has finished; the
 * parameterised test then compares the whole struct with the row's expectation. The second table
 * checks which exception type comes out where the result is read. Continuations run from the event
 * loop, so a scenario can still act between making a chain and waiting for it, and several depend
 * on exactly that order.
 */
#include "futuretesting.h"

#include "zan/common/exception.h"
#include "zan/futures/futurefunctor.h"
#include "zan/futures/futurehelpers.h"
#include "zan/futures/observable.h"
#include "zan/futures/watch.h"

#include <QAtomicInt>
#include <QThread>
#include <QThreadPool>
#include <QUnhandledException>
#include <QVector>
#include <QtConcurrent>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>

namespace {

// What reading the output threw; PrintTo shows it as its number, so 1 in a failure message is a
// Zan::Exception and 2 a QUnhandledException.
enum class Thrown { Nothing, ZanException, Unhandled };

// What became of a chain's output, and of the work behind it.
struct Outcome
{
    bool called = false; // the chained function or callback
    bool cancelled = false;
    bool finished = false;
    QList<int> results;
    Thrown thrown = Thrown::Nothing;
    bool innerStoppedEarly = false; // a concurrent map behind the output left items untaken

    // The tables compare with this operator, so a field added to Outcome has to be added here as
    // well or a difference in it goes unnoticed.
    bool operator==(const Outcome &o) const
    {
        return called == o.called && cancelled == o.cancelled && finished == o.finished && results == o.results
               && thrown == o.thrown && innerStoppedEarly == o.innerStoppedEarly;
    }
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Outcome.
// The results are shown by their number, not their values.
void PrintTo(const Outcome &o, std::ostream *os)
{
    *os << "{called " << o.called << ", cancelled " << o.cancelled << ", finished " << o.finished << ", "
        << o.results.size() << " results, thrown " << int(o.thrown) << ", stopped early " << o.innerStoppedEarly
        << "}";
}

// Waits for the output to finish, then reads its state, and last reads the results, since that is
// the step that may throw what the future stores.
template <typename T>
Outcome outcomeOf(const QFuture<T> &out, bool called)
{
    Outcome o;
    o.called = called;
    o.finished = finishes(out);
    o.cancelled = out.isCanceled();
    try {
        // Both branches rethrow a stored exception. waitForFinished() is not const, so it is
        // called on a copy, which shares its state with the original.
        if constexpr (std::is_same<T, int>::value)
            o.results = out.results();
        else
            QFuture<T>(out).waitForFinished();
    } catch (const Zan::Exception &) {
        o.thrown = Thrown::ZanException;
    } catch (const QUnhandledException &) {
        o.thrown = Thrown::Unhandled;
    }
    return o;
}

// Throws a Zan::Exception when copied once armed: reading a result of this type can fail.
struct Explosive
{
    // Shared by all copies of one value, so arming the original also arms the copy that already
    // lies in a future's store.
    std::shared_ptr<bool> armed = std::make_shared<bool>(false);

    Explosive() = default;
    Explosive(const Explosive &other) : armed(other.armed)
    {
        if (*armed)
            throw Zan::Exception(QStringLiteral("copy refused"));
    }
    Explosive &operator=(const Explosive &) = default;
};

using Deferred = QSharedPointer<AsyncFuture::Private::DeferredFuture<int>>;

// A chain that echoes its argument, on a deferred input that act settles (or not) once the chain is made.
Outcome echoChainOn(const std::function<void(Deferred &input, QFuture<int> &out)> &act)
{
    // act gets the input by reference and may drop it altogether. The frame stays alive until
    // outcomeOf() has returned, which the chained function needs because it writes to called by
    // reference.
    Deferred input = AsyncFuture::makeDeferredFuture<int>();
    bool called = false;
    Zan::FutureFunctor<int, int> chain([&](int &&v) {
        called = true;
        return AsyncFuture::makeReadyFuture(v);
    });
    QFuture<int> out = chain(input->future());
    // Runs before the event loop is entered by the wait below, so the chain is made but its
    // function has not been called yet.
    act(input, out);
    return outcomeOf(out, called);
}

// The output is cancelled first and the input completed with 1 afterwards; the late value must not
// appear in the output's results.
Outcome cancelBeforeInputFinishes()
{
    return echoChainOn([](Deferred &input, QFuture<int> &out) {
        out.cancel();
        EXPECT_TRUE(out.isCanceled());
        turnEventLoop(); // the cancellation's continuation runs
        input->complete(1);
    });
}

// A cancelled input has to end the output as cancelled too, without an exception.
Outcome cancelledInput()
{
    return echoChainOn([](Deferred &input, QFuture<int> &) { input->cancel(); });
}

// Dropping the deferred input without settling it must not leave the output waiting for ever: it
// ends as if the input had been cancelled.
Outcome abandonedInput()
{
    return echoChainOn([](Deferred &input, QFuture<int> &) { input.reset(); });
}

// Cancelling the output has to reach the concurrent map that the chained function started. The
// gate holds each pool thread inside its first item: with 8 threads at most 8 of the 400 items are
// taken before the cancellation, so the map can stop with most of them untouched.
Outcome cancelAfterStartStopsTheMap()
{
    constexpr int Items = 400;
    QVector<int> items(Items);
    std::iota(items.begin(), items.end(), 0);
    // The map's function holds the gate and the counter by shared pointer, so pool threads keep
    // them valid on their own; called and inner are plain references into this frame.
    auto gateOpen = std::make_shared<QAtomicInt>(0);
    auto taken = std::make_shared<QAtomicInt>(0);
    QFuture<int> inner;
    bool called = false;
    Zan::FutureFunctor<int, int> chain([&, items](int &&) {
        called = true;
        // std::function has a result_type member, from which mapped() can take the type of its
        // results; a bare lambda has none.
        inner = QtConcurrent::mapped(items, std::function<int(const int &)>([gateOpen, taken](const int &x) {
                                         taken->fetchAndAddOrdered(1);
                                         while (!gateOpen->loadAcquire())
                                             QThread::usleep(200);
                                         return x;
                                     }));
        return inner;
    });
    QFuture<int> out = chain(AsyncFuture::makeReadyFuture(0));
    // Wait until an item is being worked on; cancelling earlier would test a chain whose inner
    // work has not begun.
    EXPECT_TRUE(waitFor([&] { return called && taken->loadAcquire() > 0; }));
    out.cancel();
    // The gate may open after the cancellation has arrived at the inner future, not before.
    // Otherwise the threads could run through all 400 items in the meantime.
    EXPECT_TRUE(waitFor([&] { return inner.isCanceled(); }));
    gateOpen->storeRelease(1);
    Outcome o = outcomeOf(out, called);
    // Cancelling does not interrupt items already begun, so the counter is final once the map
    // itself has finished.
    inner.waitForFinished();
    o.innerStoppedEarly = taken->loadAcquire() < Items;
    return o;
}

Outcome chainedFunctionThrows()
{
    // The return type must be spelled out: a body that just throws would be deduced as returning
    // void.
    Zan::FutureFunctor<int, int> chain([](int &&) -> QFuture<int> { throw Zan::NameNotFound(QStringLiteral("speaker")); });
    return outcomeOf(chain(AsyncFuture::makeReadyFuture(1)), true);
}

// The input completes normally, but copying its value out for the chained function throws, so the
// error arises before that function is entered. It must still arrive at the output.
Outcome readingTheInputThrows()
{
    auto input = AsyncFuture::makeDeferredFuture<Explosive>();
    Explosive value;
    // Copies the value into the store while it is unarmed. Armed before this call, the copy would
    // throw here in the test instead of in the chain.
    input->complete(value);
    *value.armed = true;
    bool called = false;
    Zan::FutureFunctor<int, Explosive> chain([&](Explosive &&) {
        called = true;
        return AsyncFuture::makeReadyFuture(1);
    });
    return outcomeOf(chain(input->future()), called);
}

// The items sleep for different times so that they finish out of order: item 2 sleeps 400
// microseconds and item 3 sleeps 100, so 3 can overtake 2. The output must still list 0, 2, 4 up
// to 126.
Outcome resultsInIndexOrder()
{
    QVector<int> items(64);
    std::iota(items.begin(), items.end(), 0);
    Zan::FutureFunctor<int, int> chain([items](int &&factor) {
        // The factor is copied into the map's function because the map runs on after the chained
        // function, and with it its argument, is gone.
        return QtConcurrent::mapped(items, std::function<int(const int &)>([factor](const int &x) {
                                        QThread::usleep(static_cast<unsigned long>((x * 37) % 5) * 100);
                                        return x * factor;
                                    }));
    });
    const QFuture<int> out = chain(AsyncFuture::makeReadyFuture(2));
    Outcome o = outcomeOf(out, true);
    // The inner map's progress shows on the output as well: 64 of 64 at the end.
    EXPECT_EQ(out.progressMaximum(), items.size());
    EXPECT_EQ(out.progressValue(), items.size());
    return o;
}

// The bound is exclusive: 128 gives the 64 numbers from 0 to 126, which are 64 items times the
// factor 2. Zero gives an empty list.
QList<int> evenNumbersBelow(int n)
{
    QList<int> list;
    for (int i = 0; i < n; i += 2)
        list << i;
    return list;
}

// An inner future that finished without a result is no cancellation: the output finishes
// uncancelled with an empty result list.
Outcome innerFinishesWithoutResult()
{
    Zan::FutureFunctor<int, int> chain([](int &&) {
        QFutureInterface<int> bare; // finished, never given a result
        bare.reportStarted();
        bare.reportFinished();
        return bare.future();
    });
    return outcomeOf(chain(AsyncFuture::makeReadyFuture(1)), true);
}

// The deferred object is a temporary that dies when the function returns, so nobody can settle its
// future. That future ends cancelled, and the output follows it.
Outcome abandonedInnerFuture()
{
    Zan::FutureFunctor<int, int> chain([](int &&) { return AsyncFuture::makeDeferredFuture<int>()->future(); });
    return outcomeOf(chain(AsyncFuture::makeReadyFuture(1)), true);
}

// The context dies before the input completes. The callback must be skipped, and the output has to
// end cancelled rather than stay pending.
Outcome destroyedContext()
{
    auto input = AsyncFuture::makeDeferredFuture<int>();
    auto context = std::make_unique<QObject>();
    bool called = false;
    const QFuture<int> out = AsyncFuture::observeFuture(input->future(), context.get(), [&](int v) {
        called = true;
        return v;
    });
    context.reset();
    input->complete(1);
    return outcomeOf(out, called);
}

// The callback would have completed a deferred future; skipped, it lets go of it, which then ends cancelled.
Outcome destroyedOwner()
{
    auto input = AsyncFuture::makeDeferredFuture<int>();
    auto owner = std::make_unique<QObject>();
    auto out = AsyncFuture::makeDeferredFuture<int>();
    const QFuture<int> outFuture = out->future();
    bool called = false;
    // Both callbacks hold the deferred output, so after the reset below they are its last holders
    // and its end depends on their being released.
    AsyncFuture::Private::watch(
        input->future(), owner.get(), nullptr,
        [&called, out] {
            called = true;
            out->complete(1);
        },
        [out] { out->cancel(); });
    out.reset();
    // Here the owner dies after the input has completed but before the event loop has run the
    // callback, which is the later moment compared with destroyedContext().
    input->complete(1);
    owner.reset();
    return outcomeOf(outFuture, called);
}

// Still an aggregate, with NamedCase as its first element, hence the inner braces around each
// row's name.
struct ConsequenceCase : NamedCase
{
    std::function<Outcome()> scenario;
    Outcome expected;
};

using ChainConsequences = ::testing::TestWithParam<ConsequenceCase>;

TEST_P(ChainConsequences, EndAsCallersRelyOn)
{
    EXPECT_EQ(GetParam().scenario(), GetParam().expected);
}

//                                                     called cancelled finished results thrown stoppedEarly
INSTANTIATE_TEST_SUITE_P(
    Chains, ChainConsequences,
    ::testing::Values(
        ConsequenceCase{{"CancelBeforeInputFinishes"}, cancelBeforeInputFinishes, {false, true, true, {}, Thrown::Nothing, false}},
        ConsequenceCase{{"CancelAfterStartStopsTheMap"}, cancelAfterStartStopsTheMap, {true, true, true, {}, Thrown::Nothing, true}},
        ConsequenceCase{{"ChainedFunctionThrows"}, chainedFunctionThrows, {true, true, true, {}, Thrown::ZanException, false}},
        ConsequenceCase{{"ReadingTheInputThrows"}, readingTheInputThrows, {false, true, true, {}, Thrown::ZanException, false}},
        ConsequenceCase{{"ResultsInIndexOrder"}, resultsInIndexOrder, {true, false, true, evenNumbersBelow(128), Thrown::Nothing, false}},
        ConsequenceCase{{"CancelledInput"}, cancelledInput, {false, true, true, {}, Thrown::Nothing, false}},
        ConsequenceCase{{"InnerFinishesWithoutResult"}, innerFinishesWithoutResult, {true, false, true, {}, Thrown::Nothing, false}},
        ConsequenceCase{{"AbandonedInput"}, abandonedInput, {false, true, true, {}, Thrown::Nothing, false}},
        ConsequenceCase{{"AbandonedInnerFuture"}, abandonedInnerFuture, {true, true, true, {}, Thrown::Nothing, false}},
        ConsequenceCase{{"DestroyedContextSkipsCallback"}, destroyedContext, {false, true, true, {}, Thrown::Nothing, false}},
        ConsequenceCase{{"DestroyedOwnerSkipsCallback"}, destroyedOwner, {false, true, true, {}, Thrown::Nothing, false}}),
    caseName<ConsequenceCase>);

// Where the result is read, a Zan::Exception thrown inside a continuation comes back with its message;
// anything else as a QUnhandledException.
struct ThrowCase : NamedCase
{
    bool inChainedFunction; // else in a continuation attached to a ready future
    // A function rather than an exception object, so that a row can throw any type, even an int.
    std::function<void()> thrower;
    Thrown expected;
};

using ContinuationErrors = ::testing::TestWithParam<ThrowCase>;

TEST_P(ContinuationErrors, AreRethrownWhereTheResultIsRead)
{
    const ThrowCase &c = GetParam();
    QFuture<int> out;
    if (c.inChainedFunction) {
        // The functor leaves scope with this block, before the event loop calls the function, so
        // the started chain cannot rely on the functor object being alive.
        Zan::FutureFunctor<int, int> chain([thrower = c.thrower](int &&v) {
            thrower();
            return AsyncFuture::makeReadyFuture(v);
        });
        out = chain(AsyncFuture::makeReadyFuture(1));
    } else {
        out = AsyncFuture::observe(AsyncFuture::makeReadyFuture(1))
                  .attach([thrower = c.thrower](int v) {
                      thrower();
                      return v;
                  })
                  .future();
    }
    // The wait comes first because result() would block this thread, the one whose event loop has
    // to run the continuation.
    ASSERT_TRUE(finishes(out));
    EXPECT_TRUE(out.isCanceled());
    Thrown thrown = Thrown::Nothing;
    QString message;
    try {
        out.result();
    } catch (const Zan::Exception &e) {
        thrown = Thrown::ZanException;
        message = e.message();
    } catch (const QUnhandledException &) {
        thrown = Thrown::Unhandled;
    }
    EXPECT_EQ(thrown, c.expected);
    // The expected text is taken from a fresh exception, so its wording may change freely, but the
    // name has to match the one the rows throw.
    if (c.expected == Thrown::ZanException) {
        EXPECT_EQ(message, Zan::NameNotFound(QStringLiteral("gain")).message());
    }
}

// Each kind of continuation gets one Zan error and one foreign one; a std::exception and a thrown
// int are to arrive alike.
INSTANTIATE_TEST_SUITE_P(
    Chains, ContinuationErrors,
    ::testing::Values(
        ThrowCase{{"ZanErrorInChainedFunction"}, true, [] { throw Zan::NameNotFound(QStringLiteral("gain")); }, Thrown::ZanException},
        ThrowCase{{"StdErrorInChainedFunction"}, true, [] { throw std::runtime_error("bad"); }, Thrown::Unhandled},
        ThrowCase{{"ZanErrorInContinuation"}, false, [] { throw Zan::NameNotFound(QStringLiteral("gain")); }, Thrown::ZanException},
        ThrowCase{{"IntInContinuation"}, false, [] { throw 7; }, Thrown::Unhandled}),
    caseName<ThrowCase>);

} // namespace
