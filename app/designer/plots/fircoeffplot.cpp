/*
 * Draws FIR coefficients over time and, for each FIR curve, a second curve for its window. The
 * base class asks createAdditionalCurves for that companion, which is remembered by id so that
 * setWindowSamples can find it later.
 */
#include "app/designer/plots/fircoeffplot.h"

#include "app/designer/plots/curveplotpicker.h"
#include "app/designer/widgets/palette.h"
#include "zangui/plot/axisadjuster.h"

#include <qwt_plot_curve.h>
#include <qwt_scale_draw.h>
#include <qwt_scale_engine.h>

namespace {
constexpr double EmptyTimeAxisMs = 10.0;
} // namespace

FirCoeffPlot::FirCoeffPlot(QWidget *parent)
    : PlotGroupPlot(tr("amplitude"), false, parent)
    , m_adjuster(new ZanGui::AxisAdjuster(QwtPlot::yLeft, -2, 2, 0.01, this))
{
    // The adjuster only reports limits; setAxisLimits applies them and redraws.
    connect(m_adjuster, &ZanGui::AxisAdjuster::limitsChanged, this, &FirCoeffPlot::setAxisLimits);
    setAxisScale(QwtPlot::yLeft, -1.1, 1.1);
    new CurvePlotPicker(canvas(), QStringLiteral(" ms"), 1, QString(), 2);
    setAxisScaleEngine(QwtPlot::xBottom, new QwtLinearScaleEngine(10));
    // Without coefficients the time axis shows a few milliseconds, not the frequency range it was built with.
    setAxisScale(QwtPlot::xBottom, 0.0, EmptyTimeAxisMs);
    // Comes after the fixed range because setAxisScale switches autoscaling off. The range stays
    // until there is data to scale to.
    setAxisAutoScale(QwtPlot::xBottom, true);
    setAxisTitle(QwtPlot::xBottom, tr("time [ms]"));
    setAxisScaleDraw(QwtPlot::xBottom, new QwtScaleDraw);
}

void FirCoeffPlot::setAxisLimits(double lo, double hi)
{
    setAxisScale(QwtPlot::yLeft, lo, hi);
    replot();
}

void FirCoeffPlot::setWindowSamples(const Qel::FullCurveId &id, const QVector<double> &x, const QVector<double> &y)
{
    QwtPlotCurve *curve = m_windowCurves.value(id);
    // An id that never received a window curve is ignored.
    if (!curve)
        return;
    curve->setSamples(x, y);
    // Empty samples hide the curve, and new ones bring it back.
    curve->setVisible(!y.isEmpty());
    replot();
}

QList<QwtPlotCurve *> FirCoeffPlot::createAdditionalCurves(const Qel::FullCurveId &id)
{
    // Other kinds have no window and get no companion.
    if (id.kind != Qel::Fir)
        return {};
    QwtPlotCurve *curve = createCurve(Palette::windowPenByCurveId(id), QString());
    m_windowCurves.insert(id, curve);
    return {curve};
}
