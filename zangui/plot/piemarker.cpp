/*
 * Paints the parts one after another as pie slices, each starting where the last drawn one ended.
 */
#include "zangui/plot/piemarker.h"

#include <QPainter>

namespace ZanGui {

namespace {
constexpr int TwelveOClock = 270 * 16; // in drawPie's counter-clockwise sixteenths, negated below
} // namespace

void PieMarker::setGeometry(int diameter, const QPoint &topLeft)
{
    m_diameter = diameter;
    m_topLeft = topLeft;
}

void PieMarker::draw(QPainter *painter, const QwtScaleMap &, const QwtScaleMap &, const QRectF &canvasRect) const
{
    if (m_parts.isEmpty())
        return;
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(m_pen);
    // The stored corner is relative to the canvas, so the canvas origin is added at paint time.
    const QRect rect(m_topLeft + canvasRect.topLeft().toPoint(), QSize(m_diameter, m_diameter));
    int start = TwelveOClock;
    for (const Part &part : m_parts) {
        if (part.span <= 0)
            continue;
        painter->save();
        painter->setBrush(part.brush);
        // drawPie counts counter-clockwise from three o'clock; the negated start of 270 degrees is
        // twelve o'clock, and a negative span runs clockwise.
        painter->drawPie(rect, -start, -part.span);
        painter->restore();
        start += part.span;
    }
}

} // namespace ZanGui
