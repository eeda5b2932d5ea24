// The top view's items over the filled scenario: label placement, the position's pin, label and aim
// handle, the area's hit tests, handles and samples, the loudspeaker's label, aim handle and geometry.

#include "app/system/views/geomgraphicsitem.h"
#include "app/system/views/listenerareaplotitem.h"
#include "app/system/views/loudspeakerplotitem.h"
#include "app/system/views/plotitemlabel.h"
#include "app/system/views/positiontopplotitem.h"

#include "qel/listeners/listenerareaobject.h"
#include "qel/listeners/listenerobjectsmodel.h"
#include "qel/listeners/listenerposition.h"
#include "qel/scenario/devicesmodel.h"
#include "qel/scenario/loudspeakercomponentobject.h"
#include "qel/scenario/loudspeakersystemobject.h"

#include "support/app/apptest.h"
#include "support/app/scenariofixtures.h"
#include "support/persistentobjectaccess.h"
#include "support/waitfor.h"

#include <QLocale>
#include <QSignalSpy>

#include <qwt_plot.h>
#include <qwt_plot_canvas.h>
#include <qwt_symbol.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// A position that reports a fixed level, as the simulation would leave it.
class LevelPosition : public Qel::ListenerPosition
{
public:
    using ListenerPosition::ListenerPosition;
    // One static value is shared by every LevelPosition and handed out by reference, so a test can
    // set the level without reaching the object. It outlives the test that changes it, so whoever
    // changes it puts the old value back.
    static double &level()
    {
        // Chosen so that rounding shows: with one decimal 87.26 reads 87.3, whereas cutting it off
        // would give 87.2.
        static double dB = 87.26;
        return dB;
    }

protected:
    // Answers the one calculated name the label's level comes from and leaves all other names to
    // the base class, so the rest of the position behaves as it does in the program.
    QVariant getCalculated(const QString &name) const override
    {
        if (name == QLatin1String("spl_total"))
            return level();
        return ListenerPosition::getCalculated(name);
    }
};

// Swaps the class of the position objects through the model's factory method, so that the items
// under test read the fixed level through the ordinary object interface. Records of other types
// are built by the base class.
class LevelListenersModel : public Qel::ListenerObjectsModel
{
public:
    using ListenerObjectsModel::ListenerObjectsModel;

protected:
    Qel::AbstractPersistentObject::UP createObject(const QSqlRecord &record) override
    {
        // The type is read by its place in the record, not by name, so this depends on the column
        // order of the records the base model passes in.
        if (record.value(1).toInt() == int(Qel::Kep::ListenerObjectType::Position))
            return Qel::AbstractPersistentObject::makeUP<LevelPosition>(this, record);
        return ListenerObjectsModel::createObject(record);
    }
};

// A plot 2 halfWidthM wide with as many pixels per metre upwards as sideways (as the top view keeps
// it), laid out without being shown.
void layOut(QwtPlot &plot, double halfWidthM = 20.0)
{
    // The plot is never shown, so no show or resize event lays it out. The size is set by hand and
    // updateLayout() has to run before the canvas rectangle means anything.
    plot.resize(840, 660);
    plot.setAxisScale(QwtPlot::xBottom, -halfWidthM, halfWidthM);
    plot.setAxisScale(QwtPlot::yLeft, -halfWidthM, halfWidthM);
    plot.updateLayout();
    const QRect canvas = plot.canvas()->contentsRect();
    // The vertical range follows from the canvas's shape. On a canvas of 800 x 600 px, for
    // example, a half width of 20 m gives a half height of 20 * 600 / 800 = 15 m, which is 20 px
    // per metre both ways.
    const double halfHeightM = halfWidthM * canvas.height() / canvas.width();
    plot.setAxisScale(QwtPlot::yLeft, -halfHeightM, halfHeightM);
    plot.updateLayout();
    // The ranges set above reach the scale divisions, and so the canvas maps the tests read, when
    // the plot replots.
    plot.replot();
}

