#pragma once

#include "app/designer/plots/plotgroupplot.h"

namespace ZanGui {
class AxisAdjuster;
}

// The FIR taps over a linear time axis in ms, each FIR with the window that shaped it.
class FirCoeffPlot : public PlotGroupPlot
{
    Q_OBJECT

public:
    explicit FirCoeffPlot(QWidget *parent = nullptr);

    void setAxisLimits(double lo, double hi);
    // No values hide the window curve.
    void setWindowSamples(const Qel::FullCurveId &id, const QVector<double> &x, const QVector<double> &y);

    QwtPlotCurve *windowCurve(const Qel::FullCurveId &id) const { return m_windowCurves.value(id); }

protected:
    QList<QwtPlotCurve *> createAdditionalCurves(const Qel::FullCurveId &id) override;

private:
    ZanGui::AxisAdjuster *m_adjuster;
    QHash<Qel::FullCurveId, QwtPlotCurve *> m_windowCurves;
};
