// The side view's items: area cuts (two crossings, a curved sector, three, five, a touch), fading of
// systems and positions with their distance from the plane, "Move to current plane", the system's aim
// lines and label, and the system drawing on its own.

#include "sideviewfixture.h"

#include "app/system/views/geomgraphicsitem.h"
#include "app/system/views/listenerareasideplotitem.h"
#include "app/system/views/positionsideplotitem.h"
#include "app/system/views/speakersideplotitem.h"
#include "app/system/views/speakersidescenarioplotitem.h"

#include "qel/listeners/listenerarearect.h"
#include "qel/scenario/loudspeakercomponentobject.h"

#include "app/common/appstyleconfig.h"

#include "support/app/contrast.h"
#include "support/logcapture.h"
#include "support/persistentobjectaccess.h"

#include <QAction>
#include <QDialog>
#include <QScopeGuard>
#include <QTest>
#include <QVBoxLayout>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>

#include <qwt_plot_curve.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// An area whose outline a test draws by hand.
class OutlineArea : public Qel::ListenerAreaRect
{
public:
    using ListenerAreaRect::ListenerAreaRect;
    // One polygon for all areas of this class, because xyPolygon() takes no argument a test could
    // use. It outlives a test, so whoever uses it sets it first. Setting it sends no signal.
    static QPolygonF &outline()
    {
        static QPolygonF polygon;
        return polygon;
    }
    QPolygonF xyPolygon() const override { return outline(); }
};

class OutlineAreasModel : public Qel::ListenerObjectsModel
{
public:
    using ListenerObjectsModel::ListenerObjectsModel;

protected:
    // Column 1 of the record holds the object's type. Rectangles become areas with a drawn
    // outline, while the other types are made by the base model, so the rest of the scenario loads
    // as usual.
    Qel::AbstractPersistentObject::UP createObject(const QSqlRecord &record) override
    {
        if (record.value(1).toInt() == int(Qel::Kep::ListenerObjectType::Rectangle))
            return Qel::AbstractPersistentObject::makeUP<OutlineArea>(this, record);
        return ListenerObjectsModel::createObject(record);
    }
};

class SideViewItemsTest : public SideViewFixture
{
protected:
    void SetUp() override
    {
        SideViewFixture::SetUp();
        makeView();
        choosePlane(-1);
        // With no plane chosen the plane is the x axis. The tests below build on it: the distance
        // d along the plane is an object's x, and its y is how far it stands off the plane.
        ASSERT_EQ(view->planeLine(), QLineF(0, 0, 1, 0));
    }

    SpeakerSideScenarioPlotItem *systemItem() const
    {
        // The cast is not checked: it holds because the view makes this kind of item for a
        // loudspeaker system. A null from the view stays null.
        return static_cast<SpeakerSideScenarioPlotItem *>(view->itemForObject(lineArray()));
    }
};

// NaN is unequal even to itself, so a gap cannot be found with ==.
bool isGap(const QPointF &p)
{
    return std::isnan(p.x()) && std::isnan(p.y());
}

