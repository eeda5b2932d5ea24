#pragma once

#include "app/system/views/topviewmode.h"

// Pans with a pressed button, highlights the item under the mouse and opens an object's editor on a
// double-click (the view's listenerSelected or deviceSelected).
class TopViewModeDefault : public AbstractTopViewMode
{
public:
    explicit TopViewModeDefault(TopViewWidget *view);
    ~TopViewModeDefault() override;

    Qel::Kep::UiMode mode() const override { return Qel::Kep::UiMode::Default; }
    void onMouseMove(QMouseEvent *event) override;
    void onMousePress(QMouseEvent *event) override;
    void onMouseRelease(QMouseEvent *event) override;
    void onMouseDoubleClick(QMouseEvent *event) override;
    void onEscape() override {}
    bool isInAction() const override;
};
