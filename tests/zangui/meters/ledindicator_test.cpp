/*
 * Checks how a lamp widget paints and blinks, and which colours a level meter receives from the
 * shared style. The lamp is grabbed into an image and judged by single pixels, while its blinking
 * is followed through the QPropertyAnimation found among its children. The scheme test passes a
 * recording implementation of the meter interface to the function under test and compares what
 * arrived with the style's values.
 */
#include "zangui/meters/ledindicator.h"
#include "zangui/meters/levelmeterinterface.h"
#include "zangui/style/globalstyleparams.h"

#include "support/waitfor.h"

#include <QImage>
#include <QPropertyAnimation>
#include <gtest/gtest.h>

using namespace ZanGui;

TEST(LedIndicator, PaintsARoundOrSquareLamp)
{
    LedIndicator led;
    led.resize(40, 40);
    EXPECT_EQ(led.sizeHint(), QSize(24, 24));
    led.setBrush(QBrush(Qt::red));
    QImage image = led.grab().toImage();
    EXPECT_EQ(image.pixelColor(20, 20), QColor(Qt::red));
    // Pixel (9, 9) is about 15 pixels from the centre, beyond the radius of 12, yet inside the
    // 24-pixel square around the circle, so it tells a round lamp from a square one of the same
    // size.
    EXPECT_NE(image.pixelColor(9, 9), QColor(Qt::red)); // outside the 24-pixel circle

    led.setRectangular(true);
    image = led.grab().toImage();
    // A pixel this close to the corner shows that the rectangular lamp fills the widget instead of
    // keeping to the 24 pixels of the size hint.
    EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::red));
}

TEST(LedIndicator, AColourAloneLightsANewLamp)
{
    LedIndicator led;
    led.resize(40, 40);
    led.setColor(Qt::green);
    EXPECT_EQ(led.grab().toImage().pixelColor(20, 20), QColor(Qt::green));
    led.setBrush(QBrush(Qt::red, Qt::Dense4Pattern));
    led.setColor(Qt::blue);
    EXPECT_EQ(led.color(), QColor(Qt::blue));
}

TEST(LedIndicator, BlinksBackAndForthUntilABrushIsSet)
{
    LedIndicator led;
    auto *animation = led.findChild<QPropertyAnimation *>();
    ASSERT_NE(animation, nullptr);

    led.setBlinkingColor(Qt::red, Qt::black, 1000);
    EXPECT_EQ(led.color(), QColor(Qt::red));
    // The period covers the way there and back, so one run of the animation takes half of it; an
    // odd period is rounded down, 41 giving 20 below.
    EXPECT_EQ(animation->duration(), 500);
    EXPECT_EQ(animation->easingCurve().type(), QEasingCurve::InOutCirc);
    EXPECT_EQ(animation->state(), QAbstractAnimation::Running);

    led.setBlinkingColor(Qt::red, Qt::black, 41);
    // At the end of a run the start and end colours change places. Waiting for black as the start
    // value catches the first turn, and the animation must still be running after it.
    ASSERT_TRUE(waitFor([&] { return animation->startValue().value<QColor>() == QColor(Qt::black); }, 2000));
    EXPECT_EQ(animation->endValue().value<QColor>(), QColor(Qt::red));
    EXPECT_EQ(animation->state(), QAbstractAnimation::Running);
    EXPECT_EQ(animation->duration(), 20);

    led.setBrush(QBrush(Qt::green));
    EXPECT_EQ(animation->state(), QAbstractAnimation::Stopped);
    // Three runs of 20 ms fit into this wait, so an animation that was still going would have
    // overwritten the green.
    QTest::qWait(60);
    EXPECT_EQ(led.color(), QColor(Qt::green));
}

namespace {

struct RecordedScheme : LevelMeterInterface
{
    void setColorScheme(const QColor &l, const QColor &m, const QColor &h, double position) override
    {
        low = l;
        mid = m;
        high = h;
        midPosition = position;
    }
    void setLevel(double) override {}
    double level() const override { return 0; }
    QColor low, mid, high;
    // Lies outside the range of positions, so a scheme that was never delivered cannot pass for
    // one.
    double midPosition = -1;
};

} // namespace

TEST(LevelMeterDefaultScheme, TakesTheStyleColoursGreyedWhenMuted)
{
    GlobalStyleParams *style = GlobalStyleParams::instance();
    // The style object is shared by the whole process, so the old value is put back at the end.
    // The checks between are EXPECT, which carry on after a failure and let the restoring line
    // run.
    const double savedSection = style->meterLevelColourSection();
    style->setMeterLevelColourSection(0.42);
    RecordedScheme normal;
    ZanGui::setLevelMeterDefaultScheme(&normal, false);
    EXPECT_EQ(normal.low, style->meterLevelLow());
    EXPECT_EQ(normal.mid, style->meterLevelMid());
    EXPECT_EQ(normal.high, style->meterLevelLimit());
    EXPECT_DOUBLE_EQ(normal.midPosition, 0.42);
    RecordedScheme muted;
    ZanGui::setLevelMeterDefaultScheme(&muted, true);
    EXPECT_EQ(muted.low, style->meterLevelMuteLow());
    EXPECT_EQ(muted.mid, style->meterLevelMuteMid());
    EXPECT_EQ(muted.high, style->meterLevelMuteLimit());
    EXPECT_DOUBLE_EQ(muted.midPosition, 0.42);
    style->setMeterLevelColourSection(savedSection);
}