TEST_F(SideViewItemsTest, ARectangleCutThroughTwoEdgesGivesAGapAndTwoSamples)
{
    // The rectangle begins at x = 4 and is 10 m long, so the x axis enters it at 4 and leaves it
    // at 14, at the area's height of 1.5 m. The first sample is the gap that keeps this cut apart
    // from one before it.
    place(area(0), QString(), 4, 0, 1.5, 0);
    Qel::writeText(*area(0), QStringLiteral("rect.pos_x"), 10.0);
    Qel::writeText(*area(0), QStringLiteral("rect.pos_y"), 6.0);
    const auto *item = static_cast<ListenerAreaSidePlotItem *>(view->itemForObject(area(0)));
    ASSERT_NE(item, nullptr);
    const QVector<QPointF> samples = item->cutSamples();
    ASSERT_EQ(samples.size(), 3);
    EXPECT_TRUE(isGap(samples[0]));
    EXPECT_NEAR(samples[1].x(), 4.0, 1e-5);
    EXPECT_NEAR(samples[2].x(), 14.0, 1e-5);
    EXPECT_NEAR(samples[1].y(), 1.5, 1e-5);
    EXPECT_TRUE(item->border().isVisible());
    // Two end points need a straight line; curve fitting is for curved areas.
    EXPECT_FALSE(item->border().testCurveAttribute(QwtPlotCurve::Fitted));
    EXPECT_EQ(item->border().pen().widthF(), 3.0);
    EXPECT_EQ(item->colour().pen().widthF(), 1.0);

    // Behind the plane's origin the distance counts negative.
    Qel::writeText(*area(0), QStringLiteral("pos_x"), -20.0);
    // Read anew, because samples above is a copy from before the move. From -20 the 10 m run to
    // -10.
    EXPECT_NEAR(item->cutSamples()[1].x(), -20.0, 1e-5);
    EXPECT_NEAR(item->cutSamples()[2].x(), -10.0, 1e-5);

    // Highlighted: the wide active border and the name.
    view->setCurrentHighlightItem(view->findItemAtPosition(QPointF(-15.0, 1.5)));
    // The point asked for, (-15, 1.5), is the middle of the moved cut, so the area's item is the
    // one found there.
    EXPECT_EQ(view->currentlyHighlightedObject(), area(0));
    EXPECT_EQ(item->border().pen().widthF(), 5.0);
    EXPECT_EQ(item->colour().pen().widthF(), 3.0);
    EXPECT_TRUE(item->textLabel().isVisible());
}

TEST_F(SideViewItemsTest, ASectorCutOfTenMetresGivesTwentyFittedPoints)
{
    Qel::ListenerAreaObject *sector = area(3);
    place(sector, QString(), 2, 0, 0, 0);
    Qel::writeText(*sector, QStringLiteral("geom.pos_x"), 10.0);
    Qel::writeText(*sector, QStringLiteral("geom.pos_y"), 60.0);
    const auto *item = static_cast<ListenerAreaSidePlotItem *>(view->itemForObject(sector));
    ASSERT_NE(item, nullptr);
    const QVector<QPointF> samples = item->cutSamples();
    // One gap and then 20 points. Spread over about 10 m they have 19 steps of about 0.53 m.
    ASSERT_EQ(samples.size(), 21);
    EXPECT_TRUE(isGap(samples[0]));
    EXPECT_NEAR(samples[1].x(), 2.0, 1e-4);
    // The far end is allowed 0.1 m. The even spacing is therefore worked out from the end actually
    // found and not from 12, which keeps that check tight.
    EXPECT_NEAR(samples[20].x(), 12.0, 0.1);
    EXPECT_NEAR(samples[2].x() - samples[1].x(), (samples[20].x() - 2.0) / 19.0, 1e-4);
    EXPECT_TRUE(item->border().testCurveAttribute(QwtPlotCurve::Fitted));
    EXPECT_TRUE(item->colour().testCurveAttribute(QwtPlotCurve::Fitted));
}

