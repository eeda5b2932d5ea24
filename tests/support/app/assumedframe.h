#pragma once

// While it lives, every window is taken to have the frame a window manager gives (borders and a title bar),
// which the offscreen platform does not draw; a window's frame is its geometry with these margins.

#include "app/common/windowplacement.h"

#include <QMargins>
#include <QRect>
#include <QWidget>

class AssumedFrame
{
public:
    explicit AssumedFrame(const QMargins &margins = QMargins(4, 28, 4, 6)) : margins(margins)
    {
        WindowPlacement::assumeFrameMargins(margins);
    }
    ~AssumedFrame() { WindowPlacement::assumeFrameMargins(QMargins()); }
    AssumedFrame(const AssumedFrame &) = delete;
    AssumedFrame &operator=(const AssumedFrame &) = delete;

    // What the user sees of a window: its client area and the frame around it.
    QRect frameOf(const QWidget *window) const { return window->geometry().marginsAdded(margins); }

    const QMargins margins;
};
