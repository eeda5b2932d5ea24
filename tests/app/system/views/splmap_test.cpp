// The SPL map of an area against the simulation of a hand-made system (two speakers of one piston each): the
// raster equals the simulation's levels at the sample points; bursts make one request; cancelled and
// short results are not taken; no system, no fill; limits too close are ignored; a new system is asked
// for at once while the map under way is still shown, and so is a changed outline; maps follow a dragged
// outline, also one moved faster than the debounce; while the view drags a map comes coarse first and is
// refined; the sample points at each shape's height; an area or an item that goes mid-computation; the
// picture painted on the pool.

#include "app/system/views/listenerareaplotitem.h"
#include "app/system/views/mapimage.h"
#include "app/system/views/mappingdata.h"
#include "app/system/views/planplot.h"

#include "qel/listeners/listenerareaobject.h"
#include "qel/listeners/listenerobjectsmodel.h"
#include "qel/simulation/simulation.h"
#include "zan/futures/futurehelpers.h"

#include "support/app/apptest.h"
#include "support/app/scenariofixtures.h"
#include "support/persistentobjectaccess.h"
#include "support/pistonspeakers.h"
#include "support/waitfor.h"
#include "zangui/style/globalstyleparams.h"

#include <QPainter>

#include <QSignalSpy>

#include <qwt_plot.h>
#include <qwt_plot_canvas.h>
#include <qwt_color_map.h>
#include <qwt_plot_spectrogram.h>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace {

using ExtendedSystem = Qel::AudioSystemRoutingBuilder::ExtendedSystem;

class SplMapTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        scenario = std::make_unique<ScenarioFixture>(ScenarioFixture::Kind::Filled);
        listeners = scenario->manager().part<Qel::ListenerObjectsModel>();
        ASSERT_NE(listeners, nullptr);
        simulation = new Qel::Simulation(&scenario->manager(), &scenario->manager());
        simulation->setSystemBuilder([this] {
            ++builds;
            ExtendedSystem built;
            if (withSpeakers)
                built.system = PistonSpeakers::twoSpeakers();
            return AsyncFuture::makeReadyFuture(built);
        });
        simulation->setFreqBand(Zan::LogFrequencySet(9, -16, 3));
        plot.resize(600, 400);
        plot.setAxisScale(QwtPlot::xBottom, -2, 12);
        plot.setAxisScale(QwtPlot::yLeft, -2, 8);
        plot.updateLayout();
        area = qobject_cast<Qel::ListenerAreaObject *>(
            listeners->listenerObject(listeners->rowById(scenario->filled().areas.first())));
        ASSERT_NE(area, nullptr);
        Qel::writeText(*area, QStringLiteral("is_computed"), true);
    }

    void TearDown() override
    {
        scenario.reset();
        AppTest::TearDown();
    }

    void makeReady()
    {
        simulation->setActive(true);
        simulation->triggerRebuildAudioSystem();
        ASSERT_TRUE(waitFor([&] { return simulation->isReady() && simulation->getAudioSystem().resultCount() == 1; }));
    }

    // On the fixture's plot, or on a view that can drag.
    std::unique_ptr<ListenerAreaPlotItem> makeItem(QwtPlot *on = nullptr)
    {
        auto item = std::make_unique<ListenerAreaPlotItem>(area.data(), simulation, on ? on : &plot);
        item->setSplLimits(QwtInterval(60, 120));
        item->update();
        return item;
    }

    // Waits for the debounce and the computation to end.
    static bool settle(const ListenerAreaPlotItem &item)
    {
        return waitFor([&] {
            return !item.isWaiting() && item.futureWatcher()->future().isFinished() && item.futureWatcher()->isFinished();
        });
    }

    std::unique_ptr<ScenarioFixture> scenario;
    Qel::ListenerObjectsModel *listeners = nullptr;
    Qel::Simulation *simulation = nullptr;
    QPointer<Qel::ListenerAreaObject> area;
    QwtPlot plot;
    int builds = 0;
    bool withSpeakers = true;
};

