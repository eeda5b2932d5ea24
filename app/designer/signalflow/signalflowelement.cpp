/*
 * Draws one block and turns mouse input into signals. The stored state picks the colours and
 * changes by three routes, which differ in whether they signal, repaint or do both. Hovering
 * signals, so that a listener can copy the state to related blocks through setExternalState(),
 * which stays silent and therefore starts no further round.
 */
#include "app/designer/signalflow/signalflowelement.h"

#include "app/designer/widgets/palette.h"

#include <QFontMetrics>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QTextOption>

#include <algorithm>
#include <cmath>

SignalFlowElement::SignalFlowElement(const QString &text, const SignalFlow::ComponentId &id)
    : m_text(text)
    , m_id(id)
{
}

void SignalFlowElement::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    QColor border = Palette::SignalFlowElementBorder;
    QBrush background = Palette::SignalFlowElementBackgroundDisabled;
    // A disabled block keeps its state but shows neither that nor its picture, so enabling it
    // brings both back.
    if (isEnabled()) {
        switch (m_state) {
        case SignalFlow::Active:
            border = Palette::SignalFlowElementBorderActive;
            background = Palette::SignalFlowElementBackgroundActive;
            break;
        case SignalFlow::Hover:
            border = Palette::SignalFlowElementBorderHover;
            background = Palette::SignalFlowElementBackgroundHover;
            break;
        case SignalFlow::Normal:
            background = Palette::SignalFlowElementBackground;
            break;
        }
    }
    // The font has to be set before the caption is drawn and measured, because the picture's place
    // depends on both results.
    if (scene())
        painter->setFont(scene()->font());
    painter->setPen(QPen(border));
    painter->setBrush(background);
    painter->drawRoundedRect(m_rect, 3, 3);
    painter->setPen(QPen(Palette::SignalFlowElementFont));
    const QRectF captionRect = m_rect.adjusted(6, 0, -6, 0);
    painter->drawText(captionRect, m_text, QTextOption());
    if (!m_picture.isNull() && isEnabled()) {
        const QRect bounds = m_picture.boundingRect();
        const int fontHeight = painter->fontMetrics().height();
        // Rounds half the width up: a picture 65 wide starts at -33.
        const int x = -int(std::floor(bounds.width() / 2.0 + 0.5));
        int y = fontHeight / 2 - int(std::floor(bounds.height() / 2.0 + 0.5));
        // Below the caption however many lines it takes ("Master/Room EQ" takes two): the picture once
        // covered the second line. Where the box is too short for both, the picture is drawn smaller.
        const qreal captionBottom = painter->boundingRect(captionRect, m_text, QTextOption()).bottom();
        // With a 16-unit line height and a picture 30 high, y starts at 8 - 15 = -7. A one-line
        // caption ends at -14 and leaves that alone; a two-line one ends at 2 and moves y to 3.
        // That leaves 30 - 2 - 3 = 25 units, so the scale is 25 / 30.
        y = std::max(y, int(std::ceil(captionBottom)) + 1);
        const qreal room = m_rect.bottom() - 2 - y;
        const qreal scale = bounds.height() > 0 ? std::min(1.0, room / bounds.height()) : 1.0;
        painter->save();
        // The origin moves to the box's centre line before scaling, so a smaller picture stays
        // centred.
        painter->translate(0, y);
        painter->scale(scale, scale);
        painter->drawPicture(QPoint(x, 0), m_picture);
        painter->restore();
    }
}

// Half a unit more on each side, since a pen of width 1 is centred on the outline. leftEdge() and
// rightEdge() use the same 50.5 and must change with m_rect.
QRectF SignalFlowElement::boundingRect() const { return m_rect.adjusted(-0.5, -0.5, 0.5, 0.5); }

void SignalFlowElement::setActive(bool active)
{
    // Passing false also ends a hover, as the state then becomes Normal.
    const SignalFlow::ElementState state = active ? SignalFlow::Active : SignalFlow::Normal;
    if (state == m_state)
        return;
    m_state = state;
    emit internalStateChanged(state);
    update();
}

void SignalFlowElement::setInternalState(SignalFlow::ElementState state)
{
    m_state = state;
    emit internalStateChanged(state);
}

void SignalFlowElement::setExternalState(SignalFlow::ElementState state)
{
    m_state = state;
    update();
}

void SignalFlowElement::setPicture(const QPicture &picture)
{
    m_picture = picture;
    update();
}

void SignalFlowElement::startReceivingMouseEvents()
{
    setAcceptHoverEvents(true);
    setFlag(QGraphicsItem::ItemIsSelectable, true);
}

QPointF SignalFlowElement::leftEdge() const { return scenePos() + QPointF(-50.5, 0); }

QPointF SignalFlowElement::rightEdge() const { return scenePos() + QPointF(50.5, 0); }

void SignalFlowElement::hoverEnterEvent(QGraphicsSceneHoverEvent *)
{
    // The active block keeps its look under the pointer; without this check, leaving it would
    // reset it to Normal.
    if (m_state != SignalFlow::Active)
        setInternalState(SignalFlow::Hover);
    update();
}

void SignalFlowElement::hoverLeaveEvent(QGraphicsSceneHoverEvent *)
{
    if (m_state != SignalFlow::Active)
        setInternalState(SignalFlow::Normal);
    update();
}

// Only reports the click; the state is left to whoever listens.
void SignalFlowElement::mouseReleaseEvent(QGraphicsSceneMouseEvent *) { emit clicked(m_id); }
