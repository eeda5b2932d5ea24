/*
 * Base of the side view's mouse modes: constructing one sets the canvas cursor, so the view's
 * canvas must already exist.
 */
#include "app/system/views/abstractsideviewmode.h"

#include "app/system/views/sideviewwidget.h"

AbstractSideViewMode::AbstractSideViewMode(SideViewWidget *view, const QCursor &cursor)
    : view(view)
{
    setCanvasCursor(cursor);
}

AbstractSideViewMode::~AbstractSideViewMode() = default;

void AbstractSideViewMode::setCanvasCursor(const QCursor &cursor)
{
    view->canvas()->setCursor(cursor);
}