TEST_F(SplMapTest, TheRasterHoldsTheSimulatedLevelsAtTheSamplePoints)
{
    makeReady();
    auto item = makeItem();
    ASSERT_TRUE(settle(*item));
    ASSERT_TRUE(item->showsFill());
    const QVector<double> raster = item->raster().valueMatrix();
    ASSERT_EQ(raster.size(), 40000);
    EXPECT_EQ(item->raster().numColumns(), 200);
    const QVector<QVector3D> samples = item->samplePoints();
    for (int k : {0, 1, 199, 200, 20100, 39999}) {
        const QFuture<double> alone = simulation->computeFieldForSelectedBand({samples[k]});
        ASSERT_TRUE(waitFor([&] { return alone.isFinished(); }));
        ASSERT_EQ(alone.resultCount(), 1);
        EXPECT_NEAR(raster[k], alone.result(), 1e-9) << k;
        EXPECT_GT(raster[k], 20.0) << k; // the pistons make themselves heard
    }
    EXPECT_EQ(item->raster().interval(Qt::ZAxis).minValue(), 60.0);
}

TEST_F(SplMapTest, ThreeSignalsWithinTenMillisecondsMakeOneRequest)
{
    makeReady();
    auto item = makeItem();
    ASSERT_TRUE(settle(*item));
    QSignalSpy started(item->futureWatcher(), &QFutureWatcherBase::started);
    emit simulation->frequencyBandChanged();
    emit simulation->inputSignalChanged();
    emit simulation->frequencyBandChanged();
    EXPECT_TRUE(item->isWaiting());
    ASSERT_TRUE(settle(*item));
    QTest::qWait(30);
    EXPECT_EQ(started.count(), 1);
}

TEST_F(SplMapTest, ACancelledResultLeavesTheRaster)
{
    makeReady();
    auto item = makeItem();
    ASSERT_TRUE(settle(*item));
    const QVector<double> before = item->raster().valueMatrix();
    Qel::writeText(*area, QStringLiteral("pos_x"), Qel::readText(*area, QStringLiteral("pos_x")).toDouble() + 3.0);
    item->update();
    item->actuallyUpdateSpec();
    ASSERT_TRUE(item->futureWatcher()->isRunning() || item->futureWatcher()->isFinished());
    item->updateSpec(); // cancels
    const QFuture<double> cancelled = item->futureWatcher()->future();
    ASSERT_TRUE(waitFor([&] { return cancelled.isFinished(); }));
    EXPECT_TRUE(cancelled.isCanceled());
    EXPECT_EQ(item->raster().valueMatrix(), before);
}

TEST_F(SplMapTest, WithoutABuiltSystemNothingIsFilled)
{
    // The simulation is off: its levels would all read 0 dB.
    auto item = makeItem();
    QSignalSpy started(item->futureWatcher(), &QFutureWatcherBase::started);
    ASSERT_TRUE(settle(*item));
    EXPECT_FALSE(item->showsFill());
    EXPECT_EQ(started.count(), 0);

    // Active, but a system without speakers. A request made while the rebuild was still pending is
    // allowed (it ends cancelled); once the system is known, nothing may start.
    withSpeakers = false;
    makeReady();
    ASSERT_TRUE(settle(*item));
    started.clear();
    item->update();
    ASSERT_TRUE(settle(*item));
    EXPECT_FALSE(item->showsFill());
    EXPECT_EQ(started.count(), 0);

    // A filled map goes when the system loses its speakers.
    withSpeakers = true;
    simulation->triggerRebuildAudioSystem();
    ASSERT_TRUE(waitFor([&] { return item->showsFill(); }));
    withSpeakers = false;
    simulation->triggerRebuildAudioSystem();
    ASSERT_TRUE(waitFor([&] { return !item->showsFill(); }));
}

TEST_F(SplMapTest, LimitsCloserThanFiveDecibelsOrNotFiniteAreIgnored)
{
    auto item = makeItem();
    const auto limits = [&] { return item->raster().interval(Qt::ZAxis); };
    struct Case
    {
        double lower;
        double upper;
        bool taken;
    };
    const Case cases[] = {
        {70, 70, false}, {90, 80, false}, {70, 74.9, false}, {70, NAN, false}, {-INFINITY, 80, false},
        {70, 75, true},  {50, 110, true},
    };
    for (const Case &c : cases) {
        item->setSplLimits(QwtInterval(60, 120));
        item->setSplLimits(QwtInterval(c.lower, c.upper));
        const QwtInterval expected = c.taken ? QwtInterval(c.lower, c.upper) : QwtInterval(60, 120);
        EXPECT_EQ(limits().minValue(), expected.minValue()) << c.lower << " " << c.upper;
        EXPECT_EQ(limits().maxValue(), expected.maxValue()) << c.lower << " " << c.upper;
    }
}

