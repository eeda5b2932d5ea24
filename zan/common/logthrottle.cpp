#include "zan/common/logthrottle.h"

namespace Zan {

bool LogThrottle::allow(const QString &key)
{
    if (!m_clock.isValid())
        m_clock.start();
    const qint64 now = m_clock.elapsed();
    const auto it = m_lastAllowedMs.constFind(key);
    if (it != m_lastAllowedMs.cend() && now - it.value() < m_intervalMs)
        return false;
    // Before the table grows, drop the keys whose interval has passed; while it is full, new keys
    // stay silent too.
    constexpr int PruneAt = 64;
    constexpr int MaxKeys = 4096;
    if (it == m_lastAllowedMs.cend() && m_lastAllowedMs.size() >= PruneAt) {
        for (auto old = m_lastAllowedMs.begin(); old != m_lastAllowedMs.end();)
            old = now - old.value() >= m_intervalMs ? m_lastAllowedMs.erase(old) : std::next(old);
        if (m_lastAllowedMs.size() >= MaxKeys)
            return false;
    }
    m_lastAllowedMs.insert(key, now);
    return true;
}

} // namespace Zan
