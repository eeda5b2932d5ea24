/*
 * Checks the display parts of an output strip one by one: scale divisions and decibel labels, the
 * meter widget with its lamps and grid, the connection line, the look of the EQ table and the busy
 * animation of a device list. Values are fed in through the public setters or a model, and the
 * results are read from the widgets' state or, for the line, from pixels of a grabbed picture. The
 * tests share no state; the fixture's widget is new for each of them.
 */
#include "zangui/meters/ledindicator.h"
#include "zangui/panel/busydevicedelegate.h"
#include "zangui/panel/connectionline.h"
#include "zangui/panel/jchelper.h"
#include "zangui/panel/jcoutputmeterwidget.h"
#include "zangui/panel/meterscaledraws.h"
#include "zangui/panel/scalelevelmeter.h"

#include "zan/protocol/monitoringdata.h"
#include "zangui/style/globalstyleparams.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QMovie>
#include <QStandardItemModel>
#include <QTableView>
#include <gtest/gtest.h>

#include <qwt_scale_widget.h>

#include <cmath>

using namespace ZanGui;

namespace {

// Medium and minor are counts of ticks inside a gap, not distances. For step 6 with 1 and 2, the
// medium tick halves -12 to -6 at -9, and two minor ticks split each half into steps of 1: -11,
// -10, then -8, -7. Without medium ticks the minor ones divide the whole major step, so 4 of them
// in a step of 5 give 1, 2, 3, 4.
TEST(MeterScaleTest, LinearDivisions)
{
    const struct {
        double lower, upper, step;
        int medium, minor;
        QList<double> majors, mediums, minors;
    } cases[] = {
        {-12, 0, 6, 1, 2, {-12, -6, 0}, {-9, -3}, {-11, -10, -8, -7, -5, -4, -2, -1}},
        {0, 100, 100, 1, 1, {0, 100}, {50}, {25, 75}},
        {0, 10, 5, 0, 4, {0, 5, 10}, {}, {1, 2, 3, 4, 6, 7, 8, 9}},
        {0, 10, 0, 1, 1, {}, {}, {}},  // no step, no ticks (and no endless loop)
        {0, 10, -2, 1, 1, {}, {}, {}},
    };
    for (const auto &c : cases) {
        const QwtScaleDiv div = JcHelper::makeLinearScaleDiv(c.lower, c.upper, c.step, c.medium, c.minor);
        EXPECT_EQ(div.ticks(QwtScaleDiv::MajorTick), c.majors) << c.step;
        EXPECT_EQ(div.ticks(QwtScaleDiv::MediumTick), c.mediums) << c.step;
        EXPECT_EQ(div.ticks(QwtScaleDiv::MinorTick), c.minors) << c.step;
        // The bounds hold even where a zero or negative step yields no ticks.
        EXPECT_EQ(div.lowerBound(), c.lower);
        EXPECT_EQ(div.upperBound(), c.upper);
    }
}

TEST(MeterScaleTest, DecibelLabels)
{
    ZanGui::DecibelScaleDraw draw;
    EXPECT_EQ(draw.label(-6).text(), QStringLiteral("-6"));
    EXPECT_EQ(draw.label(6).text(), QStringLiteral("+6"));
    // Values this close to zero, as sums of fractions leave them, count as zero on both sides and
    // get neither a sign nor a string of digits.
    EXPECT_EQ(draw.label(1e-13).text(), QStringLiteral("0 dB"));
    EXPECT_EQ(draw.label(-1e-13).text(), QStringLiteral("0 dB"));
    draw.setZeroLabelColour(Qt::red);
    EXPECT_EQ(draw.label(0).color(), QColor(Qt::red));
    // Switching this off drops the unit from the zero label, while the number stays.
    draw.setZeroLabelShown(false);
    EXPECT_EQ(draw.label(0).text(), QStringLiteral("0"));
}

class OutputMeterTest : public ::testing::Test
{
protected:
    // Fills the three fields the widget is checked against: factor A is the peak limiter's, factor
    // B the RMS limiter's, and the flags byte carries the temperature.
    static Zan::tSignalSummaryExtensionBlock block(float peak, float rms, quint8 flags)
    {
        Zan::tSignalSummaryExtensionBlock b;
        b.gainFactorA = peak;
        b.gainFactorB = rms;
        b.flags = flags;
        return b;
    }
    JcOutputMeterWidget widget;
    const QColor off = GlobalStyleParams::instance()->meterBackground();
    const QColor lit = GlobalStyleParams::instance()->meterLevelLimit();
};

TEST_F(OutputMeterTest, LevelsAndLamps)
{
    widget.setData(0.5, block(0.5f, 0.25f, 77));
    // An amplitude of 0.5 is about -6.02 dB. The limiter meter below shows both factors
    // multiplied, 0.5 * 0.25 = 0.125, about -18.06 dB.
    EXPECT_NEAR(widget.outLevelMeter()->level(), 20 * std::log10(0.5), 1e-9);
    EXPECT_NEAR(widget.limiterMeter()->level(), 20 * std::log10(0.125), 1e-5);
    EXPECT_EQ(widget.tempMeter()->level(), 77.0);

    // The peak lamp's threshold lies between the first two rows: a factor of 0.99 leaves it dark
    // and 0.98 lights it. The last row limits on both sides, but a disabled widget keeps its lamps
    // dark.
    const struct {
        float peak, rms;
        bool enabled;
        QColor peakLamp, rmsLamp;
    } cases[] = {
        {0.99f, 1.0f, true, off, off},
        {0.98f, 1.0f, true, lit, off},
        {1.0f, 0.5f, true, off, lit},
        {0.5f, 0.5f, false, off, off},
    };
    for (const auto &c : cases) {
        // Comes before the data, so that the lamps are worked out with the enabled state already
        // in force.
        widget.setEnabled(c.enabled);
        widget.setData(1.0, block(c.peak, c.rms, 0));
        EXPECT_EQ(widget.peakLimLed()->color(), c.peakLamp) << c.peak;
        EXPECT_EQ(widget.rmsLimLed()->color(), c.rmsLamp) << c.rms;
    }
}

TEST_F(OutputMeterTest, FormLayout)
{
    auto *grid = qobject_cast<QGridLayout *>(widget.layout());
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->objectName(), QStringLiteral("gridLayout"));
    const struct {
        QWidget *w;
        int row, column, rowSpan, columnSpan;
    } cells[] = {{widget.peakLimLed(), 0, 0, 1, 1},
                 {widget.limiterMeter(), 0, 1, 2, 1},
                 {widget.outLevelMeter(), 1, 0, 3, 1},
                 {widget.rmsLimLed(), 2, 1, 1, 1},
                 {widget.tempMeter(), 3, 1, 1, 1}};
    for (const auto &c : cells) {
        int row, column, rowSpan, columnSpan;
        grid->getItemPosition(grid->indexOf(c.w), &row, &column, &rowSpan, &columnSpan);
        // Compared as one list, so a failure prints the whole cell position together with the
        // widget's name.
        EXPECT_EQ(QList<int>({row, column, rowSpan, columnSpan}), QList<int>({c.row, c.column, c.rowSpan, c.columnSpan}))
            << c.w->objectName().toStdString();
    }
    EXPECT_TRUE(widget.limiterMeter()->bar()->isInverted());
    EXPECT_EQ(widget.tempMeter()->height(), 60);
    // The same major ticks as in the first case of LinearDivisions.
    EXPECT_EQ(widget.limiterMeter()->scaleWidget()->scaleDraw()->scaleDiv().ticks(QwtScaleDiv::MajorTick),
              (QList<double>{-12, -6, 0}));
}

