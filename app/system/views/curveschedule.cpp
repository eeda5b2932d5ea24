/*
 * Gathers the curves that need a new computation and starts them together from one single-shot
 * timer. schedule() enters a curve and restarts the timer, and onTimeout() empties the set and
 * runs it in serial order. setShown() stops or restarts the timer without touching the set, so
 * nothing scheduled is lost while the plot is hidden.
 */
#include "app/system/views/curveschedule.h"

#include "app/logging.h"
#include "app/system/views/abstractspectrumcurveupdater.h"
#include "app/system/views/legendbatch.h"

#include "qel/store/scenariodbmanager.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <utility>
#include <vector>

CurveSchedule::CurveSchedule(Qel::ScenarioDbManager *dbManager, int intervalMs, int restMs, QObject *parent)
    : QObject(parent)
    , m_dbManager(dbManager)
    , m_timer(new QTimer(this))
    , m_intervalMs(intervalMs)
    , m_restMs(restMs)
{
    m_timer->setSingleShot(true);
    m_timer->setInterval(intervalMs);
    connect(m_timer, &QTimer::timeout, this, &CurveSchedule::onTimeout);
}

CurveSchedule::~CurveSchedule() = default;

void CurveSchedule::schedule(AbstractSpectrumCurveUpdater *curve)
{
    // A curve already waiting keeps its first serial, so another change delays the start but not
    // its place in the order.
    if (!m_waiting.contains(curve))
        m_waiting.insert(curve, m_nextSerial++);
    // With restMs 400, a change 150 ms after a start switches the timer to 400 ms until the next
    // start or an emptied set.
    if (!m_resting && m_sinceStart.isValid() && m_sinceStart.elapsed() < m_restMs) {
        m_resting = true;
        m_timer->setInterval(m_restMs);
    }
    if (m_shown)
        m_timer->start();
}

void CurveSchedule::unschedule(const AbstractSpectrumCurveUpdater *curve)
{
    m_waiting.remove(const_cast<AbstractSpectrumCurveUpdater *>(curve));
    if (m_waiting.isEmpty()) {
        m_timer->stop();
        m_resting = false;
        m_timer->setInterval(m_intervalMs);
    }
}

bool CurveSchedule::isScheduled(const AbstractSpectrumCurveUpdater *curve) const
{
    return m_waiting.contains(const_cast<AbstractSpectrumCurveUpdater *>(curve));
}

void CurveSchedule::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    // Hidden, the stale curves wait without a timer; shown, they start after the usual quiet time.
    if (!shown)
        m_timer->stop();
    else if (!m_waiting.isEmpty())
        m_timer->start();
}

void CurveSchedule::onTimeout()
{
    if (m_dbManager && m_dbManager->isInTransition()) {
        qCDebug(lcApp) << "Delaying recalc due to tranistion...";
        m_timer->start();
        return;
    }
    if (!m_shown)
        return;
    std::vector<std::pair<quint64, AbstractSpectrumCurveUpdater *>> order;
    order.reserve(std::size_t(m_waiting.size()));
    for (auto it = m_waiting.cbegin(); it != m_waiting.cend(); ++it)
        order.emplace_back(it.value(), it.key());
    // Emptied before the loop, so that a schedule() call made from actuallyUpdate() waits for the
    // next timeout instead of being wiped.
    m_waiting.clear();
    m_resting = false;
    m_timer->setInterval(m_intervalMs);
    m_sinceStart.start();
    std::sort(order.begin(), order.end());
    // One legend update for all the curves that start now.
    const LegendBatch batch;
    for (const auto &entry : order)
        entry.second->actuallyUpdate();
}
