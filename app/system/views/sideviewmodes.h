#pragma once

#include "app/system/views/abstractsideviewmode.h"

#include <memory>

class AbstractMover;

// Pans by dragging; highlights the item under the pointer (arrow cursor over an item).
class SideViewModeDefault : public AbstractSideViewMode
{
public:
    explicit SideViewModeDefault(SideViewWidget *view);
    ~SideViewModeDefault() override;

    Qel::Kep::UiMode mode() const override { return Qel::Kep::UiMode::Default; }
    void onMouseMove(QMouseEvent *event) override;
    void onMousePress(QMouseEvent *event) override;
    void onMouseRelease(QMouseEvent *event) override;
    void onEscape() override {}
    bool isInAction() const override;
};

// Drags the highlighted listener object or system within the plane; Escape restores it. Destroying the
// mode drops a running mover without finish or cancel: what it wrote stays.
class SideViewModeMove : public AbstractSideViewMode
{
public:
    explicit SideViewModeMove(SideViewWidget *view);
    ~SideViewModeMove() override;

    Qel::Kep::UiMode mode() const override { return Qel::Kep::UiMode::Move; }
    void onMouseMove(QMouseEvent *event) override;
    void onMousePress(QMouseEvent *event) override;
    void onMouseRelease(QMouseEvent *event) override;
    void onEscape() override;
    bool isInAction() const override { return mover != nullptr; }

private:
    std::unique_ptr<AbstractMover> mover;
};
