#pragma once

#include "qel/store/uimode.h"

#include <QPointF>

class QCursor;
class QMouseEvent;
class QRectF;
class TopViewWidget;

// What the top view does with the mouse in one interaction mode. The view hands every mouse event it
// accepts to its one current mode and replots after each handler; it asks isInAction before a mode key
// may replace the mode.
class AbstractTopViewMode
{
public:
    // Sets cursor on the view's canvas.
    AbstractTopViewMode(TopViewWidget *view, const QCursor &cursor);
    virtual ~AbstractTopViewMode();
    AbstractTopViewMode(const AbstractTopViewMode &) = delete;
    AbstractTopViewMode &operator=(const AbstractTopViewMode &) = delete;

    virtual Qel::Kep::UiMode mode() const = 0;
    // Positions are those of the top view.
    virtual void onMouseMove(QMouseEvent *event) = 0;
    virtual void onMousePress(QMouseEvent *event) = 0;
    virtual void onMouseRelease(QMouseEvent *event) = 0;
    virtual void onMouseDoubleClick(QMouseEvent *event) = 0;
    virtual void onEscape() = 0;
    // The view's picker finished a rubber band; rect in plan metres.
    virtual void onRectSelected(const QRectF &rect);
    // A gesture is under way.
    virtual bool isInAction() const = 0;

protected:
    void setCursor(const QCursor &cursor);
    QPointF plotPoint(const QMouseEvent *event) const;
    // Hit test at the event's position; the item found becomes the highlighted one.
    void updateHighlight(const QMouseEvent *event);

    TopViewWidget *const view;
};