// A new system is asked for at once, and the map under way stays: it is still shown when it ends, and of
// the maps asked for meanwhile only the newest follows it.
TEST_F(SplMapTest, ANewSystemIsRequestedAtOnceAndTheMapUnderWayIsStillShown)
{
    makeReady();
    auto item = makeItem();
    ASSERT_TRUE(settle(*item));
    QSignalSpy finished(item->futureWatcher(), &QFutureWatcherBase::finished);
    emit simulation->audioSystemChanged();
    EXPECT_FALSE(item->isWaiting());
    const QFuture<double> first = item->futureWatcher()->future();
    emit simulation->audioSystemChanged();
    emit simulation->audioSystemChanged();
    EXPECT_TRUE(item->isWaiting());
    EXPECT_EQ(item->futureWatcher()->future(), first);
    EXPECT_FALSE(first.isCanceled());

    ASSERT_TRUE(settle(*item));
    EXPECT_FALSE(first.isCanceled());
    EXPECT_EQ(first.resultCount(), ListenerAreaPlotItem::GridSize * ListenerAreaPlotItem::GridSize);
    const QFuture<double> last = item->futureWatcher()->future();
    EXPECT_NE(last, first);
    EXPECT_FALSE(last.isCanceled());
    EXPECT_EQ(finished.count(), 2); // the one between never ran to the view
    const QList<double> levels = last.results();
    EXPECT_EQ(item->raster().valueMatrix(), QVector<double>(levels.cbegin(), levels.cend()));
    EXPECT_TRUE(item->showsFill());
}

// A handle dragged changes the outline at every move: the map under way still ends and is shown, and
// of the outlines meanwhile only the newest is mapped after it. Were each change to drop the map under
// way, no map would ever show during the drag.
TEST_F(SplMapTest, AnOutlineChangedWhileItsMapRunsStillShowsIt)
{
    makeReady();
    auto item = makeItem();
    ASSERT_TRUE(settle(*item));
    QSignalSpy finished(item->futureWatcher(), &QFutureWatcherBase::finished);
    item->actuallyUpdateSpec();
    const QFuture<double> first = item->futureWatcher()->future();
    ASSERT_FALSE(item->futureWatcher()->isFinished());
    const double x = Qel::readText(*area, QStringLiteral("pos_x")).toDouble();
    for (int move = 1; move <= 3; ++move) {
        Qel::writeText(*area, QStringLiteral("pos_x"), x + 0.05 * move);
        item->update();
    }
    EXPECT_FALSE(first.isCanceled());
    ASSERT_TRUE(settle(*item));
    EXPECT_FALSE(first.isCanceled());
    EXPECT_EQ(first.resultCount(), ListenerAreaPlotItem::GridSize * ListenerAreaPlotItem::GridSize);
    EXPECT_EQ(finished.count(), 2); // the first, then the last outline's
    const QFuture<double> last = item->futureWatcher()->future();
    EXPECT_NE(last, first);
    const QList<double> levels = last.results();
    EXPECT_EQ(item->raster().valueMatrix(), QVector<double>(levels.cbegin(), levels.cend()));
    EXPECT_DOUBLE_EQ(item->raster().interval(Qt::XAxis).minValue(), area->xyPainterPath().boundingRect().left());
}

