#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QString>

#include <chrono>
#include <functional>

class QDebug;

namespace Zan {

// How many lines of a kind were held back before the one being written; streamed into a log line it
// reads "(N more suppressed)", and nothing when none were.
struct SuppressedLines
{
    int count = 0;
};
QDebug operator<<(QDebug debug, SuppressedLines held);

// Lets a few messages per key through per interval, so that a peer sending the same fault in every
// datagram leaves a few lines a minute instead of one per datagram; the first line of a later interval
// tells how many were held back. Keys not seen for an interval are forgotten; at most a few thousand
// keys are held (more new keys in one interval stay silent).
class LogThrottle
{
public:
    explicit LogThrottle(std::chrono::milliseconds interval = std::chrono::minutes(1), int linesPerInterval = 1)
        : m_intervalMs(interval.count())
        , m_linesPerInterval(linesPerInterval)
    {
    }

    // True for the first linesPerInterval calls with key in the current interval. When held is given and
    // the call is let through, it gets the number of calls with key held back since the last one let
    // through.
    bool allow(const QString &key, int *held = nullptr);

    // The clock in milliseconds, for tests; a monotonic clock of its own by default.
    void setClock(std::function<qint64()> nowMs) { m_nowMs = std::move(nowMs); }

private:
    struct Window
    {
        qint64 startMs = 0;
        int passed = 0;
        int held = 0;
    };

    qint64 nowMs();

    qint64 m_intervalMs;
    int m_linesPerInterval;
    QHash<QString, Window> m_windows;
    QElapsedTimer m_clock;
    std::function<qint64()> m_nowMs;
};

} // namespace Zan
