/*
 * Builds and runs a scene of clickable blocks, groups and wires for subclasses to fill through the
 * protected create methods. These place an item, enter it in the lists that lookup, activation and
 * enabling walk through, and connect its click to setActiveComponent. From there the choice goes
 * out to the groups and standalone blocks, and then to listeners through activeComponentChanged.
 * Group members are in m_allElements but not in m_standaloneElements, so their group activates
 * them.
 */
#include "app/designer/signalflow/abstractsignalflowdiagram.h"

#include "app/designer/signalflow/invisiblesignalflowgroup.h"
#include "app/designer/signalflow/signalflowelement.h"
#include "app/designer/signalflow/signalflowgroup.h"
#include "app/designer/signalflow/switchelement.h"
#include "app/designer/widgets/palette.h"
#include "zangui/scaling/scaler.h"

#include <QGraphicsPathItem>

#include <algorithm>
#include <cmath>

AbstractSignalFlowDiagram::AbstractSignalFlowDiagram(QWidget *parent)
    : QGraphicsView(parent)
    , m_scene(new QGraphicsScene(this))
{
    // Lets the id travel as a signal argument through queued connections.
    qRegisterMetaType<SignalFlow::ComponentId>();
    m_scene->setBackgroundBrush(Palette::SignalFlowBackground);
    setScene(m_scene);
    setRenderHint(QPainter::Antialiasing);
    // Diagrams stacked in one window line up at their input blocks.
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Blocks are laid out in design pixels: the view grows them with the program's scale, and the
    // blocks write their captions in the scene's font of the design scale, so that they keep their
    // place in the boxes.
    const double factor = ZanGui::Scaler::factor;
    // At factor 1.5 a 12 point font becomes 8 points, and the view grows it back to 12.
    if (factor > 0 && factor != 1.0) {
        scale(factor, factor);
        // The program's application font is sized in pixels, where a point size is -1.
        QFont font = m_scene->font();
        if (font.pointSizeF() > 0)
            font.setPointSizeF(font.pointSizeF() / factor);
        else
            font.setPixelSize(std::max(1, int(std::lround(font.pixelSize() / factor))));
        // The lower limit of 1 above matters because Qt rejects a pixel size of 0.
        m_scene->setFont(font);
    }
}

QSize AbstractSignalFlowDiagram::sizeHint() const
{
    // The whole scene at the view's scale: Qt's own hint stops at three quarters of the screen, and at a
    // high scale the diagram was cut behind scroll bars on a screen with room for it.
    const QSize scene = transform().mapRect(sceneRect()).size().toSize();
    // Frame on both sides plus a margin of 15: a 400 x 200 scene at factor 1.5 with a frame of 1
    // asks for 617 x 317.
    return scene + QSize(2 * frameWidth(), 2 * frameWidth()) + QSize(15, 15);
}

bool AbstractSignalFlowDiagram::hasComponent(const SignalFlow::ComponentId &id) const
{
    if (elementByComponentId(id))
        return true;
    for (const AbstractSignalFlowGroup *group : m_groups) {
        if (group->componentId() == id)
            return true;
    }
    return false;
}

void AbstractSignalFlowDiagram::setActiveComponent(const SignalFlow::ComponentId &id)
{
    // Groups and standalone blocks are all visited, so the previously active one is switched off
    // in the same pass. An id that matches none of them switches all off and is still stored and
    // emitted.
    for (AbstractSignalFlowGroup *group : qAsConst(m_groups))
        group->setActive(group->componentId() == id);
    for (SignalFlowElement *element : qAsConst(m_standaloneElements))
        element->setActive(element->componentId() == id);
    // Stored before the signal, so that a slot calling activeComponent gets the new id.
    m_active = id;
    emit activeComponentChanged(id);
}

void AbstractSignalFlowDiagram::setPixmapOnElement(const SignalFlow::ComponentId &id, const QPicture &picture)
{
    if (SignalFlowElement *element = elementByComponentId(id))
        element->setPicture(picture);
}

