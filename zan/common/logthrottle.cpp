#include "zan/common/logthrottle.h"

#include <QDebug>
#include <QLoggingCategory>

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

void LogThrottle::forgetExpired(qint64 now)
{
    while (!m_started.empty() && now - m_started.front().stampMs >= m_intervalMs) {
        const Started oldest = std::move(m_started.front());
        m_started.pop_front();
        const auto it = m_windows.find(oldest.key);
        // Only the key's latest entry speaks for it. A key with lines held back stays, so that its
        // next line tells their number; the others are forgotten.
        if (it == m_windows.end() || it->stampMs != oldest.stampMs)
            continue;
        if (it->held > 0) {
            it->stampMs = now;
            m_started.push_back(Started{oldest.key, now});
        } else {
            m_windows.erase(it);
        }
    }
}

LogThrottle::Window *LogThrottle::startWindow(const QString &key, qint64 now)
{
    m_started.push_back(Started{key, now});
    Window &w = m_windows[key];
    w.startMs = now;
    w.stampMs = now;
    w.passed = 0;
    return &w;
}

bool LogThrottle::admitKind(const QString &kind, qint64 now)
{
    auto it = m_kinds.find(kind);
    if (it == m_kinds.end())
        it = m_kinds.insert(kind, Window{now, now, 0, 0});
    if (now - it->startMs >= m_intervalMs) {
        if (it->held > 0 && m_summaryCategory) {
            QMessageLogger().warning(m_summaryCategory()).noquote()
                << QStringLiteral("%1 more \"%2\" warnings were dropped: too many senders.").arg(it->held).arg(kind);
        }
        *it = Window{now, now, 0, 0};
    }
    if (it->passed >= m_linesPerKind) {
        ++it->held;
        return false;
    }
    if (++it->passed == m_linesPerKind && m_summaryCategory) {
        QMessageLogger().warning(m_summaryCategory()).noquote()
            << QStringLiteral("Further \"%1\" warnings are dropped for %2 s; their count follows.")
                   .arg(kind)
                   .arg(m_intervalMs / 1000.0);
    }
    return true;
}

bool LogThrottle::allow(const QString &kind, const QString &sender, int *held)
{
    const qint64 now = nowMs();
    forgetExpired(now);
    const QString key = sender.isEmpty() ? kind : kind + QLatin1Char(' ') + sender;
    auto it = m_windows.find(key);
    if (it != m_windows.end() && now - it->startMs < m_intervalMs && it->passed >= m_linesPerInterval) {
        ++it->held;
        return false;
    }
    // The kind's allowance is asked only for lines the key's own would let through.
    if (it == m_windows.end() && m_windows.size() >= MaxKeys)
        return false;
    if (!sender.isEmpty() && !admitKind(kind, now)) {
        if (it != m_windows.end())
            ++it->held;
        return false;
    }
    Window *w = it != m_windows.end() && now - it->startMs < m_intervalMs ? &*it : startWindow(key, now);
    ++w->passed;
    if (held)
        *held = std::exchange(w->held, 0);
    return true;
}

} // namespace Zan