// Reads the horizontal axis alone, which stands for both once layOut() has evened them out: 800 px
// across 40 m gives 20. The absolute values make the result independent of the direction in which
// either end runs.
double pixelsPerMetre(const QwtPlot &plot)
{
    const QwtScaleMap m = plot.canvasMap(QwtPlot::xBottom);
    return std::abs(m.p2() - m.p1()) / std::abs(m.s2() - m.s1());
}

// Metres grow upwards and pixels downwards, so a greater y in the plot gives a smaller y here. The
// maps are fetched at each call; a result kept from before a layOut() no longer fits the plot.
QPointF toPixels(const QwtPlot &plot, const QPointF &p)
{
    return {plot.canvasMap(QwtPlot::xBottom).transform(p.x()), plot.canvasMap(QwtPlot::yLeft).transform(p.y())};
}

// The inverse of toPixels(). Tolerances are stated in pixels while the items take plot
// coordinates, so the tests add their offset in pixels and come back through here.
QPointF toPlot(const QwtPlot &plot, const QPointF &px)
{
    return {plot.canvasMap(QwtPlot::xBottom).invTransform(px.x()), plot.canvasMap(QwtPlot::yLeft).invTransform(px.y())};
}

class ViewItemsTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // The labels' numbers are compared as text, such as "x = 1.00 m", so the decimal sign must
        // not depend on the machine's locale.
        QLocale::setDefault(QLocale::c());
        scenario = std::make_unique<ScenarioFixture>(ScenarioFixture::Kind::Filled);
        listeners = scenario->manager().part<Qel::ListenerObjectsModel>();
        devices = scenario->manager().part<Qel::DevicesModel>();
        // A fatal failure in SetUp() makes the test framework skip the test's body, so the tests
        // use both models without checking them again.
        ASSERT_NE(listeners, nullptr);
        ASSERT_NE(devices, nullptr);
        layOut(plot);
    }

    void TearDown() override
    {
        // The scenario goes before the base class tears down. The model pointers taken from its
        // manager are stale from here on. Items are locals of the test bodies and are already
        // gone.
        scenario.reset();
        AppTest::TearDown();
    }

    // The index k counts in the fixture's list of area ids. The model is addressed by row, so the
    // id is turned into a row at each call instead of a row being kept. An object of another class
    // gives null.
    Qel::ListenerAreaObject *area(int k) const
    {
        return qobject_cast<Qel::ListenerAreaObject *>(
            listeners->listenerObject(listeners->rowById(scenario->filled().areas[k])));
    }
    Qel::ListenerPosition *position(int k) const
    {
        return qobject_cast<Qel::ListenerPosition *>(
            listeners->listenerObject(listeners->rowById(scenario->filled().positions[k])));
    }
    Qel::LoudspeakerSystemObject *lineArray() const
    {
        return qobject_cast<Qel::LoudspeakerSystemObject *>(
            devices->object(devices->rowById(scenario->filled().lineArray)));
    }

    // The rectangle, 10 x 5 m with its lower-left corner at the origin, facing along x.
    Qel::ListenerAreaObject *tenByFive() const
    {
        // Direction and size are written first, because the bounding rectangle read below depends
        // on them. The position is corrected last, by whatever offset that rectangle still has
        // from the origin.
        Qel::ListenerAreaObject *a = area(0);
        Qel::writeText(*a, QStringLiteral("dir_phi"), 0.0);
        Qel::writeText(*a, QStringLiteral("rect.pos_x"), 10.0);
        Qel::writeText(*a, QStringLiteral("rect.pos_y"), 5.0);
        const QRectF r = a->xyPainterPath().boundingRect();
        // If the rectangle began at x = -3 with pos_x at 2, pos_x would become 5 and the rectangle
        // would begin at 0. In y, top() is the smaller value, which is the lower edge in a plot
        // whose y runs upwards.
        Qel::writeText(*a, QStringLiteral("pos_x"), Qel::readText(*a, QStringLiteral("pos_x")).toDouble() - r.left());
        Qel::writeText(*a, QStringLiteral("pos_y"), Qel::readText(*a, QStringLiteral("pos_y")).toDouble() - r.top());
        return a;
    }

    std::unique_ptr<ScenarioFixture> scenario;
    Qel::ListenerObjectsModel *listeners = nullptr;
    Qel::DevicesModel *devices = nullptr;
    QwtPlot plot;
};

