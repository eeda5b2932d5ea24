#include "app/system/views/maprequests.h"

#include <utility>

MapRequests::MapRequests(QObject *parent)
    : QObject(parent)
    , m_watcher(new QFutureWatcher<double>(this))
{
}

// The owner hears of no end any more; others (a progress indicator) still see the watcher go.
MapRequests::~MapRequests()
{
    if (parent())
        m_watcher->disconnect(parent());
    cancel();
}

void MapRequests::submit(const QFuture<double> &future)
{
    if (future == m_watcher->future() || (m_hasQueued && future == m_queued))
        return;
    // Until the watcher has passed on its end, the watched map still reaches the view.
    if (!m_watcher->isFinished()) {
        m_queued.cancel();
        m_queued = future;
        m_hasQueued = true;
        return;
    }
    m_watcher->setFuture(future);
}

void MapRequests::cancel()
{
    m_watcher->cancel();
    m_queued.cancel();
    m_queued = QFuture<double>();
    m_hasQueued = false;
}

QFuture<double> MapRequests::takeFinished()
{
    const QFuture<double> finished = m_watcher->future();
    if (std::exchange(m_hasQueued, false))
        m_watcher->setFuture(std::exchange(m_queued, QFuture<double>()));
    return finished;
}
