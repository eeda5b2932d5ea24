#pragma once

#include "zan/futures/combinedfuture.h"
#include "zan/futures/continuation.h"
#include "zan/futures/deferredfuture.h"

#include <QFuture>
#include <QObject>
#include <QSharedPointer>

namespace AsyncFuture {

enum class CombineMode {
    FailFast = 0,  // cancelled as soon as one added future is cancelled
    WaitForAll = 1 // waits for every added future, then cancelled if any was
};

// A future completed by hand (complete, cancel); once its last handle is gone and nothing else is
// completing it, it ends cancelled.
template <typename T>
QSharedPointer<Private::DeferredFuture<T>> makeDeferredFuture()
{
    return Private::DeferredFuture<T>::create();
}

// A future finished with value. Nothing is left to complete it: its interface alone, no object to
// make, move to the main thread and delete (a build makes one per speaker).
template <typename T>
QFuture<T> makeReadyFuture(const T &value)
{
    QFutureInterface<T> ready;
    ready.reportStarted();
    ready.reportResult(value, 0);
    ready.reportFinished();
    return ready.future();
}

// A void future over the futures added to it (addFuture); each addition widens its progress range by one.
inline QSharedPointer<Private::CombinedFuture> combineFutures(CombineMode mode)
{
    return Private::CombinedFuture::create(mode == CombineMode::WaitForAll);
}

// The future of continuation, run in context's thread on the finished future's result (or on nothing);
// cancelled without running it when the future is cancelled or the context goes first.
template <typename T, typename Continuation>
auto observeFuture(const QFuture<T> &future, QObject *context, Continuation continuation)
{
    return Private::continueWith(future, context, std::move(continuation), [] {});
}

} // namespace AsyncFuture
