/*
 * Checks the level meter that pairs a bar with a scale, and the voltage editor that shows volts
 * with dBV and dBu beside them. The meter tests compare widget geometry, and one grabs the painted
 * meter to find where the colour ends, holding that against the scale's own mapping. The editor
 * tests separate a change made in the volts box, which is reported, from a value set through the
 * editor, which is not. Layout changes need a show and processed events before geometry is read.
 */
#include "zangui/panel/scalelevelmeter.h"
#include "zangui/panel/voltageeditor.h"

#include <QBoxLayout>
#include <QDoubleSpinBox>
#include <QImage>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <qwt_scale_draw.h>
#include <qwt_scale_map.h>
#include <qwt_scale_widget.h>

using namespace ZanGui;

namespace {

TEST(ScaleLevelMeterTest, ScaleStandsBesideOrAboveTheBar)
{
    ScaleLevelMeter meter;
    meter.setRange(-60, 0, 7);
    meter.resize(80, 200);
    meter.show();
    EXPECT_LT(meter.scaleWidget()->geometry().right(), meter.bar()->geometry().left());
    EXPECT_EQ(meter.scaleWidget()->alignment(), QwtScaleDraw::LeftScale);
    EXPECT_EQ(meter.bar()->orientation(), Qt::Vertical);
    const QList<double> majors = meter.scaleWidget()->scaleDraw()->scaleDiv().ticks(QwtScaleDiv::MajorTick);
    EXPECT_EQ(majors.first(), -60.0);
    EXPECT_EQ(majors.last(), 0.0);
    // Eight ticks enclose seven intervals, the number handed to setRange; fewer are allowed
    // because the scale may choose rounder steps.
    EXPECT_LE(majors.size(), 8);
    EXPECT_EQ(meter.emptyLevel(), -60.0);

    meter.setOrientation(Qt::Horizontal);
    meter.resize(200, 80);
    // Turning and resizing leave layout work in the event queue, so the geometry is read only
    // after it has run.
    QApplication::processEvents();
    EXPECT_LT(meter.scaleWidget()->geometry().bottom(), meter.bar()->geometry().top());
    EXPECT_EQ(meter.scaleWidget()->alignment(), QwtScaleDraw::TopScale);

    meter.setSpacing(4);
    auto *box = qobject_cast<QBoxLayout *>(meter.layout());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->spacing(), 4);
    // The outer two items are spacers that take up spare room, which leaves the two middle places
    // for the scale and the bar.
    ASSERT_EQ(box->count(), 4);
    EXPECT_NE(box->itemAt(0)->spacerItem(), nullptr);
    EXPECT_NE(box->itemAt(3)->spacerItem(), nullptr);
}

// Where the bar's colour ends, along its length, in the meter's coordinates: the first and last
// coloured pixel on the bar's centre line.
QPair<int, int> barExtent(ScaleLevelMeter &meter)
{
    // Grabbing renders the meter with its children into an image, so the test measures what is
    // painted, not what the bar reports.
    const QImage image = meter.grab().toImage();
    // The bar's contents rectangle is in the bar's coordinates, while the image is in the meter's;
    // pos() bridges the two as long as the bar sits directly in the meter.
    const QRect bar = meter.bar()->contentsRect().translated(meter.bar()->pos());
    const bool vertical = meter.orientation() == Qt::Vertical;
    // Both ends stay at -1 when no pixel is coloured, which the caller checks before using them.
    QPair<int, int> extent(-1, -1);
    const int from = vertical ? bar.top() : bar.left();
    const int to = vertical ? bar.bottom() : bar.right();
    for (int i = from; i <= to; ++i) {
        const QColor pixel = vertical ? image.pixelColor(bar.center().x(), i) : image.pixelColor(i, bar.center().y());
        // The caller paints the bar in red, so a strong red channel marks a lit pixel. This holds
        // only while the unlit part of the bar stays dark in red.
        if (pixel.red() > 128) {
            if (extent.first < 0)
                extent.first = i;
            extent.second = i;
        }
    }
    return extent;
}

