// The spectrum's curve updaters against a simulation of two pistons, on a plot of their own: the states
// as the object is computed or not, one computation per burst, a drag that waits for its rest, a change
// while computing, the transition lock, a hidden plot, one legend update for a batch, band curves as
// steps, and a curve whose object went.

#include "app/system/views/curveschedule.h"
#include "app/system/views/listenercurve.h"
#include "app/system/views/spectrumcurvehost.h"

#include "qel/listeners/listenerobjectsmodel.h"
#include "qel/listeners/listenerposition.h"
#include "qel/simulation/simulation.h"
#include "qel/store/scenariodbmanager.h"
#include "zan/futures/futurehelpers.h"
#include "zangui/plot/curveplot.h"

#include "support/app/apptest.h"
#include "support/app/scenariofixtures.h"
#include "support/logcapture.h"
#include "support/persistentobjectaccess.h"
#include "support/pistonspeakers.h"
#include "support/waitfor.h"

#include <QSemaphore>
#include <QThreadPool>
#include <QTimer>

#include <qwt_legend_data.h>
#include <qwt_plot.h>
#include <qwt_plot_curve.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

class FakeHost : public SpectrumCurveHost
{
public:
    Qel::ScenarioDbManager *dbManager() const override { return manager; }
    Qel::Simulation *simulation() const override { return sim; }
    std::optional<Zan::Din::BandType> bandType() const override { return band; }
    void notifyCurveStateChanged() override { ++notifications; }
    CurveSchedule *curveSchedule() const override { return schedule.get(); }

    Qel::ScenarioDbManager *manager = nullptr;
    std::unique_ptr<CurveSchedule> schedule;
    Qel::Simulation *sim = nullptr;
    std::optional<Zan::Din::BandType> band;
    int notifications = 0;
};

// Counts the computations it starts.
class CountingCurve : public ListenerCurve
{
public:
    using ListenerCurve::ListenerCurve;
    void actuallyUpdate() override
    {
        ++started;
        ListenerCurve::actuallyUpdate();
    }
    int started = 0;
};

// Every thread of the global pool kept busy until it goes, so that a computation asked for meanwhile waits
// behind it; the tasks hold the semaphore's share, not the hold.
class PoolHold
{
public:
    PoolHold()
    {
        for (int i = 0; i < m_threads; ++i)
            QThreadPool::globalInstance()->start([gate = m_gate] { gate->acquire(); });
    }
    ~PoolHold() { m_gate->release(m_threads); }
    PoolHold(const PoolHold &) = delete;
    PoolHold &operator=(const PoolHold &) = delete;

private:
    const int m_threads = QThreadPool::globalInstance()->maxThreadCount();
    const std::shared_ptr<QSemaphore> m_gate = std::make_shared<QSemaphore>();
};

// Counts its replots.
class CountingPlot : public QwtPlot
{
public:
    void replot() override
    {
        ++replots;
        QwtPlot::replot();
    }
    int replots = 0;
};

// A legend drawn on the plot, as the spectrum's is: it hears of each item's title and look.
class LegendProbe : public QwtPlotItem
{
public:
    LegendProbe() { setItemInterest(QwtPlotItem::LegendInterest, true); }
    void draw(QPainter *, const QwtScaleMap &, const QwtScaleMap &, const QRectF &) const override {}
    void updateLegend(const QwtPlotItem *item, const QList<QwtLegendData> &data) override
    {
        ++told[item];
        titles[item] = data.isEmpty() ? QString() : data.first().title().text();
    }
    QHash<const QwtPlotItem *, int> told;
    QHash<const QwtPlotItem *, QString> titles;
};

class SpectrumCurvesTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        scenario = std::make_unique<ScenarioFixture>(ScenarioFixture::Kind::Filled);
        auto *listeners = scenario->manager().part<Qel::ListenerObjectsModel>();
        position = qobject_cast<Qel::ListenerPosition *>(
            listeners->object(listeners->rowById(scenario->filled().positions[0])));
        area = listeners->listenerObject(listeners->rowById(scenario->filled().areas[0]));
        ASSERT_NE(position, nullptr);
        simulation = new Qel::Simulation(&scenario->manager(), &scenario->manager());
        simulation->setSystemBuilder([] {
            Qel::AudioSystemRoutingBuilder::ExtendedSystem built;
            built.system = PistonSpeakers::twoSpeakers();
            return AsyncFuture::makeReadyFuture(built);
        });
        simulation->setActive(true);
        simulation->triggerRebuildAudioSystem();
        ASSERT_TRUE(waitFor([&] { return simulation->isReady() && simulation->getAudioSystem().resultCount() == 1; }));
        host.manager = &scenario->manager();
        host.sim = simulation;
        host.schedule = std::make_unique<CurveSchedule>(&scenario->manager(), 10, 300);
        plot.setAutoDelete(false);
    }

    void TearDown() override
    {
        scenario.reset();
        AppTest::TearDown();
    }

    std::unique_ptr<CountingCurve> makeCurve(Qel::ListenerObject *object)
    {
        auto *curve = new QwtPlotCurve;
        curve->attach(&plot);
        auto updater = std::make_unique<CountingCurve>(std::unique_ptr<QwtPlotCurve>(curve), object, &host);
        // As the spectrum's map does on every change of the object.
        QObject::connect(object, &Qel::AbstractPersistentObject::somethingChanged, updater.get(),
                         &AbstractSpectrumCurveUpdater::update);
        updater->update();
        return updater;
    }

    static bool settled(const CountingCurve &curve)
    {
        return !curve.isWaiting() && curve.futureWatcher()->isFinished();
    }

    std::unique_ptr<ScenarioFixture> scenario;
    Qel::ListenerPosition *position = nullptr;
    Qel::ListenerObject *area = nullptr;
    Qel::Simulation *simulation = nullptr;
    FakeHost host;
    CountingPlot plot;
};

TEST_F(SpectrumCurvesTest, TheCurveFollowsWhetherItsObjectIsComputed)
{
    Qel::writeText(*position, QStringLiteral("is_computed"), false);
    auto curve = makeCurve(position);
    EXPECT_EQ(curve->state(), AbstractSpectrumCurveUpdater::Inactive);
    EXPECT_FALSE(curve->plotCurve().isVisible());
    QTest::qWait(40);
    EXPECT_EQ(curve->started, 0);
    EXPECT_EQ(host.notifications, 0);

    Qel::writeText(*position, QStringLiteral("is_computed"), true);
    EXPECT_EQ(curve->state(), AbstractSpectrumCurveUpdater::Computing);
    EXPECT_TRUE(curve->plotCurve().isVisible());
    ASSERT_TRUE(waitFor([&] { return curve->state() == AbstractSpectrumCurveUpdater::Finished; }));
    EXPECT_EQ(curve->started, 1);
    EXPECT_EQ(host.notifications, 2);
    EXPECT_EQ(curve->currentData().size(), int(ZanGui::CurvePlot::DefaultFrequencyVector.size()));
    EXPECT_EQ(curve->plotCurve().title().text(), Qel::readText(*position, QStringLiteral("name")).toString());

}

// A replot walks every curve of the plot: curves that change in one pass (a scenario's reload makes them
// all, a switch of the objects changes them all) replot it once, not once each, and a curve that stays as
// it is does not replot it at all.
TEST_F(SpectrumCurvesTest, CurvesThatChangeTogetherReplotThePlotOnce)
{
    constexpr int Curves = 40;
    Qel::writeText(*position, QStringLiteral("is_computed"), false);
    std::vector<std::unique_ptr<CountingCurve>> curves;
    const struct
    {
        const char *name;
        std::function<void()> change;
        bool shown;
        int replots;
    } steps[] = {
        {"made, not computed",
         [&] {
             for (int i = 0; i < Curves; ++i)
                 curves.push_back(makeCurve(position));
         },
         false, 1},
        {"moved while not computed", [&] { Qel::writeText(*position, QStringLiteral("pos_x"), 3.5); }, false, 0},
        {"computed", [&] { Qel::writeText(*position, QStringLiteral("is_computed"), true); }, true, 1},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        plot.replots = 0;
        step.change();
        // The pass of the event loop the changes were made in; the computations start later.
        QCoreApplication::processEvents();
        EXPECT_EQ(plot.replots, step.replots);
        ASSERT_EQ(curves.size(), size_t(Curves));
        for (const auto &curve : curves)
            EXPECT_EQ(curve->plotCurve().isVisible(), step.shown);
    }
}

TEST_F(SpectrumCurvesTest, ABurstGivesOneComputationAndAChangeWhileComputingCancelsIt)
{
    auto curve = makeCurve(position);
    Qel::writeText(*position, QStringLiteral("pos_x"), 3.0);
    Qel::writeText(*position, QStringLiteral("pos_y"), 1.0);
    ASSERT_TRUE(waitFor([&] { return settled(*curve) && curve->started > 0; }));
    EXPECT_EQ(curve->started, 1);

    // Started, then moved before its result: only the second result arrives. The pool is held meanwhile, so the
    // computation is still running when the move comes, however fast this build or slow this machine is.
    {
        PoolHold hold;
        Qel::writeText(*position, QStringLiteral("pos_x"), 5.0);
        ASSERT_TRUE(waitFor([&] { return curve->started == 2; }));
        const QFuture<QVector<QPointF>> first = curve->futureWatcher()->future();
        ASSERT_FALSE(first.isFinished());
        Qel::writeText(*position, QStringLiteral("pos_x"), 9.0);
        EXPECT_TRUE(first.isCanceled());
    }
    ASSERT_TRUE(waitFor([&] { return curve->started == 3 && settled(*curve); }));
    const QFuture<QVector<QPointF>> alone =
        simulation->computeFrequencyResponse(position->pos(), ZanGui::CurvePlot::DefaultFrequencyVector);
    ASSERT_TRUE(waitFor([&] { return alone.isFinished(); }));
    EXPECT_EQ(curve->currentData(), alone.result());
}

