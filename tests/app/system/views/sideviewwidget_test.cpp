// The side view: the matrix size per extent, the plane and extent per chosen object, the SPL map of the
// plane against the simulation at the cell centres and its picture painted on the pool, a band change
// mid-computation, no map without a system, the default view, the hit test, and the move mode's drags and keys.

#include "sideviewfixture.h"

#include "app/system/kit/scenarioplotitem.h"
#include "app/system/views/abstractsideviewmode.h"
#include "app/system/views/listenerareasideplotitem.h"
#include "app/system/views/mapimage.h"
#include "app/system/views/mappingdata.h"
#include "app/system/views/sideviewgrid.h"
#include "app/system/views/sideviewplotcontrol.h"
#include "support/persistentobjectaccess.h"
#include "zan/common/vector3d.h"

#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace {

using SideViewTest = SideViewFixture;

// The count is five per metre, clamped to 20 and 300 for each direction on its own. 10 m gives 50
// columns, 3 m would give 15 and is raised to 20, and 100 m would give 500 and is cut to 300.
// Fractions are covered too: 4.1 m is 20.5 cells and becomes 21.
TEST(SideViewGridTest, FiveCellsPerMetreBetweenTwentyAndThreeHundred)
{
    const struct
    {
        double d, z;
        int columns, rows;
    } cases[] = {{10, 3, 50, 20}, {100, 3, 300, 20}, {30, 10, 150, 50}, {3.9, 60.1, 20, 300}, {4.1, 59.9, 21, 300},
                 {0, 0, 20, 20}};
    for (const auto &c : cases) {
        const SideViewGrid grid = sideViewGridFor(c.d, c.z);
        EXPECT_EQ(grid.columns, c.columns) << c.d;
        EXPECT_EQ(grid.rows, c.rows) << c.z;
    }
}

TEST_F(SideViewTest, WithNothingChosenThePlaneIsTheXAxisThirtyMetresLongTenHigh)
{
    makeView();
    // Row -1 stands for no chosen object, the section type 2 checked below.
    choosePlane(-1);
    EXPECT_EQ(view->plotControl()->sectionType(), 2);
    EXPECT_EQ(view->planeLine(), QLineF(0, 0, 1, 0));
    EXPECT_DOUBLE_EQ(view->dExtent(), 30.0);
    EXPECT_DOUBLE_EQ(view->zExtent(), 10.0);

    // An area on the axis from 4 m to 14 m: the plane reaches 2 m beyond its far edge.
    place(area(0), QString(), 4, 0, 0, 0);
    Qel::writeText(*area(0), QStringLiteral("rect.pos_x"), 10.0);
    Qel::writeText(*area(0), QStringLiteral("rect.pos_y"), 6.0);
    // The far edge is at 4 + 10 = 14 m, and 2 m more gives 16 m. That is shorter than the 30 m of
    // an empty plane, so 30 m is a default and not a minimum.
    EXPECT_NEAR(view->dExtent(), 16.0, 1e-6);
}

TEST_F(SideViewTest, APositionsPlaneIsItsAimAndOneMetreAboveIt)
{
    makeView();
    place(position(0), QString(), 3, 2, 8, 0);
    view->plotControl()->notifyCurrentObjectChangedInEditor(position(0));
    ASSERT_EQ(view->plotControl()->currentListenerPosition(), position(0));
    EXPECT_EQ(view->planeLine(), position(0)->aimLine(1.0));
    // The position stands at 8 m and the plane reaches 1 m above it, which gives 9 m.
    EXPECT_NEAR(view->zExtent(), 9.0, 1e-6);
    Qel::writeText(*position(0), QStringLiteral("pos_z"), 2.0);
    // One metre above 2 m would be only 3 m, so here the lower bound of 5 m decides. The view
    // follows the edited value without a new notification.
    EXPECT_NEAR(view->zExtent(), 5.0, 1e-6);
    // Turning it turns the plane.
    Qel::writeText(*position(0), QStringLiteral("dir_phi"), 90.0);
    EXPECT_EQ(view->planeLine(), position(0)->aimLine(1.0));
}

