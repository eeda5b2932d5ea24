#pragma once

#include "app/system/views/planplotmode.h"

#include <QPointF>

class QCursor;
class TopViewWidget;

// What the top view does with the mouse in one interaction mode; the picker's rubber band reaches the
// mode too.
class AbstractTopViewMode : public PlanPlotMode
{
public:
    // Sets cursor on the view's canvas.
    AbstractTopViewMode(TopViewWidget *view, const QCursor &cursor);
    ~AbstractTopViewMode() override;

protected:
    void setCursor(const QCursor &cursor);
    QPointF plotPoint(const QMouseEvent *event) const;
    // Hit test at the event's position; the item found becomes the highlighted one.
    void updateHighlight(const QMouseEvent *event);

    TopViewWidget *const view;
};
