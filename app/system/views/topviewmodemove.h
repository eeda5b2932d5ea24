#pragma once

#include "app/system/views/topviewmode.h"

#include <memory>

class AbstractMover;

// Drags the highlighted listener object or loudspeaker system; Escape puts it back.
class TopViewModeMove : public AbstractTopViewMode
{
public:
    explicit TopViewModeMove(TopViewWidget *view);
    // A mover still present is dropped without finish or cancel: the object keeps its last move.
    ~TopViewModeMove() override;

    Qel::Kep::UiMode mode() const override { return Qel::Kep::UiMode::Move; }
    void onMouseMove(QMouseEvent *event) override;
    void onMousePress(QMouseEvent *event) override;
    void onMouseRelease(QMouseEvent *event) override;
    void onMouseDoubleClick(QMouseEvent *) override {}
    void onEscape() override;
    bool isInAction() const override;

private:
    // Drops a mover whose object went (another window removed it mid-drag).
    void dropDeadMover();

    std::unique_ptr<AbstractMover> mover;
};
