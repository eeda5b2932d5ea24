#pragma once

#include "zan/common/exception.h"
#include "zan/futures/deferredfuture.h"
#include "zan/futures/watch.h"

#include <QException>
#include <QFuture>

#include <type_traits>
#include <utility>

namespace AsyncFuture {
namespace Private {

template <typename R>
struct Unwrapped
{
    using type = R;
    static constexpr bool isFuture = false;
};

template <typename R>
struct Unwrapped<QFuture<R>>
{
    using type = R;
    static constexpr bool isFuture = true;
};

// The first result of a finished future; one without any throws instead of reading what is not there.
template <typename T>
T readResult(const QFuture<T> &finished)
{
    if (finished.resultCount() == 0)
        throw Zan::Exception(QStringLiteral("A finished future without a result was read"));
    return finished.result();
}

// A continuation takes the finished future's result when it accepts one, else nothing.
template <typename F, typename T>
decltype(auto) invokeWith(F &f, const QFuture<T> &input)
{
    if constexpr (!std::is_void<T>::value && std::is_invocable<F &, T>::value) {
        return f(readResult(input));
    } else {
        return f();
    }
}

template <typename F, typename T>
using ContinuationResult = decltype(invokeWith(std::declval<F &>(), std::declval<const QFuture<T> &>()));

// Runs body; what it throws ends in the deferred future: a QException as itself, anything else as a
// QUnhandledException.
template <typename D, typename F>
void storingErrorsIn(D &deferred, F &&body)
{
    try {
        body();
    } catch (const QException &e) {
        deferred.reportException(e);
    } catch (...) {
        deferred.reportException(QUnhandledException());
    }
}

// The future of onCompleted run on the finished input in the context's thread; a returned QFuture is
// followed to its end. A cancelled input runs onCanceled and cancels the result, as does the context's end.
template <typename T, typename Completed, typename Canceled>
auto continueWith(const QFuture<T> &input, QObject *context, Completed onCompleted, Canceled onCanceled)
{
    using Returned = ContinuationResult<Completed, T>;
    using R = typename Unwrapped<std::decay_t<Returned>>::type;
    auto out = DeferredFuture<R>::create();
    QFuture<R> result = out->future();
    watch(
        input, context, context,
        [input, onCompleted = std::move(onCompleted), out]() mutable {
            storingErrorsIn(*out, [&] {
                if constexpr (Unwrapped<std::decay_t<Returned>>::isFuture) {
                    out->complete(invokeWith(onCompleted, input));
                } else if constexpr (std::is_void<Returned>::value) {
                    invokeWith(onCompleted, input);
                    out->complete();
                } else {
                    out->complete(invokeWith(onCompleted, input));
                }
            });
        },
        [onCanceled = std::move(onCanceled), out]() mutable {
            storingErrorsIn(*out, onCanceled);
            out->cancel();
        });
    return result;
}

} // namespace Private
} // namespace AsyncFuture
