/*
 * Shows a listener position projected onto the side view's plane, with an opacity that follows
 * from its distance to the plane line. The base class's update pulls both through calcData, and
 * the added action writes the projected position back to the object.
 */
#include "app/system/views/positionsideplotitem.h"

#include "app/system/views/planefading.h"
#include "app/system/views/sideviewwidget.h"

#include "qel/listeners/listenerfieldkeys.h"
#include "qel/listeners/listenerposition.h"

#include <QAction>

PositionSidePlotItem::PositionSidePlotItem(Qel::ListenerPosition *position, SideViewWidget *sideView)
    : PositionPlotItem(position, false, sideView)
    , sideView(sideView)
    , separatorAction(new QAction)
    , moveToPlaneAction(new QAction(SideViewWidget::tr("Move to current plane")))
{
    separatorAction->setSeparator(true);
    QObject::connect(moveToPlaneAction, &QAction::triggered, sideView, [this] { moveToCurrentPlane(); });
}

PositionSidePlotItem::~PositionSidePlotItem()
{
    // The action may outlive the item until the event loop deletes it.
    moveToPlaneAction->disconnect();
    separatorAction->deleteLater();
    moveToPlaneAction->deleteLater();
}

PositionPlotData PositionSidePlotItem::calcData() const
{
    PositionPlotData data;
    // Without a position the defaults apply: the origin at opacity 1.
    if (!position)
        return data;
    const QVector3D p = position->pos();
    data.opacity = planeOpacity(p, sideView->planeLine());
    data.point = sideView->transformFrom3D(p);
    return data;
}

QList<QAction *> PositionSidePlotItem::actions()
{
    QList<QAction *> list = PositionPlotItem::actions();
    if (!position)
        return list;
    return list << separatorAction << moveToPlaneAction;
}

// The foot of the position on the plane line; the height stays.
void PositionSidePlotItem::moveToCurrentPlane()
{
    if (!position)
        return;
    // Going to plane coordinates and back drops the offset across the plane: with the plane along
    // the x axis, (3, 2, 1.2) becomes (3, 0, 1.2). Both coordinates are computed before the first
    // write changes the position.
    const QVector3D q = sideView->transformTo3D(sideView->transformFrom3D(position->pos()));
    position->set(Qel::ListenerField::PosX, q.x());
    if (position)
        position->set(Qel::ListenerField::PosY, q.y());
}