// While the view drags something a map comes first over every 4th point each way, then, once it is
// pictured, the whole grid follows, which a newer request drops; the refined map is the one a map made at rest gives.
TEST_F(SplMapTest, WhileTheViewDragsAMapComesCoarseFirstAndIsRefined)
{
    makeReady();
    PlanPlot view;
    const auto made = makeItem(&view);
    ListenerAreaPlotItem &item = *made;
    ASSERT_TRUE(settle(item));
    const QVector<double> atRest = item.raster().valueMatrix();
    ASSERT_EQ(atRest.size(), 200 * 200);

    view.startPan(QPoint(10, 10));
    QSignalSpy finished(item.futureWatcher(), &QFutureWatcherBase::finished);
    // What the item watches, and the pictures it has made, as the coarse map's end leaves them.
    QFuture<double> watchedAtEnd;
    int picturesAtEnd = -1;
    QObject::connect(item.futureWatcher(), &QFutureWatcherBase::finished, &view, [&] {
        if (picturesAtEnd >= 0)
            return;
        watchedAtEnd = item.futureWatcher()->future();
        picturesAtEnd = item.picturesMade();
    });
    emit simulation->audioSystemChanged();
    const QFuture<double> coarse = item.futureWatcher()->future();
    ASSERT_TRUE(waitFor([&] { return finished.count() == 1; }));
    ASSERT_EQ(coarse.resultCount(), 50 * 50);
    EXPECT_EQ(item.raster().numColumns(), 50);
    EXPECT_TRUE(item.showsFill());
    const QVector<double> coarseLevels = item.raster().valueMatrix();
    for (int k : {0, 1, 49, 50, 1275, 2499})
        EXPECT_NEAR(coarseLevels[k], atRest[(k / 50) * 4 * 200 + (k % 50) * 4], 1e-9) << k;
    // The refinement waits for the coarse map's picture: started at once, its levels would take the
    // cores the picture is painted on.
    EXPECT_EQ(watchedAtEnd, coarse);
    EXPECT_TRUE(item.isWaiting());
    ASSERT_TRUE(waitFor([&] { return item.futureWatcher()->future() != coarse; }));
    EXPECT_GT(item.picturesMade(), picturesAtEnd);
    const QFuture<double> refinement = item.futureWatcher()->future();
    EXPECT_TRUE(item.isWaiting());

    emit simulation->audioSystemChanged();
    EXPECT_TRUE(refinement.isCanceled());
    EXPECT_NE(item.futureWatcher()->future(), refinement);
    view.endPan();
    ASSERT_TRUE(settle(item));
    EXPECT_EQ(item.raster().numColumns(), 200);
    EXPECT_EQ(item.raster().valueMatrix(), atRest);
}

// While the view drags, the changes of one move are asked for together in the loop's next turn rather
// than a debounce later: the moves come a frame apart already, and the debounce would make every map
// of the drag later.
TEST_F(SplMapTest, WhileTheViewDragsAnOutlineIsAskedForInTheLoopsNextTurn)
{
    makeReady();
    PlanPlot view;
    const auto made = makeItem(&view);
    ListenerAreaPlotItem &item = *made;
    ASSERT_TRUE(settle(item));
    view.startPan(QPoint(10, 10));
    const QFuture<double> before = item.futureWatcher()->future();
    const double length = Qel::readText(*area, QStringLiteral("rect.pos_x")).toDouble();
    for (int change = 1; change <= 3; ++change) {
        Qel::writeText(*area, QStringLiteral("rect.pos_x"), length + 0.01 * change);
        item.update();
    }
    EXPECT_EQ(item.futureWatcher()->future(), before);
    QCoreApplication::processEvents();
    const QFuture<double> asked = item.futureWatcher()->future();
    EXPECT_NE(asked, before);
    ASSERT_TRUE(waitFor([&] { return asked.isFinished(); }));
    EXPECT_EQ(asked.resultCount(), 50 * 50);
    view.endPan();
    ASSERT_TRUE(settle(item));
}

// A handle dragged at 60 Hz: the outline and its grid change at every move, yet maps keep ending and
// being shown while it moves. So they do when the moves come closer together than the debounce (the GUI
// thread late, a handle's moves then handled back to back), not only once they stop.
TEST_F(SplMapTest, MapsFollowAnOutlineDraggedAtSixtyHertz)
{
    makeReady();
    PlanPlot view;
    const auto made = makeItem(&view);
    ListenerAreaPlotItem &item = *made;
    ASSERT_TRUE(settle(item));
    int shown = 0;
    QObject::connect(item.futureWatcher(), &QFutureWatcherBase::finished, &view, [&] {
        shown += !item.futureWatcher()->isCanceled();
    });
    const double length = Qel::readText(*area, QStringLiteral("rect.pos_x")).toDouble();
    const struct
    {
        int moveMs;
        int moves;
    } drags[] = {{17, 30}, {3, 50}};
    for (const auto &drag : drags) {
        SCOPED_TRACE(drag.moveMs);
        shown = 0;
        view.startPan(QPoint(10, 10));
        // The whole grid's points are made anew on the pool at every move: the coarse map does not wait
        // for them, which would never be ready while the handle moves faster than they are made.
        const QFuture<double> before = item.futureWatcher()->future();
        Qel::writeText(*area, QStringLiteral("rect.pos_x"), length + 0.01);
        item.update();
        item.actuallyUpdateSpec();
        EXPECT_NE(item.futureWatcher()->future(), before);
        for (int move = 1; move <= drag.moves; ++move) {
            Qel::writeText(*area, QStringLiteral("rect.pos_x"), length + 0.02 * move);
            item.update();
            QTest::qWait(drag.moveMs);
        }
        EXPECT_GE(shown, 3);
        view.endPan();
        ASSERT_TRUE(settle(item));
        EXPECT_EQ(item.raster().numColumns(), ListenerAreaPlotItem::GridSize);
    }
}

