#pragma once

#include "qel/simulation/rebuildtimer.h"

class QTimer;

namespace Qel {

// The rebuild debounce on a single-shot QTimer (5 ms by default).
class SingleShotRebuildTimer : public RebuildTimer
{
    Q_OBJECT

public:
    explicit SingleShotRebuildTimer(int intervalMs = 5, QObject *parent = nullptr);
    ~SingleShotRebuildTimer() override;

    void restart() override;
    bool isActive() const override;

private:
    QTimer *m_timer;
};

} // namespace Qel
