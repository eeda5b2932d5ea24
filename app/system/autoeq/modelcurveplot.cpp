/*
 * Draws a target, a source and a model curve over one logarithmic frequency axis and keeps their
 * pens in two strengths. Target settings enter through setTargetResponse and are turned into a
 * filter by buildExtraFilter, while computed curves enter through setAutoEqCurves. Hovering the
 * legend delivers the new and the old item, which m_highlightable turns into pen changes before a
 * replot.
 */
#include "app/system/autoeq/modelcurveplot.h"

#include "app/system/kit/mappingprogressindicator.h"
#include "app/system/kit/plotutilities.h"

#include "qel/autoeq/autoeqcurves.h"
#include "zan/filters/targetresponse.h"
#include "zan/response/samplingmetadata.h"
#include "zangui/plot/frequencyscale.h"
#include "zangui/plot/hideablelegend.h"
#include "zangui/style/globalstyleparams.h"

#include <QFutureWatcherBase>
#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>
#include <qwt_scale_engine.h>

namespace {

// The source curve's pen: solid, square caps, bevel joins.
QPen sourcePen(const QColor &colour) { return QPen(colour, 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin); }

// Fixed range from -30 to 20: major ticks every 10, which carry the labels, and medium ticks
// halfway between, such as -25 between -30 and -20.
QwtScaleDiv levelScaleDiv()
{
    return QwtScaleDiv(-30.0, 20.0, QList<double>(), QList<double>{-25.0, -15.0, -5.0, 5.0, 15.0},
                       QList<double>{-30.0, -20.0, -10.0, 0.0, 10.0, 20.0});
}

} // namespace

ModelCurvePlot::ModelCurvePlot(QWidget *parent)
    : ZanGui::EqGui(parent),
      m_progress(new MappingProgressIndicator(canvas())),
      // The plot's item dictionary deletes the legend item.
      m_legend(new ZanGui::HideableLegend(this, false)),
      m_highlightable(mainCurve())
{
    // Named before the other curves come: a curve enters the legend with its title, the target first.
    mainCurve()->setTitle(tr("Target Response"));
    m_sourceCurve = createHighlightableCurve(sourcePen(Qt::blue), tr("Source Curve"));

    // The engine comes before the division, because setting an engine marks the axis scale as
    // invalid and Qwt would then compute its own.
    setAxisScaleEngine(QwtPlot::xBottom, new QwtLogScaleEngine(10));
    setAxisScaleDiv(QwtPlot::xBottom, ZanGui::makeFrequencyScaleDiv());
    setAxisScaleDraw(QwtPlot::xBottom, new ZanGui::FrequencyScaleDraw);
    setAxisScaleDiv(QwtPlot::yLeft, levelScaleDiv());

    const auto style = ZanGui::GlobalStyleParams::eqCurveStyle(Qt::yellow);
    m_modelCurve = createHighlightableCurve(style.first, tr("Model Curve"));
    m_modelCurve->setBrush(style.second);

    canvas()->setMouseTracking(true);
    connect(m_legend, &ZanGui::HideableLegend::hoveredItemChanged, this, &ModelCurvePlot::swapHighlightCurve);
    // Called here because a virtual call from the base constructor cannot reach this override;
    // m_highlightable would otherwise have no full pen for the main curve.
    updateMainCurveStyle();
}

ModelCurvePlot::~ModelCurvePlot() = default;

void ModelCurvePlot::setAutoEqCurves(const Qel::Kep::AutoEqCurves &curves)
{
    // Zero bins are floored, so no minus infinity reaches the plot.
    Kos::Kep::setModelDataOnCurve(m_modelCurve, curves);
    Kos::Kep::setSourceDataOnCurve(m_sourceCurve, curves);
    replot();
}

void ModelCurvePlot::setTargetResponse(Zan::AutoEqConfig config)
{
    // Stored before the update, because buildExtraFilter reads m_target.
    m_target = std::move(config);
    updateMainCurves();
}

void ModelCurvePlot::setProgressWatcher(QFutureWatcherBase *watcher)
{
    // The old watcher goes even when the new one is null, which is how a caller stops watching.
    m_progress->clearWatchers();
    if (watcher)
        m_progress->addWatcher(watcher);
    m_progress->updateVisibility();
}

QwtPlotCurve *ModelCurvePlot::createHighlightableCurve(const QPen &pen, const QString &title)
{
    QwtPlotCurve *curve = createCurve(pen, title);
    // The curve is created with the full pen and turned weak here. Nothing removes an entry from
    // m_highlightable, so the curve must live as long as the plot.
    m_highlightable.add(curve, pen);
    return curve;
}

void ModelCurvePlot::setPenForHighlightableCurve(QwtPlotCurve *curve, const QPen &pen)
{
    m_highlightable.setPen(curve, pen);
}

void ModelCurvePlot::swapHighlightCurve(QwtPlotItem *newItem, QwtPlotItem *oldItem)
{
    m_highlightable.swap(newItem, oldItem);
    replot();
}

void ModelCurvePlot::updateMainCurveStyle()
{
    // The base draws the full pen; keep it for hovering and draw the weak one.
    ZanGui::EqGui::updateMainCurveStyle();
    // The pen has to be read right after the base call, while it is still the full one; setMainPen
    // then weakens the curve, and reading it again would weaken it twice.
    m_highlightable.setMainPen(mainCurve()->pen());
}

std::unique_ptr<Zan::Filter> ModelCurvePlot::buildExtraFilter()
{
    return std::make_unique<Zan::TargetResponse>(
        m_target, Zan::SamplingMetaData(Zan::StandardGridSampleRateHz, Zan::StandardGridBins));
}

QColor ModelCurvePlot::fontColor() const { return m_legend->textPen().color(); }

void ModelCurvePlot::setFontColor(const QColor &colour)
{
    // Changing a copy keeps the width and style of the text pen.
    QPen pen = m_legend->textPen();
    pen.setColor(colour);
    m_legend->setTextPen(pen);
}

QBrush ModelCurvePlot::fontBackground() const { return m_legend->backgroundBrush(); }

void ModelCurvePlot::setFontBackground(const QBrush &brush) { m_legend->setBackgroundBrush(brush); }

QColor ModelCurvePlot::modelCurveColor() const { return m_modelCurve->pen().color(); }

void ModelCurvePlot::setModelCurveColor(const QColor &colour)
{
    const auto style = ZanGui::GlobalStyleParams::eqCurveStyle(colour);
    // The pen goes through m_highlightable so that both strengths follow; the brush is the same in
    // both and is set directly.
    setPenForHighlightableCurve(m_modelCurve, style.first);
    m_modelCurve->setBrush(style.second);
}

QColor ModelCurvePlot::srcCurveColor() const { return m_sourceCurve->pen().color(); }

void ModelCurvePlot::setSrcCurveColor(const QColor &colour) { setPenForHighlightableCurve(m_sourceCurve, sourcePen(colour)); }
