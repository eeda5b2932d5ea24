#pragma once

#include "app/system/views/abstractspectrumcurveupdater.h"

#include "zan/measurement/din.h"

#include <QFutureWatcher>
#include <QPen>

#include <memory>

class QwtPlotCurve;

// The curve of one listener object: the response at a position, or the weighted average over an area or
// a group, per band when the plot has a band type (drawn as steps), else at full resolution.
class ListenerCurve : public AbstractSpectrumCurveUpdater
{
    Q_OBJECT

public:
    ListenerCurve(std::unique_ptr<QwtPlotCurve> curve, Qel::ListenerObject *listener, SpectrumCurveHost *host);
    // Cancels the computation without waiting: it works on its own copy of the system, and a watcher
    // deleted first delivers nothing.
    ~ListenerCurve() override;

    QVector<QPointF> currentData() const override;
    void setHighlight(bool highlight) override;
    bool belongsToItem(const QwtPlotItem *item) const override;
    void cancelComputation() override;
    void actuallyUpdate() override;
    void setVisible(bool visible) override;

    QPen strongPen() const;
    bool isBandSpectrum() const;
    Zan::Din::BandType bandType() const;
    const QwtPlotCurve &plotCurve() const { return *curve; }
    // Made at the first computation or request: each watcher asks the system for its processor count,
    // and a scenario of 20,000 positions made that many curves at its opening.
    QFutureWatcher<QVector<QPointF>> *futureWatcher() const;

private:
    void onComputationFinished();
    // The weakened pen and the object's name.
    void setLook();

    std::unique_ptr<QwtPlotCurve> curve;
    mutable QFutureWatcher<QVector<QPointF>> *watcher = nullptr;
    QVector<QPointF> data;
};
