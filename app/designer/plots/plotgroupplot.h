#pragma once

#include "qel/signalflow/curveid.h"
#include "zangui/plot/curveplot.h"

#include <QHash>
#include <QList>
#include <QMultiHash>
#include <QSet>
#include <QVector>

class QwtPlotCurve;

// The base of the plot group's plots: one curve per curve id, shown exactly while the id is in the shown
// set, over a logarithmic frequency axis from 20 Hz.
class PlotGroupPlot : public ZanGui::CurvePlot
{
    Q_OBJECT

public:
    // With a gain axis, curves relative to unity gain are filled and drawn against the right axis.
    PlotGroupPlot(const QString &yTitle, bool hasGainAxis, QWidget *parent = nullptr);

    // Once, before any samples: the main curve of each id and the additional ones of subclasses.
    void setCurves(const QList<Qel::FullCurveId> &ids);
    // No frequencies hide the curve.
    virtual void setCurveSamples(const Qel::FullCurveId &id, const QVector<double> &x, const QVector<double> &y);
    void setVisibilityState(const QSet<Qel::FullCurveId> &shown);
    // The axis always starts at 20 Hz.
    void setFreqRange(double loHz, double hiHz);

    QwtPlotCurve *mainCurve(const Qel::FullCurveId &id) const { return m_mainCurves.value(id); }
    bool hasGainAxis() const { return m_hasGainAxis; }

protected:
    virtual void notifyCurveVisibilityChanged(const Qel::FullCurveId &id, bool visible);
    virtual QList<QwtPlotCurve *> createAdditionalCurves(const Qel::FullCurveId &id);

private:
    bool m_hasGainAxis;
    QHash<Qel::FullCurveId, QwtPlotCurve *> m_mainCurves;
    QMultiHash<Qel::FullCurveId, QwtPlotCurve *> m_allCurves;
};
