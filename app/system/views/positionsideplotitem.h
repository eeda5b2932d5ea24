#pragma once

#include "app/system/views/positionplotitem.h"

class SideViewWidget;

// A listener position in the side view: the pin and label, fading out over 15 m from the plane, with
// "Move to current plane".
class PositionSidePlotItem : public PositionPlotItem
{
public:
    PositionSidePlotItem(Qel::ListenerPosition *position, SideViewWidget *sideView);
    ~PositionSidePlotItem() override;

    PositionPlotData calcData() const override;
    QList<QAction *> actions() override;
    void setHandlesShown(bool) override {}
    void setCurrentHandleId(int) override {}
    void updateHandlePosition() override {}
    std::pair<int, int> handleIdAtPosition(const QPointF &) const override { return {-1, -1}; }

    void moveToCurrentPlane();
    double currentOpacity() const { return opacity; }

private:
    SideViewWidget *sideView;
    QAction *separatorAction;
    QAction *moveToPlaneAction;
};
