#pragma once

#include "qel/simulation/rebuildtimer.h"

// A rebuild debounce on virtual time: advance() moves the clock and fires once the quiet time has passed.
class VirtualRebuildTimer : public Qel::RebuildTimer
{
public:
    explicit VirtualRebuildTimer(int intervalMs = 5) : m_intervalMs(intervalMs) {}

    void restart() override
    {
        m_dueMs = m_nowMs + m_intervalMs;
        m_active = true;
    }
    bool isActive() const override { return m_active; }

    void advance(int ms)
    {
        m_nowMs += ms;
        if (m_active && m_nowMs >= m_dueMs) {
            m_active = false;
            emit fired();
        }
    }

private:
    int m_intervalMs;
    int m_nowMs = 0;
    int m_dueMs = 0;
    bool m_active = false;
};
