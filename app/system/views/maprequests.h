#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>

// The SPL maps of one view in flight. The watched one is shown when it ends, even when newer inputs
// came meanwhile; of the maps asked for while it runs only the newest is kept (the others could never
// be shown) and it is watched next. Handing a map in keeps no old one waiting for a thread.
class MapRequests : public QObject
{
public:
    explicit MapRequests(QObject *parent = nullptr);
    // Both maps are cancelled: each works on its own copy of the system, nothing waits for them. The
    // parent is taken for the owner and hears of no end from here on.
    ~MapRequests() override;

    QFutureWatcher<double> *watcher() const { return m_watcher; }
    void submit(const QFuture<double> &future);
    // Drops both: their inputs can no longer be shown.
    void cancel();
    bool hasQueued() const { return m_hasQueued; }
    // In the handler of the watcher's finished signal: the map that ended; the queued one is watched
    // from now on.
    QFuture<double> takeFinished();

private:
    QFutureWatcher<double> *m_watcher;
    QFuture<double> m_queued;
    bool m_hasQueued = false;
};
