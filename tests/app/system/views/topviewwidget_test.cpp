// The top view over the empty and the filled scenario: fit, one item per object in hit-test order,
// stacking, zoom limits, the SPL limits kept in the scenario, and the colour bar left alone by an area's
// changes.

#include "app/system/views/topviewwidget.h"

#include "app/system/kit/scenarioplotitem.h"
#include "app/system/views/topviewplotcontrol.h"

#include "qel/listeners/listenerareaobject.h"
#include "qel/listeners/listenerobjectsmodel.h"
#include "qel/listeners/listenerposition.h"
#include "qel/scenario/devicesmodel.h"
#include "qel/scenario/loudspeakersystemobject.h"
#include "qel/simulation/simulation.h"
#include "qel/store/scenario.h"
#include "zan/futures/futurehelpers.h"

#include "support/app/apptest.h"
#include "support/app/scenariofixtures.h"
#include "support/persistentobjectaccess.h"
#include "support/waitfor.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>

#include <qwt_plot_canvas.h>
#include <qwt_scale_widget.h>

#include <gtest/gtest.h>

namespace {

class TopViewTest : public AppTest
{
protected:
    void make(ScenarioFixture::Kind kind)
    {
        scenario = std::make_unique<ScenarioFixture>(kind);
        simulation = new Qel::Simulation(&scenario->manager(), &scenario->manager());
        simulation->setSystemBuilder([] { return AsyncFuture::makeReadyFuture(Qel::Simulation::ExtendedSystem()); });
        view = std::make_unique<TopViewWidget>(&scenario->manager(), simulation);
        view->resize(900, 600);
        view->show();
        QTest::qWait(10);
    }

    void TearDown() override
    {
        view.reset();
        scenario.reset();
        AppTest::TearDown();
    }

    QwtInterval axis(int id) const { return view->axisInterval(id); }

    // The stored limits, read past the models.
    std::pair<double, double> storedLimits() const
    {
        QSqlQuery query(scenario->manager().database());
        EXPECT_TRUE(query.exec(QStringLiteral("SELECT mapping_splrange_lo, mapping_splrange_hi FROM scenario")));
        EXPECT_TRUE(query.next());
        return {query.value(0).toDouble(), query.value(1).toDouble()};
    }

