#pragma once

#include <QCoreApplication>
#include <QFuture>
#include <QFutureWatcher>
#include <QMetaObject>
#include <QThread>

#include <atomic>
#include <limits>
#include <memory>
#include <utility>

namespace AsyncFuture {
namespace Private {

// Calls onFinished once the future has finished, or onCanceled once it is cancelled (a future that holds an
// exception counts as cancelled); whichever comes first, never both, always from the event loop. The callback
// runs in the context object's thread, or in the watcher's when there is no context, and is skipped when the
// owner or the context has gone by then. The owner's destruction ends the watch. The callbacks and their
// captures are released as soon as one of them has run.
template <typename T, typename OnFinished, typename OnCanceled>
void watch(const QFuture<T> &future, QObject *owner, QObject *context, OnFinished onFinished, OnCanceled onCanceled)
{
    // Guarded by destroyed signals, not QPointer: a QPointer reads null as soon as the last QSharedPointer to
    // an object is gone, and deferred futures live on past their last handle.
    struct Callbacks
    {
        OnFinished finished;
        OnCanceled canceled;
    };
    struct Pending
    {
        std::atomic<bool> ownerGone{false};
        std::atomic<bool> contextGone{false};
        QObject *context = nullptr;
        bool settled = false;
        std::shared_ptr<Callbacks> callbacks;

        bool alive() const { return !ownerGone && !contextGone; }
    };
    Q_ASSERT(owner);
    auto pending = std::make_shared<Pending>();
    pending->context = context;
    pending->callbacks = std::make_shared<Callbacks>(Callbacks{std::move(onFinished), std::move(onCanceled)});

    auto *watcher = new QFutureWatcher<T>();
    QThread *mainThread = QCoreApplication::instance()->thread();
    if (QThread::currentThread() != mainThread && (!context || context->thread() != QThread::currentThread()))
        watcher->moveToThread(mainThread);

    QObject::connect(
        owner, &QObject::destroyed, watcher, [pending] { pending->ownerGone = true; }, Qt::DirectConnection);
    if (context)
        QObject::connect(
            context, &QObject::destroyed, watcher, [pending] { pending->contextGone = true; },
            Qt::DirectConnection);
    // Once a signal has come, the watcher is already on its way out through deleteLater; deleting it here as
    // well could happen inside its own signal, when a callback brings down the owner.
    QObject::connect(owner, &QObject::destroyed, watcher, [watcher, pending] {
        if (!pending->settled)
            delete watcher;
    });

    // The watcher's own thread decides which signal came first; the callback then goes to the context.
    auto settle = [watcher, pending](bool finished) {
        if (pending->settled)
            return;
        pending->settled = true;
        watcher->deleteLater();
        auto deliver = [pending, finished, callbacks = std::move(pending->callbacks)] {
            if (!pending->alive())
                return;
            if (finished)
                callbacks->finished();
            else
                callbacks->canceled();
        };
        QObject *target = pending->context;
        if (target && pending->alive() && target->thread() != QThread::currentThread())
            QMetaObject::invokeMethod(target, std::move(deliver), Qt::QueuedConnection);
        else
            deliver();
    };
    QObject::connect(watcher, &QFutureWatcherBase::canceled, watcher, [settle] { settle(false); });
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [settle, watcher] {
        settle(!watcher->future().isCanceled());
    });
    // The watch reads no results: a busy event loop, behind with the result events of a mapped computation,
    // would otherwise throttle the computation down to fewer threads.
    watcher->setPendingResultsLimit(std::numeric_limits<int>::max());
    watcher->setFuture(future);
}

} // namespace Private
} // namespace AsyncFuture
