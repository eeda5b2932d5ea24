#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QVector>

class QwtPlotItem;
class SpectrumCurveHost;

namespace Qel {
class ListenerObject;
}

// Decides when the curve of one listener object is recomputed: every update() cancels the running
// computation and puts the curve on its plot's schedule (one short timer for all the plot's curves), so a
// burst of changes gives one computation; the schedule waits while the scenario is in a transition and
// while the plot is hidden.
class AbstractSpectrumCurveUpdater : public QObject
{
    Q_OBJECT

public:
    enum State { Inactive = 0, Computing = 1, Finished = 2 };

    AbstractSpectrumCurveUpdater(const Qel::ListenerObject *listener, SpectrumCurveHost *host);
    ~AbstractSpectrumCurveUpdater() override;

    void update();
    void setState(State state);
    State state() const { return m_state; }
    QString name() const;
    // On the schedule, its computation not started yet.
    bool isWaiting() const;

    // (Hz, dB) as the simulation delivered them.
    virtual QVector<QPointF> currentData() const = 0;
    virtual void setHighlight(bool highlight) = 0;
    virtual bool belongsToItem(const QwtPlotItem *item) const = 0;
    virtual void cancelComputation() = 0;
    // Starts the computation; the schedule calls it.
    virtual void actuallyUpdate() = 0;
    virtual void setVisible(bool visible) = 0;

protected:
    // Derived destructors end their computation first and then call this, while the object is whole.
    void endLife();

    SpectrumCurveHost *host;
    QPointer<const Qel::ListenerObject> listener;

private:
    State m_state = Inactive;
};