// Box of a label over a symbol 23 x 32 px whose pin point is the bottom centre, at (2, 1) m; a 4 x 2 m
// rectangle at (-4, -3) for the other placements.
TEST_F(ViewItemsTest, LabelsArePlacedAboveTheSymbolAboveTheRectOrCentredInIt)
{
    // Given in pixels from the pin point, with negative y above it. Its centre lies at -11 + 23 /
    // 2 = 0.5, so the label sits half a pixel right of the pin, and its bottom edge 32 + 3 = 35 px
    // above it.
    const QRectF symbolRect(-11, -32, 23, 32);
    const QRectF plotRect(-4, -3, 4, 2);
    struct Case
    {
        PlotItemLabel::Placement placement;
        double centreX; // pixels
        double bottom;  // pixels: the box's bottom edge (or its centre for CentredInRect)
    };
    const QPointF anchorPx = toPixels(plot, QPointF(2, 1));
    // The rectangle runs from y = -3 to y = -1. On screen its upper edge is therefore at -1, the
    // greater value, although QRectF calls that side bottom.
    const QPointF rectTopLeftPx = toPixels(plot, QPointF(-4, -1));
    const QPointF rectCentrePx = toPixels(plot, QPointF(-2, -2));
    const Case cases[] = {
        {PlotItemLabel::AboveSymbol, anchorPx.x() + symbolRect.center().x(), anchorPx.y() + symbolRect.top() - 3},
        {PlotItemLabel::AboveRect, rectCentrePx.x(), rectTopLeftPx.y() - 3},
        {PlotItemLabel::CentredInRect, rectCentrePx.x(), rectCentrePx.y()},
    };
    for (const Case &c : cases) {
        PlotItemLabel label(c.placement);
        EXPECT_EQ(label.z(), 100.0);
        label.setText(QStringLiteral("<b>Name</b>"), QwtText::RichText);
        // The unit of rect depends on the placement: pixels around the anchor for AboveSymbol,
        // metres in the plot for the other two.
        label.rect = c.placement == PlotItemLabel::AboveSymbol ? symbolRect : plotRect;
        label.anchor = QPointF(2, 1);
        const QRectF box = label.boxFor(plot.canvasMap(QwtPlot::xBottom), plot.canvasMap(QwtPlot::yLeft));
        const QSizeF text = label.text().textSize();
        EXPECT_DOUBLE_EQ(box.width(), text.width() + 10) << c.placement;
        EXPECT_DOUBLE_EQ(box.height(), text.height() + 10) << c.placement;
        EXPECT_NEAR(box.center().x(), c.centreX, 1e-9) << c.placement;
        const double edge = c.placement == PlotItemLabel::CentredInRect ? box.center().y() : box.bottom();
        EXPECT_NEAR(edge, c.bottom, 1e-9) << c.placement;
    }
}