// A drag's steps come faster than the curves compute: the first step starts the curves, the steps that
// overtake it wait until the drag rests, and that start computes the last step's state. A lone change
// after the rest starts at the short quiet time again.
TEST_F(SpectrumCurvesTest, ADragStartsOneComputationAtItsBeginningAndOneOnceItRests)
{
    constexpr int RestMs = 1000;
    constexpr int Steps = 15;
    host.schedule = std::make_unique<CurveSchedule>(&scenario->manager(), 10, RestMs);
    auto curve = makeCurve(position);
    ASSERT_TRUE(waitFor([&] { return curve->started == 1; }));

    int stepped = 0;
    bool restedDuringDrag = true;
    QTimer steps;
    steps.setInterval(20);
    QObject::connect(&steps, &QTimer::timeout, [&] {
        Qel::writeText(*position, QStringLiteral("pos_x"), 1.0 + 0.5 * ++stepped);
        restedDuringDrag = restedDuringDrag && host.schedule->isResting();
        if (stepped == Steps)
            steps.stop();
    });
    steps.start();
    ASSERT_TRUE(waitFor([&] { return stepped == Steps; }));
    EXPECT_TRUE(restedDuringDrag);
    EXPECT_EQ(curve->started, 1);
    ASSERT_TRUE(waitFor([&] { return settled(*curve) && curve->state() == AbstractSpectrumCurveUpdater::Finished; }));
    EXPECT_EQ(curve->started, 2);
    const QFuture<QVector<QPointF>> last =
        simulation->computeFrequencyResponse(position->pos(), ZanGui::CurvePlot::DefaultFrequencyVector);
    ASSERT_TRUE(waitFor([&] { return last.isFinished(); }));
    EXPECT_EQ(curve->currentData(), last.result());

    QTest::qWait(RestMs + 50);
    Qel::writeText(*position, QStringLiteral("pos_x"), 2.0);
    EXPECT_FALSE(host.schedule->isResting());
    ASSERT_TRUE(waitFor([&] { return curve->started == 3; }, RestMs / 2));
}

// What is not shown does not compute: behind another tab a change only marks the curve stale, and it
// computes once the plot is shown again.
TEST_F(SpectrumCurvesTest, AHiddenPlotsCurvesWaitUntilItIsShown)
{
    auto curve = makeCurve(position);
    ASSERT_TRUE(waitFor([&] { return curve->state() == AbstractSpectrumCurveUpdater::Finished; }));
    const QVector<QPointF> before = curve->currentData();

    host.schedule->setShown(false);
    Qel::writeText(*position, QStringLiteral("pos_x"), 7.0);
    Qel::writeText(*position, QStringLiteral("pos_y"), 2.0);
    QTest::qWait(60);
    EXPECT_EQ(curve->started, 1);
    EXPECT_TRUE(curve->isWaiting());
    EXPECT_EQ(curve->state(), AbstractSpectrumCurveUpdater::Computing);
    EXPECT_EQ(curve->currentData(), before);

    host.schedule->setShown(true);
    ASSERT_TRUE(waitFor([&] { return curve->state() == AbstractSpectrumCurveUpdater::Finished; }));
    EXPECT_EQ(curve->started, 2);
    EXPECT_NE(curve->currentData(), before);
}

