// The four plots: axes and stored ranges, the phase offset and its automatic form, the FIR window
// curve, the tracker text.

#include "../document/documentfixture.h"
#include "support/app/scriptedcurvesource.h"

#include "app/designer/plots/curveplotpicker.h"
#include "app/designer/plots/eqplot.h"
#include "app/designer/plots/fircoeffplot.h"
#include "app/designer/plots/groupdelayplot.h"
#include "app/designer/plots/phaseplot.h"
#include "app/designer/plots/phaseplotcontrol.h"
#include "app/designer/widgets/palette.h"
#include "qel/project/projectsettings.h"
#include "zangui/plot/axisadjuster.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QSignalSpy>
#include <QTest>

#include <qwt_plot_curve.h>
#include <qwt_text.h>

#include <algorithm>

namespace {

using Id = Qel::FullCurveId;

// The ids cover the kinds that the plots treat differently: a Total on each side, a FIR, which has
// taps and a window, and an EQ, which is relative and not a Total.
const Id InputTotal(Qel::Net, Qel::InputSide, 0);
// Deliberately output 1, so that a test can tell the latency of this curve's own output from that
// of output 0.
const Id OutputTotal(Qel::Net, Qel::OutputSide, 1);
const Id OutputFir(Qel::Fir, Qel::OutputSide, 0);
const Id MasterEq(Qel::MasterEq, Qel::InputSide, 0);

// Handed to setCurves() before a plot is asked for a curve. Which of them may be drawn is then
// decided by setVisibilityState().
QList<Id> someCurves() { return {InputTotal, OutputTotal, OutputFir, MasterEq}; }

} // namespace

class ResponsePlotsTest : public DocumentTest
{
protected:
    // The settings of the open project, from which the plots read their stored ranges and into
    // which they save them.
    Qel::ProjectSettings *settings() const { return db->projectSettings(); }
};

TEST_F(ResponsePlotsTest, GainAxisSpansTheSplRangeAroundZero)
{
    EqPlot plot(settings());
    struct Case
    {
        double lo, hi, gainLo, gainHi;
    };
    // The gain axis reaches half of the SPL span to either side of 0 dB, wherever the span lies:
    // 60 to 120 is 60 wide and gives -30 to 30, 85 to 90 is 5 wide and gives -2.5 to 2.5.
    for (const Case &c : {Case{60, 120, -30, 30}, Case{0, 200, -100, 100}, Case{85, 90, -2.5, 2.5}}) {
        plot.setAxisLimits(c.lo, c.hi);
        EXPECT_DOUBLE_EQ(plot.axisInterval(QwtPlot::yLeft).minValue(), c.lo);
        EXPECT_DOUBLE_EQ(plot.axisInterval(QwtPlot::yRight).minValue(), c.gainLo);
        EXPECT_DOUBLE_EQ(plot.axisInterval(QwtPlot::yRight).maxValue(), c.gainHi);
    }
}

