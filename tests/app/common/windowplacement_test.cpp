// Where a main window opens: its opening size within the screen's available area, at the sizes the
// windows ask for at scale 1 and 2 on a 1920x1200 screen with a panel of 30 pixels.

#include "app/common/windowplacement.h"

#include <QMargins>
#include <QRect>
#include <QSize>

#include <gtest/gtest.h>

TEST(WindowPlacement, OpeningSizeBoundedByTheAreaAndCentred)
{
    const QRect available(0, 30, 1920, 1170);
    const struct
    {
        QSize opening;
        QSize minimum;
        QRect placed;
    } cases[] = {
        {{1024, 768}, {}, {448, 231, 1024, 768}},        // fits: centred
        {{2048, 1536}, {}, {0, 30, 1920, 1170}},          // too large: the whole area
        {{2560, 1600}, {2048, 1380}, {0, 30, 2048, 1380}}, // a minimum beyond the area: from its top left
        {{1400, 800}, {1400, 800}, {260, 215, 1400, 800}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.opening.width() << 'x' << c.opening.height());
        EXPECT_EQ(WindowPlacement::fitted(available, c.opening, c.minimum), c.placed);
    }
}

// After the first show the window manager's frame is known: a window given the whole area as its client area
// (as a 1920x1200 screen at 192 DPI does) has its frame brought inside; a frame that fits stays where it is.
TEST(WindowPlacement, FrameBroughtInsideTheArea)
{
    const QRect available(0, 0, 1920, 1200);
    const QMargins frame(1, 21, 1, 1); // borders and a title bar
    const struct
    {
        const char *what;
        QRect geometry;
        QSize minimum;
        QRect inside;
    } cases[] = {
        {"the whole area as client area: shrunk by the frame", {0, 0, 1920, 1200}, {}, {1, 21, 1918, 1178}},
        {"fits: unchanged", {448, 231, 1024, 768}, {}, {448, 231, 1024, 768}},
        {"below the bottom: moved up", {100, 600, 1024, 768}, {}, {100, 431, 1024, 768}},
        {"past the right: moved left", {1000, 100, 1024, 768}, {}, {895, 100, 1024, 768}},
        {"title bar above the top: moved down", {100, 0, 1024, 768}, {}, {100, 21, 1024, 768}},
        {"a minimum beyond the room: from its top left", {0, 0, 1920, 1200}, {1920, 1200}, {1, 21, 1920, 1200}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QRect inside = WindowPlacement::frameInside(available, frame, c.geometry, c.minimum);
        EXPECT_EQ(inside, c.inside);
    }
    // Without a frame (no window manager) the area holds the client area as it did.
    EXPECT_EQ(WindowPlacement::frameInside(available, QMargins(), available, QSize()), available);
}
