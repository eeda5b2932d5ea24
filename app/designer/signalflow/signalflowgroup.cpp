/*
 * Draws a frame whose members follow its state. Activation and hover go to the members first and
 * then change the frame's own state, which only selects the pen and brush. A click is reported
 * with the group's id instead of a member's.
 */
#include "app/designer/signalflow/signalflowgroup.h"

#include "app/designer/signalflow/signalflowelement.h"
#include "app/designer/widgets/palette.h"

#include <QPainter>

// The rectangle is centred on the item's origin, so the group is positioned by its middle. The
// channel in its id is fixed at 0.
SignalFlowGroup::SignalFlowGroup(SignalFlow::ComponentType type, const QSizeF &size)
    : m_rect(-size.width() / 2, -size.height() / 2, size.width(), size.height())
    , m_id(type, 0)
{
    setAcceptHoverEvents(true);
    setFlag(QGraphicsItem::ItemIsSelectable, true);
}

void SignalFlowGroup::addMember(SignalFlowElement *element) { m_members.append(element); }

void SignalFlowGroup::setActive(bool active)
{
    // Members compare for themselves, so one whose state already matches neither signals nor
    // repaints, whatever the frame's state is.
    for (SignalFlowElement *member : qAsConst(m_members))
        member->setActive(active);
    const SignalFlow::ElementState state = active ? SignalFlow::Active : SignalFlow::Normal;
    if (state != m_state) {
        m_state = state;
        update();
    }
}

void SignalFlowGroup::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    switch (m_state) {
    case SignalFlow::Active:
        painter->setPen(QPen(Palette::SignalFlowElementBorderActive));
        painter->setBrush(Palette::SignalFlowGroupBackground);
        break;
    case SignalFlow::Hover:
        painter->setPen(QPen(Palette::SignalFlowElementBorderHover));
        painter->setBrush(Qt::NoBrush);
        break;
    case SignalFlow::Normal:
        painter->setPen(QPen(Palette::SignalFlowGroupBorder));
        painter->setBrush(Qt::NoBrush);
        break;
    }
    painter->drawRoundedRect(m_rect, 3, 3);
}

QRectF SignalFlowGroup::boundingRect() const { return m_rect.adjusted(-0.5, -0.5, 0.5, 0.5); }

void SignalFlowGroup::hoverEnterEvent(QGraphicsSceneHoverEvent *event)
{
    // Called directly, since the event was delivered to the frame. An active member ignores it by
    // its own check.
    for (SignalFlowElement *member : qAsConst(m_members))
        member->hoverEnterEvent(event);
    if (m_state != SignalFlow::Active)
        m_state = SignalFlow::Hover;
    update();
}

void SignalFlowGroup::hoverLeaveEvent(QGraphicsSceneHoverEvent *event)
{
    for (SignalFlowElement *member : qAsConst(m_members))
        member->hoverLeaveEvent(event);
    if (m_state != SignalFlow::Active)
        m_state = SignalFlow::Normal;
    update();
}

void SignalFlowGroup::mouseReleaseEvent(QGraphicsSceneMouseEvent *) { emit clicked(m_id); }