// A label near an edge of the canvas is moved inside it, so that it reads whole; one inside stays.
TEST_F(ViewItemsTest, LabelsStayInsideTheCanvas)
{
    PlotItemLabel label(PlotItemLabel::CentredInRect);
    label.setText(QStringLiteral("z = 4.00 m"), QwtText::PlainText);
    const QwtScaleMap x = plot.canvasMap(QwtPlot::xBottom), y = plot.canvasMap(QwtPlot::yLeft);
    // A canvas made up for the test and handed to boxWithin(), independent of the plot's own
    // canvas. The plot lends its maps alone.
    const QRectF canvas(0, 0, 400, 300);
    const struct
    {
        const char *name;
        QPointF centrePx;
    } cases[] = {{"inside", {200, 150}}, {"right edge", {399, 150}}, {"left edge", {1, 150}},
                 {"top edge", {200, 1}},  {"bottom right corner", {399, 299}}};
    // Four of the centres lie 1 px from an edge, so a box wider or higher than 2 px must stick out
    // there. The corner case needs a shift in both directions at once.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QPointF centre(x.invTransform(c.centrePx.x()), y.invTransform(c.centrePx.y()));
        // A rectangle without extent puts the centre of the box exactly on the chosen pixel.
        label.rect = QRectF(centre, QSizeF(0, 0));
        const QRectF free = label.boxFor(x, y);
        const QRectF kept = label.boxWithin(x, y, canvas);
        // The box is shifted and not shrunk: a smaller one would cut the text.
        EXPECT_EQ(kept.size(), free.size());
        EXPECT_TRUE(canvas.contains(kept)) << kept.left() << " " << kept.top() << " " << kept.right() << " " << kept.bottom();
        if (canvas.contains(free)) {
            EXPECT_EQ(kept, free);
        }
    }
}

TEST_F(ViewItemsTest, APositionShowsItsPinLevelAndAimHandle)
{
    // A second model over the same stored scenario, beside the fixture's own. It builds
    // LevelPosition objects once reload() has read the records, so the position has to come from
    // it and not from position().
    LevelListenersModel levels(scenario->manager().scenario(), &scenario->manager());
    levels.reload();
    auto *p = qobject_cast<Qel::ListenerPosition *>(levels.object(levels.rowById(scenario->filled().positions[0])));
    ASSERT_NE(p, nullptr);
    Qel::writeText(*p, QStringLiteral("pos_x"), 1.0);
    Qel::writeText(*p, QStringLiteral("pos_y"), 2.0);
    Qel::writeText(*p, QStringLiteral("dir_phi"), 0.0);
    PositionTopPlotItem item(p, &plot);
    item.update();
    EXPECT_EQ(item.z(), 29.0);
    EXPECT_EQ(item.pin().value(), QPointF(1, 2));
    // The level stands on a line of its own between two breaks, rounded from 87.26 to one decimal.
    EXPECT_TRUE(item.textLabel().text().text().contains(QStringLiteral("<br/>87.3 dB<br/>")))
        << item.textLabel().text().text().toStdString();
    EXPECT_TRUE(item.textLabel().text().text().contains(QStringLiteral("x = 1.00 m | y = 2.00 m | z = ")));
    EXPECT_FALSE(item.textLabel().isVisible());
    item.setHighlight(true);
    EXPECT_TRUE(item.textLabel().isVisible());
    item.setHighlight(false);
    EXPECT_FALSE(item.textLabel().isVisible());

    // The pin's bottom centre marks the position.
    const QPointF at = toPixels(plot, QPointF(1, 2));
    // Pixel y grows downwards, so -10 is a point inside the symbol above the pin point, and +10
    // lies beneath it, where nothing is drawn.
    EXPECT_TRUE(item.contains(toPlot(plot, at + QPointF(0, -10))));
    EXPECT_FALSE(item.contains(toPlot(plot, at + QPointF(0, 10))));

    // The direction line runs along +x: a point above it, far from the pin.
    const QPointF along = toPixels(plot, QPointF(12, 2));
    // The point on the line is 11 m from the pin, too far for the symbol to matter. A hit at 19 px
    // and a miss at 21 px hold the reach of the line at about 20 px; (-1, -1) is the answer for no
    // handle.
    EXPECT_EQ(item.handleIdAtPosition(toPlot(plot, along + QPointF(0, 19))), std::make_pair(0, 0));
    EXPECT_EQ(item.handleIdAtPosition(toPlot(plot, along + QPointF(0, 21))), std::make_pair(-1, -1));
    // Hiding the handles leaves the direction line in place, since it also shows where the
    // position faces.
    item.setHandlesShown(false);
    EXPECT_TRUE(item.line().isVisible());
    EXPECT_EQ(item.actions().size(), 1);
    EXPECT_EQ(item.object(), p);

    // The lowest double serves as a level that is not there, for which the label shows a dash in
    // place of a number.
    LevelPosition::level() = std::numeric_limits<double>::lowest();
    item.updateLabelText();
    // Put back before the check, since the value is shared. The label has already taken its text
    // in updateLabelText(), so this does not alter what is checked next.
    LevelPosition::level() = 87.26;
    EXPECT_TRUE(item.textLabel().text().text().contains(QStringLiteral("<br/>-<br/>")));
    // The model is a local of the test, so changes its objects still hold are written out before
    // it ends.
    levels.forceSaveAllObjects();
}