TEST_F(ResponsePlotsTest, RangesComeFromTheProjectAndAreSavedOnceAfterABurst)
{
    EqPlot eq(settings());
    GroupDelayPlot delay(settings());
    // The stored ranges are loaded by this call, so it has to come before the checks of a new
    // project's values.
    eq.reloadSettings();
    delay.reloadSettings();
    EXPECT_DOUBLE_EQ(eq.axisInterval(QwtPlot::yLeft).minValue(), 60) << "a new project's range";
    EXPECT_DOUBLE_EQ(eq.axisInterval(QwtPlot::yLeft).maxValue(), 120);
    EXPECT_DOUBLE_EQ(eq.axisInterval(QwtPlot::yRight).maxValue(), 30);
    EXPECT_DOUBLE_EQ(delay.axisInterval(QwtPlot::yLeft).maxValue(), 10);

    // Created after the ranges are loaded, so the count covers nothing but the writes caused by
    // the changes below.
    QSignalSpy writes(settings(), &Zan::SqlSingeltonTable::somethingChanged);
    // Sent by hand in place of a user moving the axis. The pauses of 30 ms are shorter than the 90
    // ms the plot waits, so the three changes form one burst.
    emit eq.axisAdjuster()->limitsChanged(50, 120);
    QTest::qWait(30);
    emit eq.axisAdjuster()->limitsChanged(50, 110);
    QTest::qWait(30);
    emit eq.axisAdjuster()->limitsChanged(40, 100);
    EXPECT_EQ(writes.count(), 0) << "nothing before 90 ms have passed since the last change";
    EXPECT_DOUBLE_EQ(eq.axisInterval(QwtPlot::yLeft).minValue(), 40) << "the axis follows at once";
    ASSERT_TRUE(waitFor([&] { return writes.count() >= 2; }));
    // Waits well past the 90 ms once more, so that a second, late save would show up in the count.
    QTest::qWait(150);
    EXPECT_EQ(writes.count(), 2) << "one save: the lower and the upper key";
    // The last pair of the burst is stored. The two earlier pairs were never written, as the count
    // of two shows.
    EXPECT_DOUBLE_EQ(settings()->get(QStringLiteral("spl_range_lo")).toDouble(), 40);
    EXPECT_DOUBLE_EQ(settings()->get(QStringLiteral("spl_range_hi")).toDouble(), 100);

    // Leaves a save pending, and the reload follows within the 90 ms. The wait of 150 ms then
    // gives the save time to happen if it had not been dropped, and the stored 10 has to be
    // unchanged.
    emit delay.axisAdjuster()->limitsChanged(1, 20);
    delay.reloadSettings();
    QTest::qWait(150);
    EXPECT_DOUBLE_EQ(settings()->get(QStringLiteral("group_delay_range_hi")).toDouble(), 10)
        << "a reload drops the pending save";
    EXPECT_DOUBLE_EQ(delay.axisInterval(QwtPlot::yLeft).maxValue(), 10);
}

TEST_F(ResponsePlotsTest, PhaseOffsetShiftsOnlyTheTotals)
{
    struct Case
    {
        double freqHz, phaseDeg, offsetMs, shiftedDeg;
    };
    // An offset of t ms turns the phase at f Hz by 360 * f * t / 1000 degrees, and the result is
    // wrapped around zero. At 250 Hz, 1 ms is a quarter turn: 30 + 90 = 120. At 1000 Hz it is 360
    // degrees, and 30 stays 30.
    const Case cases[] = {
        {100, -170, 0.5, -152},  // fmod(18 - 170 + 180, 360) - 180
        {1000, 30, 1.0, 30},     // a whole turn
        {250, 30, 1.0, 120},     // a quarter turn
        {1000, 30, 0.0, 30},
    };
    for (const Case &c : cases) {
        PhasePlot plot;
        plot.setCurves(someCurves());
        plot.setVisibilityState({InputTotal, MasterEq});
        // Both curves get the same sample, so a difference after the offset can come from the kind
        // of curve alone.
        plot.setCurveSamples(InputTotal, {c.freqHz}, {c.phaseDeg});
        plot.setCurveSamples(MasterEq, {c.freqHz}, {c.phaseDeg});
        // Set after the samples, so the plot has to move points it already holds.
        plot.control()->setOffset(c.offsetMs);
        EXPECT_NEAR(plot.mainCurve(InputTotal)->sample(0).y(), c.shiftedDeg, 1e-9) << c.freqHz << " " << c.offsetMs;
        // The EQ's value has to come through untouched, so it is compared without the tolerance
        // that the shifted Total gets.
        EXPECT_DOUBLE_EQ(plot.mainCurve(MasterEq)->sample(0).y(), c.phaseDeg) << "not a total";
    }
}

TEST_F(ResponsePlotsTest, AutomaticOffsetFollowsTheSmallestLatency)
{
    PhasePlot plot;
    plot.setCurves(someCurves());
    // An input's Total is shown, for which the latencies of all three outputs count. With an
    // output's Total it would be that output's own.
    plot.setVisibilityState({InputTotal});
    plot.setCurveSamples(InputTotal, {100, 1000}, {0, 0});
    plot.setNOutputs(3);
    plot.notifyLatencyChanged(0, 2.5);
    plot.notifyLatencyChanged(1, 1.2);
    plot.notifyLatencyChanged(2, 3.0);
    EXPECT_DOUBLE_EQ(plot.phaseOffset(), 0) << "manual until the box is checked";
    // The latencies were reported while the offset was still manual. Checking the box has to use
    // those stored values, as no new report follows before the check.
    plot.control()->autoBox()->setChecked(true);
    EXPECT_DOUBLE_EQ(plot.phaseOffset(), 1.2);
    EXPECT_FALSE(plot.control()->offsetBox()->isEnabled());
    // Output 1 held the smallest value. With it raised to 4.0, the minimum has to be found again
    // among 2.5, 4.0 and 3.0.
    plot.notifyLatencyChanged(1, 4.0);
    EXPECT_DOUBLE_EQ(plot.phaseOffset(), 2.5);

    plot.setVisibilityState({});
    // The 0.7 would be the new minimum if a Total were shown, so an offset still at 2.5 proves
    // that the report was not applied.
    plot.notifyLatencyChanged(0, 0.7);
    EXPECT_DOUBLE_EQ(plot.phaseOffset(), 2.5) << "no shown total: the offset stays";
    plot.control()->autoBox()->setChecked(false);
    EXPECT_TRUE(plot.control()->offsetBox()->isEnabled());
}

