#include "app/system/autoeq/applyautoeqplot.h"

#include "zangui/eq/eqmarker.h"
#include "zangui/plot/axisadjuster.h"
#include "zangui/plot/frequencyscale.h"
#include "zangui/plot/hideablelegend.h"

#include <QScopedValueRollback>

#include <algorithm>
#include <cmath>

#include <qwt_interval.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>
#include <qwt_scale_div.h>
#include <qwt_text.h>

namespace {

// What the user may set the left axis to, and the step of its boxes.
constexpr double LowestDb = -150.0;
constexpr double HighestDb = 50.0;
constexpr double StepDb = 5.0;
// A band at the edge of the audio band (a search puts cuts at 20 Hz) widens the frequency axis by a
// twelfth of an octave at a time.
const double FrequencyStep = std::pow(2.0, 1.0 / 12.0);
// Enough for a handle at either end of the gain range on a canvas of any height that holds one.
constexpr int MostFitRounds = 64;

} // namespace

ApplyAutoEqPlot::ApplyAutoEqPlot(QWidget *parent)
    : ZanGui::EqGui(parent),
      m_adjuster(new ZanGui::AxisAdjuster(QwtPlot::yLeft, LowestDb, HighestDb, StepDb, this)),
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
    updateMarkers(); // the handles stand on the gain axis, which has just been rescaled
}

void ApplyAutoEqPlot::fitAxesToHandles()
{
    if (!canvas()->isVisible() || m_fitting)
        return;
    const QScopedValueRollback<bool> fitting(m_fitting, true);
    // The frequency axis starts again from the audio band, the gain span from the one the user set.
    QwtScaleDiv frequencies = ZanGui::makeFrequencyScaleDiv();
    double lowHz = frequencies.lowerBound();
    double highHz = frequencies.upperBound();
    const QwtInterval shown = axisInterval(QwtPlot::yLeft);
    double low = shown.minValue();
    double high = shown.maxValue();
    setAxisScaleDiv(QwtPlot::xBottom, frequencies);
    setLeftAxisLimits(low, high); // replots, so the handles stand where the scales put them now
    for (int round = 0; round < MostFitRounds; ++round) {
        const QRect area = canvas()->contentsRect(); // the axes' labels may have taken room
        bool beyondGain = false, left = false, right = false;
        for (const ZanGui::EqMarker *handle : canvas()->findChildren<ZanGui::EqMarker *>()) {
            if (handle->isHidden())
                continue;
            const QRect box = handle->geometry();
            beyondGain = beyondGain || box.top() < area.top() || box.bottom() > area.bottom();
            left = left || box.left() < area.left();
            right = right || box.right() > area.right();
        }
        beyondGain = beyondGain && (low > LowestDb || high < HighestDb);
        if (!beyondGain && !left && !right)
            return;
        if (beyondGain) {
            // A step at each end where there is room, two at the other end where there is none.
            const double room = std::min(StepDb, HighestDb - high);
            high += room;
            low = std::max(LowestDb, low - 2.0 * StepDb + room);
        }
        lowHz /= left ? FrequencyStep : 1.0;
        highHz *= right ? FrequencyStep : 1.0;
        frequencies.setInterval(lowHz, highHz);
        setAxisScaleDiv(QwtPlot::xBottom, frequencies);
        setLeftAxisLimits(low, high);
    }
}

void ApplyAutoEqPlot::resizeEvent(QResizeEvent *event)
{
    ZanGui::EqGui::resizeEvent(event);
    fitAxesToHandles();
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
