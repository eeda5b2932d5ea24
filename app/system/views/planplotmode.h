#pragma once

#include "qel/store/uimode.h"

class QMouseEvent;
class QRectF;

// What a plan plot does with the mouse in one interaction mode. The plot hands the mouse events it accepts
// to its one current mode and replots after each handler; it asks isInAction before a mode key may replace
// the mode. Positions are those of the plot widget.
class PlanPlotMode
{
public:
    PlanPlotMode() = default;
    virtual ~PlanPlotMode();
    PlanPlotMode(const PlanPlotMode &) = delete;
    PlanPlotMode &operator=(const PlanPlotMode &) = delete;

    virtual Qel::Kep::UiMode mode() const = 0;
    virtual void onMouseMove(QMouseEvent *event) = 0;
    virtual void onMousePress(QMouseEvent *event) = 0;
    virtual void onMouseRelease(QMouseEvent *event) = 0;
    virtual void onMouseDoubleClick(QMouseEvent *event);
    virtual void onEscape() = 0;
    // A rubber band on the plot finished; rect in plane metres.
    virtual void onRectSelected(const QRectF &rect);
    // A gesture is under way.
    virtual bool isInAction() const = 0;
};
