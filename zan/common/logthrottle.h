#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QString>

#include <chrono>

namespace Zan {

// Lets one message per key through per interval, so that a peer sending the same fault in every
// datagram leaves one line a minute instead of one per datagram. Keys not seen for an interval are
// forgotten; at most a few thousand keys are held (more new keys in one interval stay silent).
class LogThrottle
{
public:
    explicit LogThrottle(std::chrono::milliseconds interval = std::chrono::minutes(1))
        : m_intervalMs(interval.count())
    {
    }

    // True for the first call with key in the current interval.
    bool allow(const QString &key);

private:
    qint64 m_intervalMs;
    QHash<QString, qint64> m_lastAllowedMs;
    QElapsedTimer m_clock;
};

} // namespace Zan
