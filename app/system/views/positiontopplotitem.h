#pragma once

#include "app/system/views/positionplotitem.h"

// A listener position in the top view: the pin and its direction line, which is also its rotation
// handle (handle 0).
class PositionTopPlotItem : public PositionPlotItem
{
public:
    PositionTopPlotItem(Qel::ListenerPosition *position, QwtPlot *plot);
    ~PositionTopPlotItem() override;

    PositionPlotData calcData() const override;
    void updateHandlePosition() override {}
    // Also called by the view when its aim-line colour changes.
    void updateHandleSymbol();

    void setHandlesShown(bool shown) override;
    void setCurrentHandleId(int id) override;
    std::pair<int, int> handleIdAtPosition(const QPointF &pos) const override;

    int currentHandle() const { return currentHandleId; }

private:
    int currentHandleId = -1;
};
