// Where a main window opens: its opening size within the screen's available area, at the sizes the
// windows ask for at scale 1 and 2 on a 1920x1200 screen with a panel of 30 pixels.

#include "app/common/windowplacement.h"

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
