#pragma once

#include "zan/futures/continuation.h"
#include "zan/futures/deferredfuture.h"
#include "zan/futures/proxy.h"

#include <QCoreApplication>
#include <QFuture>
#include <QMetaMethod>
#include <QObject>

#include <type_traits>

namespace AsyncFuture {

// A future to which continuations are attached. Every continuation runs on the GUI thread from its event
// loop, one at a time, never inside the call that attached it nor inside the one that settled its future.
template <typename T>
class Observable
{
public:
    explicit Observable(QFuture<T> future) : m_future(std::move(future)) {}

    QFuture<T> future() const { return m_future; }

    // onCompleted runs when the future finishes, with its result when it takes one; what it returns (a
    // QFuture followed to its end, a value, or nothing) is the new future's. A cancelled future runs
    // onCanceled and cancels the new one. What onCompleted throws is stored in the new future, which then
    // ends cancelled.
    template <typename Completed, typename Canceled>
    auto attach(Completed onCompleted, Canceled onCanceled) const
    {
        return Observable<typename Private::Unwrapped<std::decay_t<Private::ContinuationResult<Completed, T>>>::type>(
            Private::continueWith(m_future, QCoreApplication::instance(), std::move(onCompleted),
                                  std::move(onCanceled)));
    }

    template <typename Completed>
    auto attach(Completed onCompleted) const
    {
        return attach(std::move(onCompleted), [] {});
    }

private:
    QFuture<T> m_future;
};

template <typename T>
Observable<T> observe(const QFuture<T> &future)
{
    return Observable<T>(future);
}

namespace Private {

template <typename... Args>
struct SignalValue
{
    static_assert(sizeof...(Args) == 0, "a signal observed as a future has at most one argument");
    using type = void;
};

template <typename Arg>
struct SignalValue<Arg>
{
    using type = std::decay_t<Arg>;
};

} // namespace Private

// The first emission of the signal after this call, as a future of the signal's argument (void without
// one, the private tag for a signal that has only that). The sender's end cancels it; so does a signal
// that cannot be bound, after a warning.
template <typename Sender, typename Class, typename... Args>
auto observe(Sender *sender, void (Class::*signal)(Args...))
{
    static_assert(std::is_base_of<Class, Sender>::value, "the signal must belong to the sender's class");
    using T = typename Private::SignalValue<Args...>::type;
    auto deferred = Private::DeferredFuture<T>::create();
    Observable<T> observable(deferred->future());
    Private::Proxy<T>::relay(sender, QMetaMethod::fromSignal(signal), std::move(deferred));
    return observable;
}

} // namespace AsyncFuture