// No paint colours the map on the GUI thread: one made after the first map ended but before its picture
// is ready leaves the map out (the outline alone); one made after new limits or a move of the area shows
// the picture it has, and the picture in the new colours follows.
TEST_F(SplMapTest, NoPaintColoursTheMapOnTheGuiThread)
{
    makeReady();
    auto item = makeItem();
    // Inside the area, away from its orientation arrow at the centre.
    const QRectF bounds = area->xyPainterPath().boundingRect();
    const QPointF probe = bounds.topLeft() + QPointF(0.3 * bounds.width(), 0.3 * bounds.height());
    const QPoint pixel(qRound(plot.transform(QwtPlot::xBottom, probe.x())),
                       qRound(plot.transform(QwtPlot::yLeft, probe.y())));
    ASSERT_TRUE(plot.canvas()->contentsRect().contains(pixel));
    const auto painted = [&] {
        QImage target(plot.canvas()->size(), QImage::Format_ARGB32_Premultiplied);
        target.fill(Qt::transparent);
        QPainter painter(&target);
        plot.drawCanvas(&painter);
        return target.pixel(pixel);
    };
    // Connected after the item: the item has taken the map when this runs.
    std::optional<QRgb> atFirstMap;
    QObject::connect(item->futureWatcher(), &QFutureWatcherBase::finished, &plot, [&] {
        if (!atFirstMap && item->showsFill())
            atFirstMap = painted();
    });
    ASSERT_TRUE(waitFor([&] { return atFirstMap && item->picturesMade() == 1; }));
    EXPECT_EQ(qAlpha(*atFirstMap), 0) << "the first map was coloured by the paint";
    const QRgb mapColour = painted();
    ASSERT_EQ(qAlpha(mapColour), 255);

    // Limits that move the probe's level to another place in the colour map, short of its ends.
    const double level = item->raster().value(probe.x(), probe.y());
    const double share = (level - 60.0) / 60.0;
    item->setSplLimits(share > 0.5 ? QwtInterval(level - 10.0, level + 30.0) : QwtInterval(level - 30.0, level + 10.0));
    EXPECT_EQ(painted(), mapColour) << "new limits were coloured by the paint";
    ASSERT_TRUE(waitFor([&] { return item->picturesMade() == 2; }));
    const QRgb newColour = painted();
    EXPECT_NE(newColour, mapColour);
    EXPECT_EQ(qAlpha(newColour), 255);

    // A moved area shows the picture it has until its new map's.
    Qel::writeText(*area, QStringLiteral("pos_x"), Qel::readText(*area, QStringLiteral("pos_x")).toDouble() + 0.1 * bounds.width());
    item->update();
    EXPECT_EQ(painted(), newColour) << "the old map was coloured over the moved area by the paint";
}

// The points are made on the pool from the area's height as it stood at the change: every shape's
// sample heights are its own zAtPoint there, on a raked area too.
TEST_F(SplMapTest, TheSamplePointsAreTheGridAtTheAreasHeight)
{
    for (int id : scenario->filled().areas) {
        auto *shaped = qobject_cast<Qel::ListenerAreaObject *>(listeners->listenerObject(listeners->rowById(id)));
        ASSERT_NE(shaped, nullptr);
        Qel::writeText(*shaped, QStringLiteral("pos_z"), 1.5);
        if (id == scenario->filled().areas.first())
            Qel::writeText(*shaped, QStringLiteral("rect.pos_z"), 2.0); // the rectangle rises towards its back
        ListenerAreaPlotItem item(shaped, simulation, &plot);
        item.update();
        ASSERT_TRUE(waitFor([&] { return item.futureWatcher()->isFinished() && !item.isWaiting(); }));
        QTest::qWait(5);
        const QVector<QVector3D> samples = item.samplePoints();
        ASSERT_EQ(samples.size(), ListenerAreaPlotItem::GridSize * ListenerAreaPlotItem::GridSize) << id;
        const QRectF bounds = shaped->xyPainterPath().boundingRect();
        const QwtInterval xs = item.raster().interval(Qt::XAxis);
        const QwtInterval ys = item.raster().interval(Qt::YAxis);
        EXPECT_DOUBLE_EQ(xs.minValue(), bounds.left());
        EXPECT_DOUBLE_EQ(ys.maxValue(), bounds.bottom());
        for (int k : {0, 1, 199, 200, 20100, 39999}) {
            const QPointF at(xs.minValue() + (k % 200) * (xs.width() / 200), ys.minValue() + (k / 200) * (ys.width() / 200));
            EXPECT_FLOAT_EQ(samples[k].x(), float(at.x())) << id << " " << k;
            EXPECT_FLOAT_EQ(samples[k].y(), float(at.y())) << id << " " << k;
            EXPECT_EQ(samples[k].z(), float(shaped->zAtPoint(at))) << id << " " << k;
        }
    }
}

