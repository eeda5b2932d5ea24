#include "app/system/views/abstractspectrumcurveupdater.h"

#include "app/logging.h"
#include "app/system/views/spectrumcurvehost.h"

#include "qel/listeners/listenerobject.h"
#include "qel/store/scenariodbmanager.h"

#include <QTimer>

AbstractSpectrumCurveUpdater::AbstractSpectrumCurveUpdater(Qel::ScenarioDbManager *dbManager,
                                                           const Qel::ListenerObject *listener,
                                                           SpectrumCurveHost *host, int intervalMs)
    : host(host)
    , listener(listener)
    , updateTimer(new QTimer(this))
    , dbManager(dbManager)
{
    updateTimer->setSingleShot(true);
    updateTimer->setInterval(intervalMs);
    connect(updateTimer, &QTimer::timeout, this, &AbstractSpectrumCurveUpdater::onTimeout);
}

AbstractSpectrumCurveUpdater::~AbstractSpectrumCurveUpdater() = default;

void AbstractSpectrumCurveUpdater::endLife()
{
    updateTimer->stop();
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
            updateTimer->start();
            next = Computing;
        }
    } else {
        setVisible(false);
    }
    setState(next);
}

void AbstractSpectrumCurveUpdater::setState(State state)
{
    if (state == m_state)
        return;
    m_state = state;
    if (host)
        host->notifyCurveStateChanged();
}

QString AbstractSpectrumCurveUpdater::name() const
{
    return listener ? listener->get(QStringLiteral("name")).toString() : QString();
}

bool AbstractSpectrumCurveUpdater::isWaiting() const
{
    return updateTimer->isActive();
}

void AbstractSpectrumCurveUpdater::onTimeout()
{
    if (dbManager && dbManager->isInTransition()) {
        qCDebug(lcApp) << "Delaying recalc due to tranistion...";
        updateTimer->start();
        return;
    }
    actuallyUpdate();
}
