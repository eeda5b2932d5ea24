/*
 * Debounces rebuilds: each restart() sets the QTimer back to its full interval, so a burst of
 * calls ends in a single fired, one interval after the last call.
 */
#include "qel/simulation/singleshotrebuildtimer.h"

#include <QTimer>

namespace Qel {

SingleShotRebuildTimer::SingleShotRebuildTimer(int intervalMs, QObject *parent)
    : RebuildTimer(parent)
    , m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    m_timer->setInterval(intervalMs);
    connect(m_timer, &QTimer::timeout, this, &RebuildTimer::fired);
}

SingleShotRebuildTimer::~SingleShotRebuildTimer() = default;

void SingleShotRebuildTimer::restart()
{
    m_timer->start();
}

bool SingleShotRebuildTimer::isActive() const
{
    return m_timer->isActive();
}

} // namespace Qel