TEST_F(SplMapTest, AnAreaDeletedMidComputationLeavesItsItemAlone)
{
    makeReady();
    auto item = makeItem();
    ASSERT_TRUE(settle(*item));
    const QVector<double> before = item->raster().valueMatrix();
    item->actuallyUpdateSpec();
    area->remove();
    ASSERT_TRUE(waitFor([&] { return area.isNull(); }));
    ASSERT_TRUE(settle(*item));
    EXPECT_EQ(item->object(), nullptr);
    EXPECT_EQ(item->raster().valueMatrix(), before);
    item->updateSpec();
    EXPECT_FALSE(item->isWaiting());
    plot.replot();
}

// The computation works on its own copy of the system: the item goes at once and nothing reaches it.
TEST_F(SplMapTest, AnItemDestroyedMidComputationDoesNotWait)
{
    makeReady();
    auto item = makeItem();
    ASSERT_TRUE(settle(*item));
    item->actuallyUpdateSpec();
    const QFuture<double> running = item->futureWatcher()->future();
    item.reset();
    EXPECT_TRUE(running.isCanceled());
    ASSERT_TRUE(waitFor([&] { return running.isFinished(); }));
    QTest::qWait(20);
}

// The picture made on the pool is the spectrogram's own drawing for the frame it was made for, pixel for
// pixel; another frame (a zoom, a resize) finds none, and invalidate drops it.
class MapImageTest : public AppTest
{
protected:
    // 10 m x 5 m of levels between 60 and 120 dB, interpolated as the views do.
    static void fill(MappingData &data, const QVector<double> &levels, int columns)
    {
        data.setResampleMode(QwtMatrixRasterData::BilinearInterpolation);
        data.setInterval(Qt::XAxis, QwtInterval(0, 10));
        data.setInterval(Qt::YAxis, QwtInterval(0, 5));
        data.setInterval(Qt::ZAxis, QwtInterval(60, 120));
        data.setValueMatrix(levels, columns);
    }

    // Qwt's own drawing of the data, on this thread.
    static void spectrogramDrawing(const MappingData &data, QPainter *painter, const QwtScaleMap &xMap,
                                   const QwtScaleMap &yMap, const QRectF &canvasRect)
    {
        QwtPlotSpectrogram spectrogram;
        auto *own = new MappingData;
        own->setResampleMode(data.resampleMode());
        for (Qt::Axis axis : {Qt::XAxis, Qt::YAxis, Qt::ZAxis})
            own->setInterval(axis, data.interval(axis));
        own->setValueMatrix(data.valueMatrix(), data.numColumns());
        spectrogram.setData(own);
        spectrogram.setColorMap(ZanGui::GlobalStyleParams::instance()->buildMappingColorMap());
        spectrogram.setDisplayMode(QwtPlotSpectrogram::ImageMode, true);
        spectrogram.draw(painter, xMap, yMap, canvasRect);
    }
};

