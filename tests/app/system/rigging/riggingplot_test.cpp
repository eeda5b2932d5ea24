// The rigging plot: equal metres on both axes (and no fit without extent), the rigging markers in
// side view only, the height moving the side view, what redraws, and the perspective control.

#include "app/system/rigging/riggingplot.h"
#include "app/system/rigging/riggingplotcontrol.h"

#include "app/system/views/geomgraphicsitem.h"
#include "app/system/views/speakersideplotitem.h"

#include "app/common/appstyleconfig.h"

#include "support/app/contrast.h"
#include "support/audiencefixture.h"

#include "support/persistentobjectaccess.h"
#include "zangui/plot/stylableplotpicker.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QTest>
#include <QVBoxLayout>
#include <QSignalSpy>

#include <qwt_plot_curve.h>
#include <qwt_plot_grid.h>
#include <qwt_plot_marker.h>
#include <qwt_scale_div.h>
#include <qwt_text.h>

namespace {

// The fit of the axes is a static function and is checked from a table without a plot or a
// fixture. The other tests place a system, pass it to a plot with setSpeakerObject, switch the
// perspective, and then read markers, axes and drawing back from the plot. The height test also
// relies on values taken before the change, so the order of its steps matters.
const QString Line = QStringLiteral("acme.rig.line");

// The direction that needs more metres per pixel sets the scale for both, and the other range is
// widened around the drawing's centre. For the wide drawing, 4 m on 100 px is 0.04 m per pixel
// against 0.01 for the height, so the height range also becomes 4 m; centred on 1.5 it runs from
// -0.5 to 3.5.
TEST(RiggingPlotScale, EqualMetresOnBothAxes)
{
    const struct
    {
        const char *name;
        QSizeF canvasPx;
        QRectF drawing;
        // When false, no ranges are expected and the four numbers after it are not read.
        bool fits;
        double x0, x1, y0, y1;
    } cases[] = {
        // Twice as wide as high and a drawing 1 m wide, 4 m high: 8 m across, centred.
        {"tall drawing", {200, 100}, {0, 0, 1, 4}, true, -3.5, 4.5, 0, 4},
        {"wide drawing", {100, 100}, {-2, 1, 4, 1}, true, -2, 2, -0.5, 3.5},
        {"exactly the ratio", {100, 200}, {0, 0, 1, 2}, true, 0, 1, 0, 2},
        {"a vertical line", {100, 100}, {0, 0, 0, 3}, true, -1.5, 1.5, 0, 3},
        {"canvas not laid out", {0, 0}, {0, 0, 1, 4}, false, 0, 0, 0, 0},
        {"canvas without height", {200, 0}, {0, 0, 1, 4}, false, 0, 0, 0, 0},
        {"drawing without extent", {200, 100}, {3, 3, 0, 0}, false, 0, 0, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto ranges = RiggingPlot::fittedRanges(c.canvasPx, c.drawing);
        // An extent of zero in one direction still fits, as the vertical line shows: 3 m on 100 px
        // give 3 m across, centred on 0. Only a drawing without both, or a canvas lacking width or
        // height, gives no result.
        ASSERT_EQ(ranges.has_value(), c.fits);
        // Leaves the rows that expect no fit, so the optional is not read while it is empty.
        if (!ranges)
            continue;
        EXPECT_DOUBLE_EQ(ranges->first.minValue(), c.x0);
        EXPECT_DOUBLE_EQ(ranges->first.maxValue(), c.x1);
        EXPECT_DOUBLE_EQ(ranges->second.minValue(), c.y0);
        EXPECT_DOUBLE_EQ(ranges->second.maxValue(), c.y1);
    }
}

class RiggingPlotTest : public AudienceTest
{
protected:
    // True as soon as one of the four items is shown, so expecting false means that all four are
    // hidden.
    static bool anyRiggingItemShown(const RiggingPlot &plot)
    {
        return plot.gravityCentreMarker()->isVisible() || plot.pinpointMarker()->isVisible()
               || plot.pinMarkers()->isVisible() || plot.pinpointLine()->isVisible();
    }
};

TEST_F(RiggingPlotTest, RiggingMarkersInSideViewOnly)
{
    Qel::LoudspeakerSystemObject *s = placedSystem(Line, {0, 0, 6});
    RiggingPlot plot;
    plot.resize(400, 300);
    plot.setSpeakerObject(s);
    ASSERT_NE(plot.drawing(), nullptr);
    EXPECT_EQ(plot.perspective(), RiggingPlot::Side);
    // The hanging frame of the fixture has three pins.
    EXPECT_EQ(plot.pinMarkers()->dataSize(), 3u);
    // For a plot item isVisible is the item's own flag, so this works although the plot is never
    // put on screen.
    EXPECT_TRUE(plot.gravityCentreMarker()->isVisible());
    EXPECT_TRUE(plot.pinpointMarker()->isVisible());
    EXPECT_TRUE(plot.pinpointLine()->isVisible());
    EXPECT_EQ(plot.pinpointLine()->dataSize(), 2u);
    // The line runs from the centre of gravity to the pinpoint, and its ends must be exactly the
    // positions of the two markers.
    EXPECT_EQ(plot.pinpointLine()->sample(0), plot.gravityCentreMarker()->value());
    EXPECT_EQ(plot.pinpointLine()->sample(1), plot.pinpointMarker()->value());
    // The pinpoint's coordinate is relative to the system, so the height of 6 m is added to it.
    // Both sides are compared as floats.
    EXPECT_FLOAT_EQ(float(plot.pinpointMarker()->value().y()), 6.0f + s->pinpointCoordinate().z());
    EXPECT_EQ(plot.axisTitle(QwtPlot::yLeft).text(), QStringLiteral("z [m]"));
    EXPECT_TRUE(plot.grid()->isVisible());

    // The empty title for the oblique view goes with the missing grid: its two directions are no
    // axes of the room that could be labelled in metres.
    const struct
    {
        RiggingPlot::Perspective perspective;
        const char *left;
        bool grid;
    } views[] = {{RiggingPlot::Top, "e [m]", true}, {RiggingPlot::Oblique, "", false}};
    for (const auto &v : views) {
        plot.setPerspective(v.perspective);
        EXPECT_FALSE(anyRiggingItemShown(plot)) << v.left;
        EXPECT_EQ(plot.axisTitle(QwtPlot::yLeft).text(), QString::fromLatin1(v.left));
        // The bottom axis has a title exactly when the grid is shown.
        EXPECT_EQ(plot.axisTitle(QwtPlot::xBottom).text().isEmpty(), !v.grid);
        EXPECT_EQ(plot.grid()->isVisible(), v.grid);
    }

    // The standing frame has no pins: no markers from any side.
    Qel::LoudspeakerSystemObject *standing = placedSystem(Line, {0, 5, 0});
    Qel::writeText(*standing, QStringLiteral("calc.base_setup"), QStringLiteral("acme.rig.ground"));
    plot.setSpeakerObject(standing);
    // Begins with Side although the loop above ended with Oblique: going back to the view that
    // shows markers must not bring them up for a frame without pins.
    for (auto p : {RiggingPlot::Side, RiggingPlot::Top, RiggingPlot::Oblique}) {
        plot.setPerspective(p);
        EXPECT_FALSE(anyRiggingItemShown(plot)) << p;
    }
}

TEST_F(RiggingPlotTest, HeightMovesTheSideViewOnly)
{
    Qel::LoudspeakerSystemObject *s = placedSystem(Line, {0, 0, 6});
    RiggingPlot plot;
    plot.resize(400, 300);
    plot.setSpeakerObject(s);
    // The values before the move are copied here, as the markers themselves change with the
    // height.
    const QPointF gravity = plot.gravityCentreMarker()->value();
    const QPointF pin = plot.pinMarkers()->sample(0);
    const QRectF side = plot.drawing()->boundingRect();
    // The top view is measured before the move as well, to be compared with the one after it.
    plot.setPerspective(RiggingPlot::Top);
    const QRectF top = plot.drawing()->boundingRect();
    // Back to the side view, whose markers and axes the next checks read.
    plot.setPerspective(RiggingPlot::Side);

    // From 6 to 8 m, so the heights below must grow by 2 and the horizontal position must stay.
    Qel::writeText(*s, QStringLiteral("ls.pos_z"), 8.0);
    EXPECT_DOUBLE_EQ(plot.gravityCentreMarker()->value().y(), gravity.y() + 2.0);
    EXPECT_DOUBLE_EQ(plot.gravityCentreMarker()->value().x(), gravity.x());
    EXPECT_NEAR(plot.pinMarkers()->sample(0).y(), pin.y() + 2.0, 1e-6);
    // top() is the smallest y of the rectangle, which is the lower edge of the drawing because z
    // grows upwards on the axis.
    EXPECT_NEAR(plot.drawing()->boundingRect().top(), side.top() + 2.0, 1e-6);
    // The axes must keep equal metres after the move: on a canvas of 400 by 300 px, 8 m across
    // would call for 6 m in height.
    EXPECT_NEAR(plot.axisScaleDiv(QwtPlot::yLeft).upperBound() - plot.axisScaleDiv(QwtPlot::yLeft).lowerBound(),
                plot.axisScaleDiv(QwtPlot::xBottom).range() * plot.canvas()->height() / plot.canvas()->width(), 1e-6);
    plot.setPerspective(RiggingPlot::Top);
    // Height does not show from above, so the rectangle must be equal without a tolerance.
    EXPECT_EQ(plot.drawing()->boundingRect(), top);
}

TEST_F(RiggingPlotTest, AnglesRedrawGainsDoNot)
{
    Qel::LoudspeakerSystemObject *s = placedSystem(Line, {0, 0, 6});
    RiggingPlot plot;
    plot.setSpeakerObject(s);
    // Watches the item that exists now, so it is made after setSpeakerObject, before which the
    // plot has no system to draw.
    QSignalSpy redrawn(plot.drawing(), &SpeakerSidePlotItem::speakerItemChanged);
    Qel::writeText(*s->component(1), QStringLiteral("gain"), -2.0);
    Qel::writeText(*s, QStringLiteral("ls.gain"), -1.0);
    EXPECT_EQ(redrawn.count(), 0);
    Qel::writeText(*s->component(2), QStringLiteral("mount_angle"), 4.0);
    // At least one, since how often the item reports a single change is left open.
    EXPECT_GE(redrawn.count(), 1);

    // The same system again changes nothing; none drops the drawing.
    plot.setSpeakerObject(s);
    EXPECT_NE(plot.drawing(), nullptr);
    plot.setSpeakerObject(nullptr);
    EXPECT_EQ(plot.drawing(), nullptr);
}

// Every component shows as its cabinet (the fixtures' box: 0.3 m deep, 0.6 m wide, 0.5 m high) in each
// perspective: its projected extent plus the item's margin of 0.02 m a side, a little more where the
// array tilts.
TEST_F(RiggingPlotTest, EveryComponentIsDrawnAsItsCabinetInEachPerspective)
{
    Qel::LoudspeakerSystemObject *s = placedSystem(Line, {0, 0, 6});
    RiggingPlot plot;
    plot.resize(400, 300);
    plot.setSpeakerObject(s);
    const struct
    {
        RiggingPlot::Perspective perspective;
        double widthM, heightM;
    } views[] = {
        {RiggingPlot::Side, 0.3, 0.5},
        {RiggingPlot::Top, 0.3, 0.6},
        // Along (1, 1, 0)/sqrt 2 and (-1/2, 1/2, 1/sqrt 2): (0.3 + 0.6)/sqrt 2 and 0.3/2 + 0.6/2 + 0.5/sqrt 2.
        {RiggingPlot::Oblique, 0.6364, 0.8036},
    };
    for (const auto &v : views) {
        SCOPED_TRACE(int(v.perspective));
        plot.setPerspective(v.perspective);
        // Taken after the switch, so that the rectangles belong to the perspective being checked.
        const auto &items = plot.drawing()->geometryItems();
        // nComponents counts the base frame too, so there is an item for it and it is measured
        // against the same box.
        ASSERT_EQ(int(items.size()), s->nComponents());
        for (const auto &item : items) {
            const QRectF r = item->boundingRect();
            // The margin of 0.02 m on both sides adds 0.04. In the side view a width from 0.34 up
            // to just under 0.44 m passes, less 1 mm at the lower end for rounding.
            EXPECT_GE(r.width(), v.widthM + 0.04 - 1e-3);
            EXPECT_LT(r.width(), v.widthM + 0.04 + 0.1);
            EXPECT_GE(r.height(), v.heightM + 0.04 - 1e-3);
            EXPECT_LT(r.height(), v.heightM + 0.04 + 0.1);
        }
    }
}

// Under the program's style the outlines and aim lines stand out from the canvas by 3:1 at least, whether
// the system came before the sheet's colours (a plot filled before it is shown) or after them.
TEST_F(RiggingPlotTest, OutlinesAndAimLinesStandOutFromTheCanvas)
{
    // The sheet applies to the whole application, so it is taken off again at the end of the test.
    qApp->setStyleSheet(AppStyleConfig::initAndBuildStylesheet(nullptr));
    Qel::LoudspeakerSystemObject *s = placedSystem(Line, {0, 0, 6});
    // Colours can reach the drawing by two ways, and both orders are needed to cover them: a
    // drawing that exists when the style arrives, and one made once the style is there.
    for (const bool systemFirst : {false, true}) {
        SCOPED_TRACE(systemFirst ? "system before the window is shown" : "system after");
        // In a window of the program, whose background the canvas shows.
        QDialog window;
        // The dialog owns the plot and lives for one round, so each order starts with a new plot.
        auto *plot = new RiggingPlot(&window);
        (new QVBoxLayout(&window))->addWidget(plot);
        window.resize(400, 300);
        if (systemFirst)
            plot->setSpeakerObject(s);
        window.show();
        // The colours are read only once the window is on screen, so that the style has been
        // applied to the plot.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        if (!systemFirst)
            plot->setSpeakerObject(s);
        // Asks for the colour behind the canvas, as the canvas itself shows the background of the
        // window.
        const QColor canvas = Contrast::behind(plot->canvas());
        EXPECT_GE(Contrast::ratio(plot->drawing()->pen().color(), canvas), 3.0)
            << plot->drawing()->pen().color().name(QColor::HexArgb).toStdString() << " on "
            << canvas.name(QColor::HexArgb).toStdString();
        EXPECT_GE(Contrast::ratio(plot->drawing()->aimLinePen().color(), canvas), 3.0)
            << plot->drawing()->aimLinePen().color().name(QColor::HexArgb).toStdString();
    }
    qApp->setStyleSheet(QString());
}

TEST_F(RiggingPlotTest, ControlChoosesThePerspectiveAndTheReadOut)
{
    Qel::LoudspeakerSystemObject *s = placedSystem(Line, {0, 0, 6});
    RiggingPlot plot;
    plot.setSpeakerObject(s);
    // Gets a pointer to the plot and is declared after it, so it is destroyed first.
    RiggingPlotControl control(&plot);
    EXPECT_EQ(control.objectName(), QStringLiteral("RiggingPlotControl"));
    EXPECT_EQ(control.toolTip(), QStringLiteral("Perspective"));
    auto *box = control.findChild<QComboBox *>(QStringLiteral("perspectiveBox"));
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->count(), 3);
    // Three decimals and a negative value, to show the rounding to two places and the sign: -5.678
    // reads as -5.68.
    const QPointF at(1.234, -5.678);
    EXPECT_EQ(plot.picker()->trackerTextF(at).text(), QStringLiteral("d = 1.23 m | z = -5.68 m"));
    // The entries are in the order side, top, oblique. Setting the index must change the plot
    // itself, not only the box.
    box->setCurrentIndex(1);
    EXPECT_EQ(plot.perspective(), RiggingPlot::Top);
    EXPECT_EQ(control.currentPerspective(), 1);
    EXPECT_EQ(plot.picker()->trackerTextF(at).text(), QStringLiteral("d = 1.23 m | e = -5.68 m"));
    box->setCurrentIndex(2);
    // A point in the oblique view has no single pair of room coordinates, so the read-out is
    // empty.
    EXPECT_TRUE(plot.picker()->trackerTextF(at).text().isEmpty());
}

} // namespace
