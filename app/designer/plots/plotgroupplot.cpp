/*
 * Keeps plot curves filed by curve id and switches them as ids are shown or hidden. setCurves
 * creates them hidden and files them in two tables: one finds the main curve that takes the
 * samples, the other gathers all curves of an id for visibility changes. Subclasses join in
 * through the two virtual hooks at the end, which do nothing here.
 */
#include "app/designer/plots/plotgroupplot.h"

#include "app/designer/widgets/palette.h"
#include "zangui/plot/frequencyscale.h"

#include <qwt_plot_curve.h>
#include <qwt_scale_engine.h>

PlotGroupPlot::PlotGroupPlot(const QString &yTitle, bool hasGainAxis, QWidget *parent)
    : ZanGui::CurvePlot(parent, tr("frequency [Hz]"), yTitle)
    , m_hasGainAxis(hasGainAxis)
{
    if (hasGainAxis)
        enableAxis(QwtPlot::yRight, true);
    // The plot takes ownership of the engine, as it does of the scale draw below.
    setAxisScaleEngine(QwtPlot::xBottom, new QwtLogScaleEngine(10));
    setAxisScale(QwtPlot::xBottom, 20, 20000);
    setAxisScaleDiv(QwtPlot::xBottom, ZanGui::makeFrequencyScaleDiv());
    setAxisScaleDraw(QwtPlot::xBottom, new ZanGui::FrequencyScaleDraw);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
}

void PlotGroupPlot::setCurves(const QList<Qel::FullCurveId> &ids)
{
    for (const Qel::FullCurveId &id : ids) {
        QwtPlotCurve *curve = createCurve(Palette::penByCurveId(id), Qel::legendName(id));
        if (m_hasGainAxis && Qel::isRelativeAmplitude(id)) {
            curve->setBrush(Palette::brushByCurveId(id));
            curve->setYAxis(QwtPlot::yRight);
        }
        curve->setVisible(false);
        m_mainCurves.insert(id, curve);
        m_allCurves.insert(id, curve);
        // Filed under the same id as the main curve, hence the multi hash: setVisibilityState then
        // switches them together.
        for (QwtPlotCurve *additional : createAdditionalCurves(id)) {
            additional->setVisible(false);
            m_allCurves.insert(id, additional);
        }
    }
}

void PlotGroupPlot::setCurveSamples(const Qel::FullCurveId &id, const QVector<double> &x, const QVector<double> &y)
{
    QwtPlotCurve *curve = m_mainCurves.value(id);
    if (!curve)
        return;
    if (x.isEmpty()) {
        curve->setVisible(false);
    } else {
        curve->setSamples(x, y);
        curve->setVisible(true);
    }
    replot();
}

void PlotGroupPlot::setVisibilityState(const QSet<Qel::FullCurveId> &shown)
{
    // A set, so that an id with one main and two additional curves is reported once. The reports
    // wait until all curves are switched, so a hook finds the final state.
    QSet<Qel::FullCurveId> changed;
    for (auto it = m_allCurves.cbegin(); it != m_allCurves.cend(); ++it) {
        const bool visible = shown.contains(it.key());
        if (it.value()->isVisible() != visible) {
            it.value()->setVisible(visible);
            changed.insert(it.key());
        }
    }
    for (const Qel::FullCurveId &id : qAsConst(changed))
        notifyCurveVisibilityChanged(id, shown.contains(id));
    replot();
}

void PlotGroupPlot::setFreqRange(double, double hiHz)
{
    // The lower bound is ignored.
    setAxisScaleDiv(QwtPlot::xBottom, ZanGui::makeFrequencyScaleDivUpTo(hiHz));
    replot();
}

void PlotGroupPlot::notifyCurveVisibilityChanged(const Qel::FullCurveId &, bool) {}

QList<QwtPlotCurve *> PlotGroupPlot::createAdditionalCurves(const Qel::FullCurveId &) { return {}; }
