#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>

// The SPL maps of one view in flight. The watched one is shown when it ends, even when newer inputs
// came meanwhile; of the maps asked for while it runs only the newest is kept (the others could never
// be shown) and it is watched next. Handing a map in keeps no old one waiting for a thread. A refinement
// (the same inputs over a finer grid, asked for once a coarse map has ended) is the exception: the next
// map handed in drops it, as its inputs are then already old.
class MapRequests : public QObject
{
public:
    explicit MapRequests(QObject *parent = nullptr);
    // Both maps are cancelled: each works on its own copy of the system, nothing waits for them. The
    // parent is taken for the owner and hears of no end from here on.
    ~MapRequests() override;

    QFutureWatcher<double> *watcher() const { return m_watcher; }
    void submit(const QFuture<double> &future);
    // Watched at once when no map is under way or waits (else dropped): it yields to the next submit.
    void refine(const QFuture<double> &future);
    // Drops both: their inputs can no longer be shown.
    void cancel();
    // Drops the one waiting: the inputs changed since it was asked for, the next request follows.
    void dropQueued();
    bool hasQueued() const { return m_hasQueued; }
    bool isRefining() const { return m_refining && !m_watcher->isFinished(); }
    // In the handler of the watcher's finished signal: the map that ended; the queued one is watched
    // from now on.
    QFuture<double> takeFinished();

private:
    QFutureWatcher<double> *m_watcher;
    QFuture<double> m_queued;
    bool m_hasQueued = false;
    bool m_refining = false;
};