TEST_F(SideViewItemsTest, OddCrossingsAreCutFirstToLastForThreeAndSkippedOtherwise)
{
    // A second model over the same scenario, whose rectangles are OutlineArea objects; it is empty
    // until reload(). The item is built by hand on one of them, since the view's own items belong
    // to the fixture's model.
    OutlineAreasModel model(scenario->manager().scenario(), &scenario->manager());
    model.reload();
    auto *outlined = qobject_cast<Qel::ListenerAreaObject *>(model.object(model.rowById(scenario->filled().areas[0])));
    // dynamic_cast, because OutlineArea has no Q_OBJECT of its own for qobject_cast to go by.
    ASSERT_NE(dynamic_cast<OutlineArea *>(outlined), nullptr);
    ListenerAreaSidePlotItem item(outlined, view.get());

    // The crossings with y = 0 decide. "three" meets it at 0, 3 and 6 and is cut from 0 to 6.
    // "five" meets it at 0, 3, 8, 10 and 12, which is given up with a warning. "four" has 0, 8, 10
    // and 12, which makes the segments 0 to 8 and 10 to 12, each with its gap: 6 samples. "touch"
    // has one point and "apart" none, and neither warns.
    const struct
    {
        const char *name;
        QPolygonF outline;
        int samples; // 0: not drawn
        bool warned;
    } cases[] = {
        // A notch whose tip touches the plane: the touch is dropped.
        {"three", QPolygonF({{0, -2}, {6, -2}, {6, 2}, {3, 0}, {0, 2}, {0, -2}}), 3, false},
        // Two arms and the notch.
        {"five", QPolygonF({{0, -2}, {12, -2}, {12, 2}, {10, 2}, {10, -1}, {8, -1}, {8, 2}, {6, 2}, {3, 0}, {0, 2}, {0, -2}}), 0,
         true},
        // Four crossings: two segments, a gap before each.
        {"four", QPolygonF({{0, -2}, {12, -2}, {12, 2}, {10, 2}, {10, -1}, {8, -1}, {8, 2}, {0, 2}, {0, -2}}), 6, false},
        {"touch", QPolygonF({{0, 0}, {2, 2}, {-2, 2}, {0, 0}}), 0, false},
        {"apart", QPolygonF({{0, 1}, {2, 2}, {-2, 2}, {0, 1}}), 0, false},
    };
    for (const auto &c : cases) {
        OutlineArea::outline() = c.outline;
        LogCapture log;
        // The outline changed without a signal, so the item has to be told. The log is opened
        // afresh for each case just before, and so holds that case's warnings alone.
        item.updateAll();
        EXPECT_EQ(item.cutSamples().size(), c.samples) << c.name;
        EXPECT_EQ(item.border().isVisible(), c.samples > 0) << c.name;
        EXPECT_EQ(log.has(QtWarningMsg, {"Listener Area", "has", "intersecs :", "NOT IMPLEMENTED"}), c.warned) << c.name;
    }
    OutlineArea::outline() = cases[0].outline;
    item.updateAll();
    // The loop checked only how many samples there are; here the first outline comes back to check
    // that the cut ends at 0 and 6 and not at the touch at 3.
    EXPECT_NEAR(item.cutSamples()[1].x(), 0.0, 1e-6);
    EXPECT_NEAR(item.cutSamples()[2].x(), 6.0, 1e-6);
}

TEST_F(SideViewItemsTest, SystemsAndPositionsFadeOverFifteenMetresFromThePlane)
{
    // The opacity is 1 - |offset| / 15, the same on both sides of the plane: 7.5 m gives 0.5. At
    // 15 m it would be 0, and there the item is hidden instead of drawn fully transparent.
    const struct
    {
        double offsetM;
        double opacity; // below 0: hidden
    } cases[] = {{0.0, 1.0}, {7.5, 0.5}, {-7.5, 0.5}, {15.0, -1}, {20.0, -1}};
    auto *pinItem = static_cast<PositionSidePlotItem *>(view->itemForObject(position(0)));
    ASSERT_NE(pinItem, nullptr);
    for (const auto &c : cases) {
        place(lineArray(), QStringLiteral("ls."), 5, c.offsetM, 2, 0);
        place(position(0), QString(), 8, c.offsetM, 1.2, 0);
        const SpeakerSidePlotItem &drawing = systemItem()->speakerDrawing();
        EXPECT_EQ(drawing.isVisible(), c.opacity > 0) << c.offsetM;
        EXPECT_EQ(pinItem->pin().isVisible(), c.opacity > 0) << c.offsetM;
        if (c.opacity > 0) {
            EXPECT_NEAR(drawing.opacity(), c.opacity, 1e-6) << c.offsetM;
            EXPECT_NEAR(pinItem->currentOpacity(), c.opacity, 1e-6) << c.offsetM;
        }
    }
    // Hidden, the position shows no label even while highlighted.
    pinItem->setHighlight(true);
    EXPECT_FALSE(pinItem->textLabel().isVisible());
    // Back on the plane the label appears without a second setHighlight(): the highlight was kept
    // while the item was hidden.
    place(position(0), QString(), 8, 0, 1.2, 0);
    EXPECT_TRUE(pinItem->textLabel().isVisible());
    // The height has passed through a float, and 1.2f is about 1.20000005, which does not equal
    // the double 1.2.
    EXPECT_EQ(pinItem->pin().value(), QPointF(8.0, 1.2f));
}

