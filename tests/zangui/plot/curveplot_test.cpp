/*
 * Checks the curve plot and the parts attached to it: curves with gaps, the legend that can be
 * hidden, the order of its entries, and the boxes that adjust an axis. Gaps are NaN samples, and
 * the drawn runs are recorded through a subclass instead of being read from pixels. The fixtures
 * show and replot a plot of fixed size first, because mouse positions, scale maps and legend
 * geometry depend on a laid-out canvas. The tests then send events to canvas or axis and look at
 * visibility, signals and geometry.
 */
#include "zangui/plot/axisadjuster.h"
#include "zangui/plot/curveplot.h"
#include "zangui/plot/gappedqwtplotcurve.h"
#include "zangui/plot/hideablelegend.h"
#include "zangui/plot/orderedlegenditem.h"
#include "zangui/widgets/clickableicon.h"

#include "support/legendtitles.h"

#include <QDoubleSpinBox>
#include <QMouseEvent>
#include <QPen>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <qwt_plot_canvas.h>
#include <qwt_plot_legenditem.h>
#include <qwt_scale_map.h>
#include <qwt_scale_widget.h>

#include <cmath>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

using namespace ZanGui;

namespace {

// Marks a gap in the samples. NaN compares unequal even to itself, so the tables below compare run
// indices, not sample values.
const double NaN = std::numeric_limits<double>::quiet_NaN();

// Records the runs the gapped curve hands to the line drawing.
class RecordingGappedCurve : public GappedQwtPlotCurve
{
public:
    // Mutable because the drawing functions that fill it are const.
    mutable std::vector<std::pair<int, int>> runs;
    // Asks for the whole sample range. With no samples the last index is -1, so the curve is also
    // tried on an empty range.
    void drawAll(QPainter *painter) const
    {
        drawCurve(painter, Lines, QwtScaleMap(), QwtScaleMap(), QRectF(0, 0, 100, 100), 0,
                  static_cast<int>(dataSize()) - 1);
    }

protected:
    // Takes the place of the real line drawing and notes the range only. Both indices are
    // inclusive, so a single sample between gaps arrives as a run with equal ends.
    void drawLines(QPainter *, const QwtScaleMap &, const QwtScaleMap &, const QRectF &, int from,
                   int to) const override
    {
        runs.emplace_back(from, to);
    }
};

// Uses the index as x, so a sample's position in the list can be read straight from the expected
// rectangles.
QVector<QPointF> samplesWithY(const QVector<double> &ys)
{
    QVector<QPointF> samples;
    for (int i = 0; i < ys.size(); ++i)
        samples.append(QPointF(i, ys[i]));
    return samples;
}

TEST(GappedCurveTest, DrawsEachRunBetweenGaps)
{
    // In the first case samples 1 and 2 are gaps: sample 0 stands alone as run 0 to 0, and samples
    // 3 and 4 form run 3 to 4. Gaps at the ends, only gaps, and no samples must not produce empty
    // runs.
    const struct {
        QVector<double> ys;
        std::vector<std::pair<int, int>> runs;
    } cases[] = {
        {{1, NaN, NaN, 2, 3}, {{0, 0}, {3, 4}}},
        {{NaN, 1, 2, NaN}, {{1, 2}}},
        {{1, 2, 3}, {{0, 2}}},
        {{NaN, NaN}, {}},
        {{}, {}},
    };
    QImage image(10, 10, QImage::Format_ARGB32);
    QPainter painter(&image);
    for (const auto &c : cases) {
        RecordingGappedCurve curve;
        curve.setGappedSamples(samplesWithY(c.ys));
        curve.drawAll(&painter);
        EXPECT_EQ(curve.runs, c.runs) << c.ys.size();
    }
}

TEST(GappedCurveTest, BoundingRectangleSkipsGaps)
{
    // The points left are (1, 4), (3, -2) and (4, 1): x runs from 1 to 4 and y from -2 to 4, which
    // gives width 3 and height 6.
    GappedQwtSeriesData data(samplesWithY({NaN, 4, NaN, -2, 1}));
    EXPECT_EQ(data.boundingRect(), QRectF(1, -2, 3, 6));

    // A negative size marks a rectangle as invalid in Qwt; it is the answer when there is no point
    // to enclose.
    const QRectF invalid(1, 1, -2, -2);
    EXPECT_EQ(GappedQwtSeriesData({}).boundingRect(), invalid);
    EXPECT_EQ(GappedQwtSeriesData(samplesWithY({NaN, NaN})).boundingRect(), invalid);
}

class CurvePlotTest : public ::testing::Test
{
protected:
    // Shows and replots at a fixed size so that canvas and scale maps have real extents before a
    // test asks for positions.
    void SetUp() override
    {
        plot = std::make_unique<CurvePlot>(nullptr, QStringLiteral("frequency"), QStringLiteral("gain"));
        plot->resize(400, 300);
        plot->show();
        plot->replot();
    }
    std::unique_ptr<CurvePlot> plot;
};

TEST_F(CurvePlotTest, HiddenCurveLeavesTheLegendOnce)
{
    auto *legend = new HideableLegend(plot.get(), false);
    QwtPlotCurve *curve = plot->createCurve(QPen(Qt::red), QStringLiteral("left"));
    EXPECT_TRUE(legend->legendItem()->plotItems().contains(curve));

    int legendUpdates = 0;
    const QObject counting; // ends the connection before the counter goes
    QObject::connect(plot.get(), &QwtPlot::legendDataChanged, &counting, [&legendUpdates] { ++legendUpdates; });
    curve->setVisible(false);
    EXPECT_FALSE(legend->legendItem()->plotItems().contains(curve));
    EXPECT_EQ(legendUpdates, 1);
    // Hiding a curve that is already hidden changes nothing, so the legend must not be updated a
    // second time.
    curve->setVisible(false);
    EXPECT_EQ(legendUpdates, 1);
    curve->setVisible(true);
    EXPECT_TRUE(legend->legendItem()->plotItems().contains(curve));
}

// Entries taken out together leave the others in the order they came in, not in the plot's order of its
// items: the EQ curve, hidden and shown again, came in last. An entry coming in afterwards goes last.
TEST(OrderedLegendItemTest, EntriesTakenOutTogetherLeaveTheOthersInTheirOrder)
{
    const struct
    {
        const char *what;
        QStringList gone;
        QStringList left;
    } cases[] = {
        {"the positions", {"P1", "P2"}, {"FIR", "EQ"}},
        {"one amid the others", {"P2"}, {"P1", "FIR", "EQ"}},
        {"none", {}, {"P1", "P2", "FIR", "EQ"}},
        {"all", {"P1", "P2", "FIR", "EQ"}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        CurvePlot plot(nullptr, QStringLiteral("frequency"), QStringLiteral("gain"));
        plot.resize(600, 400);
        auto *legend = new HideableLegend(&plot, true);
        // Plot items are not QObjects, so the concrete type is found with dynamic_cast, not
        // qobject_cast.
        auto *ordered = dynamic_cast<OrderedLegendItem *>(legend->legendItem());
        ASSERT_TRUE(ordered);
        QwtPlotCurve *eq = nullptr;
        for (const char *title : {"P1", "EQ", "P2", "FIR"}) {
            QwtPlotCurve *curve = plot.createCurve(QPen(Qt::red), QString::fromLatin1(title));
            if (qstrcmp(title, "EQ") == 0)
                eq = curve;
        }
        // Hiding takes EQ out of the legend and showing brings it in again at the end. Created as
        // P1, EQ, P2, FIR, the entries therefore read P1, P2, FIR, EQ.
        eq->setVisible(false);
        eq->setVisible(true);
        // Reads the titles afresh at each call, in the order they are drawn, so one expression
        // serves before and after each change.
        const auto drawn = [&] { return legendTitlesAsDrawn(&plot, ordered); };
        ASSERT_EQ(drawn(), "P1 P2 FIR EQ");
        // The predicate picks entries by title, so several leave in one call; the curves
        // themselves stay attached to the plot.
        ordered->removeEntries([&](const QwtPlotItem *item) { return c.gone.contains(item->title().text()); });
        EXPECT_EQ(drawn(), c.left.join(QLatin1Char(' ')).toStdString());
        // A new curve must land behind the survivors, and must become the only entry when the
        // others are gone.
        plot.createCurve(QPen(Qt::red), QStringLiteral("P3"));
        EXPECT_EQ(drawn(), (c.left + QStringList{QStringLiteral("P3")}).join(QLatin1Char(' ')).toStdString());
    }
}

TEST_F(CurvePlotTest, GridColourAndMousePositions)
{
    plot->setGridColor(Qt::blue);
    EXPECT_EQ(plot->gridColor(), QColor(Qt::blue));

    plot->setAxisScale(QwtPlot::xBottom, 0, 100);
    plot->setAxisScale(QwtPlot::yLeft, -10, 10);
    plot->replot();
    const QPoint onCanvas(plot->canvas()->width() / 2, plot->canvas()->height() / 2);
    // The event carries a position in the plot's coordinates, while the scale maps count from the
    // canvas's corner. pointFromMouseEvent has to take off the canvas offset, or the point would
    // be shifted by the width of the axis.
    const QPoint onPlot = onCanvas + plot->canvas()->pos();
    QMouseEvent event(QEvent::MouseMove, onPlot, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    const QPointF point = plot->pointFromMouseEvent(&event);
    EXPECT_DOUBLE_EQ(point.x(), plot->canvasMap(QwtPlot::xBottom).invTransform(onCanvas.x()));
    EXPECT_DOUBLE_EQ(point.y(), plot->canvasMap(QwtPlot::yLeft).invTransform(onCanvas.y()));
    // An independent check on the maps: half the canvas on an axis from 0 to 100 is about 50, give
    // or take the halved integer width.
    EXPECT_NEAR(point.x(), 50, 1);
}

TEST_F(CurvePlotTest, LegendHidesOnClickAndComesBackThroughItsIcon)
{
    auto *legend = new HideableLegend(plot.get(), true);
    plot->createCurve(QPen(Qt::red), QStringLiteral("left"));
    QwtPlotCurve *right = plot->createCurve(QPen(Qt::green), QStringLiteral("right"));
    plot->replot();
    plot->canvas()->grab(); // the legend item lays its entries out when drawn

    // The second curve is used, so a hit test that returned the first entry regardless would fail.
    const QList<QRect> entries = legend->legendItem()->legendGeometries(right);
    ASSERT_EQ(entries.size(), 1);
    QSignalSpy hovered(legend, &HideableLegend::hoveredItemChanged);
    // Sent straight to the canvas, the move needs neither a real cursor nor mouse tracking.
    QMouseEvent move(QEvent::MouseMove, entries.first().center(), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(plot->canvas(), &move);
    ASSERT_EQ(hovered.count(), 1);
    EXPECT_EQ(hovered.first().at(0).value<QwtPlotItem *>(), right);

    QTest::mouseClick(plot->canvas(), Qt::LeftButton, {}, entries.first().center());
    EXPECT_FALSE(legend->legendItem()->isVisible());
    EXPECT_TRUE(legend->showIcon()->isVisible());
    // The hovered entry vanishes with the legend, so the hover is cleared and reported: the second
    // signal after the one for the move.
    EXPECT_EQ(legend->hoveredItem(), nullptr);
    EXPECT_EQ(hovered.count(), 2);
    const QWidget *canvas = plot->canvas();
    // The icon keeps 10 pixels from the left and bottom edges of the canvas; its top is the canvas
    // height less its own height and that margin.
    EXPECT_EQ(legend->showIcon()->pos(), QPoint(10, canvas->height() - legend->showIcon()->sizeHint().height() - 10));

    QTest::mouseClick(legend->showIcon(), Qt::LeftButton);
    EXPECT_TRUE(legend->legendItem()->isVisible());
    EXPECT_FALSE(legend->showIcon()->isVisible());
}

class AxisAdjusterTest : public CurvePlotTest
{
protected:
    // The base set-up must run first, since it creates the plot. The scale is set to -40 to 0
    // before the adjuster is made, and the click test expects those values in the boxes.
    void SetUp() override
    {
        CurvePlotTest::SetUp();
        plot->setAxisScale(QwtPlot::yLeft, -40, 0);
        plot->replot();
        adjuster = new AxisAdjuster(QwtPlot::yLeft, -100, 20, 0.5, plot.get());
        axis = plot->axisWidget(QwtPlot::yLeft);
    }
    // Neither pointer is deleted by the fixture. The axis widget belongs to the plot, so it is
    // valid only as long as the plot is.
    AxisAdjuster *adjuster = nullptr;
    QwtScaleWidget *axis = nullptr;
};

TEST_F(AxisAdjusterTest, SetIntervalReportsOnlyChanges)
{
    // One decimal is what the step of 0.5 needs.
    EXPECT_EQ(adjuster->loBox()->decimals(), 1);
    QSignalSpy limits(adjuster, &AxisAdjuster::limitsChanged);
    adjuster->setInterval(QwtInterval(-30, 10));
    ASSERT_EQ(limits.count(), 1);
    EXPECT_EQ(limits.first().at(0).toDouble(), -30.0);
    EXPECT_EQ(limits.first().at(1).toDouble(), 10.0);
    // The same interval again is no change and must not be reported.
    adjuster->setInterval(QwtInterval(-30, 10));
    EXPECT_EQ(limits.count(), 1);

    // The boxes keep one step apart.
    EXPECT_EQ(adjuster->loBox()->maximum(), 9.5);
    // With the interval at -30 to 10 and a step of 0.5, the low box stops at 10 - 0.5 = 9.5 and
    // the high box at -30 + 0.5 = -29.5, so the limits cannot meet or cross.
    EXPECT_EQ(adjuster->hiBox()->minimum(), -29.5);
}

TEST_F(AxisAdjusterTest, ClickOnTheAxisTogglesTheBoxes)
{
    const QPoint middle(axis->width() / 2, axis->height() / 2);
    QSignalSpy limits(adjuster, &AxisAdjuster::limitsChanged);
    QTest::mouseClick(axis, Qt::LeftButton, {}, middle);
    ASSERT_TRUE(adjuster->loBox()->isVisible());
    EXPECT_TRUE(adjuster->hiBox()->isVisible());
    EXPECT_EQ(adjuster->loBox()->value(), -40.0);
    EXPECT_EQ(adjuster->hiBox()->value(), 0.0);
    // Opening the boxes reports the limits once, even though they equal the scale the axis already
    // has.
    EXPECT_EQ(limits.count(), 1);
    EXPECT_TRUE(axis->property("isEdited").toBool());

    // A press inside a box is the box's, not a toggle.
    QMouseEvent inBox(QEvent::MouseButtonPress, adjuster->hiBox()->geometry().center(), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // Calls the filter directly with the axis as the watched object; the box's centre is in the
    // axis's coordinates, as a press on the axis would be.
    adjuster->eventFilter(axis, &inBox);
    EXPECT_TRUE(adjuster->loBox()->isVisible());

    // Leaving keeps the highlight while the boxes are shown.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(axis, &leave);
    EXPECT_TRUE(axis->property("isEdited").toBool());

    // The middle of the axis lies clear of the boxes at its two ends, so this click counts as a
    // toggle; closing also drops the highlight.
    QTest::mouseClick(axis, Qt::LeftButton, {}, middle);
    EXPECT_FALSE(adjuster->loBox()->isVisible());
    EXPECT_FALSE(axis->property("isEdited").toBool());

    // A disabled plot ignores the click.
    plot->setEnabled(false);
    QTest::mouseClick(axis, Qt::LeftButton, {}, middle);
    EXPECT_FALSE(adjuster->loBox()->isVisible());
}

TEST_F(AxisAdjusterTest, BoxesFollowTheAxisWidgetSize)
{
    // The boxes take the axis's full width and sit at its ends, the high limit at the top and the
    // low limit flush with the bottom, matching the direction of the scale.
    axis->resize(60, 200);
    EXPECT_EQ(adjuster->loBox()->width(), 60);
    EXPECT_EQ(adjuster->hiBox()->pos(), QPoint(0, 0));
    EXPECT_EQ(adjuster->loBox()->pos().y(), 200 - adjuster->loBox()->height());
}

} // namespace