    std::unique_ptr<ScenarioFixture> scenario;
    Qel::Simulation *simulation = nullptr;
    std::unique_ptr<TopViewWidget> view;
};

// Titled as the side view titles its axes: metres along both.
TEST_F(TopViewTest, TheAxesAreTitledInMetres)
{
    make(ScenarioFixture::Kind::Empty);
    EXPECT_EQ(view->axisTitle(QwtPlot::xBottom).text(), QStringLiteral("x [m]"));
    EXPECT_EQ(view->axisTitle(QwtPlot::yLeft).text(), QStringLiteral("y [m]"));
    EXPECT_EQ(view->axisTitle(QwtPlot::yRight).text(), QStringLiteral("SPL [dB]"));
}

TEST_F(TopViewTest, TheEmptyScenarioFitsElevenMetresEachWay)
{
    make(ScenarioFixture::Kind::Empty);
    EXPECT_TRUE(view->scenarioItems().isEmpty());
    // Eleven metres each way, below the rows the tool strip covers.
    const int strip = view->plotControl()->coveredTopRowsPx();
    EXPECT_NEAR(axis(QwtPlot::yLeft).minValue(), -11.0, 1e-4);
    EXPECT_NEAR(axis(QwtPlot::yLeft).maxValue(), 11.0 + strip / view->planScale().pixelsPerMetre, 1e-3);
    EXPECT_LT(axis(QwtPlot::xBottom).minValue(), -11.0);
    EXPECT_EQ(view->findItemAtPosition(QPointF(0, 0)), nullptr);
}

TEST_F(TopViewTest, TheFilledScenarioGetsOneItemPerObjectInHitTestOrder)
{
    make(ScenarioFixture::Kind::Filled);
    const auto items = view->scenarioItems();
    ASSERT_EQ(items.size(), 3 + 3 + 5); // three systems, three positions, five areas
    for (int k = 0; k < 3; ++k)
        EXPECT_NE(qobject_cast<Qel::LoudspeakerSystemObject *>(items[k]->object()), nullptr);
    for (int k = 3; k < 6; ++k)
        EXPECT_NE(qobject_cast<Qel::ListenerPosition *>(items[k]->object()), nullptr);
    for (const auto &item : items)
        EXPECT_EQ(view->itemForObject(item->object()), item.get());
    // Everything lies inside the fitted view.
    for (const auto &item : items) {
        const auto *position = qobject_cast<Qel::ListenerPosition *>(item->object());
        if (!position)
            continue;
        EXPECT_TRUE(axis(QwtPlot::xBottom).contains(position->pos().x()));
        EXPECT_TRUE(axis(QwtPlot::yLeft).contains(position->pos().y()));
    }
}

TEST_F(TopViewTest, TheGreatestZWinsTheHitTest)
{
    make(ScenarioFixture::Kind::Filled);
    auto *listeners = scenario->manager().part<Qel::ListenerObjectsModel>();
    auto *position = qobject_cast<Qel::ListenerPosition *>(
        listeners->listenerObject(listeners->rowById(scenario->filled().positions[0])));
    auto *area = listeners->listenerObject(listeners->rowById(scenario->filled().areas[0]));
    ScenarioPlotItem *areaItem = view->itemForObject(area);
    ASSERT_NE(areaItem, nullptr);
    // Alone, far from the others: a point of its outline hits it; a position placed there wins over the
    // area (29 over 20).
    Qel::writeText(*area, QStringLiteral("pos_x"), 60.0);
    Qel::writeText(*area, QStringLiteral("pos_y"), 60.0);
    const QPolygonF outline = qobject_cast<Qel::ListenerAreaObject *>(area)->xyPolygon();
    const QPointF onEdge = (outline[0] + outline[1]) / 2.0;
    EXPECT_EQ(view->findItemAtPosition(onEdge).get(), areaItem);
    Qel::writeText(*position, QStringLiteral("pos_x"), onEdge.x());
    Qel::writeText(*position, QStringLiteral("pos_y"), onEdge.y() - 0.01);
    view->replot();
    const auto hit = view->findItemAtPosition(QPointF(onEdge.x(), onEdge.y()));
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->object(), position);
}

TEST_F(TopViewTest, ZoomStopsAtATenthAndAThousandPixelsPerMetre)
{
    make(ScenarioFixture::Kind::Empty);
    for (int k = 0; k < 100; ++k)
        view->zoomByFactor(1.25);
    EXPECT_FLOAT_EQ(view->planScale().pixelsPerMetre, 1000.0f);
    for (int k = 0; k < 200; ++k)
        view->zoomByFactor(0.8);
    EXPECT_FLOAT_EQ(view->planScale().pixelsPerMetre, 0.1f);
}

// The canvas changes size a little as the axis labels change width, so the fit is compared by its range.
TEST_F(TopViewTest, TheControlsZoomButtonsZoomAndFitRestores)
{
    make(ScenarioFixture::Kind::Empty);
    const float fitted = view->planScale().pixelsPerMetre;
    QTest::mouseClick(view->plotControl()->zoomInButton(), Qt::LeftButton);
    EXPECT_FLOAT_EQ(view->planScale().pixelsPerMetre, fitted * 1.25f);
    QTest::mouseClick(view->plotControl()->zoomOutButton(), Qt::LeftButton);
    QTest::mouseClick(view->plotControl()->zoomOutButton(), Qt::LeftButton);
    EXPECT_NEAR(view->planScale().pixelsPerMetre, fitted * 0.8f, 1e-4);
    EXPECT_GT(axis(QwtPlot::yLeft).maxValue(), 13.0);
    QTest::mouseClick(view->plotControl()->fitToScenarioButton(), Qt::LeftButton);
    const int strip = view->plotControl()->coveredTopRowsPx();
    EXPECT_NEAR(axis(QwtPlot::yLeft).maxValue(), 11.0 + strip / view->planScale().pixelsPerMetre, 1e-3);
    EXPECT_NEAR(axis(QwtPlot::yLeft).minValue(), -11.0, 1e-4);
}