TEST_F(SideViewTest, TheDefaultViewShowsTheComputedPlaneFromHalfAMetreBehind)
{
    makeView();
    choosePlane(-1);
    const QSize canvas = view->canvas()->contentsRect().size();
    ASSERT_GT(canvas.width(), canvas.height());
    // The rows under the tool strip stay free: the plane is fitted below them.
    const int strip = view->plotControl()->coveredTopRowsPx();
    ASSERT_GT(strip, 0);
    // Height in pixels that is left for the plane once the tool strip has taken its rows.
    const int free = canvas.height() - strip;
    // 30 m by 10 m on a wide canvas: the length decides.
    const double ratio = double(free) / canvas.width();
    // Height in metres that the free part has to show: the 10 m of the plane, or more if fitting
    // 30 m across the width needs a smaller scale. On a free part half as high as the canvas is
    // wide, 30 m of length needs 15 m of height.
    const double top = std::max(10.0, ratio * 30.0);
    // The zoom is in pixels per metre, so the free pixels divided by the metres they show give it.
    EXPECT_NEAR(view->zoom(), free / top, 1e-9);
    const QwtInterval xs = view->axisInterval(QwtPlot::xBottom);
    const QwtInterval ys = view->axisInterval(QwtPlot::yLeft);
    EXPECT_NEAR(ys.minValue(), 0.0, 1e-9);
    // The axis covers the whole canvas, strip included, so it reaches above the fitted height by
    // the factor height / free.
    EXPECT_NEAR(ys.maxValue(), top * canvas.height() / free, 1e-9);
    // The horizontal range below holds only when the length decides. If the 10 m of height
    // decided, more than 30 m would fit across.
    ASSERT_GT(ratio * 30.0, 10.0);
    EXPECT_NEAR(xs.minValue(), -0.5, 1e-6);
    EXPECT_NEAR(xs.maxValue(), 29.5, 1e-6);

    // Zoom stops at its limits; a resize returns to the default view.
    view->zoomByFactor(1e6);
    EXPECT_EQ(view->zoom(), 1000.0);
    view->zoomByFactor(1e-9);
    EXPECT_EQ(view->zoom(), 0.1);
    view->resize(900, 600);
    // The zoom was left at its limit of 0.1, so a value above 1 shows that the resize has fitted
    // the view again.
    ASSERT_TRUE(waitFor([&] { return view->zoom() > 1.0; }));
    EXPECT_NEAR(view->axisInterval(QwtPlot::yLeft).minValue(), 0.0, 1e-9);
}

TEST_F(SideViewTest, TheMapHoldsTheSimulatedLevelsAtTheCellCentres)
{
    makeSimulation();
    place(lineArray(), QStringLiteral("ls."), 1, 2, 3, 30);
    makeView();
    view->plotControl()->notifyCurrentObjectChangedInEditor(lineArray());
    // Before the first result the matrix holds four placeholder values, so more than four means
    // that a computed map has arrived.
    ASSERT_TRUE(waitFor([&] { return view->mappingData().valueMatrix().size() > 4; }));
    const int n = view->matrixColumns();
    const int rows = view->matrixRows();
    const SideViewGrid expected = sideViewGridFor(view->dExtent(), view->zExtent());
    EXPECT_EQ(n, expected.columns);
    EXPECT_EQ(rows, expected.rows);
    ASSERT_EQ(view->mappingData().valueMatrix().size(), n * rows);
    // The map starts 1 m behind the plane's origin and keeps its full length, so a 30 m plane
    // covers -1 to 29. The height starts at the floor.
    EXPECT_EQ(view->mappingData().interval(Qt::XAxis), QwtInterval(-1.0, view->dExtent() - 1.0));
    EXPECT_EQ(view->mappingData().interval(Qt::YAxis), QwtInterval(0.0, view->zExtent()));

    const QLineF plane = view->planeLine();
    // The plane line is one metre long, so the difference of its ends is the direction by which a
    // distance in metres can be multiplied.
    const QPointF unit = plane.p2() - plane.p1();
    // The matrix is stored row by row, n values to a row. The samples take the first two cells,
    // the end of row 0, the start of row 1, one near the middle and the last, so swapped rows and
    // columns or a wrong stride would show.
    for (int k : {0, 1, n - 1, n, n * rows / 2 + 7, n * rows - 1}) {
        const int c = k % n;
        const int r = k / n;
        // Distance of the cell centre along the plane. With 30 m in 150 columns a cell is 0.2 m
        // wide, so column 0 has its centre at 0.1 - 1 = -0.9 m.
        const double s = (c + 0.5) * view->dExtent() / n - 1.0;
        const QPointF xy = plane.p1() + s * unit;
        const QVector3D point(float(xy.x()), float(xy.y()), float((r + 0.5) * view->zExtent() / rows));
        // Each point is computed again by itself, so the comparison does not depend on how the
        // view orders its points.
        const QFuture<double> alone = simulation->computeFieldForSelectedBand({point});
        ASSERT_TRUE(waitFor([&] { return alone.isFinished(); }));
        ASSERT_EQ(alone.resultCount(), 1);
        EXPECT_NEAR(view->mappingData().valueMatrix()[k], alone.result(), 1e-4) << k;
    }
}

