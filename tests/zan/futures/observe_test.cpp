/*
 * Turns Qt signals into futures and checks when such a future finishes and when it ends cancelled.
 * An observation takes the first emission after it was made, so each test observes first and emits
 * or starts its timer afterwards. A destroyed sender or a signal that cannot be bound cancels the
 * future at once, which the tests check without running the event loop.
 */
#include "futuretesting.h"
#include "support/logcapture.h"

#include "zan/futures/futurefunctor.h"
#include "zan/futures/futurehelpers.h"
#include "zan/futures/observable.h"

#include <QObject>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// No meta type: a queued connection cannot copy it.
struct Opaque
{
    int x = 0;
};

// Q_OBJECT in a source file needs the moc include at the end of the file, or the signals have no
// definitions.
class Emitter : public QObject
{
    Q_OBJECT
signals:
    void sent(int value);
    void sentOpaque(Opaque value);
};

TEST(SignalObservation, FinishesWithTheFirstEmissionAfterTheCall)
{
    Emitter emitter;
    emit emitter.sent(1);
    // The 1 sent before this call is missed and the 3 comes too late, so the results are exactly
    // {2}.
    const QFuture<int> f = AsyncFuture::observe(&emitter, &Emitter::sent).future();
    emit emitter.sent(2);
    emit emitter.sent(3);
    ASSERT_TRUE(finishes(f));
    EXPECT_FALSE(f.isCanceled());
    EXPECT_EQ(f.results(), QList<int>{2});
}

TEST(SignalObservation, TwoObservationsShareOneEmission)
{
    Emitter emitter;
    const QFuture<int> first = AsyncFuture::observe(&emitter, &Emitter::sent).future();
    const QFuture<int> second = AsyncFuture::observe(&emitter, &Emitter::sent).future();
    emit emitter.sent(5);
    ASSERT_TRUE(finishes(first));
    ASSERT_TRUE(finishes(second));
    EXPECT_EQ(first.result(), 5);
    EXPECT_EQ(second.result(), 5);
}

// The rebuild trigger chains on a timer's timeout, whose only argument is its class's private tag.
TEST(SignalObservation, TimerTimeoutStartsAChain)
{
    QTimer timer;
    timer.setSingleShot(true);
    // Observed before the timer starts, since an emission is not caught in hindsight.
    auto fired = AsyncFuture::observe(&timer, &QTimer::timeout).future();
    using Tag = decltype(fired.result());
    // The private tag cannot be named here, so its type is taken from the future's result; the
    // function ignores the value.
    Zan::FutureFunctor<int, Tag> chain([](Tag &&) { return AsyncFuture::makeReadyFuture(42); });
    const QFuture<int> out = chain(fired);
    timer.start(1);
    ASSERT_TRUE(finishes(out));
    EXPECT_FALSE(fired.isCanceled());
    EXPECT_EQ(out.result(), 42);
}

TEST(SignalObservation, SenderDestroyedBeforeEmittingCancelsIt)
{
    auto timer = std::make_unique<QTimer>();
    const auto f = AsyncFuture::observe(timer.get(), &QTimer::timeout).future();
    timer->start(1000);
    timer.reset();
    // No waiting in between: the destruction itself has to settle the future.
    EXPECT_TRUE(f.isCanceled());
    EXPECT_TRUE(f.isFinished());
}

// Waiting for the sender's end instead could mean waiting for ever.
struct UnboundCase : NamedCase
{
    // Returns QFuture<void>, to which a future of any type converts, so that rows with different
    // signals fit in one table.
    std::function<QFuture<void>(Emitter *)> observe;
};

using UnboundSignal = ::testing::TestWithParam<UnboundCase>;

TEST_P(UnboundSignal, WarnsAndCancelsTheObservationAtOnce)
{
    Emitter emitter;
    // Has to exist before the observation, because the warning is logged during that call.
    LogCapture log;
    const QFuture<void> f = GetParam().observe(&emitter);
    EXPECT_TRUE(f.isCanceled());
    EXPECT_TRUE(f.isFinished());
    EXPECT_TRUE(log.has(QtWarningMsg, {"AsyncFuture::Private::Proxy: Failed to bind signal"})) << qPrintable(log.text());
}

// The rows fail to bind for different reasons: deleteLater is a slot, Opaque is unknown to the
// meta type system, and the last sender is null.
INSTANTIATE_TEST_SUITE_P(
    Observe, UnboundSignal,
    ::testing::Values(
        UnboundCase{{"NotASignal"},
                    [](Emitter *e) { return QFuture<void>(AsyncFuture::observe(e, &QObject::deleteLater).future()); }},
        UnboundCase{{"ArgumentWithoutMetaType"},
                    [](Emitter *e) {
                        auto f = AsyncFuture::observe(e, &Emitter::sentOpaque).future();
                        return QFuture<void>(f);
                    }},
        UnboundCase{{"NoSender"},
                    [](Emitter *) {
                        return QFuture<void>(AsyncFuture::observe(static_cast<Emitter *>(nullptr), &Emitter::sent).future());
                    }}),
    caseName<UnboundCase>);

} // namespace

#include "observe_test.moc"