TEST_F(TopViewTest, SplLimitsAreStoredAndThoseOfALoadedProjectAreNotWrittenBack)
{
    make(ScenarioFixture::Kind::Filled);
    EXPECT_EQ(view->splLimits().minValue(), 70.0);
    QSignalSpy changed(view.get(), &TopViewWidget::splLimitsChanged);
    view->setSplLimits(60, 110);
    EXPECT_EQ(storedLimits(), std::make_pair(60.0, 110.0));
    view->setSplLimits(80, 82); // closer than 5 dB
    EXPECT_EQ(view->splLimits().maxValue(), 110.0);
    EXPECT_EQ(storedLimits(), std::make_pair(60.0, 110.0));
    EXPECT_EQ(changed.count(), 1);

    // Another writer changes the file; a reload takes its limits, announces them, and writes nothing. A reload
    // first saves what the objects still hold unsaved: a first one writes what the scenario's set-up left
    // pending (its deferred saves, which a loaded machine may not have run yet), so that the count below is
    // the reload's own.
    scenario->manager().reloadModels();
    const int announced = changed.count();
    ASSERT_TRUE(QSqlQuery(scenario->manager().database())
                    .exec(QStringLiteral("UPDATE scenario SET mapping_splrange_lo = 50, mapping_splrange_hi = 100")));
    QSqlQuery changes(scenario->manager().database());
    ASSERT_TRUE(changes.exec(QStringLiteral("SELECT total_changes()")) && changes.next());
    const int before = changes.value(0).toInt();
    scenario->manager().reloadModels();
    EXPECT_EQ(view->splLimits().minValue(), 50.0);
    EXPECT_EQ(view->splLimits().maxValue(), 100.0);
    EXPECT_EQ(changed.count(), announced + 1);
    ASSERT_TRUE(changes.exec(QStringLiteral("SELECT total_changes()")) && changes.next());
    EXPECT_EQ(changes.value(0).toInt(), before);
}

// An area that changes (a handle dragged changes its outline several times a move) keeps the colour bar
// as it is: setting it again lays the plot out anew and repaints its axes at every change. New limits
// still reach it.
TEST_F(TopViewTest, AnAreasChangesLeaveTheColourBarAndTheLayoutAlone)
{
    make(ScenarioFixture::Kind::Filled);
    simulation->setActive(true);
    view->setSplLimits(60, 110);
    QCoreApplication::processEvents();
    QwtScaleWidget *bar = view->axisWidget(QwtPlot::yRight);
    ASSERT_TRUE(view->axisEnabled(QwtPlot::yRight));
    const QwtColorMap *colours = bar->colorMap();
    ASSERT_NE(colours, nullptr);

    struct LayoutCount : QObject
    {
        int count = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            count += event->type() == QEvent::LayoutRequest;
            return false;
        }
    } layouts;
    view->installEventFilter(&layouts);
    auto *listeners = scenario->manager().part<Qel::ListenerObjectsModel>();
    auto *area = listeners->listenerObject(listeners->rowById(scenario->filled().areas[0]));
    for (int k = 1; k <= 5; ++k) {
        Qel::writeText(*area, QStringLiteral("pos_y"), 0.5 * k);
        QCoreApplication::processEvents();
    }
    view->removeEventFilter(&layouts);
    EXPECT_EQ(layouts.count, 0);
    EXPECT_EQ(bar->colorMap(), colours);

    view->setSplLimits(70, 100);
    EXPECT_EQ(bar->colorBarInterval(), QwtInterval(70, 100));
    EXPECT_EQ(view->axisInterval(QwtPlot::yRight), QwtInterval(70, 100));
}

// The colour bar follows the set of areas: none, one added, the models reloaded, the last one removed.
TEST_F(TopViewTest, TheColourBarShowsWhileThereAreAreas)
{
    make(ScenarioFixture::Kind::Empty);
    simulation->setActive(true);
    QCoreApplication::processEvents();
    EXPECT_FALSE(view->axisEnabled(QwtPlot::yRight));
    auto *listeners = scenario->manager().part<Qel::ListenerObjectsModel>();
    const int id = listeners->addListenerObject(Qel::Kep::ListenerObjectType::Rectangle);
    QCoreApplication::processEvents();
    EXPECT_TRUE(view->axisEnabled(QwtPlot::yRight));
    scenario->manager().reloadModels();
    ASSERT_TRUE(waitFor([&] { return view->axisEnabled(QwtPlot::yRight); }));
    listeners->listenerObject(listeners->rowById(id))->remove();
    EXPECT_TRUE(waitFor([&] { return !view->axisEnabled(QwtPlot::yRight); }));
}

} // namespace