// The map is painted from a picture made on the pool for the canvas as it stands, as the top view's, not
// rasterised on the GUI thread: a paint after the first map ended but before its picture is ready leaves
// the map out; after new limits the picture it has is drawn until the one in their colours is ready.
TEST_F(SideViewTest, TheMapIsDrawnFromAPicturePaintedOnThePool)
{
    makeSimulation();
    place(lineArray(), QStringLiteral("ls."), 1, 2, 3, 30);
    makeView();
    view->plotControl()->notifyCurrentObjectChangedInEditor(lineArray());
    // Tells whether the map image has a picture to draw. Only the return value counts; the painted
    // image is thrown away.
    const auto pictured = [&] {
        QImage target(view->canvas()->size(), QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&target);
        return view->mapImage().draw(&painter, view->canvasMap(QwtPlot::xBottom), view->canvasMap(QwtPlot::yLeft),
                                     view->canvas()->contentsRect());
    };
    // Paints the canvas as the view does, but into an image that can be compared. A new QImage has
    // undefined contents, so without the fill two equal paintings could still differ.
    const auto drawing = [&] {
        QImage target(view->canvas()->size(), QImage::Format_ARGB32_Premultiplied);
        target.fill(Qt::transparent);
        QPainter painter(&target);
        view->drawCanvas(&painter);
        return target;
    };
    // The reference picture is taken before the wait below lets the watcher's finished signal be
    // delivered.
    const QImage withoutMap = drawing();
    // Connected after the view: the view has taken the map when this runs.
    std::optional<QImage> atFirstMap;
    QObject::connect(&view->futureWatcher(), &QFutureWatcherBase::finished, view.get(), [&] {
        // The signal can also come without a map, which the size check filters out. The optional
        // keeps the first painting only, so that later results do not overwrite it.
        if (!atFirstMap && view->mappingData().valueMatrix().size() > 4)
            atFirstMap = drawing();
    });
    // The counter must stand at exactly one: the picture for the first map is ready and no second
    // one was made for the same canvas and limits.
    ASSERT_TRUE(waitFor([&] { return atFirstMap && view->mapImage().picturesMade() == 1 && pictured(); }));
    EXPECT_TRUE(*atFirstMap == withoutMap) << "the first map was coloured by the paint";
    const QImage withMap = drawing();
    EXPECT_FALSE(withMap == withoutMap);

    view->setSplLimits(QwtInterval(50.0, 100.0));
    EXPECT_TRUE(pictured());
    // The drawing still equals the one in the old colours, so setting the limits only orders a new
    // picture and does not colour anything in the paint.
    EXPECT_TRUE(drawing() == withMap) << "new limits were coloured by the paint";
    // Only the colours change, so the second picture is made from the levels already there.
    ASSERT_TRUE(waitFor([&] { return view->mapImage().picturesMade() == 2; }));
    EXPECT_TRUE(pictured());
    EXPECT_FALSE(drawing() == withMap);
}

