// The beam-steering side view over a system at the origin aiming along +x: the plane and its extent,
// the map request and its result, the cuts styled by role, the virtual areas and the colour limits.

#include "app/system/beam/beamsteeringareamodel.h"
#include "app/system/beam/beamsteeringsideview.h"
#include "app/system/beam/beamsteeringsideviewplotcontrol.h"
#include "app/system/kit/audienceinsightofspeakermodel.h"
#include "app/system/views/mappingdata.h"

#include "support/audiencefixture.h"
#include "support/beampistonarray.h"

#include <QApplication>
#include <QComboBox>
#include <QSignalSpy>

#include <qwt_plot_curve.h>

namespace {

using Qel::Mom::AreaType;
// Checks the geometry, background map, area cuts, colour limits and zoom of a beam-steering side
// view. The fixture builds a chain in which a sight model filters the audience areas for one
// system, an area model adds a role to each, and the view draws from that. Handing the view an
// array sets the plane and starts the map in the background. Tests that read the map therefore
// wait on the watcher first, while plane, cuts, limits and scale are read straight after the call
// that sets them.
const QString Single = QStringLiteral("acme.rig.single");

class BeamsteeringSideViewTest : public AudienceTest
{
protected:
    // The base SetUp has to run first, because the areas, the system and the listeners model come
    // from it. The speaker is set on the sight model before the area model and the view are
    // attached, so both start from a filtered list.
    void SetUp() override
    {
        AudienceTest::SetUp();
        stalls = addArea(10, 0);  // x 10 ... 20
        behind = addArea(-20, 0); // x -20 ... -10, out of sight
        around = addArea(-5, 0);  // x -5 ... 5, round the system
        system = placedSystem(Single, {0, 0, 0});
        inSight = std::make_unique<AudienceInSightOfSpeakerModel>(listeners);
        inSight->setSpeakerObject(system);
        areas = std::make_unique<BeamsteeringAreaModel>(inSight.get(), listeners);
        view = std::make_unique<BeamsteeringSideView>();
        view->resize(600, 300);
        view->init(areas.get());
    }

    // Returns at once if the watcher is already finished; otherwise the spy's wait runs the event
    // loop that delivers finished(). A computation that takes longer than a minute gives false, so
    // callers assert on the result before reading the map.
    bool waitForMap()
    {
        if (view->watcher().isFinished())
            return true;
        QSignalSpy finished(&view->watcher(), &QFutureWatcher<double>::finished);
        return finished.wait(60000);
    }

