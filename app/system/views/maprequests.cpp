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
    // Until the watcher has passed on its end, the watched map still reaches the view; a refinement
    // under way would only show inputs that are gone.
    if (!m_watcher->isFinished()) {
        if (!std::exchange(m_refining, false)) {
            m_queued.cancel();
            m_queued = future;
            m_hasQueued = true;
            return;
        }
        m_watcher->cancel();
    }
    m_watcher->setFuture(future);
}

void MapRequests::refine(const QFuture<double> &future)
{
    if (!m_watcher->isFinished() || m_hasQueued) {
        QFuture<double>(future).cancel();
        return;
    }
    m_refining = true;
    m_watcher->setFuture(future);
}

void MapRequests::cancel()
{
    m_watcher->cancel();
    dropQueued();
}

void MapRequests::dropQueued()
{
    m_queued.cancel();
    m_queued = QFuture<double>();
    m_hasQueued = false;
}

QFuture<double> MapRequests::takeFinished()
{
    const QFuture<double> finished = m_watcher->future();
    m_refining = false;
    if (std::exchange(m_hasQueued, false))
        m_watcher->setFuture(std::exchange(m_queued, QFuture<double>()));
    return finished;
}