TEST_F(SideViewTest, ABandChangeMidComputationShowsOnlyTheNewResult)
{
    makeSimulation();
    makeView();
    choosePlane(-1);
    // A quick request may already have delivered values when it is looked at, so either sign
    // counts as having started.
    ASSERT_TRUE(waitFor([&] { return view->futureWatcher().future().resultCount() > 0 || view->futureWatcher().isRunning(); }));
    const QFuture<double> first = view->futureWatcher().future();
    simulation->setFreqBand(Zan::LogFrequencySet(9, 8, 3));
    ASSERT_TRUE(waitFor([&] {
        // A cancelled future finishes as well. The wait therefore asks for another future than the
        // first one that ended without being cancelled; only that one belongs to the new band.
        return view->futureWatcher().future() != first && view->futureWatcher().isFinished()
            && !view->futureWatcher().future().isCanceled();
    }));
    // Centre of cell 0: half a cell along the plane, less the 1 m that the map begins behind the
    // origin. The plane is the x axis, so y is 0.
    const QPointF xy = QPointF(0.5 * view->dExtent() / view->matrixColumns() - 1.0, 0.0);
    const QVector3D corner(float(xy.x()), 0.0f, float(0.5 * view->zExtent() / view->matrixRows()));
    const QFuture<double> now = simulation->computeFieldForSelectedBand({corner});
    ASSERT_TRUE(waitFor([&] { return now.isFinished(); }));
    EXPECT_NEAR(view->mappingData().valueMatrix()[0], now.result(), 1e-4);
}

TEST_F(SideViewTest, WithoutTheSimulationNothingIsRequestedAndNoMapDrawn)
{
    makeView();
    choosePlane(-1);
    // A request could be made later from the event loop, so the loop gets time to run before the
    // test concludes that none was made.
    QTest::qWait(50);
    EXPECT_EQ(view->matrixColumns(), 0);
    // Four is the size of the placeholder matrix, so no result has replaced it.
    EXPECT_EQ(view->mappingData().valueMatrix().size(), 4);
}

TEST_F(SideViewTest, TheHigherItemWinsTheHitTest)
{
    makeView();
    // A system standing on an area cut by the plane.
    place(area(0), QString(), 0, 0, 0, 0);
    Qel::writeText(*area(0), QStringLiteral("rect.pos_x"), 10.0);
    place(lineArray(), QStringLiteral("ls."), 5, 0, 0, 0);
    choosePlane(-1);
    const auto *areaItem = view->itemForObject(area(0));
    const auto *systemItem = view->itemForObject(lineArray());
    ASSERT_NE(areaItem, nullptr);
    ASSERT_NE(systemItem, nullptr);
    EXPECT_EQ(areaItem->z(), 20.0);
    EXPECT_EQ(systemItem->z(), 50.0);
    const QPointF onBoth(5.0, 0.0);
    // Both items have to contain the point, or the hit test below would have nothing to decide
    // between.
    ASSERT_TRUE(areaItem->contains(onBoth));
    ASSERT_TRUE(systemItem->contains(onBoth));
    EXPECT_EQ(view->findItemAtPosition(onBoth).get(), systemItem);
    // At 2 m only the area, which runs from 0 to 10 m, is under the point. At 8 m above it there
    // is nothing, and the result is null.
    EXPECT_EQ(view->findItemAtPosition(QPointF(2.0, 0.0)).get(), areaItem);
    EXPECT_EQ(view->findItemAtPosition(QPointF(2.0, 8.0)), nullptr);
}