SignalFlowElement *AbstractSignalFlowDiagram::elementByComponentId(const SignalFlow::ComponentId &id) const
{
    for (SignalFlowElement *element : m_standaloneElements) {
        if (element->componentId() == id)
            return element;
    }
    // Null also for the id of a group member; callers must check.
    return nullptr;
}

void AbstractSignalFlowDiagram::setComponentTypeEnabled(SignalFlow::ComponentType type, bool enabled)
{
    for (SignalFlowElement *element : qAsConst(m_allElements)) {
        if (element->componentId().first == type)
            element->setEnabled(enabled);
    }
}

void AbstractSignalFlowDiagram::addWire(const SignalFlowElement *from, const SignalFlowElement *to, const QPen &pen)
{
    // The edges are read once, here. Place both blocks before joining them, as the wire does not
    // follow a later move.
    addWire(from->rightEdge(), to->leftEdge(), pen);
}

void AbstractSignalFlowDiagram::addWire(const QPointF &start, const QPointF &end, const QPen &pen)
{
    QGraphicsPathItem *wire = m_scene->addPath(getConnectionPath(start, end), pen, Qt::NoBrush);
    // Below the blocks, which stay at the default height of 0 unless they set another, so wire
    // ends do not cover them.
    wire->setZValue(-1);
}

QPainterPath AbstractSignalFlowDiagram::getConnectionPath(const QPointF &start, const QPointF &end)
{
    QPainterPath path(start);
    // The control points lie 7 to the right of the start and 7 to the left of the end: from (0, 0)
    // to (40, 20) they are (7, 0) and (33, 20), so both ends run level.
    path.cubicTo(start + QPointF(7, 0), end - QPointF(7, 0), end);
    return path;
}

SignalFlowElement *AbstractSignalFlowDiagram::createStandaloneElement(const QString &text, const QPointF &pos,
                                                                      const SignalFlow::ComponentId &id)
{
    auto *element = new SignalFlowElement(text, id);
    // Asked for here because no group does it. For a group element this is left to the group's
    // addMember.
    element->startReceivingMouseEvents();
    m_standaloneElements.append(element);
    m_allElements.append(element);
    element->setPos(pos);
    m_scene->addItem(element);
    connect(element, &SignalFlowElement::clicked, this, &AbstractSignalFlowDiagram::setActiveComponent);
    return element;
}

SignalFlowElement *AbstractSignalFlowDiagram::createGroupElement(const QString &text, const QPointF &pos,
                                                                 AbstractSignalFlowGroup *group,
                                                                 const SignalFlow::ComponentId &id)
{
    auto *element = new SignalFlowElement(text, id);
    element->setPos(pos);
    m_scene->addItem(element);
    // No click is connected here: the group decides how its members react, and its own clicked
    // signal reaches the diagram.
    group->addMember(element);
    m_allElements.append(element);
    return element;
}

AbstractSignalFlowGroup *AbstractSignalFlowDiagram::createInvisibleGroup(const SignalFlow::ComponentId &id)
{
    // Not a graphics item, so it is not added to the scene; the diagram owns it as its QObject
    // parent.
    auto *group = new InvisibleSignalFlowGroup(id, this);
    connect(group, &InvisibleSignalFlowGroup::clicked, this, &AbstractSignalFlowDiagram::setActiveComponent);
    m_groups.append(group);
    return group;
}

AbstractSignalFlowGroup *AbstractSignalFlowDiagram::createGroup(const QPointF &pos, QSizeF size,
                                                                const SignalFlow::ComponentType &type)
{
    auto *group = new SignalFlowGroup(type, size);
    group->setPos(pos);
    m_scene->addItem(group);
    connect(group, &SignalFlowGroup::clicked, this, &AbstractSignalFlowDiagram::setActiveComponent);
    m_groups.append(group);
    return group;
}

SwitchElement *AbstractSignalFlowDiagram::createSwitchElement(const QPointF &pos)
{
    // Entered in none of the lists, so activation, enabling and lookup by id pass it by.
    auto *element = new SwitchElement;
    element->setPos(pos);
    m_scene->addItem(element);
    return element;
}
