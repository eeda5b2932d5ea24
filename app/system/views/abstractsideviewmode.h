#pragma once

#include "qel/store/uimode.h"

class QCursor;
class QMouseEvent;
class SideViewWidget;

// What the side view hands its canvas's mouse events and Escape to; the constructor sets the canvas's
// cursor.
class AbstractSideViewMode
{
public:
    AbstractSideViewMode(SideViewWidget *view, const QCursor &cursor);
    virtual ~AbstractSideViewMode();
    AbstractSideViewMode(const AbstractSideViewMode &) = delete;
    AbstractSideViewMode &operator=(const AbstractSideViewMode &) = delete;

    virtual Qel::Kep::UiMode mode() const = 0;
    virtual void onMouseMove(QMouseEvent *event) = 0;
    virtual void onMousePress(QMouseEvent *event) = 0;
    virtual void onMouseRelease(QMouseEvent *event) = 0;
    virtual void onEscape() = 0;
    // A pan or a move is under way.
    virtual bool isInAction() const = 0;

protected:
    void setCanvasCursor(const QCursor &cursor);

    SideViewWidget *view;
};
