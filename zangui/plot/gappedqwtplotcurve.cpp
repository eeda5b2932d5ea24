/*
 * Holds and draws curves whose NaN samples are gaps. setGappedSamples() wraps the points in a
 * series whose bounds skip the gaps, and drawCurve() hands each unbroken run to drawLines()
 * separately. The style argument is ignored, so lines are drawn whatever style is set.
 */
#include "zangui/plot/gappedqwtplotcurve.h"

#include <cmath>

namespace ZanGui {

GappedQwtSeriesData::GappedQwtSeriesData(const QVector<QPointF> &samples)
    : QwtArraySeriesData<QPointF>(samples)
{
}

QRectF GappedQwtSeriesData::boundingRect() const
{
    // A negative width marks bounds not yet computed; a single point has width 0 and is returned
    // from here.
    if (m_bounds.width() >= 0.0)
        return m_bounds;
    bool found = false;
    double left = 0.0, right = 0.0, top = 0.0, bottom = 0.0;
    for (const QPointF &p : d_samples) {
        if (std::isnan(p.y()))
            continue;
        if (!found) {
            left = right = p.x();
            top = bottom = p.y();
            found = true;
            continue;
        }
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    // Qwt's invalid rectangle when there is nothing to bound.
    m_bounds = found ? QRectF(left, top, right - left, bottom - top) : QRectF(1.0, 1.0, -2.0, -2.0);
    return m_bounds;
}

void GappedQwtPlotCurve::setGappedSamples(const QVector<QPointF> &samples)
{
    setData(new GappedQwtSeriesData(samples));
}

void GappedQwtPlotCurve::drawCurve(QPainter *painter, int, const QwtScaleMap &xMap, const QwtScaleMap &yMap,
                                   const QRectF &canvasRect, int from, int to) const
{
    // A fitted line's shape depends on neighbouring samples, so a partial range is widened to the
    // whole series.
    if (testCurveAttribute(Fitted)) {
        from = 0;
        to = static_cast<int>(dataSize()) - 1;
    }
    if (to < from)
        return;
    // -1 means no run is open. For y = 1, 2, NaN, 4, 5 the loop draws 0 to 1, and the run from 3
    // is drawn after it, as no gap closes it.
    int runStart = -1;
    for (int i = from; i <= to; ++i) {
        const bool gap = std::isnan(sample(i).y());
        if (!gap && runStart < 0)
            runStart = i;
        if (gap && runStart >= 0) {
            drawLines(painter, xMap, yMap, canvasRect, runStart, i - 1);
            runStart = -1;
        }
    }
    if (runStart >= 0)
        drawLines(painter, xMap, yMap, canvasRect, runStart, to);
}

} // namespace ZanGui