// The level the bar draws ends at the scale's tick for that level, in both orientations, inverted or
// not, and a full bar runs from tick to tick.
TEST(ScaleLevelMeterTest, DrawnLevelEndsAtItsTick)
{
    const struct {
        Qt::Orientation orientation;
        bool inverted;
        double lo, hi, level;
    } cases[] = {
        {Qt::Vertical, false, -60, 0, -30},  {Qt::Vertical, false, -60, 0, 0},     {Qt::Vertical, false, -60, 0, -12},
        {Qt::Vertical, true, -12, 0, -6},    {Qt::Vertical, true, -12, 0, -12},    {Qt::Horizontal, false, -40, 0, -10},
        {Qt::Horizontal, false, -40, 0, 0},
    };
    for (const auto &c : cases) {
        ScaleLevelMeter meter;
        meter.setOrientation(c.orientation);
        meter.setRange(c.lo, c.hi, 4);
        meter.setInverted(c.inverted);
        // A held peak would be a mark apart from the level and could shift the measured end.
        meter.setPeakHold(LevelMeter::PeakHoldOff);
        // With red given for each of the three colours, a lit pixel passes the threshold in
        // barExtent whatever zone the level falls in.
        meter.setColorScheme(Qt::red, Qt::red, Qt::red, 0.5);
        meter.resize(c.orientation == Qt::Vertical ? QSize(80, 240) : QSize(260, 60));
        meter.show();
        QApplication::processEvents();
        meter.setLevel(c.level);
        const QwtScaleWidget *scale = meter.scaleWidget();
        // The scale map yields a position inside the scale widget; adding that widget's offset
        // gives the meter coordinates barExtent uses.
        const auto tick = [&](double value) {
            const int along = qRound(scale->scaleDraw()->scaleMap().transform(value));
            return along + (c.orientation == Qt::Vertical ? scale->pos().y() : scale->pos().x());
        };
        const QPair<int, int> drawn = barExtent(meter);
        // An empty extent would make the edge comparisons below meaningless, so the test stops
        // here.
        ASSERT_GE(drawn.first, 0) << c.level;
        // The bar grows from its empty end; its other end is where the level stands.
        const bool growsTowardsLowerCoordinates = (c.orientation == Qt::Vertical) != c.inverted;
        // Widget y grows downwards. A vertical bar from -60 to 0 at -30 is lit from the middle to
        // the bottom, so its first lit pixel is the level. Inverted, from -12 to 0 at -6, it hangs
        // from the top and the last lit pixel is the level.
        const int levelEdge = growsTowardsLowerCoordinates ? drawn.first : drawn.second;
        const int emptyEdge = growsTowardsLowerCoordinates ? drawn.second : drawn.first;
        // An inverted bar is empty at the upper limit: with -12 to 0 it starts at the tick for 0
        // and is full at -12.
        const double emptyValue = c.inverted ? c.hi : c.lo;
        // One pixel of tolerance covers the rounding of tick and bar to whole pixels.
        EXPECT_NEAR(levelEdge, tick(c.level), 1) << c.orientation << " inverted " << c.inverted << " at " << c.level;
        EXPECT_NEAR(emptyEdge, tick(emptyValue), 1) << c.orientation << " inverted " << c.inverted << " at " << c.level;
    }
}

// Scale and bar stay together whatever room the slot gives: the gap between them is the spacing,
// never a share of the free room.
TEST(ScaleLevelMeterTest, ScaleKeepsToItsBarInALargerSlot)
{
    const struct {
        Qt::Orientation orientation;
        QSize slot;
        int spacing;
    } cases[] = {
        {Qt::Horizontal, {240, 40}, 0},  {Qt::Horizontal, {240, 160}, 0}, {Qt::Horizontal, {240, 160}, 4},
        {Qt::Vertical, {60, 200}, 0},    {Qt::Vertical, {200, 200}, 0},   {Qt::Vertical, {200, 200}, 4},
    };
    for (const auto &c : cases) {
        ScaleLevelMeter meter;
        meter.setOrientation(c.orientation);
        meter.setRange(-40, 0, 4);
        // Cases with spacing 0 leave the setter uncalled, so they also pin the default gap at
        // zero.
        if (c.spacing)
            meter.setSpacing(c.spacing);
        meter.resize(c.slot);
        meter.show();
        QApplication::processEvents();
        const QRect scale = meter.scaleWidget()->geometry();
        const QRect bar = meter.bar()->geometry();
        // QRect's bottom() and right() name the last pixel inside, hence the extra 1: a scale
        // ending at row 19 and a bar starting at row 20 have a gap of 20 - 19 - 1 = 0.
        const int gap = c.orientation == Qt::Horizontal ? bar.top() - scale.bottom() - 1
                                                        : bar.left() - scale.right() - 1;
        EXPECT_EQ(gap, c.spacing) << c.orientation << " " << c.slot.width() << "x" << c.slot.height();
    }
}

