#pragma once

#include "zan/futures/watch.h"

#include <QCoreApplication>
#include <QException>
#include <QFuture>
#include <QFutureInterface>
#include <QFutureWatcher>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QSharedPointer>
#include <QThread>
#include <QVector>

#include <algorithm>
#include <iterator>
#include <limits>
#include <mutex>
#include <type_traits>

namespace AsyncFuture {
namespace Private {

// What QFuture::results() gives (every stored result in index order; for a cancelled future its error
// thrown, else nothing), copied a stored batch at a time: results() takes each one through the store's
// iterator and a growing list, some 40 ns a result, which a map of many points pays at its end.
template <typename T>
QVector<T> resultsInOneBlock(const QFuture<T> &future)
{
    if (future.isCanceled())
        return future.results().toVector();
    QFutureInterface<T> &iface = future.d;
    iface.waitForResult(-1);
    QVector<T> results;
    std::lock_guard<QMutex> lock(iface.mutex(0));
    const QtPrivate::ResultStoreBase &store = iface.resultStoreBase();
    results.reserve(store.count());
    for (QtPrivate::ResultIteratorBase it = store.begin(); it != store.end(); it.batchedAdvance()) {
        const T *first = it.template pointer<T>();
        std::copy(first, first + it.batchSize(), std::back_inserter(results));
    }
    return results;
}

// A future completed by hand: with a value, by another future, or cancelled. It is made only through
// create(), whose shared pointer is its one handle; the handle and every pending completion by another
// future each keep it from being abandoned. Once nobody can complete it any more, it ends cancelled, so
// nothing waits on it for ever. The object deletes itself once its handle is gone and it has finished.
template <typename T>
class DeferredFuture : public QObject
{
public:
    static QSharedPointer<DeferredFuture> create() { return makeHandle(new DeferredFuture()); }

    ~DeferredFuture() override
    {
        QMutexLocker lock(&m_mutex);
        if (!m_iface.isFinished()) {
            m_iface.reportCanceled();
            m_iface.reportFinished();
        }
    }

    QFuture<T> future() { return m_iface.future(); }

    template <typename U = T>
    void complete(std::enable_if_t<!std::is_void<U>::value, const U &> value)
    {
        QMutexLocker lock(&m_mutex);
        if (m_iface.isFinished())
            return;
        m_iface.reportResult(value, 0);
        m_iface.reportFinished();
    }

    // The same, the value moved into the future's store rather than copied there: a large result (a
    // built system, say) handed over from a worker thread costs no copy.
    template <typename U = T>
    void complete(std::enable_if_t<!std::is_void<U>::value, U &&> value)
    {
        QMutexLocker lock(&m_mutex);
        if (m_iface.isFinished())
            return;
        {
            // What QFutureInterface::reportResult does, but for the copy.
            std::lock_guard<QMutex> store(m_iface.mutex(0));
            if (!m_iface.queryState(QFutureInterfaceBase::Canceled)) {
                QtPrivate::ResultStoreBase &results = m_iface.resultStoreBase();
                Q_ASSERT(!results.filterMode());
                const int at = results.addResult(0, static_cast<const void *>(new U(std::move(value))));
                m_iface.reportResultsReady(at, at + 1);
            }
        }
        m_iface.reportFinished();
    }

    template <typename U = T>
    std::enable_if_t<std::is_void<U>::value> complete()
    {
        QMutexLocker lock(&m_mutex);
        if (!m_iface.isFinished())
            m_iface.reportFinished();
    }

    // Ends as other ends: with all of its results, or cancelled (without its error) when it is cancelled.
    void complete(QFuture<T> other)
    {
        holdCompletion();
        watch(
            other, this, nullptr,
            [this, other] {
                settleBy(other);
                releaseCompletion();
            },
            [this] {
                cancel();
                releaseCompletion();
            });
        track(other);
    }