    Qel::ListenerAreaObject *stalls = nullptr, *behind = nullptr, *around = nullptr;
    Qel::LoudspeakerSystemObject *system = nullptr;
    // Declared in the order of dependence: members are destroyed in reverse, so the view goes
    // before the area model it was given, and that before the sight model it reads.
    std::unique_ptr<AudienceInSightOfSpeakerModel> inSight;
    std::unique_ptr<BeamsteeringAreaModel> areas;
    std::unique_ptr<BeamsteeringSideView> view;
};

TEST_F(BeamsteeringSideViewTest, WithoutASystemThePlaneIsTheXAxisAndNothingIsComputed)
{
    view->updatePerspective();
    EXPECT_EQ(view->planeLine(), QLineF(0, 0, 1, 0));
    EXPECT_EQ(view->dExtent(), 30.0);
    EXPECT_EQ(view->zExtent(), 10.0);
    // A band change before the first array starts nothing.
    view->plotControl()->bandTypeBox()->setCurrentIndex(Zan::Din::Octave);
    // Both states are needed, since a default QFuture already reports itself as started, and as
    // cancelled too. Only a future that is started and not cancelled would mean a computation had
    // begun.
    EXPECT_FALSE(view->watcher().future().isStarted() && !view->watcher().future().isCanceled());
    EXPECT_EQ(view->nColumns(), 0);
}

TEST_F(BeamsteeringSideViewTest, MapCoversThePlaneToTheFarthestAreaRelativeToTheUnsteeredArray)
{
    // The plane and its extent are read before waiting, so setLoudspeaker must set them itself and
    // not leave them to the finished computation.
    view->setLoudspeaker(system, std::shared_ptr<Qel::BeamsteeringArray>(BeamPistons::steeredArray()));
    EXPECT_EQ(view->planeLine().p1(), QPointF(0, 0));
    EXPECT_NEAR(view->dExtent(), 22.0, 1e-9); // farthest crossing at 20 m, plus 2
    EXPECT_GE(view->zExtent(), 1.0);
    ASSERT_TRUE(waitForMap());
    // Five columns a metre: 22 m * 5 = 110.
    EXPECT_EQ(view->nColumns(), 110);
    const int rows = view->mappingData()->valueMatrix().size() / 110;
    // The row count above comes from an integer division, so this fails if the matrix does not
    // hold whole rows of 110 values.
    EXPECT_EQ(view->mappingData()->valueMatrix().size(), 110 * rows);
    // The axis begins a metre behind the system and is as long as the extent: -1 + 22 = 21.
    EXPECT_EQ(view->mappingData()->interval(Qt::XAxis), QwtInterval(-1.0, 21.0));
    // A new array restarts the map; without one nothing starts.
    const QFuture<double> first = view->watcher().future();
    view->setLoudspeaker(system, std::shared_ptr<Qel::BeamsteeringArray>(BeamPistons::array()));
    const QFuture<double> second = view->watcher().future();
    // Futures compare equal when they share one computation, so a different future shows a restart
    // without waiting for either map.
    EXPECT_NE(second, first);
    view->setLoudspeaker(system, nullptr);
    EXPECT_EQ(view->watcher().future(), second);
}

TEST_F(BeamsteeringSideViewTest, CutsFollowTheRolesAndLieBehindWithNegativeDistance)
{
    view->setLoudspeaker(system, std::shared_ptr<Qel::BeamsteeringArray>(BeamPistons::array()));
    auto cutOf = [&](Qel::ListenerAreaObject *area) { return view->areaCut(area); };
    // One cut per area in sight.
    EXPECT_EQ(view->nAreaCuts(), 2);
    // The area at -20 ... -10 is not in sight and yields a pair of null curves, so a caller has to
    // check the pointer before using a cut.
    EXPECT_EQ(cutOf(behind).first, nullptr);
    ASSERT_NE(cutOf(stalls).first, nullptr);
    const auto sound = cutOf(stalls);
    EXPECT_TRUE(sound.first->isVisible());
    EXPECT_EQ(sound.first->pen().widthF(), 7.0);
    EXPECT_EQ(sound.first->pen().color(), view->listenerObjectActiveBorderColor());
    ASSERT_GE(sound.first->dataSize(), 3u);
    // Samples 1 and 2 are the two ends of the cut; sample 0 is a leading point whose position is
    // not checked here.
    EXPECT_NEAR(sound.first->sample(1).x(), 10.0, 1e-6);
    EXPECT_NEAR(sound.first->sample(2).x(), 20.0, 1e-6);

    // The area round the system is cut by the line through it: negative distances behind.
    const auto back = cutOf(around);
    ASSERT_NE(back.first, nullptr);
    ASSERT_GE(back.first->dataSize(), 3u);
    EXPECT_NEAR(back.first->sample(1).x(), -5.0, 1e-6);
    EXPECT_NEAR(back.first->sample(2).x(), 5.0, 1e-6);

    // The model's rows follow allAreas(), and column 1 holds the role. The cut is looked up again
    // after each setData, so the checks do not rely on a curve outliving the restyling.
    const int stallsRow = areas->allAreas().indexOf(stalls);
    ASSERT_TRUE(areas->setData(areas->index(stallsRow, 1), QVariant::fromValue(AreaType::Silence)));
    EXPECT_EQ(cutOf(stalls).second->pen().style(), Qt::DashLine);
    EXPECT_EQ(cutOf(stalls).first->pen().widthF(), 5.0);
    ASSERT_TRUE(areas->setData(areas->index(stallsRow, 1), QVariant::fromValue(AreaType::Ignore)));
    // Ignoring an area fades the border colour to 0.3 of its own alpha, whereas the second curve
    // gets a fixed alpha of 0.4.
    EXPECT_NEAR(cutOf(stalls).first->pen().color().alphaF(), view->listenerObjectBorderColor().alphaF() * 0.3, 0.01);
    EXPECT_NEAR(cutOf(stalls).second->pen().color().alphaF(), 0.4, 0.01);
}

TEST_F(BeamsteeringSideViewTest, VirtualFloorStretchesThePlane)
{
    view->setLoudspeaker(system, std::shared_ptr<Qel::BeamsteeringArray>(BeamPistons::array()));
    view->setVirtAreas({{{0.0, 0.0, 0.0}, {40.0, 0.0, 0.0}}});
    ASSERT_EQ(view->virtAreaCurves().size(), 1u);
    EXPECT_EQ(view->virtAreaCurves()[0]->pen().style(), Qt::DashLine);
    // The real areas alone need 22 m. As the map starts a metre behind the system, 41 m is the
    // least extent that reaches the floor's far end at x = 40.
    EXPECT_GE(view->dExtent(), 41.0);
}

TEST_F(BeamsteeringSideViewTest, ColourLimitsCloserThanFiveDecibelsAreIgnored)
{
    // The rows depend on their order, because a refused pair leaves the limits of the row before.
    // -10 ... -8 spans 2 dB and 0 ... -20 is reversed, so -40 ... 5 stays; -20 ... -15 spans
    // exactly 5 dB and is taken. NaN must be refused too, although comparing a span of NaN with 5
    // is false either way.
    const struct
    {
        double lo, hi;
        QwtInterval expected;
    } cases[] = {{-40.0, 5.0, {-40.0, 5.0}}, {-10.0, -8.0, {-40.0, 5.0}}, {0.0, -20.0, {-40.0, 5.0}},
                 {-20.0, -15.0, {-20.0, -15.0}}, {qQNaN(), 3.0, {-20.0, -15.0}}};
    for (const auto &c : cases) {
        view->setSplLimits(c.lo, c.hi);
        EXPECT_EQ(view->splLimits(), c.expected) << c.lo << " " << c.hi;
        EXPECT_EQ(view->mappingData()->interval(Qt::ZAxis), c.expected);
    }
}

TEST_F(BeamsteeringSideViewTest, WheelZoomsAboutThePointerWithinItsLimits)
{
    view->show();
    view->setLoudspeaker(system, std::shared_ptr<Qel::BeamsteeringArray>(BeamPistons::array()));
    const float before = view->zoom();
    // A quarter of an octave in scale, about 1.19, so four such steps double the zoom.
    view->zoomByFactor(std::pow(2.0, 0.25));
    EXPECT_NEAR(view->zoom(), before * std::pow(2.0, 0.25), 1e-3);
    view->zoomByFactor(1e9);
    EXPECT_EQ(view->zoom(), 1000.0f);
    // Starts from the upper limit: 1000 * 1e-12 is far below 0.1, so the lower limit takes over.
    view->zoomByFactor(1e-12);
    EXPECT_FLOAT_EQ(view->zoom(), 0.1f);
}

// The plane drawn at one scale: a metre spans as many pixels across as up, the scale's own, however the
// axes and the colour bar share the view with the canvas.
TEST_F(BeamsteeringSideViewTest, AMetreIsAsLongAcrossAsUp)
{
    view->show();
    view->setLoudspeaker(system, std::shared_ptr<Qel::BeamsteeringArray>(BeamPistons::array()));
    // One wide and one tall view, so that the scale is tested with the spare room on either axis.
    // The events are processed after each resize to let the layout settle before the canvas maps
    // are read.
    for (const QSize &size : {QSize(600, 300), QSize(300, 500)}) {
        view->resize(size);
        QApplication::processEvents();
        const double across = view->canvasMap(QwtPlot::xBottom).transform(1.0) - view->canvasMap(QwtPlot::xBottom).transform(0.0);
        // Pixels count downwards on the y axis, so the difference is taken from 0 m to 1 m to come
        // out positive.
        const double up = view->canvasMap(QwtPlot::yLeft).transform(0.0) - view->canvasMap(QwtPlot::yLeft).transform(1.0);
        // Within Qwt's one pixel less over the canvas.
        EXPECT_NEAR(across, view->zoom(), 0.01 * view->zoom()) << size.width() << "x" << size.height();
        EXPECT_NEAR(up, view->zoom(), 0.01 * view->zoom()) << size.width() << "x" << size.height();
    }
}

} // namespace