TEST_F(MapImageTest, ThePictureIsTheSpectrogramsDrawingForItsFrameOnly)
{
    MappingData data;
    fill(data, {60, 80, 100, 120, 70, 90, 110, 65, 95}, 3);
    QwtScaleMap xMap;
    xMap.setScaleInterval(-1, 11);
    xMap.setPaintInterval(0, 240);
    QwtScaleMap yMap;
    yMap.setScaleInterval(-1, 6);
    yMap.setPaintInterval(140, 0);
    const QRectF canvasRect(0, 0, 240, 140);

    int ready = 0;
    MapImage image([&] { ++ready; });
    const auto drawn = [&](const QwtScaleMap &x, bool *found) {
        QImage target(240, 140, QImage::Format_ARGB32_Premultiplied);
        target.fill(Qt::transparent);
        QPainter painter(&target);
        *found = image.draw(&painter, x, yMap, canvasRect);
        return target;
    };
    bool found = true;
    drawn(xMap, &found);
    EXPECT_FALSE(found);
    image.render(data, xMap, yMap, canvasRect, QSize(240, 140), 1.0);
    ASSERT_TRUE(waitFor([&] { return ready == 1; }));

    QImage expected(240, 140, QImage::Format_ARGB32_Premultiplied);
    expected.fill(Qt::transparent);
    {
        QPainter painter(&expected);
        spectrogramDrawing(data, &painter, xMap, yMap, canvasRect);
    }
    EXPECT_EQ(drawn(xMap, &found), expected);
    EXPECT_TRUE(found);

    QwtScaleMap zoomed = xMap;
    zoomed.setScaleInterval(0, 10);
    drawn(zoomed, &found);
    EXPECT_FALSE(found);
    image.invalidate();
    drawn(xMap, &found);
    EXPECT_FALSE(found);
}

// The same, pixel for pixel, over a map's 200 x 200 levels and over a small matrix, for frames that show the
// whole map, a part of it zoomed in (cells many pixels wide), a map wider than the canvas, a flipped axis,
// and a picture at twice the pixels: the values sampled at each pixel, the cells at the edges and
// outside the map are the spectrogram's own.
TEST_F(MapImageTest, ThePictureIsTheSpectrogramsDrawingOverEveryPixel)
{
    struct Frame
    {
        const char *name;
        double x1, x2, y1, y2; // the scales, left to right and bottom to top
        QSize size;
        qreal ratio;
    };
    const Frame frames[] = {
        {"whole", -1.3, 11.7, -0.7, 5.9, QSize(613, 307), 1.0},
        {"zoomed", 2.05, 3.35, 1.1, 1.9, QSize(400, 260), 1.0},
        {"wider than the canvas", 3.3, 6.1, -2.0, 8.0, QSize(350, 500), 1.0},
        {"flipped", 11.0, -1.0, 6.0, -1.0, QSize(240, 140), 1.0},
        {"scale 2", -0.5, 10.5, -0.25, 5.25, QSize(300, 150), 2.0},
    };
    struct Matrix
    {
        int columns;
        int rows;
    };
    for (const Matrix &m : {Matrix{200, 200}, Matrix{7, 3}}) {
        QVector<double> levels;
        for (int k = 0; k < m.columns * m.rows; ++k)
            levels.append(90.0 + 35.0 * std::sin(0.37 * (k % m.columns) + 0.011 * k) * std::cos(0.23 * (k / m.columns)));
        MappingData data;
        fill(data, levels, m.columns);
        for (const Frame &f : frames) {
            QwtScaleMap xMap;
            xMap.setScaleInterval(f.x1, f.x2);
            xMap.setPaintInterval(0, f.size.width());
            QwtScaleMap yMap;
            yMap.setScaleInterval(f.y1, f.y2);
            yMap.setPaintInterval(f.size.height(), 0);
            const QRectF canvasRect(QPointF(0, 0), f.size);
            int ready = 0;
            MapImage image([&] { ++ready; });
            image.render(data, xMap, yMap, canvasRect, f.size, f.ratio);
            ASSERT_TRUE(waitFor([&] { return ready == 1; })) << f.name;
            const auto target = [&] {
                QImage t(f.size * f.ratio, QImage::Format_ARGB32_Premultiplied);
                t.setDevicePixelRatio(f.ratio);
                t.fill(Qt::transparent);
                return t;
            };
            QImage drawn = target();
            {
                QPainter painter(&drawn);
                ASSERT_TRUE(image.draw(&painter, xMap, yMap, canvasRect)) << f.name;
            }
            QImage expected = target();
            {
                QPainter painter(&expected);
                spectrogramDrawing(data, &painter, xMap, yMap, canvasRect);
            }
            int differing = 0;
            for (int y = 0; y < drawn.height(); ++y)
                for (int x = 0; x < drawn.width(); ++x)
                    differing += drawn.pixel(x, y) != expected.pixel(x, y);
            EXPECT_EQ(differing, 0) << m.columns << " x " << m.rows << ", " << f.name;
        }
    }
}