TEST_F(SideViewItemsTest, MoveToCurrentPlaneKeepsTheHeight)
{
    // A turned plane: the system's own aim, 30 degrees.
    place(lineArray(), QStringLiteral("ls."), 1, 1, 0, 30);
    // This makes the plane follow the line array, so the plane passes through no axis and an error
    // in one coordinate cannot hide.
    view->plotControl()->notifyCurrentObjectChangedInEditor(lineArray());
    const QLineF plane = view->planeLine();
    // Serves as a unit vector, which needs planeLine() to be 1 m long.
    const QPointF unit = plane.p2() - plane.p1();
    const QPointF normal(-unit.y(), unit.x());
    const QPointF foot = plane.p1() + 4.0 * unit;
    // 4 m along the plane and 3 m off it. A move straight onto the plane has to end at foot; one
    // that kept the distance of 5 m from the plane's start would not.
    const QPointF beside = foot + 3.0 * normal;

    place(position(1), QString(), beside.x(), beside.y(), 1.7, 0);
    auto *pinItem = static_cast<PositionSidePlotItem *>(view->itemForObject(position(1)));
    const QList<QAction *> actions = pinItem->actions();
    ASSERT_GE(actions.size(), 2);
    // The item's own action comes last, behind a separator, which is why the tests take it with
    // last().
    EXPECT_TRUE(actions[actions.size() - 2]->isSeparator());
    EXPECT_EQ(actions.last()->text(), QStringLiteral("Move to current plane"));
    actions.last()->trigger();
    EXPECT_NEAR(position(1)->pos().x(), foot.x(), 1e-5);
    EXPECT_NEAR(position(1)->pos().y(), foot.y(), 1e-5);
    EXPECT_NEAR(position(1)->pos().z(), 1.7, 1e-6);

    // A system other than the one that sets the plane, so the plane stays where it is while this
    // one moves.
    Qel::LoudspeakerSystemObject *other = system(scenario->filled().cluster);
    place(other, QStringLiteral("ls."), beside.x(), beside.y(), 5.5, 0);
    auto *otherItem = static_cast<SpeakerSideScenarioPlotItem *>(view->itemForObject(other));
    ASSERT_NE(otherItem, nullptr);
    otherItem->actions().last()->trigger();
    EXPECT_NEAR(other->pos().x, foot.x(), 1e-5);
    EXPECT_NEAR(other->pos().y, foot.y(), 1e-5);
    EXPECT_NEAR(other->pos().z, 5.5, 1e-6);
}

TEST_F(SideViewItemsTest, AimLinesShowOnTheCurrentSystemAndTheLabelWhileHighlighted)
{
    place(lineArray(), QStringLiteral("ls."), 1, 1, 6, 30);
    // This chooses the plane only. The aim lines wait for setCurrentObject() on the view, as the
    // next checks show.
    view->plotControl()->notifyCurrentObjectChangedInEditor(lineArray());
    SpeakerSideScenarioPlotItem *item = systemItem();
    const SpeakerSidePlotItem &drawing = item->speakerDrawing();
    EXPECT_FALSE(drawing.aimLinesVisible());
    EXPECT_FALSE(item->textLabel().isVisible());
    view->setCurrentObject(lineArray());
    EXPECT_TRUE(drawing.aimLinesVisible());
    item->setHighlight(true);
    EXPECT_TRUE(item->textLabel().isVisible());
    // The label is rich text, so a name with & or < must be escaped to show as typed. The decimal
    // points come from the C locale set by the fixture.
    EXPECT_EQ(item->textLabel().text().text(),
              QStringLiteral("<b>%1</b><br/>x = 1.00 m | y = 1.00 m | z = 6.00 m").arg(lineArray()->name().toHtmlEscaped()));
    view->setCurrentObject(nullptr);
    // The aim lines follow the current object alone: they go although the item is still
    // highlighted.
    EXPECT_FALSE(drawing.aimLinesVisible());

    // Seen along its own aim, each speaker's aim line keeps its full 5000 m, from its component.
    ASSERT_FALSE(drawing.aimLineCurves().empty());
    const QwtPlotCurve &aim = *drawing.aimLineCurves().front();
    // Sample 0 is the start at the component and sample 1 the far end. A plane turned away from
    // the aim would show the line shortened.
    const QLineF line(aim.sample(0), aim.sample(1));
    EXPECT_NEAR(line.length(), 5000.0, 1.0);
    EXPECT_TRUE(drawing.boundingRect().adjusted(-0.5, -0.5, 0.5, 0.5).contains(aim.sample(0)));
    // The drawing stands where the system is: 0 m along its own plane, 6 m up.
    EXPECT_TRUE(drawing.boundingRect().adjusted(-0.5, -0.5, 0.5, 0.5).contains(QPointF(0.0, 6.0)));
}

