/*
 * Paints a horizontal line, a quarter arc and a vertical line as one stroke, mirroring the painter
 * for the left-hand bend.
 */
#include "zangui/panel/connectionline.h"

#include <QPainter>

namespace ZanGui {

namespace {
constexpr int BendRadius = 5;
} // namespace

ConnectionLine::ConnectionLine(QWidget *parent)
    : QWidget(parent)
{
}

void ConnectionLine::setDirection(Direction direction)
{
    m_direction = direction;
    update();
}

void ConnectionLine::paintEvent(QPaintEvent *)
{
    const int w = width() - 1;
    const int h = height() - 1;
    const int middle = (h + 1) / 2; // halves round up
    QPainter painter(this);
    if (m_direction == BendLeft) {
        // Drawn as the right-hand bend, mirrored: x becomes w + 1 - x.
        painter.translate(w + 1, 0);
        painter.scale(-1, 1);
    }
    // With a width of 41 and a height of 21, the line runs from (0, 10) to (35, 10), the arc to
    // (40, 5), the last line to (40, 0).
    painter.drawLine(0, middle, w - BendRadius, middle);
    painter.drawArc(QRect(w - 2 * BendRadius, middle - 2 * BendRadius, 2 * BendRadius, 2 * BendRadius), -90 * 16,
                    90 * 16);
    painter.drawLine(w, middle - BendRadius, w, 0);
}

} // namespace ZanGui
