#pragma once

#include "app/system/kit/scenarioplotitem.h"
#include "app/system/views/plotitemlabel.h"

#include <QPointer>

#include <memory>

class SideViewWidget;
class SpeakerSidePlotItem;

namespace Qel {
class LoudspeakerSystemObject;
}

// A loudspeaker system in the side view: its drawing placed in the plane and faded with its distance
// from it (hidden from 15 m), edges bright while highlighted or current, aim lines while current, a
// label while highlighted, and "Move to current plane".
class SpeakerSideScenarioPlotItem : public ScenarioPlotItem
{
public:
    SpeakerSideScenarioPlotItem(Qel::LoudspeakerSystemObject *system, SideViewWidget *view);
    ~SpeakerSideScenarioPlotItem() override;

    void updateLabelText();
    void moveToCurrentPlane();

    bool contains(const QPointF &pos) const override;
    std::pair<int, int> handleIdAtPosition(const QPointF &) const override { return {-1, -1}; }
    double z() const override;
    QList<QAction *> actions() override;
    Qel::AbstractPersistentObject *object() const override;
    void updateStyle() override;
    void setHandlesShown(bool) override {}
    void setCurrentHandleId(int) override {}

    const SpeakerSidePlotItem &speakerDrawing() const { return *drawing; }
    const PlotItemLabel &textLabel() const { return label; }

private:
    std::unique_ptr<SpeakerSidePlotItem> drawing;
    PlotItemLabel label;
    SideViewWidget *view;
    QPointer<Qel::LoudspeakerSystemObject> system;
    QAction *separatorAction;
    QAction *moveToPlaneAction;
};
