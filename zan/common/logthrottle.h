#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QString>

#include <chrono>
#include <deque>
#include <functional>

class QDebug;
class QLoggingCategory;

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
//
// Keys may be grouped by kind (a warning's kind, its sender the rest of the key): besides each key's
// allowance, a kind lets at most linesPerKind lines through per interval from all its senders, so that
// a flood from ever new (forged) senders leaves a few lines too. When a kind's allowance is used up a
// line says so, and the first line of the kind in a later interval is preceded by one telling how many
// were dropped. Each kind has its own allowance: other warnings are still written during a flood.
class LogThrottle
{
public:
    static constexpr int DefaultLinesPerKind = 20;
    // Keys held at most; beyond them new keys in one interval stay silent.
    static constexpr int MaxKeys = 4096;

    explicit LogThrottle(std::chrono::milliseconds interval = std::chrono::minutes(1), int linesPerInterval = 1,
                         int linesPerKind = DefaultLinesPerKind)
        : m_intervalMs(interval.count())
        , m_linesPerInterval(linesPerInterval)
        , m_linesPerKind(linesPerKind)
    {
    }

    // True for the first linesPerInterval calls with key in the current interval. When held is given and
    // the call is let through, it gets the number of calls with key held back since the last one let
    // through. No kind's allowance applies.
    bool allow(const QString &key, int *held = nullptr) { return allow(key, QString(), held); }
    // The same for the key of kind and sender, within the kind's allowance.
    bool allow(const QString &kind, const QString &sender, int *held = nullptr);

    // The clock in milliseconds, for tests; a monotonic clock of its own by default.
    void setClock(std::function<qint64()> nowMs) { m_nowMs = std::move(nowMs); }
    // Where the lines about a kind's used-up allowance go; without one, none are written.
    void setSummaryCategory(const QLoggingCategory &(*category)()) { m_summaryCategory = category; }

    int keyCount() const { return m_windows.size(); }

private:
    struct Window
    {
        qint64 startMs = 0;
        qint64 stampMs = 0; // of the key's latest entry in m_started
        int passed = 0;
        int held = 0;
    };
    struct Started
    {
        QString key;
        qint64 stampMs;
    };

    qint64 nowMs();
    bool admitKind(const QString &kind, qint64 now);
    Window *startWindow(const QString &key, qint64 now);
    void forgetExpired(qint64 now);

    qint64 m_intervalMs;
    int m_linesPerInterval;
    int m_linesPerKind;
    QHash<QString, Window> m_windows;
    QHash<QString, Window> m_kinds;
    // Windows in the order they started (oldest first), so that expired keys are dropped from the
    // front without walking the table; an entry whose key has started again since is stale.
    std::deque<Started> m_started;
    QElapsedTimer m_clock;
    std::function<qint64()> m_nowMs;
    const QLoggingCategory &(*m_summaryCategory)() = nullptr;
};

} // namespace Zan
