/*
 * Joins a graphics item, which draws and receives the mouse, with the group interface through
 * which members are added and activated. QGraphicsObject must remain the first base, as moc
 * requires the QObject branch to come first.
 */
#pragma once

#include "app/designer/signalflow/abstractsignalflowgroup.h"

#include <QGraphicsObject>
#include <QList>

// A group drawn as a frame around its members; hovering it hovers them.
class SignalFlowGroup : public QGraphicsObject, public AbstractSignalFlowGroup
{
    Q_OBJECT

public:
    SignalFlowGroup(SignalFlow::ComponentType type, const QSizeF &size);

    void addMember(SignalFlowElement *element) override;
    void setActive(bool active) override;
    SignalFlow::ComponentId componentId() const override { return m_id; }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    QRectF boundingRect() const override;

    SignalFlow::ElementState state() const { return m_state; }

signals:
    void clicked(const SignalFlow::ComponentId &id);

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private:
    SignalFlow::ElementState m_state = SignalFlow::Normal;
    QRectF m_rect;
    // Plain pointers that the group never deletes; members have to stay alive for as long as it
    // passes state or hover on to them.
    QList<SignalFlowElement *> m_members;
    SignalFlow::ComponentId m_id;
};
