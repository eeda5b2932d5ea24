#pragma once

#include "app/designer/signalflow/signalflowtypes.h"

#include <QGraphicsObject>
#include <QPicture>

// One block of the signal-flow diagram: a rounded box with a caption and an optional picture.
class SignalFlowElement : public QGraphicsObject
{
    Q_OBJECT

public:
    SignalFlowElement(const QString &text, const SignalFlow::ComponentId &id);

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    QRectF boundingRect() const override;

    // Active or Normal; a change emits internalStateChanged and repaints.
    void setActive(bool active);
    // Stores and tells the group, without a repaint.
    void setInternalState(SignalFlow::ElementState state);
    // Stores and repaints, without a signal: groups mirror a member's state on the others.
    void setExternalState(SignalFlow::ElementState state);
    void setPicture(const QPicture &picture);
    // Hover events and selectable, so that presses (and so releases) arrive.
    void startReceivingMouseEvents();

    // Scene points on the horizontal centre line at the sides of the bounding rectangle.
    QPointF leftEdge() const;
    QPointF rightEdge() const;

    SignalFlow::ComponentId componentId() const { return m_id; }
    SignalFlow::ElementState state() const { return m_state; }
    QString text() const { return m_text; }
    const QPicture &picture() const { return m_picture; }

signals:
    void clicked(const SignalFlow::ComponentId &id);
    void internalStateChanged(SignalFlow::ElementState state);

protected:
    // A drawn group passes its hover on to its members.
    friend class SignalFlowGroup;
    void hoverEnterEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private:
    QString m_text;
    SignalFlow::ElementState m_state = SignalFlow::Normal;
    QRectF m_rect{-50, -30, 100, 60};
    QPicture m_picture;
    SignalFlow::ComponentId m_id;
};
