#pragma once

#include <QElapsedTimer>
#include <QTest>

#include <functional>

// Runs the event loop until the condition holds; false when it still fails after the time-out. The time-out
// only bounds a test that has failed: a passing one never reaches it, not even on a shared machine under
// load, where this process may be held off the processor for seconds.
// Unlike QTest::qWaitFor, which sleeps between passes, the loop keeps running, so a chain of
// queued replies or datagrams goes at full speed and timers fire on time.
inline bool waitFor(const std::function<bool()> &condition, int timeoutMs = 30000)
{
    QElapsedTimer t;
    t.start();
    while (!condition()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QTest::qWait(2);
    }
    return true;
}