// Sets up a system that is chosen, hovered and ready to be dragged. The state before the drag is
// kept in start and plane, and grab is the pixel to press. The assertions in SetUp are fatal, so a
// test body does not run on a failed setup.
class SideViewMoveTest : public SideViewFixture
{
protected:
    void SetUp() override
    {
        SideViewFixture::SetUp();
        // 1.1 has no exact binary form and differs between float and double. The Escape test
        // relies on this to notice a value that was rounded on its way back.
        place(lineArray(), QStringLiteral("ls."), 1.1, 2, 3, 30);
        makeView();
        view->plotControl()->notifyCurrentObjectChangedInEditor(lineArray());
        ASSERT_EQ(view->plotControl()->currentLoudspeakerSystem(), lineArray());
        item = view->itemForObject(lineArray());
        ASSERT_NE(item, nullptr);
        start = lineArray()->pos();
        plane = view->planeLine();
        // Over the system's drawing, with the move mode on.
        view->setMode(Qel::Kep::UiMode::Move);
        grab = viewPixel(view->transformFrom3D(Zan::toVector3D(start)));
        // A move without a button sets the highlighted object. It has to come before any press,
        // because a press with nothing highlighted starts no drag.
        mouse(QEvent::MouseMove, grab, Qt::NoButton);
        ASSERT_EQ(view->currentlyHighlightedObject(), lineArray());
    }

    ScenarioPlotItem *item = nullptr;
    Zan::Point start;
    QLineF plane;
    QPoint grab;
};

TEST_F(SideViewMoveTest, ADragMovesTheSystemAlongThePlaneAndUp)
{
    mouse(QEvent::MouseButtonPress, grab);
    EXPECT_TRUE(view->currentMode().isInAction());
    // Plot coordinates are metres along the plane and metres up, so this target is 2 m further
    // along and 1 m higher.
    const QPoint target = viewPixel(view->transformFrom3D(Zan::toVector3D(start)) + QPointF(2.0, 1.0));
    mouse(QEvent::MouseMove, target);
    // One and a half pixels expressed in metres, as both ends of the drag are rounded to whole
    // pixels. At 40 pixels per metre this allows 0.0375 m.
    const double tolerance = 1.5 / view->zoom();
    const QPointF unit = plane.p2() - plane.p1();
    // The 2 m along the plane are split over x and y by the plane's direction, while the vertical
    // part of the drag goes to z alone.
    EXPECT_NEAR(lineArray()->pos().x, start.x + 2.0 * unit.x(), tolerance);
    EXPECT_NEAR(lineArray()->pos().y, start.y + 2.0 * unit.y(), tolerance);
    EXPECT_NEAR(lineArray()->pos().z, start.z + 1.0, tolerance);
    // The plane stays while the object that defines it is dragged, and follows at the release.
    EXPECT_EQ(view->planeLine(), plane);
    mouse(QEvent::MouseButtonRelease, target);
    EXPECT_FALSE(view->currentMode().isInAction());
    EXPECT_EQ(view->planeLine(), lineArray()->aimLine(1.0));
    // Without this, a plane that was never updated could not be told from one that follows the
    // object.
    EXPECT_NE(view->planeLine(), plane);
}

TEST_F(SideViewMoveTest, EscapeRestoresTheStoredValuesExactly)
{
    const QVariant storedX = Qel::readText(*lineArray(), QStringLiteral("ls.pos_x"));
    ASSERT_EQ(storedX.toDouble(), 1.1);
    mouse(QEvent::MouseButtonPress, grab);
    // Pixel rows count downwards, so -30 drags the system up.
    mouse(QEvent::MouseMove, grab + QPoint(40, -30));
    ASSERT_NE(lineArray()->pos(), start);
    // The view heeds keys only while the pointer is over it. Sent events do not set this
    // attribute, so the test sets it.
    view->setAttribute(Qt::WA_UnderMouse, true);
    key(QEvent::KeyPress, Qt::Key_Escape);
    EXPECT_FALSE(view->currentMode().isInAction());
    // Compared for equality on purpose: the stored value itself has to return, not one calculated
    // back from the drag.
    EXPECT_EQ(Qel::readText(*lineArray(), QStringLiteral("ls.pos_x")).toDouble(), 1.1);
    EXPECT_EQ(lineArray()->pos(), start);
    EXPECT_EQ(view->planeLine(), plane);
}

