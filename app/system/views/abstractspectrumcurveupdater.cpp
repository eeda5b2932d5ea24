/*
 * Keeps one listener's spectrum curve in step with that object. update() cancels the running
 * computation, then shows and schedules the curve if the listener is computed, or else hides and
 * unschedules it; the host hears of each change of state.
 */
#include "app/system/views/abstractspectrumcurveupdater.h"

#include "app/system/views/curveschedule.h"
#include "app/system/views/spectrumcurvehost.h"

#include "qel/listeners/listenerobject.h"
#include "qel/store/commonfieldkeys.h"

AbstractSpectrumCurveUpdater::AbstractSpectrumCurveUpdater(const Qel::ListenerObject *listener,
                                                           SpectrumCurveHost *host)
    : host(host)
    , listener(listener)
{
}

AbstractSpectrumCurveUpdater::~AbstractSpectrumCurveUpdater() = default;

// Takes this object off the schedule so that it is not called after destruction. The host is used
// here and must still be alive.
void AbstractSpectrumCurveUpdater::endLife()
{
    host->curveSchedule()->unschedule(this);
    setState(Inactive);
}

void AbstractSpectrumCurveUpdater::update()
{
    cancelComputation();
    State next = Inactive;
    if (listener) {
        const bool computed = listener->isComputed();
        setVisible(computed);
        if (computed) {
            host->curveSchedule()->schedule(this);
            next = Computing;
        } else {
            host->curveSchedule()->unschedule(this);
        }
    } else {
        setVisible(false);
        host->curveSchedule()->unschedule(this);
    }
    setState(next);
}

void AbstractSpectrumCurveUpdater::setState(State state)
{
    // An update() during Computing ends in Computing again, so the host is not notified, although
    // the computation was cancelled and rescheduled.
    if (state == m_state)
        return;
    m_state = state;
    if (host)
        host->notifyCurveStateChanged();
}

QString AbstractSpectrumCurveUpdater::name() const
{
    return listener ? listener->get(Qel::CommonField::Name) : QString();
}

bool AbstractSpectrumCurveUpdater::isWaiting() const
{
    return host->curveSchedule()->isScheduled(this);
}
