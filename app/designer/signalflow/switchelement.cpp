/*
 * Draws a switch as three input contacts on the left and one output contact on the right, and
 * gives the scene points where wires meet them.
 */
#include "app/designer/signalflow/switchelement.h"

#include "app/designer/widgets/palette.h"

#include <QPainter>

void SwitchElement::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->setPen(Palette::SignalFlowWireStd);
    painter->setBrush(Qt::NoBrush);
    const QSizeF contact(2 * m_radius, 2 * m_radius);
    for (int input = 0; input < 3; ++input) {
        // Input 1 lies on the centre line, 0 one pitch above it and 2 one pitch below. leftEdge()
        // uses the same formula.
        const QPointF centre(-m_halfWidth, (input - 1) * m_pitch);
        painter->drawEllipse(QRectF(centre - QPointF(m_radius, m_radius), contact));
    }
    painter->drawEllipse(QRectF(QPointF(m_halfWidth - m_radius, -m_radius), contact));
}

// Fixed numbers, so a larger radius, pitch or half width needs a larger rectangle.
QRectF SwitchElement::boundingRect() const { return QRectF(-14, -14, 28, 28); }

QPointF SwitchElement::leftEdge(int input) const
{
    return scenePos() + QPointF(-(m_halfWidth + m_radius), (input - 1) * m_pitch);
}

QPointF SwitchElement::rightEdge() const { return scenePos() + QPointF(m_halfWidth + m_radius, 0); }
