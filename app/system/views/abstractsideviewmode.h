#pragma once

#include "app/system/views/planplotmode.h"

class QCursor;
class SideViewWidget;

// What the side view does with the mouse in one interaction mode; the constructor sets the canvas's
// cursor.
class AbstractSideViewMode : public PlanPlotMode
{
public:
    AbstractSideViewMode(SideViewWidget *view, const QCursor &cursor);
    ~AbstractSideViewMode() override;

protected:
    void setCanvasCursor(const QCursor &cursor);

    SideViewWidget *view;
};