// The views hold no legend: a position's items coming and going tell the plot nothing for one. Each
// legend item made the plot walk all its items as it came and went, and a scenario of 20,000 positions
// spent most of its opening so.
TEST_F(ViewItemsTest, PositionItemsComeAndGoWithoutLegendUpdates)
{
    // The spy is in place before the first item is made, and its count runs on across both checks.
    // Attaching and updating are covered by the first, detaching by the second.
    QSignalSpy legend(&plot, &QwtPlot::legendDataChanged);
    {
        // The inner block ends the items' lives while the plot and the spy still exist, so that
        // signals sent on detaching are counted as well.
        std::vector<std::unique_ptr<PositionTopPlotItem>> items;
        for (int i = 0; i < 20; ++i)
            items.push_back(std::make_unique<PositionTopPlotItem>(position(0), &plot));
        for (const auto &item : items)
            item->update();
        EXPECT_EQ(legend.count(), 0) << "made";
    }
    EXPECT_EQ(legend.count(), 0) << "gone";
}

TEST_F(ViewItemsTest, AreaSamplesSitAtTheLowerLeftCornerOfEachCell)
{
    ListenerAreaPlotItem item(tenByFive(), nullptr, &plot);
    item.update();
    // The grid is 200 x 200, with x running fastest. Cells measure 10 / 200 = 0.05 m by 5 / 200 =
    // 0.025 m, so point 200 starts the second row and the last one lies at (199 * 0.05, 199 *
    // 0.025) = (9.95, 4.975).
    const QVector<QVector3D> points = item.samplePoints();
    ASSERT_EQ(points.size(), 40000);
    EXPECT_NEAR(points[0].x(), 0.0, 1e-5);
    EXPECT_NEAR(points[0].y(), 0.0, 1e-5);
    EXPECT_NEAR(points[1].x(), 0.05, 1e-5);
    EXPECT_NEAR(points[199].x(), 9.95, 1e-5);
    EXPECT_NEAR(points[199].y(), 0.0, 1e-5);
    EXPECT_NEAR(points[200].x(), 0.0, 1e-5);
    EXPECT_NEAR(points[200].y(), 0.025, 1e-5);
    EXPECT_NEAR(points[39999].x(), 9.95, 1e-5);
    EXPECT_NEAR(points[39999].y(), 4.975, 1e-5);
}

TEST_F(ViewItemsTest, AnAreaContainsPointsNearItsOutlineOnly)
{
    Qel::ListenerAreaObject *a = tenByFive();
    layOut(plot, 10.0); // 42 px per metre: the centre lies far from every edge
    ListenerAreaPlotItem item(a, nullptr, &plot);
    item.update();
    const double scale = pixelsPerMetre(plot);
    // Guards the test's own set-up. The centre is 2.5 m from the nearest edges, and that must be
    // well beyond the reach of the outline, which the checks below place between 15 and 25 px.
    ASSERT_GT(2.5 * scale, 40.0);
    EXPECT_TRUE(item.contains(QPointF(10.0 + 15.0 / scale, 2.5)));
    EXPECT_TRUE(item.contains(QPointF(5.0, -15.0 / scale)));
    EXPECT_FALSE(item.contains(QPointF(10.0 + 25.0 / scale, 2.5)));
    EXPECT_FALSE(item.contains(QPointF(5.0, 2.5)));
    // The area's own index orders areas among themselves in steps of a thousandth: index 3 gives
    // 20.003, still far below a position's 29.
    EXPECT_EQ(item.z(), 20.0 + a->zIndex() * 0.001);
    EXPECT_EQ(item.object(), a);
    EXPECT_EQ(item.actions().size(), 1);
}