TEST_F(SideViewMoveTest, APressOverEmptySpaceStartsNothing)
{
    // Six metres along and six up from the system is clear of its drawing.
    const QPoint empty = viewPixel(view->transformFrom3D(Zan::toVector3D(start)) + QPointF(6.0, 6.0));
    mouse(QEvent::MouseMove, empty, Qt::NoButton);
    ASSERT_EQ(view->currentlyHighlightedObject(), nullptr);
    mouse(QEvent::MouseButtonPress, empty);
    EXPECT_FALSE(view->currentMode().isInAction());
    // The open hand is the move mode's cursor while no object is under the pointer.
    EXPECT_EQ(view->canvas()->cursor().shape(), Qt::OpenHandCursor);
    mouse(QEvent::MouseMove, empty + QPoint(30, 30));
    EXPECT_EQ(lineArray()->pos(), start);
}

TEST_F(SideViewTest, ControlOverTheViewMovesUntilReleased)
{
    makeView();
    SideViewPlotControl *control = view->plotControl();
    // Not under the pointer: the key does nothing.
    view->setAttribute(Qt::WA_UnderMouse, false);
    // Without the attribute the key must not reach the mode, even though the event is delivered to
    // the view.
    key(QEvent::KeyPress, Qt::Key_Control);
    EXPECT_EQ(view->currentMode().mode(), Qel::Kep::UiMode::Default);

    view->setAttribute(Qt::WA_UnderMouse, true);
    key(QEvent::KeyPress, Qt::Key_Control);
    EXPECT_EQ(view->currentMode().mode(), Qel::Kep::UiMode::Move);
    EXPECT_TRUE(control->moveButton()->isChecked());
    key(QEvent::KeyRelease, Qt::Key_Control);
    EXPECT_EQ(view->currentMode().mode(), Qel::Kep::UiMode::Default);
    EXPECT_FALSE(control->moveButton()->isChecked());
    // Released in the default mode: consumed, nothing changes.
    key(QEvent::KeyRelease, Qt::Key_Control);
    EXPECT_EQ(view->currentMode().mode(), Qel::Kep::UiMode::Default);

    // The move button switches the mode on for good; leaving the view ends it.
    control->moveButton()->click();
    EXPECT_EQ(view->currentMode().mode(), Qel::Kep::UiMode::Move);
    QEvent leave(QEvent::Leave);
    // The event is handled before sendEvent returns, so the mode can be checked at once.
    QApplication::sendEvent(view.get(), &leave);
    EXPECT_EQ(view->currentMode().mode(), Qel::Kep::UiMode::Default);
    EXPECT_FALSE(control->moveButton()->isChecked());
}

// A window that loses the focus while Control is down (Alt+F4 over the view) never hears the key go up:
// the mode the key held ends with the focus; one chosen at the control stays.
TEST_F(SideViewTest, LosingTheFocusReleasesTheModeKey)
{
    makeView();
    SideViewPlotControl *control = view->plotControl();
    view->setAttribute(Qt::WA_UnderMouse, true);
    // Each round presses the key again, because the loss before it has already ended the held
    // mode.
    for (QEvent::Type lost : {QEvent::WindowDeactivate, QEvent::Hide}) {
        SCOPED_TRACE(int(lost));
        key(QEvent::KeyPress, Qt::Key_Control);
        ASSERT_EQ(view->currentMode().mode(), Qel::Kep::UiMode::Move);
        QEvent event(lost);
        // The event goes to the window and not to the view, so the view has to watch the window it
        // sits in.
        QApplication::sendEvent(view->window(), &event);
        EXPECT_EQ(view->currentMode().mode(), Qel::Kep::UiMode::Default);
        EXPECT_FALSE(control->moveButton()->isChecked());
    }
    control->moveButton()->click();
    QEvent event(QEvent::WindowDeactivate);
    QApplication::sendEvent(view->window(), &event);
    // The button was clicked and no key is held, so losing the focus has nothing to release.
    EXPECT_EQ(view->currentMode().mode(), Qel::Kep::UiMode::Move);
}

// The hover label goes with the mouse: leaving the view clears it.
TEST_F(SideViewMoveTest, LeavingTheViewClearsTheHoverLabel)
{
    // The setup has left the pointer over the system, so there is a highlight to clear.
    ASSERT_EQ(view->currentlyHighlightedObject(), lineArray());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(view.get(), &leave);
    EXPECT_EQ(view->currentlyHighlightedObject(), nullptr);
}

