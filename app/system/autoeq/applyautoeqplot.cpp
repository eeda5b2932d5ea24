#include "app/system/autoeq/applyautoeqplot.h"

#include "zangui/plot/axisadjuster.h"
#include "zangui/plot/hideablelegend.h"

#include <qwt_interval.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>
#include <qwt_text.h>

ApplyAutoEqPlot::ApplyAutoEqPlot(QWidget *parent)
    : ZanGui::EqGui(parent),
      m_adjuster(new ZanGui::AxisAdjuster(QwtPlot::yLeft, -150.0, 50.0, 5.0, this)),
      m_legend(new ZanGui::HideableLegend(this, false)),
      m_highlightable(mainCurve())
{
    setYAxis(QwtPlot::yRight);
    enableAxis(QwtPlot::yRight, true);
    m_adjuster->setInterval(QwtInterval(-30.0, 10.0));
    setAxisScale(QwtPlot::yLeft, -30.0, 10.0);
    setAxisScale(QwtPlot::yRight, -20.0, 20.0);
    setAxisTitle(QwtPlot::yLeft, tr("relative SPL [dB]"));
    setAxisTitle(QwtPlot::yRight, tr("gain [dB]"));
    mainCurve()->setTitle(tr("IIR EQ"));
    canvas()->setMouseTracking(true);
    connect(m_legend, &ZanGui::HideableLegend::hoveredItemChanged, this, &ApplyAutoEqPlot::swapHighlightCurve);
    connect(m_adjuster, &ZanGui::AxisAdjuster::limitsChanged, this, &ApplyAutoEqPlot::setLeftAxisLimits);
    updateMainCurveStyle();
    replot();
}

ApplyAutoEqPlot::~ApplyAutoEqPlot() = default;

QwtPlotCurve *ApplyAutoEqPlot::createHighlightableCurve(const QPen &pen, const QString &title, CurveAxis axis)
{
    QwtPlotCurve *curve = createCurve(pen, title);
    curve->setYAxis(axis == GainAxis ? QwtPlot::yRight : QwtPlot::yLeft);
    m_highlightable.add(curve, pen);
    return curve;
}

void ApplyAutoEqPlot::setPenForHighlightableCurve(QwtPlotCurve *curve, const QPen &pen)
{
    m_highlightable.setPen(curve, pen);
}

void ApplyAutoEqPlot::setLeftAxisLimits(double low, double high)
{
    m_adjuster->setInterval(QwtInterval(low, high));
    setAxisScale(QwtPlot::yLeft, low, high);
    const double half = (high - low) / 2.0;
    setAxisScale(QwtPlot::yRight, -half, half);
    replot();
}

void ApplyAutoEqPlot::swapHighlightCurve(QwtPlotItem *hovered, QwtPlotItem *previous)
{
    m_highlightable.swap(hovered, previous);
    replot();
}

void ApplyAutoEqPlot::updateMainCurveStyle()
{
    // The base draws the full pen; keep it for hovering and draw the weak one.
    ZanGui::EqGui::updateMainCurveStyle();
    m_highlightable.setMainPen(mainCurve()->pen());
}

QColor ApplyAutoEqPlot::fontColor() const { return m_legend->textPen().color(); }

void ApplyAutoEqPlot::setFontColor(const QColor &colour) { m_legend->setTextPen(QPen(colour)); }

QBrush ApplyAutoEqPlot::fontBackground() const { return m_legend->backgroundBrush(); }

void ApplyAutoEqPlot::setFontBackground(const QBrush &brush) { m_legend->setBackgroundBrush(brush); }