TEST(ScaleLevelMeterTest, LeftClickIsReportedOnRelease)
{
    ScaleLevelMeter meter;
    meter.resize(80, 200);
    meter.show();
    QSignalSpy clicked(&meter, &ScaleLevelMeter::clicked);
    QTest::mousePress(&meter, Qt::LeftButton);
    // The press alone must stay silent; the signal belongs to the release, and the right and
    // middle buttons further down add nothing to the count.
    EXPECT_EQ(clicked.count(), 0);
    QTest::mouseRelease(&meter, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
    QTest::mouseClick(&meter, Qt::RightButton);
    QTest::mouseClick(&meter, Qt::MiddleButton);
    EXPECT_EQ(clicked.count(), 1);
}

TEST(VoltageEditorTest, DecibelCompanionsFollowTheVolts)
{
    VoltageEditor editor;
    const struct {
        double volts;
        double dbv;
        double dbu;
    } cases[] = {{1.0, 0.0, 2.2}, {10.0, 20.0, 22.2}, {0.1, -20.0, -17.8}};
    QSignalSpy reported(&editor, &VoltageEditor::valueChanged);
    for (const auto &c : cases) {
        // A spin box signals only real changes. Going through volts + 1 first makes the second
        // call a change even when the box already shows the value, so each case reports twice and
        // three cases give the 6 counted below.
        editor.voltsBox()->setValue(c.volts + 1.0);
        editor.voltsBox()->setValue(c.volts); // the user's edit
        // dBV is 20·log10(volts), so 10 V gives 20; dBu lies about 2.2 higher. Formatting the
        // expected number through the box itself keeps decimals and locale the same on both sides,
        // and text() adds the suffix.
        EXPECT_EQ(editor.dbvBox()->text(), editor.dbvBox()->textFromValue(c.dbv) + QStringLiteral(" dBV"));
        EXPECT_EQ(editor.dbuBox()->text(), editor.dbuBox()->textFromValue(c.dbu) + QStringLiteral(" dBu"));
        EXPECT_EQ(editor.numericalValue(), c.volts);
    }
    EXPECT_EQ(reported.count(), 6);
    EXPECT_EQ(reported.last().at(0).toDouble(), 0.1);
}

TEST(VoltageEditorTest, ShowingAValueReportsNoEdit)
{
    VoltageEditor editor;
    QSignalSpy reported(&editor, &VoltageEditor::valueChanged);
    // Set through the editor, not through its volts box, the value updates the companions without
    // the signal an edit gives.
    editor.setValue(4.0);
    EXPECT_EQ(reported.count(), 0);
    EXPECT_EQ(editor.numericalValue(), 4.0);
    // 20·log10(4) is about 12.04; the tolerance leaves room for the box's rounding.
    EXPECT_NEAR(editor.dbvBox()->value(), 12.0, 0.05);
}

TEST(VoltageEditorTest, RangeAndReadOnly)
{
    VoltageEditor editor;
    editor.setRange(1.0, 100.0);
    EXPECT_EQ(editor.voltsBox()->minimum(), 1.0);
    // The volt limits are converted too: 100 V becomes 40 dBV, and 1 V becomes about 2.2 dBu.
    EXPECT_NEAR(editor.dbvBox()->maximum(), 40.0, 1e-9);
    EXPECT_NEAR(editor.dbuBox()->minimum(), 2.2, 0.05);
    EXPECT_EQ(editor.dbuBox()->buttonSymbols(), QAbstractSpinBox::NoButtons);
    EXPECT_TRUE(editor.dbvBox()->isReadOnly());
    editor.setReadOnly(true);
    EXPECT_EQ(editor.voltsBox()->buttonSymbols(), QAbstractSpinBox::NoButtons);
    EXPECT_TRUE(editor.voltsBox()->isReadOnly());
    // Only the volts box switches between the two states here; the dBV box is read-only before
    // setReadOnly is ever called.
    editor.setReadOnly(false);
    EXPECT_EQ(editor.voltsBox()->buttonSymbols(), QAbstractSpinBox::UpDownArrows);
}

} // namespace