TEST_F(SideViewMoveTest, ControlDuringADragDoesNotSwitchModes)
{
    view->setAttribute(Qt::WA_UnderMouse, true);
    mouse(QEvent::MouseButtonPress, grab);
    // Outside a drag this release would return the view to the default mode. During one it must
    // leave both the mode and the drag alone.
    key(QEvent::KeyRelease, Qt::Key_Control);
    EXPECT_EQ(view->currentMode().mode(), Qel::Kep::UiMode::Move);
    EXPECT_TRUE(view->currentMode().isInAction());
    // Ends the drag before the fixture is torn down.
    mouse(QEvent::MouseButtonRelease, grab);
}

TEST_F(SideViewTest, TheDefaultModePansAndShowsTheArrowOverAnItem)
{
    place(lineArray(), QStringLiteral("ls."), 3, 0, 2, 0);
    makeView();
    choosePlane(-1);
    const QPointF before = view->viewCentre();
    // The point (10, 5) is well away from the system at (3, 2), so the press takes hold of the
    // canvas and not of an item.
    const QPoint at = viewPixel(QPointF(10, 5));
    mouse(QEvent::MouseButtonPress, at);
    mouse(QEvent::MouseMove, at + QPoint(int(std::lround(2 * view->zoom())), 0));
    // The release comes at the starting pixel, yet the panned centre must stay. Only moves pan the
    // view.
    mouse(QEvent::MouseButtonRelease, at);
    // Pulling the canvas 2 m to the right moves the centre 2 m to the left. One pixel is allowed
    // for rounding the distance to whole pixels.
    EXPECT_NEAR(view->viewCentre().x(), before.x() - 2.0, 1.0 / view->zoom());
    EXPECT_NEAR(view->viewCentre().y(), before.y(), 1e-9);

    const QPointF systemAt = view->transformFrom3D(Zan::toVector3D(lineArray()->pos()));
    mouse(QEvent::MouseMove, viewPixel(systemAt), Qt::NoButton);
    EXPECT_EQ(view->currentlyHighlightedObject(), lineArray());
    EXPECT_EQ(view->canvas()->cursor().shape(), Qt::ArrowCursor);
    mouse(QEvent::MouseMove, viewPixel(systemAt + QPointF(8, 8)), Qt::NoButton);
    EXPECT_EQ(view->currentlyHighlightedObject(), nullptr);
    // Off the item the canvas gets the mode's own cursor back.
    EXPECT_EQ(view->canvas()->cursor().shape(), view->canvasCursor().shape());
}

} // namespace

namespace {

TEST_F(SideViewTest, AViewDestroyedMidComputationDoesNotWaitAndCancelsIt)
{
    makeSimulation();
    makeView();
    choosePlane(-1);
    ASSERT_TRUE(waitFor([&] { return view->matrixColumns() > 0; }));
    // A new plane: a new request, destroyed before its result.
    place(position(0), QString(), 3, 2, 8, 0);
    view->plotControl()->notifyCurrentObjectChangedInEditor(position(0));
    ASSERT_TRUE(waitFor([&] { return view->futureWatcher().isRunning() || view->futureWatcher().isFinished(); }));
    // This copy shares its state with the watcher's future, so the computation can still be
    // observed once the view is gone.
    const QFuture<double> running = view->futureWatcher().future();
    view.reset();
    EXPECT_TRUE(running.isCanceled() || running.isFinished());
    // Cancelling only asks the computation to stop. The test waits until it really has, so that
    // nothing is still running when the test ends.
    ASSERT_TRUE(waitFor([&] { return running.isFinished(); }));
}

} // namespace

