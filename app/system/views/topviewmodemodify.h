#pragma once

#include "app/system/views/topviewmode.h"

#include <memory>

class AbstractMover;
class ScenarioPlotItem;

// Shows every item's handles: drags an area's handles (reshape, turn) and turns loudspeaker systems and
// listener positions by their aim handle. Where handles overlap, the kind of higher priority wins.
class TopViewModeModify : public AbstractTopViewMode
{
public:
    explicit TopViewModeModify(TopViewWidget *view);
    // Hides the handles; a mover still present is dropped without finish or cancel.
    ~TopViewModeModify() override;

    Qel::Kep::UiMode mode() const override { return Qel::Kep::UiMode::Modify; }
    void onMouseMove(QMouseEvent *event) override;
    void onMousePress(QMouseEvent *event) override;
    void onMouseRelease(QMouseEvent *event) override;
    void onMouseDoubleClick(QMouseEvent *) override {}
    void onEscape() override;
    bool isInAction() const override;

private:
    void chooseHandleAt(const QPointF &p);
    void dropDeadMover();

    std::weak_ptr<ScenarioPlotItem> handleItem;
    std::unique_ptr<AbstractMover> mover;
};
