/*
 * Passes cursor changes, coordinate conversion and hit tests on to the view, so derived modes can
 * work from mouse events.
 */
#include "app/system/views/topviewmode.h"

#include "app/system/views/topviewwidget.h"

#include <QMouseEvent>

#include <qwt_plot_canvas.h>

// The view must not be null: its canvas is used right here.
AbstractTopViewMode::AbstractTopViewMode(TopViewWidget *view, const QCursor &cursor)
    : view(view)
{
    setCursor(cursor);
}

AbstractTopViewMode::~AbstractTopViewMode() = default;

void AbstractTopViewMode::setCursor(const QCursor &cursor)
{
    view->canvas()->setCursor(cursor);
}

QPointF AbstractTopViewMode::plotPoint(const QMouseEvent *event) const
{
    return view->plotPoint(event->localPos());
}

void AbstractTopViewMode::updateHighlight(const QMouseEvent *event)
{
    view->updateHighlightAt(event->localPos());
}
