/*
 * Draws phase curves and takes a time offset out of the processed ones. Received samples stay
 * unshifted in m_raw, and refreshCurve derives the drawn phases from them, so a new offset works
 * on the original data rather than on top of the last one. An automatic offset goes through the
 * control, whose change signal leads back to setPhaseOffset.
 */
#include "app/designer/plots/phaseplot.h"

#include "app/designer/plots/curveplotpicker.h"
#include "app/designer/plots/phaseplotcontrol.h"
#include "zan/response/plottable.h"
#include "zangui/plot/frequencyscale.h"

#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>

#include <algorithm>

PhasePlot::PhasePlot(QWidget *parent)
    : PlotGroupPlot(tr("phase [°]"), false, parent)
    , m_control(new PhasePlotControl(canvas()))
{
    setAxisScale(QwtPlot::yLeft, -180, 180);
    setAxisScaleDiv(QwtPlot::yLeft, ZanGui::makeAngleScaleDiv());
    new CurvePlotPicker(canvas(), QStringLiteral(" Hz"), 0, QStringLiteral("°"), 0);
    connect(m_control, &PhasePlotControl::phaseOffsetChanged, this, &PhasePlot::setPhaseOffset);
    connect(m_control, &PhasePlotControl::autoPhaseChanged, this, &PhasePlot::updateAutoPhaseOffsetIfNeeded);
}

void PhasePlot::setCurveSamples(const Qel::FullCurveId &id, const QVector<double> &x, const QVector<double> &y)
{
    if (x.isEmpty())
        m_raw.remove(id);
    else
        m_raw.insert(id, qMakePair(x, y));
    refreshCurve(id);
    replot();
}

void PhasePlot::refreshCurve(const Qel::FullCurveId &id)
{
    QwtPlotCurve *curve = mainCurve(id);
    if (!curve)
        return;
    const auto raw = m_raw.constFind(id);
    if (raw == m_raw.cend()) {
        curve->setVisible(false);
        return;
    }
    QVector<double> phases = raw->second;
    // Other curves keep their received phases whatever the offset is.
    if (Qel::isProcessedCurve(id)) {
        const auto shift = Zan::subtractTemporalOffset(m_phaseOffsetMs);
        for (int k = 0; k < phases.size(); ++k)
            phases[k] = shift(raw->first.at(k), phases.at(k));
    }
    curve->setSamples(raw->first, phases);
    curve->setVisible(true);
}

void PhasePlot::setPhaseOffset(double ms)
{
    m_phaseOffsetMs = ms;
    for (auto it = m_raw.cbegin(); it != m_raw.cend(); ++it)
        refreshCurve(it.key());
    replot();
}

void PhasePlot::updateAutoPhaseOffsetIfNeeded()
{
    if (!m_control->isAutoPhase())
        return;
    QList<int> outputs;
    for (auto it = m_raw.cbegin(); it != m_raw.cend(); ++it) {
        if (!Qel::isProcessedCurve(it.key()))
            continue;
        if (it.key().side == Qel::OutputSide) {
            outputs.append(it.key().channel);
        } else {
            // A processed input-side curve stands for all m_nOutputs outputs, so looking at
            // further curves would add nothing.
            for (int output = 0; output < m_nOutputs; ++output)
                outputs.append(output);
            break;
        }
    }
    // Without an output behind a shown total there is no latency to follow: the offset stays.
    if (outputs.isEmpty())
        return;
    // Latencies of 12.5 and 8.25 ms give an offset of 8.25 ms; an output whose latency was not
    // reported counts as 0 ms.
    double smallest = m_latenciesMs.value(outputs.first(), 0);
    for (int output : qAsConst(outputs))
        smallest = std::min(smallest, m_latenciesMs.value(output, 0));
    // setPhaseOffset runs from here only when the box's value really changes.
    m_control->setOffset(smallest);
}

void PhasePlot::notifyLatencyChanged(int output, double latencyMs)
{
    m_latenciesMs.insert(output, latencyMs);
    updateAutoPhaseOffsetIfNeeded();
}

void PhasePlot::setNOutputs(int n)
{
    m_nOutputs = n;
    updateAutoPhaseOffsetIfNeeded();
}

void PhasePlot::notifyCurveVisibilityChanged(const Qel::FullCurveId &id, bool visible)
{
    // A hidden curve also stops counting for the automatic offset, and needs its samples again
    // once it is shown.
    if (!visible)
        m_raw.remove(id);
}
