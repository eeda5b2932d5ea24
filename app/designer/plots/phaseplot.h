#pragma once

#include "app/designer/plots/plotgroupplot.h"

#include <QHash>
#include <QPair>

class PhasePlotControl;

// The phase plot: phases in degrees; the total curves with a time offset taken out, typed by the user or
// following the smallest latency of the outputs behind the shown totals.
class PhasePlot : public PlotGroupPlot
{
    Q_OBJECT

public:
    explicit PhasePlot(QWidget *parent = nullptr);

    void setCurveSamples(const Qel::FullCurveId &id, const QVector<double> &x, const QVector<double> &y) override;
    void setPhaseOffset(double ms);
    void updateAutoPhaseOffsetIfNeeded();
    void refreshCurve(const Qel::FullCurveId &id);
    void notifyLatencyChanged(int output, double latencyMs);
    // The number of outputs the current input feeds.
    void setNOutputs(int n);

    double phaseOffset() const { return m_phaseOffsetMs; }
    PhasePlotControl *control() const { return m_control; }

protected:
    void notifyCurveVisibilityChanged(const Qel::FullCurveId &id, bool visible) override;

private:
    int m_nOutputs = 0;
    QHash<int, double> m_latenciesMs;
    double m_phaseOffsetMs = 0;
    // (frequencies, phases) as received, before the offset.
    QHash<Qel::FullCurveId, QPair<QVector<double>, QVector<double>>> m_raw;
    PhasePlotControl *m_control;
};
