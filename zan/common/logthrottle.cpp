#include "zan/common/logthrottle.h"

#include <QDebug>

#include <utility>

namespace Zan {

QDebug operator<<(QDebug debug, SuppressedLines held)
{
    if (held.count > 0) {
        QDebugStateSaver saver(debug);
        debug.noquote() << QStringLiteral("(%1 more suppressed)").arg(held.count);
    }
    return debug;
}

qint64 LogThrottle::nowMs()
{
    if (m_nowMs)
        return m_nowMs();
    if (!m_clock.isValid())
        m_clock.start();
    return m_clock.elapsed();
}

bool LogThrottle::allow(const QString &key, int *held)
{
    const qint64 now = nowMs();
    const auto it = m_windows.find(key);
    if (it != m_windows.end() && now - it->startMs < m_intervalMs) {
        if (it->passed >= m_linesPerInterval) {
            ++it->held;
            return false;
        }
        ++it->passed;
        if (held)
            *held = std::exchange(it->held, 0);
        return true;
    }
    if (it != m_windows.end()) {
        // A new interval for a known key: its first line tells what the last one held back.
        if (held)
            *held = it->held;
        *it = Window{now, 1, 0};
        return true;
    }
    // Before the table grows, drop the keys whose interval has passed; while it is full, new keys
    // stay silent too.
    constexpr int PruneAt = 64;
    constexpr int MaxKeys = 4096;
    if (m_windows.size() >= PruneAt) {
        for (auto old = m_windows.begin(); old != m_windows.end();)
            old = now - old->startMs >= m_intervalMs ? m_windows.erase(old) : std::next(old);
        if (m_windows.size() >= MaxKeys)
            return false;
    }
    m_windows.insert(key, Window{now, 1, 0});
    if (held)
        *held = 0;
    return true;
}

} // namespace Zan
