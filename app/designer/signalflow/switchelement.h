#pragma once

#include <QGraphicsObject>

// A switch symbol: three input contacts on the left, one output contact on the right.
class SwitchElement : public QGraphicsObject
{
    Q_OBJECT

public:
    SwitchElement() = default;

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    QRectF boundingRect() const override;

    // Input 0, 1, 2 at y = -10, 0, +10 beside the contacts, in scene coordinates.
    QPointF leftEdge(int input) const;
    QPointF rightEdge() const;

private:
    int m_pitch = 10;
    int m_radius = 3;
    int m_halfWidth = 10;
};