TEST_F(SideViewItemsTest, TheSystemDrawingRebuildsOnGeometryKeysOnly)
{
    Qel::LoudspeakerSystemObject *line = lineArray();
    SpeakerSidePlotItem drawing(line);
    ASSERT_GT(line->nComponents(), 1);
    EXPECT_EQ(int(drawing.geometryItems().size()), line->nComponents());
    int speakers = 0;
    for (int i = 0; i < line->nComponents(); ++i)
        speakers += line->component(i)->category() == 0;
    // Every component has an outline, but only those of category 0 have an aim line, so the two
    // counts may differ.
    EXPECT_EQ(int(drawing.aimLineCurves().size()), speakers);
    EXPECT_EQ(drawing.z(), 50.0);

    // The count adds up over the three writes. The gain does not change the shape and leaves it at
    // 0, the mounting angle turns a component and makes it 1, and the new name must leave it at 1.
    QSignalSpy changed(&drawing, &SpeakerSidePlotItem::speakerItemChanged);
    Qel::writeText(*line->component(0), QStringLiteral("gain"), -3.0);
    EXPECT_EQ(changed.count(), 0);
    const QRectF before = drawing.boundingRect();
    Qel::writeText(*line->component(1), QStringLiteral("mount_angle"), 9.0);
    EXPECT_EQ(changed.count(), 1);
    // The signal alone would not prove a rebuild; the new bounds show that the outlines were made
    // again.
    EXPECT_NE(drawing.boundingRect(), before);
    Qel::writeText(*line, QStringLiteral("name"), QStringLiteral("Renamed"));
    EXPECT_EQ(changed.count(), 1);
}

} // namespace

