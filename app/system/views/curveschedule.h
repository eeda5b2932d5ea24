#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QObject>

class AbstractSpectrumCurveUpdater;
class QTimer;

namespace Qel {
class ScenarioDbManager;
}

// The curves of one plot waiting for their computation, started together by one single-shot timer: each
// schedule() restarts it, so a burst of changes to any number of curves starts each once. A change that
// comes within restMs of the last start overtook that start's computations: changes keep coming (a
// drag), and the curves wait until none has come for restMs, so that a drag starts one computation at
// its beginning and one once it rests, not one per step, and leaves the pool to the maps meanwhile.
// While the scenario is in a transition the timer re-arms; while the plot is hidden the curves stay
// waiting (stale) and start once it is shown again. The curves start in the order they were first
// scheduled.
class CurveSchedule : public QObject
{
    Q_OBJECT

public:
    CurveSchedule(Qel::ScenarioDbManager *dbManager, int intervalMs, int restMs, QObject *parent = nullptr);
    ~CurveSchedule() override;

    void schedule(AbstractSpectrumCurveUpdater *curve);
    void unschedule(const AbstractSpectrumCurveUpdater *curve);
    bool isScheduled(const AbstractSpectrumCurveUpdater *curve) const;
    int scheduledCount() const { return int(m_waiting.size()); }

    bool isShown() const { return m_shown; }
    void setShown(bool shown);
    // Waiting for changes to rest before the next start.
    bool isResting() const { return m_resting; }

private:
    void onTimeout();

    Qel::ScenarioDbManager *m_dbManager;
    QTimer *m_timer;
    const int m_intervalMs;
    const int m_restMs;
    // Since the last start; invalid before the first.
    QElapsedTimer m_sinceStart;
    // Each waiting curve with the serial of its first scheduling.
    QHash<AbstractSpectrumCurveUpdater *, quint64> m_waiting;
    quint64 m_nextSerial = 0;
    bool m_shown = true;
    bool m_resting = false;
};
