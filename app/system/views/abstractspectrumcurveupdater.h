#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QVector>

class QTimer;
class QwtPlotItem;
class SpectrumCurveHost;

namespace Qel {
class ListenerObject;
class ScenarioDbManager;
} // namespace Qel

// Decides when the curve of one listener object is recomputed: every update() cancels the running
// computation and restarts a short single-shot timer, so a burst of changes gives one computation; the
// timer re-arms while the scenario is in a transition.
class AbstractSpectrumCurveUpdater : public QObject
{
    Q_OBJECT

public:
    enum State { Inactive = 0, Computing = 1, Finished = 2 };

    AbstractSpectrumCurveUpdater(Qel::ScenarioDbManager *dbManager, const Qel::ListenerObject *listener,
                                 SpectrumCurveHost *host, int intervalMs);
    ~AbstractSpectrumCurveUpdater() override;

    void update();
    void setState(State state);
    State state() const { return m_state; }
    QString name() const;
    bool isWaiting() const;

    // (Hz, dB) as the simulation delivered them.
    virtual QVector<QPointF> currentData() const = 0;
    virtual void setHighlight(bool highlight) = 0;
    virtual bool belongsToItem(const QwtPlotItem *item) const = 0;
    virtual void cancelComputation() = 0;
    virtual void actuallyUpdate() = 0;
    virtual void setVisible(bool visible) = 0;

protected:
    // Derived destructors end their computation first and then call this, while the object is whole.
    void endLife();

    SpectrumCurveHost *host;
    QPointer<const Qel::ListenerObject> listener;

private:
    void onTimeout();

    QTimer *updateTimer;
    Qel::ScenarioDbManager *dbManager;
    State m_state = Inactive;
};