namespace {

// Counts the pixels the item paints on a black canvas 100 m wide.
int paintedPixels(const SpeakerSidePlotItem &drawing)
{
    // Both axes have 4 px per metre: 400 px for 100 m across and 200 px for 50 m up.
    QImage image(400, 200, QImage::Format_ARGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    QwtScaleMap xMap;
    xMap.setPaintInterval(0, 400);
    xMap.setScaleInterval(-10, 90);
    QwtScaleMap yMap;
    // Turned round, because image rows count downwards while heights count upwards.
    yMap.setPaintInterval(200, 0);
    yMap.setScaleInterval(-10, 40);
    drawing.draw(&painter, xMap, yMap, QRectF(image.rect()));
    // The painter has to let go of the image before its pixels are read.
    painter.end();
    int painted = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            painted += image.pixel(x, y) != qRgb(0, 0, 0);
    // What differs from opaque black counts, so a black pen would go unnoticed; a caller needs a
    // lighter one.
    return painted;
}

TEST_F(SideViewItemsTest, ADrawingThatNoLongerMatchesItsSystemDrawsNothing)
{
    Qel::LoudspeakerSystemObject *line = lineArray();
    SpeakerSidePlotItem drawing(line);
    drawing.setAimLinePen(QPen(Qt::white, 2));
    drawing.updateItems();
    ASSERT_GT(paintedPixels(drawing), 0);
    const int n = line->nComponents();
    {
        // Unheard by the drawing.
        const QSignalBlocker quiet(line);
        line->setNComponents(n + 1);
    }
    ASSERT_EQ(line->nComponents(), n + 1);
    // Nothing at all is painted, not even the n outlines that still exist, since they can no
    // longer be matched to the components.
    EXPECT_EQ(paintedPixels(drawing), 0);
    // Builds the items for the new count, after which the drawing paints again.
    drawing.updateItems();
    EXPECT_GT(paintedPixels(drawing), 0);
}

} // namespace

namespace {

// The built-in rigged line array hangs as outlines of its frame and elements, one below the other. Sizes
// depth x height in metres plus the item's margin of 0.02 m a side; the array's own tilt of a few
// degrees widens a rectangle a little.
TEST_F(SideViewItemsTest, TheLineArrayIsDrawnAsItsCabinetsOneBelowTheOther)
{
    Qel::LoudspeakerSystemObject *line = lineArray();
    SpeakerSidePlotItem drawing(line);
    const auto &items = drawing.geometryItems();
    ASSERT_GT(line->nComponents(), 2);
    ASSERT_EQ(int(items.size()), line->nComponents());
    const QSizeF frame(0.80 + 0.04, 0.50 + 0.04);
    const QSizeF element(0.50 + 0.04, 0.40 + 0.04);
    for (int i = 0; i < line->nComponents(); ++i) {
        SCOPED_TRACE(i);
        // Component 0 is the frame and the others are the elements.
        const QSizeF expected = i == 0 ? frame : element;
        const QRectF r = items[std::size_t(i)]->boundingRect();
        // A tilted rectangle's bounds grow: an element of 0.50 x 0.40 m tilted by 10 degrees takes
        // about 0.56 x 0.48 m, before the margin. So the plain size is the lower limit, less a
        // trace for rounding, and 0.15 m more the upper.
        EXPECT_GE(r.width(), expected.width() - 1e-6);
        EXPECT_LT(r.width(), expected.width() + 0.15);
        EXPECT_GE(r.height(), expected.height() - 1e-6);
        EXPECT_LT(r.height(), expected.height() + 0.15);
        if (i > 0) {
            // Heights grow upwards in the plot, so each element's centre must have a smaller y
            // than the one before it.
            EXPECT_LT(r.center().y(), items[std::size_t(i - 1)]->boundingRect().center().y());
        }
    }
    // The outlines themselves paint, not only the aim lines.
    drawing.setAimLinesVisible(false);
    EXPECT_GT(paintedPixels(drawing), 0);
}

} // namespace

namespace {

// Under the program's style the cabinets and the current system's aim lines stand out from the canvas by
// 3:1 at least, and the axes are titled as the top view's.
TEST_F(SideViewItemsTest, CabinetsAndAimLinesStandOutFromTheCanvas)
{
    qApp->setStyleSheet(AppStyleConfig::initAndBuildStylesheet(nullptr));
    place(lineArray(), QStringLiteral("ls."), 1, 0, 6, 0);
    view->setCurrentObject(lineArray());
    // A highlight could change the pen, and the colours to check are those of the current system
    // without it.
    systemItem()->setHighlight(false);
    const SpeakerSidePlotItem &drawing = systemItem()->speakerDrawing();
    // In a window of the program, whose background the canvas shows.
    QDialog window;
    // Declared after the window, so it runs before the window is destroyed, also when an ASSERT
    // leaves early. The dialog would otherwise delete the view as its child, and the fixture's
    // unique_ptr would delete it again. The style sheet belongs to the whole application and has
    // to be cleared for the tests that follow.
    const auto giveBack = qScopeGuard([this] {
        view->setParent(nullptr);
        qApp->setStyleSheet(QString());
    });
    view->setParent(&window);
    (new QVBoxLayout(&window))->addWidget(view.get());
    window.resize(900, 500);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QColor canvas = Contrast::behind(view->canvas());
    // 3:1 is the least contrast that WCAG asks of graphical objects. On failure the message names
    // the colour with its alpha.
    EXPECT_GE(Contrast::ratio(drawing.pen().color(), canvas), 3.0) << drawing.pen().color().name(QColor::HexArgb).toStdString();
    EXPECT_GE(Contrast::ratio(drawing.aimLinePen().color(), canvas), 3.0)
        << drawing.aimLinePen().color().name(QColor::HexArgb).toStdString();
    EXPECT_EQ(view->axisTitle(QwtPlot::xBottom).text(), QStringLiteral("d [m]"));
    EXPECT_EQ(view->axisTitle(QwtPlot::yLeft).text(), QStringLiteral("z [m]"));
}

} // namespace