// Qwt tells a plot's legend of each changed item by a walk over all its items: the curves that start
// together tell it as one batch, each curve's entry once, and the plot announces none of them itself.
TEST_F(SpectrumCurvesTest, CurvesStartingTogetherUpdateTheLegendOnce)
{
    constexpr int Curves = 60;
    LegendProbe probe;
    probe.attach(&plot);
    std::vector<std::unique_ptr<CountingCurve>> curves;
    for (int i = 0; i < Curves; ++i)
        curves.push_back(makeCurve(position));
    ASSERT_TRUE(waitFor([&] {
        return std::all_of(curves.begin(), curves.end(), [](const auto &c) { return c->state() == AbstractSpectrumCurveUpdater::Finished; });
    }));

    probe.told.clear();
    int announced = 0;
    QObject::connect(&plot, &QwtPlot::legendDataChanged, [&] { ++announced; });
    // A new name and colour, then a move: every curve takes them when it starts.
    Qel::writeText(*position, QStringLiteral("name"), QStringLiteral("Front row"));
    position->setColour(Qt::magenta);
    Qel::writeText(*position, QStringLiteral("pos_x"), 4.0);
    ASSERT_TRUE(waitFor([&] {
        return std::all_of(curves.begin(), curves.end(), [](const auto &c) { return c->started == 2; });
    }));
    EXPECT_EQ(announced, 0);
    for (const auto &curve : curves) {
        const QwtPlotItem *item = &curve->plotCurve();
        EXPECT_EQ(probe.told.value(item), 1);
        EXPECT_EQ(probe.titles.value(item), QStringLiteral("Front row"));
        EXPECT_EQ(curve->plotCurve().pen().color().rgb(), QColor(Qt::magenta).rgb());
    }
    probe.detach();
}

TEST_F(SpectrumCurvesTest, ATransitionLockDelaysTheComputation)
{
    auto curve = makeCurve(position);
    LogCapture log;
    {
        Qel::ScenarioDbManager::TransitionLock lock(&scenario->manager());
        Qel::writeText(*position, QStringLiteral("pos_x"), 2.0);
        QTest::qWait(60);
        EXPECT_EQ(curve->started, 0);
        EXPECT_GE(log.messages({QtDebugMsg}).filter(QStringLiteral("Delaying recalc due to tranistion...")).size(), 2);
    }
    ASSERT_TRUE(waitFor([&] { return curve->started == 1; }, 1000));
    ASSERT_TRUE(waitFor([&] { return curve->state() == AbstractSpectrumCurveUpdater::Finished; }));
}

TEST_F(SpectrumCurvesTest, BandCurvesAreStepsWhileTheirDataKeepsOnePointPerBand)
{
    host.band = Zan::Din::BandType(3);
    auto curve = makeCurve(position);
    ASSERT_TRUE(waitFor([&] { return curve->state() == AbstractSpectrumCurveUpdater::Finished; }));
    const QVector<QPointF> data = curve->currentData();
    ASSERT_GT(data.size(), 5);
    ASSERT_EQ(int(curve->plotCurve().dataSize()), 2 * data.size());
    for (int b = 0; b < data.size(); ++b) {
        EXPECT_NEAR(data[b].x(), Zan::Din::exactMidbandByIndex(Zan::Din::BandType(3), b), 1e-6 * data[b].x()) << b;
        EXPECT_EQ(curve->plotCurve().sample(2 * b).y(), data[b].y());
        EXPECT_EQ(curve->plotCurve().sample(2 * b + 1).y(), data[b].y());
        EXPECT_LT(curve->plotCurve().sample(2 * b).x(), data[b].x());
        EXPECT_GT(curve->plotCurve().sample(2 * b + 1).x(), data[b].x());
    }
}

TEST_F(SpectrumCurvesTest, AnAreasCurveIsTheAverageOverItsSamples)
{
    Qel::writeText(*area, QStringLiteral("is_computed"), true);
    auto curve = makeCurve(area);
    ASSERT_TRUE(waitFor([&] { return curve->state() == AbstractSpectrumCurveUpdater::Finished; }));
    const QFuture<QVector<QPointF>> alone = simulation->computeAveragedFrequencyResponse(
        area->weightedPositionSamples(1.0), ZanGui::CurvePlot::DefaultFrequencyVector);
    ASSERT_TRUE(waitFor([&] { return alone.isFinished(); }));
    EXPECT_EQ(curve->currentData(), alone.result());
}

TEST_F(SpectrumCurvesTest, ACurveWhoseObjectWentLogsAndKeepsItsPoints)
{
    auto curve = makeCurve(position);
    ASSERT_TRUE(waitFor([&] { return curve->state() == AbstractSpectrumCurveUpdater::Finished; }));
    const size_t points = curve->plotCurve().dataSize();
    LogCapture log;
    position->remove();
    ASSERT_TRUE(waitFor([&] { return curve->name().isEmpty(); }));
    curve->actuallyUpdate();
    EXPECT_TRUE(log.has(QtDebugMsg, {"Listener object is deleted. We (", ") should be deleted soon."}));
    EXPECT_EQ(curve->plotCurve().dataSize(), points);
    // Destroyed while not inactive: the plot hears of it.
    const int before = host.notifications;
    curve.reset();
    EXPECT_EQ(host.notifications, before + 1);
}

} // namespace