// The corner control takes as few rows as its canvas has room for and always lies whole on it (at 192 DPI
// its one row stood out of a narrow plot's canvas and the automatic box could not be reached).
TEST_F(ResponsePlotsTest, PhaseControlLiesWholeOnCanvasesOfEveryWidth)
{
    QWidget canvas;
    auto *control = new PhasePlotControl(&canvas);
    // Direct children only, in the order they were created, since the widths below pick the parts
    // by index.
    const QList<QWidget *> parts = control->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    // Sums the preferred widths of the parts from first to last, both included.
    const auto widthOf = [&](int first, int last) {
        int sum = 0;
        for (int i = first; i <= last; ++i)
            sum += parts[i]->sizeHint().width();
        return sum;
    };
    ASSERT_EQ(parts.size(), 4); // offset box, automatic box, "Offset", "= Latency", in the order made
    // The control's distance from the left edge of the canvas, counted once for each side.
    const int margins = 2 * control->x();
    struct Case
    {
        int canvasWidth, rows;
    };
    const int oneRow = widthOf(0, 3) + margins;
    // In two rows, each box shares a row with its own label: parts 0 and 2, and parts 1 and 3. The
    // wider of the two pairs decides how much room is needed.
    const int twoRows = qMax(parts[0]->sizeHint().width() + parts[2]->sizeHint().width(),
                             parts[1]->sizeHint().width() + parts[3]->sizeHint().width())
        + margins;
    // The widths sit right on the limits: a canvas that fits a layout exactly still gets it, and
    // one pixel less leads to one row more.
    const Case cases[] = {{oneRow + 40, 1}, {oneRow, 1}, {oneRow - 1, 2}, {twoRows, 2}, {twoRows - 1, 3}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.canvasWidth);
        canvas.resize(c.canvasWidth, 300);
        // Shown, and its events processed, so that the control has been laid out for the new width
        // before its parts are measured.
        canvas.show();
        QCoreApplication::processEvents();
        QList<QWidget *> byTop = parts;
        std::sort(byTop.begin(), byTop.end(), [](QWidget *a, QWidget *b) { return a->y() < b->y(); });
        int rows = 0;
        // Starts above the canvas, so that a part lying at y 0 already opens the first row.
        int rowBottom = -1;
        for (QWidget *part : byTop) {
            // Parts of one row may differ in height and top, so equal tops cannot be expected.
            // Parts spanning 0 to 20, 3 to 17 and 24 to 44 make two rows: the second begins above
            // the bottom of the first, the third below it.
            if (part->y() > rowBottom)
                ++rows; // below everything so far: a row of its own
            rowBottom = qMax(rowBottom, part->geometry().bottom());
        }
        for (QWidget *part : parts) {
            // The part's geometry is relative to the control, so the control's own x is added.
            // right() is the last pixel the part covers, hence the canvas width less one.
            EXPECT_LE(control->x() + part->geometry().right(), canvas.width() - 1) << part->metaObject()->className();
            // Without this, a layout that squeezes its parts below their preferred width would
            // pass as fitting.
            EXPECT_GE(part->width(), part->sizeHint().width()) << part->metaObject()->className();
        }
        EXPECT_EQ(rows, c.rows);
        canvas.hide();
    }
}

TEST_F(ResponsePlotsTest, AutomaticOffsetOfOutputTotalsTakesTheirOwnOutputs)
{
    PhasePlot plot;
    plot.setCurves(someCurves());
    plot.setVisibilityState({OutputTotal});
    plot.setCurveSamples(OutputTotal, {100}, {0});
    plot.setNOutputs(2);
    // Output 0 has the smaller latency but is not the output of the shown Total, so taking the
    // minimum over all outputs would give 0.5 here and fail.
    plot.notifyLatencyChanged(0, 0.5);
    plot.notifyLatencyChanged(1, 1.5);
    plot.control()->autoBox()->setChecked(true);
    EXPECT_DOUBLE_EQ(plot.phaseOffset(), 1.5);
}

