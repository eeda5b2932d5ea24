#include "app/system/views/topviewmodedefault.h"

#include "app/system/views/topviewwidget.h"

#include "qel/listeners/listenerobject.h"
#include "qel/scenario/deviceobject.h"

#include <QMouseEvent>

TopViewModeDefault::TopViewModeDefault(TopViewWidget *view)
    : AbstractTopViewMode(view, view->defaultCursor())
{
}

TopViewModeDefault::~TopViewModeDefault() = default;

void TopViewModeDefault::onMouseMove(QMouseEvent *event)
{
    if (!panning) {
        updateHighlight(event);
        setCursor(view->currentlyHighlightedObject() ? QCursor(Qt::ArrowCursor) : view->defaultCursor());
        return;
    }
    const QPoint pos = event->localPos().toPoint();
    const QPointF d = view->plotPoint(pos) - view->plotPoint(lastPos);
    view->setCentre(view->centre() - d);
    lastPos = pos;
    view->adaptScalesToSize();
}

void TopViewModeDefault::onMousePress(QMouseEvent *event)
{
    panning = true;
    lastPos = event->localPos().toPoint();
}

void TopViewModeDefault::onMouseRelease(QMouseEvent *)
{
    panning = false;
}

void TopViewModeDefault::onMouseDoubleClick(QMouseEvent *event)
{
    updateHighlight(event);
    QObject *object = view->currentlyHighlightedObject();
    if (auto *listener = qobject_cast<Qel::ListenerObject *>(object))
        emit view->listenerSelected(listener);
    else if (auto *device = qobject_cast<Qel::DeviceObject *>(object))
        emit view->deviceSelected(device);
}