// A map without width or height (an area's edge dragged onto the opposite edge) or without finite bounds
// paints nothing: its pixels once sampled cells of no size (qRound of a NaN, an index far out of the matrix).
TEST_F(MapImageTest, AMapWithoutWidthOrHeightPaintsNothing)
{
    struct Case
    {
        const char *name;
        QwtInterval xs, ys;
    };
    const Case cases[] = {
        {"no width", QwtInterval(5, 5), QwtInterval(0, 5)},
        {"no height", QwtInterval(0, 10), QwtInterval(2, 2)},
        {"neither", QwtInterval(5, 5), QwtInterval(2, 2)},
        {"unbounded", QwtInterval(-qInf(), qInf()), QwtInterval(0, 5)},
    };
    for (const Case &c : cases) {
        MappingData data;
        fill(data, {60, 80, 100, 120, 70, 90}, 3);
        data.setInterval(Qt::XAxis, c.xs);
        data.setInterval(Qt::YAxis, c.ys);
        // A pixel of each axis lands exactly on the empty interval: x 5 at pixel 50, y 2 at pixel 30.
        QwtScaleMap xMap;
        xMap.setScaleInterval(0, 10);
        xMap.setPaintInterval(0, 100);
        QwtScaleMap yMap;
        yMap.setScaleInterval(0, 5);
        yMap.setPaintInterval(75, 0);
        const QRectF canvasRect(0, 0, 100, 75);
        int ready = 0;
        MapImage image([&] { ++ready; });
        image.render(data, xMap, yMap, canvasRect, QSize(100, 75), 1.0);
        ASSERT_TRUE(waitFor([&] { return ready == 1; })) << c.name;
        QImage drawn(100, 75, QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        {
            QPainter painter(&drawn);
            image.draw(&painter, xMap, yMap, canvasRect);
        }
        int painted = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                painted += qAlpha(drawn.pixel(x, y)) != 0;
        EXPECT_EQ(painted, 0) << c.name;
    }
}

// Renders asked while a picture is painted: that picture still ends and is shown, then the newest of those
// asked meanwhile; the ones between could never be seen and are not painted.
TEST_F(MapImageTest, APictureUnderWayIsShownAndOnlyTheNewestAskedMeanwhileFollows)
{
    MappingData data;
    fill(data, {60, 80, 100, 120}, 2);
    const QRectF canvasRect(0, 0, 240, 140);
    QwtScaleMap yMap;
    yMap.setScaleInterval(-1, 6);
    yMap.setPaintInterval(140, 0);
    const auto xMapFrom = [](double left) {
        QwtScaleMap map;
        map.setScaleInterval(left, 11);
        map.setPaintInterval(0, 240);
        return map;
    };
    int ready = 0;
    std::vector<bool> foundAtReady;
    MapImage image([&] {
        ++ready;
        QImage target(240, 140, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&target);
        foundAtReady.push_back(image.draw(&painter, xMapFrom(-1), yMap, canvasRect));
    });
    const auto found = [&](double left) {
        QImage target(240, 140, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&target);
        return image.draw(&painter, xMapFrom(left), yMap, canvasRect);
    };
    for (double left : {-1.0, -2.0, -3.0})
        image.render(data, xMapFrom(left), yMap, canvasRect, QSize(240, 140), 1.0);
    EXPECT_TRUE(image.isRendering());
    ASSERT_TRUE(waitFor([&] { return ready == 2 && !image.isRendering(); }));
    QTest::qWait(20);
    EXPECT_EQ(ready, 2);
    EXPECT_EQ(foundAtReady, (std::vector<bool>{true, false})); // the first frame's, then the newest's
    EXPECT_TRUE(found(-3.0));
    EXPECT_FALSE(found(-2.0));

    // Dropped pictures are not painted later.
    image.render(data, xMapFrom(-4.0), yMap, canvasRect, QSize(240, 140), 1.0);
    image.render(data, xMapFrom(-5.0), yMap, canvasRect, QSize(240, 140), 1.0);
    image.invalidate();
    EXPECT_FALSE(found(-3.0));
    QTest::qWait(50);
    EXPECT_EQ(ready, 2);
    EXPECT_FALSE(image.isRendering());
}

} // namespace