    // Follows other's progress, start and pause from now on.
    template <typename U>
    void track(QFuture<U> other)
    {
        {
            QMutexLocker lock(&m_mutex);
            m_iface.setProgressRange(other.progressMinimum(), other.progressMaximum());
            m_iface.setProgressValue(other.progressValue());
            if (other.isStarted())
                m_iface.reportStarted();
            m_iface.setPaused(other.isPaused());
        }
        auto *watcher = new QFutureWatcher<U>();
        QThread *mainThread = QCoreApplication::instance()->thread();
        if (QThread::currentThread() != mainThread)
            watcher->moveToThread(mainThread);
        // The deferred future lives in the main thread too, so its end deletes the watcher before any
        // further signal of it can come.
        QObject::connect(this, &QObject::destroyed, watcher, [watcher] { delete watcher; });
        QObject::connect(watcher, &QFutureWatcherBase::progressRangeChanged, this,
                         [this](int min, int max) { m_iface.setProgressRange(min, max); });
        QObject::connect(watcher, &QFutureWatcherBase::progressValueChanged, this,
                         [this](int value) { m_iface.setProgressValue(value); });
        QObject::connect(watcher, &QFutureWatcherBase::started, this, [this] { m_iface.reportStarted(); });
        // A watcher holds back the signals of a paused future and lets them out after the resume, the pause
        // last: followed blindly, that would leave this future paused, and its own watchers waiting, for ever.
        auto followPause = [this, watcher] { m_iface.setPaused(watcher->future().isPaused()); };
        QObject::connect(watcher, &QFutureWatcherBase::paused, this, followPause);
        QObject::connect(watcher, &QFutureWatcherBase::resumed, this, followPause);
        QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, &QObject::deleteLater);
        QObject::connect(watcher, &QFutureWatcherBase::canceled, watcher, &QObject::deleteLater);
        // It reads no results: result events it has not yet taken must not throttle other's computation.
        watcher->setPendingResultsLimit(std::numeric_limits<int>::max());
        watcher->setFuture(other);
    }

    void cancel()
    {
        QMutexLocker lock(&m_mutex);
        if (!m_iface.isFinished()) {
            m_iface.reportCanceled();
            m_iface.reportFinished();
        }
    }

    // Stores the error, which whoever reads a result gets thrown; the future ends cancelled.
    void reportException(const QException &e)
    {
        QMutexLocker lock(&m_mutex);
        if (m_iface.isFinished())
            return;
        m_iface.reportException(e);
        m_iface.reportFinished();
    }

protected:
    DeferredFuture()
    {
        // Whichever thread makes it, it dies in the event loop's thread when it cannot die at once.
        QThread *mainThread = QCoreApplication::instance()->thread();
        if (thread() != mainThread)
            moveToThread(mainThread);
        m_iface.reportStarted();
    }

    void holdCompletion()
    {
        QMutexLocker lock(&m_mutex);
        ++m_completers;
    }

    void releaseCompletion()
    {
        {
            QMutexLocker lock(&m_mutex);
            if (--m_completers == 0 && !m_iface.isFinished()) {
                m_iface.reportCanceled();
                m_iface.reportFinished();
            }
        }
        deleteIfDone();
    }

    // The one handle of a new deferred future (or of a subclass); its deleter gives up the hold, not the object.
    template <typename D>
    static QSharedPointer<D> makeHandle(D *d)
    {
        d->m_holders = 1;
        return QSharedPointer<D>(d, &DeferredFuture::dropHolder);
    }

    static void dropHolder(DeferredFuture *d)
    {
        {
            QMutexLocker lock(&d->m_mutex);
            --d->m_holders;
        }
        d->releaseCompletion();
    }

    QFutureInterface<T> m_iface;
    QMutex m_mutex;

private:
    void settleBy(const QFuture<T> &other)
    {
        try {
            QMutexLocker lock(&m_mutex);
            if (m_iface.isFinished())
                return;
            if constexpr (!std::is_void<T>::value) {
                // In one batch: reported one by one, every result would post an event to every watcher.
                const QVector<T> results = resultsInOneBlock(other);
                if (!results.isEmpty())
                    m_iface.reportResults(results, 0, results.size());
            }
            // The last progress steps of other may not have been signalled yet.
            m_iface.setProgressRange(other.progressMinimum(), other.progressMaximum());
            m_iface.setProgressValue(other.progressValue());
            m_iface.reportFinished();
        } catch (const QException &e) {
            reportException(e);
        } catch (...) {
            reportException(QUnhandledException());
        }
    }

    void deleteIfDone()
    {
        {
            QMutexLocker lock(&m_mutex);
            if (m_holders > 0 || !m_iface.isFinished() || m_dying)
                return;
            m_dying = true;
        }
        if (thread() == QThread::currentThread())
            delete this;
        else
            deleteLater();
    }

    int m_completers = 1;
    int m_holders = 0;
    bool m_dying = false;
};

} // namespace Private
} // namespace AsyncFuture