namespace {

TEST_F(SideViewTest, APositionIsDraggedWithinThePlaneAndDoubleClickedForItsEditor)
{
    place(position(1), QString(), 6, 0, 1.2, 0);
    makeView();
    choosePlane(-1);
    view->setMode(Qel::Kep::UiMode::Move);
    // On the pin, a little above its foot.
    const QPoint pin = viewPixel(QPointF(6.0, 1.2)) + QPoint(0, -10);
    // The hover decides which object the double click and the drag below act on.
    mouse(QEvent::MouseMove, pin, Qt::NoButton);
    ASSERT_EQ(view->currentlyHighlightedObject(), position(1));

    QSignalSpy listeners(view.get(), &SideViewWidget::listenerDoubleClicked);
    QSignalSpy devicesClicked(view.get(), &SideViewWidget::deviceDoubleClicked);
    mouse(QEvent::MouseButtonDblClick, pin);
    ASSERT_EQ(listeners.count(), 1);
    EXPECT_EQ(listeners.at(0).at(0).value<Qel::ListenerObject *>(), position(1));
    EXPECT_EQ(devicesClicked.count(), 0);
    // Completes the double click, so that the press below begins a drag of its own.
    mouse(QEvent::MouseButtonRelease, pin);

    mouse(QEvent::MouseButtonPress, pin);
    // Two metres to the right and one up; the vertical part is negative because pixel rows count
    // downwards.
    mouse(QEvent::MouseMove, pin + QPoint(int(std::lround(2 * view->zoom())), -int(std::lround(view->zoom()))));
    mouse(QEvent::MouseButtonRelease, pin);
    const double tolerance = 1.0 / view->zoom();
    EXPECT_NEAR(position(1)->pos().x(), 8.0, tolerance);
    // The plane is the x axis, so a drag can change x and z but must leave y at 0. The position
    // goes from 6 to 8 m and from 1.2 to 2.2 m.
    EXPECT_NEAR(position(1)->pos().y(), 0.0, 1e-6);
    EXPECT_NEAR(position(1)->pos().z(), 2.2, tolerance);
}

} // namespace

namespace {

TEST_F(SideViewTest, AWheelZoomKeepsThePointUnderThePointer)
{
    makeView();
    choosePlane(-1);
    const QPoint at = viewPixel(QPointF(12.0, 3.0));
    const QPointF p = view->plotPointOf(at);
    const QwtInterval xs = view->axisInterval(QwtPlot::xBottom);
    const QwtInterval ys = view->axisInterval(QwtPlot::yLeft);
    const double zoom = view->zoom();
    // An angle delta of 120 is one notch of an ordinary mouse wheel.
    QWheelEvent wheel(QPointF(at), view->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(view.get(), &wheel);
    // One notch zooms by the fourth root of two, about 1.19, so four notches double the zoom.
    EXPECT_NEAR(view->zoom(), zoom * std::pow(2.0, 0.25), 1e-9);
    // The point keeps its place in both scales (a new axis label width may then move the canvas a little).
    const QwtInterval xs2 = view->axisInterval(QwtPlot::xBottom);
    const QwtInterval ys2 = view->axisInterval(QwtPlot::yLeft);
    // The point's place is compared as a fraction of the axis range: a point a quarter of the way
    // along before the zoom has to be a quarter of the way along after it.
    EXPECT_NEAR((p.x() - xs2.minValue()) / xs2.width(), (p.x() - xs.minValue()) / xs.width(), 1e-9);
    EXPECT_NEAR((p.y() - ys2.minValue()) / ys2.width(), (p.y() - ys.minValue()) / ys.width(), 1e-9);
    EXPECT_NEAR(xs2.width(), xs.width() / std::pow(2.0, 0.25), 1e-9);
}

TEST_F(SideViewTest, TheStylePropertiesRestyleTheGridAndTheAreas)
{
    place(area(0), QString(), 4, 0, 0, 0);
    makeView();
    choosePlane(-1);
    // The properties are set by name, as a style sheet would. An undeclared name would only create
    // a dynamic property and leave the getter unchanged.
    view->setProperty("gridColor", QColor(255, 255, 255, 25));
    EXPECT_EQ(view->gridColor(), QColor(255, 255, 255, 25));
    view->setProperty("listenerObjectBorderColor", QColor(Qt::yellow));
    // The cast relies on the view making this item type for an area. The item exists before the
    // colour is set, so the change has to reach items already in the plot.
    const auto *item = static_cast<const ListenerAreaSidePlotItem *>(view->itemForObject(area(0)));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->border().pen().color(), QColor(Qt::yellow));
}

} // namespace