TEST(ConnectionLineTest, BendsUpAtTheChosenSide)
{
    ConnectionLine line;
    // An odd height gives a true middle row, 10, where the horizontal part is looked for.
    line.resize(40, 21);
    // Lightness runs from 0 to 255, so the middle separates the line from its background without
    // fixing exact colours.
    const auto dark = [](const QImage &image, int x, int y) { return image.pixelColor(x, y).lightness() < 128; };
    QImage image = line.grab().toImage();
    // Default: the bend at the left edge rising to the top, the line running to the right.
    EXPECT_TRUE(dark(image, 1, 0));
    EXPECT_TRUE(dark(image, 30, 10));
    EXPECT_FALSE(dark(image, 38, 0));

    line.setDirection(ConnectionLine::BendRight);
    image = line.grab().toImage();
    // Column 39 is the last one. The picture must be mirrored, with the left edge now empty at the
    // top.
    EXPECT_TRUE(dark(image, 39, 0));
    EXPECT_TRUE(dark(image, 5, 10));
    EXPECT_FALSE(dark(image, 1, 0));
}

TEST(EqTableLayoutTest, ControllerLook)
{
    QStandardItemModel bands(5, 3);
    QTableView view;
    view.setModel(&bands);
    JcHelper::setEqTableJovControllerLayout(&view);
    EXPECT_EQ(view.selectionMode(), QAbstractItemView::NoSelection);
    // Each kind of trigger may open an editor, while nothing can be selected.
    EXPECT_EQ(view.editTriggers(), QAbstractItemView::AllEditTriggers);
    EXPECT_TRUE(view.horizontalHeader()->isHidden());
    EXPECT_EQ(view.horizontalHeader()->sectionResizeMode(0), QHeaderView::Stretch);
    EXPECT_FALSE(view.verticalHeader()->sectionsClickable());
    EXPECT_TRUE(view.property("hasLeftHeader").toBool());
    EXPECT_EQ(view.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

TEST(BusyDeviceDelegateTest, AnimationFollowsTheBusyRole)
{
    QStandardItemModel model(2, 1);
    model.setData(model.index(0, 0), true, Qt::UserRole);
    model.setData(model.index(1, 0), false, Qt::UserRole);
    QTableView view;
    view.setModel(&model);
    // A view does not own its delegate, so the view is passed as parent to have it deleted.
    view.setItemDelegate(new BusyDeviceDelegate(&view));
    view.resize(200, 100);
    view.show();
    // Grabbing forces a paint, after which the index widgets are expected to exist; looking them
    // up earlier could find none.
    view.grab();
    ASSERT_NE(view.indexWidget(model.index(0, 0)), nullptr);
    EXPECT_TRUE(view.indexWidget(model.index(0, 0))->isVisibleTo(&view));
    const QMovie *movie = qobject_cast<QLabel *>(view.indexWidget(model.index(0, 0)))->movie();
    ASSERT_NE(movie, nullptr);
    EXPECT_TRUE(movie->isValid()) << "the built-in animation exists";
    EXPECT_EQ(movie->state(), QMovie::Running);
    EXPECT_FALSE(view.indexWidget(model.index(1, 0))->isVisibleTo(&view));
    model.setData(model.index(0, 0), false, Qt::UserRole);
    // The changed role takes effect with painting, hence a second grab before the check.
    view.grab();
    EXPECT_FALSE(view.indexWidget(model.index(0, 0))->isVisibleTo(&view));
}

} // namespace