TEST_F(ViewItemsTest, AreaHandlesAreHitOnePixelOutsideTheirSymbolButNotThree)
{
    Qel::ListenerAreaObject *a = tenByFive();
    ListenerAreaPlotItem item(a, nullptr, &plot);
    item.update();
    EXPECT_EQ(item.handleIdAtPosition(QPointF(5, 2.5)), std::make_pair(-1, -1)); // no symbols yet
    item.setHandlesShown(true);
    const auto &markers = item.handleMarkerList();
    ASSERT_GE(markers.size(), 2u);
    const QVector<QPointF> handles = a->handles();
    // Starts at 1 because the first marker is the rotation handle, drawn at a fixed pixel distance
    // from its anchor and so not at the place the area gives for it.
    for (std::size_t i = 1; i < markers.size(); ++i)
        EXPECT_EQ(markers[i]->value(), handles[int(i)]);
    const QRectF symbol = QRectF(markers[1]->symbol()->boundingRect());
    const QPointF centre = toPixels(plot, markers[1]->value());
    // The symbol's rectangle is relative to the marker's centre, in pixels. One pixel beyond its
    // right edge still hits and three miss, so the slack lies between the two.
    const double right = centre.x() + symbol.right();
    EXPECT_EQ(item.handleIdAtPosition(toPlot(plot, QPointF(right + 1, centre.y()))), std::make_pair(1, 1));
    EXPECT_EQ(item.handleIdAtPosition(toPlot(plot, QPointF(right + 3, centre.y()))), std::make_pair(-1, -1));
    item.setHandlesShown(false);
    EXPECT_FALSE(markers[1]->isVisible());
}

TEST_F(ViewItemsTest, TheRotationHandleStaysTwentyTwoPixelsFromItsAnchorAfterAZoom)
{
    Qel::ListenerAreaObject *a = tenByFive();
    Qel::writeText(*a, QStringLiteral("dir_phi"), 90.0);
    ListenerAreaPlotItem item(a, nullptr, &plot);
    item.update();
    // Works out both ends with the plot's current maps at each call, so the same lambda gives the
    // distance before the zoom, after it, and after the item has been told.
    const auto distancePx = [&] {
        const QPointF anchor = toPixels(plot, a->handles().first());
        const QPointF handle = toPixels(plot, item.handleMarkerList().front()->value());
        return QLineF(anchor, handle).length();
    };
    EXPECT_NEAR(distancePx(), 22.0, 1e-6);
    layOut(plot, 5.0);
    // Going from 20 m to 5 m half width gives four times the pixels per metre. The marker is
    // stored in metres, so its 22 px grow to about 88 until notifyScaleChange() places it anew.
    EXPECT_GT(std::abs(distancePx() - 22.0), 1.0);
    item.notifyScaleChange();
    EXPECT_NEAR(distancePx(), 22.0, 1e-6);
    // dir_phi 90: the handle lies straight up on screen.
    const QPointF anchor = toPixels(plot, a->handles().first());
    const QPointF handle = toPixels(plot, item.handleMarkerList().front()->value());
    EXPECT_NEAR(handle.x(), anchor.x(), 1e-6);
    EXPECT_LT(handle.y(), anchor.y());
}

TEST_F(ViewItemsTest, AnAreaNotComputedStartsNoComputation)
{
    Qel::ListenerAreaObject *a = tenByFive();
    Qel::writeText(*a, QStringLiteral("is_computed"), false);
    ListenerAreaPlotItem item(a, nullptr, &plot);
    // The flag is read in update(), so each change to it is followed by one. The item is given no
    // simulation, yet reports waiting as soon as the area is to be computed.
    item.update();
    EXPECT_FALSE(item.isWaiting());
    EXPECT_FALSE(item.showsFill());
    Qel::writeText(*a, QStringLiteral("is_computed"), true);
    item.update();
    EXPECT_TRUE(item.isWaiting());
}