TEST_F(ResponsePlotsTest, FirWindowCurveGoesWithItsTaps)
{
    FirCoeffPlot plot;
    plot.setCurves(someCurves());
    ASSERT_NE(plot.windowCurve(OutputFir), nullptr);
    // A curve without taps has no window curve at all, so code that goes over all curves has to
    // expect null.
    EXPECT_EQ(plot.windowCurve(InputTotal), nullptr);
    plot.setVisibilityState({OutputFir});
    // The taps stay at zero and the window at 0.5 throughout: the test is about visibility, point
    // count and colour, not about the values.
    QVector<double> x(1024), taps(1024), window(1024, 0.5);
    for (int k = 0; k < x.size(); ++k)
        x[k] = k / 48.0;
    plot.setCurveSamples(OutputFir, x, taps);
    plot.setWindowSamples(OutputFir, x, window);
    EXPECT_TRUE(plot.windowCurve(OutputFir)->isVisible());
    EXPECT_EQ(plot.windowCurve(OutputFir)->dataSize(), 1024u);
    EXPECT_EQ(plot.windowCurve(OutputFir)->pen().color(), Palette::windowPenByCurveId(OutputFir).color());
    // Unchecking the FIR has to hide the window too, as it has no check of its own.
    plot.setVisibilityState({});
    EXPECT_FALSE(plot.windowCurve(OutputFir)->isVisible());
    EXPECT_FALSE(plot.mainCurve(OutputFir)->isVisible());
    plot.setVisibilityState({OutputFir});
    // The curve is checked again, but the window comes without values, so its visibility depends
    // on both the check and the samples.
    plot.setWindowSamples(OutputFir, x, {});
    EXPECT_FALSE(plot.windowCurve(OutputFir)->isVisible()) << "no window values hide it";
    EXPECT_TRUE(plot.axisAutoScale(QwtPlot::xBottom));
}

TEST_F(ResponsePlotsTest, CurvesWithoutSamplesAreHidden)
{
    EqPlot plot(settings());
    plot.setCurves(someCurves());
    plot.setVisibilityState({InputTotal, MasterEq});
    plot.setCurveSamples(InputTotal, {100, 200}, {90, 91});
    EXPECT_TRUE(plot.mainCurve(InputTotal)->isVisible());
    // The curve is still in the visible set. Empty samples hide it all the same, so that no old
    // line stays on the plot.
    plot.setCurveSamples(InputTotal, {}, {});
    EXPECT_FALSE(plot.mainCurve(InputTotal)->isVisible());
    // The master EQ never got samples in this test: its axis is already set without any data.
    EXPECT_EQ(plot.mainCurve(MasterEq)->yAxis(), QwtPlot::yRight) << "relative curves read on the gain axis";
    EXPECT_EQ(plot.mainCurve(InputTotal)->yAxis(), QwtPlot::yLeft);
    EXPECT_EQ(plot.pixmapForCurveId(InputTotal).size(), QSize(16, 16));
}

TEST_F(ResponsePlotsTest, TrackerShowsBothCoordinatesWithUnits)
{
    EqPlot plot(settings());
    plot.resize(400, 300);
    plot.setAxisScale(QwtPlot::yLeft, 60, 120);
    plot.replot();
    // Suffix and number of decimals, first for x and then for y. The frequency is rounded to whole
    // hertz, the level to one decimal.
    CurvePlotPicker picker(plot.canvas(), QStringLiteral(" Hz"), 0, QStringLiteral(" dB"), 1);
    EXPECT_EQ(picker.trackerTextF(QPointF(1000, 85.3)).text(), QStringLiteral("1000 Hz\n85.3 dB"));
    CurvePlotPicker fir(plot.canvas(), QStringLiteral(" ms"), 1, QString(), 2);
    // With one decimal 2.25 reads as 2.3, and with two -0.5 is filled up to -0.50. An empty suffix
    // leaves the number alone.
    EXPECT_EQ(fir.trackerTextF(QPointF(2.25, -0.5)).text(), QStringLiteral("2.3 ms\n-0.50"));
}
