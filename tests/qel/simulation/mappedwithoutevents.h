#pragma once

#include <QElapsedTimer>
#include <QFuture>
#include <QThread>

// Waits, without running the event loop, until every level of a field map is in and its workers had
// time to stop: the request's continuation cannot run meanwhile.
inline bool mappedWithoutEvents(const QFuture<double> &future, int points)
{
    QElapsedTimer clock;
    clock.start();
    while (future.progressValue() < points) {
        if (clock.elapsed() > 5000)
            return false;
        QThread::msleep(1);
    }
    QThread::msleep(20);
    return true;
}