TEST_F(ViewItemsTest, ALoudspeakerShowsItsLabelAimHandleAndGeometry)
{
    Qel::LoudspeakerSystemObject *system = lineArray();
    ASSERT_NE(system, nullptr);
    Qel::writeText(*system, QStringLiteral("ls.pos_x"), 1.5);
    Qel::writeText(*system, QStringLiteral("ls.pos_y"), -2.25);
    Qel::writeText(*system, QStringLiteral("ls.pos_z"), 0.8);
    Qel::writeText(*system, QStringLiteral("ls.dir_phi"), 0.0);
    LoudspeakerPlotItem item(system, &plot);
    item.update();
    EXPECT_EQ(item.z(), 30.0);
    EXPECT_EQ(item.position(), QPointF(1.5, -2.25));
    EXPECT_TRUE(item.textLabel().text().text().endsWith(QStringLiteral("<br/>x = 1.50 m | y = -2.25 m | z = 0.80 m")))
        << item.textLabel().text().text().toStdString();
    EXPECT_FALSE(item.textLabel().isVisible());
    item.setHighlight(true);
    EXPECT_TRUE(item.textLabel().isVisible());
    item.setHighlight(false);
    EXPECT_FALSE(item.textLabel().isVisible());
    EXPECT_TRUE(item.contains(QPointF(1.5, -2.25)));

    // A point 10 m along the aim from x = 1.5, clear of the loudspeaker's own symbol, tested with
    // the same 19 and 21 px as a position's direction line.
    const QPointF along = toPixels(plot, QPointF(11.5, -2.25));
    EXPECT_EQ(item.handleIdAtPosition(toPlot(plot, along + QPointF(0, 19))), std::make_pair(0, 0));
    EXPECT_EQ(item.handleIdAtPosition(toPlot(plot, along + QPointF(0, 21))), std::make_pair(-1, -1));
    // A copy of the pen, taken while the handles are in their first state, so that hiding them can
    // be shown to change neither the line's visibility nor its look.
    const QPen aimPen = item.aim().pen();
    item.setHandlesShown(false);
    EXPECT_TRUE(item.aim().isVisible());
    EXPECT_EQ(item.aim().pen(), aimPen);
    EXPECT_EQ(item.actions().size(), 2);

    EXPECT_FALSE(item.ring().isVisible());
    item.setInActiveGroup(true);
    EXPECT_TRUE(item.ring().isVisible());

    // One geometry item per placed component; "mount_angle" rebuilds them, "gain" does not.
    ASSERT_GT(system->nComponents(), 0);
    ASSERT_FALSE(item.geometryItems().empty());
    // Kept for comparison alone and not to be dereferenced after a rebuild. The same address after
    // the gain shows that the items were left alone, another after the mount angle that they were
    // replaced.
    const GeomGraphicsItem *before = item.geometryItems().front().get();
    for (const auto &g : item.geometryItems())
        EXPECT_EQ(g->z(), 29.9);
    Qel::writeText(*system->component(0), QStringLiteral("gain"), -3.0);
    EXPECT_EQ(item.geometryItems().front().get(), before);
    Qel::writeText(*system->component(1), QStringLiteral("mount_angle"), 4.0);
    EXPECT_NE(item.geometryItems().front().get(), before);
}

TEST_F(ViewItemsTest, ItemsWhoseObjectIsGoneAnswerNoObjectAndNoActions)
{
    Qel::ListenerPosition *p = position(1);
    PositionTopPlotItem item(p, &plot);
    item.update();
    p->remove();
    // Waits for the item to lose its object instead of expecting it straight after remove(), as
    // the object may go later, from the event loop.
    ASSERT_TRUE(waitFor([&] { return item.object() == nullptr; }));
    EXPECT_TRUE(item.actions().isEmpty());
    EXPECT_EQ(item.handleIdAtPosition(QPointF(0, 0)), std::make_pair(-1, -1));
    // No expectation follows: it is enough that updating an item without an object returns.
    item.update();
}

} // namespace
