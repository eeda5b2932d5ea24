/*
 * Maps mouse events to panning, highlighting and selection. The pan state lives in the view,
 * between startPan on press and endPan on release, and decides whether a move pans or updates the
 * highlight.
 */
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
    if (!view->isPanning()) {
        // The hit test must come before the cursor choice, which depends on its result.
        updateHighlight(event);
        setCursor(view->currentlyHighlightedObject() ? QCursor(Qt::ArrowCursor) : view->defaultCursor());
        return;
    }
    view->panTo(event->localPos().toPoint());
}

void TopViewModeDefault::onMousePress(QMouseEvent *event)
{
    view->startPan(event->localPos().toPoint());
}

void TopViewModeDefault::onMouseRelease(QMouseEvent *)
{
    view->endPan();
}

bool TopViewModeDefault::isInAction() const
{
    return view->isPanning();
}

void TopViewModeDefault::onMouseDoubleClick(QMouseEvent *event)
{
    // Tests again at the click position, since moves during a pan leave the highlight unchanged.
    // Over empty space both casts yield null and nothing is emitted.
    updateHighlight(event);
    QObject *object = view->currentlyHighlightedObject();
    if (auto *listener = qobject_cast<Qel::ListenerObject *>(object))
        emit view->listenerSelected(listener);
    else if (auto *device = qobject_cast<Qel::DeviceObject *>(object))
        emit view->deviceSelected(device);
}
