#pragma once

#include "app/system/views/topviewmode.h"

#include <QPointer>

namespace Qel {
class LoudspeakerSystemObject;
}

// Adds loudspeaker systems to the scenario's speaker selection: a click toggles one (the current system
// stays in), a rubber band adds every system whose position it encloses.
class TopViewModeSelect : public AbstractTopViewMode
{
public:
    // Gives the view's picker the rubber band; the destructor takes it away.
    explicit TopViewModeSelect(TopViewWidget *view);
    ~TopViewModeSelect() override;

    Qel::Kep::UiMode mode() const override { return Qel::Kep::UiMode::Select; }
    void onMouseMove(QMouseEvent *event) override;
    void onMousePress(QMouseEvent *event) override;
    void onMouseRelease(QMouseEvent *event) override;
    void onMouseDoubleClick(QMouseEvent *) override {}
    void onEscape() override {}
    void onRectSelected(const QRectF &rect) override;
    bool isInAction() const override { return !pressedSpeaker.isNull(); }

private:
    QPointer<Qel::LoudspeakerSystemObject> pressedSpeaker;
};
