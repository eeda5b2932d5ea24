// The top view's items on a plot styled as the program styles the top view: the empty plan; the filled
// plan (five areas, three positions, a line array) with the maps off and on (a hand-made system of two
// piston speakers); the hover label of a position; the handles of the Modify mode. And the control strip.

#include "app/system/views/listenerareaplotitem.h"
#include "app/system/views/loudspeakerplotitem.h"
#include "app/system/views/mappingdata.h"
#include "app/system/views/positiontopplotitem.h"
#include "app/system/views/topviewplotcontrol.h"
#include "app/system/views/topviewwidget.h"
#include "gallery/app/gallery.h"

#include "qel/listeners/listenerareaobject.h"
#include "qel/listeners/listenerobjectsmodel.h"
#include "qel/listeners/listenerposition.h"
#include "qel/preset/dcruniversal.h"
#include "qel/scenario/devicesmodel.h"
#include "qel/scenario/loudspeakersystemobject.h"
#include "qel/scenario/projectoperations.h"
#include "qel/simulation/simulation.h"
#include "qel/speakers/speakerlibrary.h"
#include "zan/futures/futurehelpers.h"
#include "zan/response/logfrequencyset.h"

#include "support/pistonspeakers.h"

#include <QBrush>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <qwt_plot.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_grid.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// Runs the event loop until the condition holds or the time is up.
void waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!condition() && t.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    }
}

// The properties the program's style sheet gives the top view.
void styleAsTopView(QwtPlot &plot)
{
    plot.setCanvasBackground(QColor(3, 21, 27));
    plot.setProperty("fontColor", QColor(Qt::white));
    plot.setProperty("fontBackground", QBrush(QColor(3, 21, 27, 178)));
    plot.setProperty("listenerObjectActiveBorderColor", QColor(Qt::white));
    plot.setProperty("listenerObjectBorderColor", QColor(Qt::white));
    plot.setProperty("aimLineBaseColor", QColor(223, 72, 200));
    plot.setProperty("handleBorderColor", QColor(75, 44, 24));
    plot.setProperty("handleBrush", QBrush(QColor(255, 152, 83)));
    plot.setProperty("handleBrushHighlight", QBrush(QColor(255, 148, 75)));
    plot.setProperty("groupMarkerColor", QColor(255, 246, 232, 178));
    plot.setProperty("speakerEdgeColor", QColor(Qt::white));
    plot.setProperty("speakerEdgeInactiveColor", QColor(Qt::lightGray));
    auto *grid = new QwtPlotGrid;
    grid->setPen(QColor(255, 255, 255, 25), 0);
    grid->attach(&plot);
}

// Metres equal in x and y on a canvas of the plot's size.
void layOut(QwtPlot &plot, const QSize &size, double halfWidthM, const QPointF &centre)
{
    plot.resize(size);
    plot.setAxisScale(QwtPlot::xBottom, centre.x() - halfWidthM, centre.x() + halfWidthM);
    plot.setAxisScale(QwtPlot::yLeft, -1, 1);
    plot.updateLayout();
    const QRect canvas = plot.canvas()->contentsRect();
    const double halfHeightM = halfWidthM * canvas.height() / canvas.width();
    plot.setAxisScale(QwtPlot::yLeft, centre.y() - halfHeightM, centre.y() + halfHeightM);
    plot.updateLayout();
    plot.replot(); // the canvas maps follow the scales from here on
}

struct FilledPlan
{
    FilledPlan()
        : repository(QDir(QStringLiteral(":/fax")), Qel::DCRUniversal::FaxFnams())
        , library(&repository)
        , manager(Qel::makeTemporaryDbManager(&repository, nullptr, [this](Qel::ScenarioDbManager &m) {
            library.parseDsdFile(QStringLiteral(":/vendor/speaker_library/rk-range.cvsd"));
            m.addPart(&library);
            Qel::buildScenarioModels(m);
        }))
    {
        listeners = manager->part<Qel::ListenerObjectsModel>();
        devices = manager->part<Qel::DevicesModel>();
        using Type = Qel::Kep::ListenerObjectType;
        const QPointF places[] = {{2, 4}, {14, 3}, {-12, 6}, {2, -9}, {-14, -8}};
        int k = 0;
        for (Type shape : {Type::Rectangle, Type::Trapezium, Type::RightTrapezium, Type::CircularSector, Type::AnnularSector}) {
            auto *area = qobject_cast<Qel::ListenerAreaObject *>(
                listeners->listenerObject(listeners->rowById(listeners->addListenerObject(shape))));
            area->set(QStringLiteral("pos_x"), places[k].x());
            area->set(QStringLiteral("pos_y"), places[k].y());
            ++k;
        }
        const QPointF spots[] = {{6, 1}, {-6, -2}, {10, -6}};
        for (const QPointF &spot : spots) {
            auto *position = qobject_cast<Qel::ListenerPosition *>(
                listeners->listenerObject(listeners->rowById(listeners->addListenerObject(Type::Position))));
            position->set(QStringLiteral("pos_x"), spot.x());
            position->set(QStringLiteral("pos_y"), spot.y());
            position->set(QStringLiteral("dir_phi"), 180.0);
        }
        const int id = devices->addSpeakerSystem(DsdId::IdType<DsdId::SystemPhantom>(QStringLiteral("zelvo.rk.line")),
                                                 QStringLiteral("Main Left"));
        if (auto *system = qobject_cast<Qel::LoudspeakerSystemObject *>(devices->object(devices->rowById(id)))) {
            system->set(QStringLiteral("ls.pos_x"), -2.0);
            system->set(QStringLiteral("ls.pos_y"), 10.0);
            system->set(QStringLiteral("ls.dir_phi"), 300.0);
        }
        simulation = new Qel::Simulation(manager.get(), manager.get());
        simulation->setSystemBuilder([] {
            Qel::Simulation::ExtendedSystem built;
            built.system = PistonSpeakers::twoSpeakers();
            return AsyncFuture::makeReadyFuture(built);
        });
    }

    ~FilledPlan()
    {
        items.clear();
        manager.reset();
    }

    void makeItems(QwtPlot &plot)
    {
        for (int row = 0; row < listeners->rowCount(); ++row) {
            Qel::ListenerObject *object = listeners->listenerObject(row);
            if (auto *area = qobject_cast<Qel::ListenerAreaObject *>(object)) {
                auto item = std::make_unique<ListenerAreaPlotItem>(area, simulation, &plot);
                item->setSplLimits(QwtInterval(70, 120));
                item->update();
                areaItems.push_back(item.get());
                items.push_back(std::move(item));
            } else if (auto *position = qobject_cast<Qel::ListenerPosition *>(object)) {
                auto item = std::make_unique<PositionTopPlotItem>(position, &plot);
                item->update();
                positionItems.push_back(item.get());
                items.push_back(std::move(item));
            }
        }
        for (int row = 0; row < devices->rowCount(); ++row)
            if (auto *system = qobject_cast<Qel::LoudspeakerSystemObject *>(devices->object(row))) {
                auto item = std::make_unique<LoudspeakerPlotItem>(system, &plot);
                item->update();
                items.push_back(std::move(item));
            }
    }

    // Until every area item has its map (or finds nothing to fill).
    void settle()
    {
        waitFor([this] {
            for (ListenerAreaPlotItem *item : areaItems)
                if (item->isWaiting() || !item->futureWatcher()->isFinished())
                    return false;
            return true;
        }, 20000);
    }

    Qel::DCRUniversal repository;
    Qel::SpeakerLibrary library;
    Qel::ScenarioDbManager::Ptr manager;
    Qel::ListenerObjectsModel *listeners = nullptr;
    Qel::DevicesModel *devices = nullptr;
    Qel::Simulation *simulation = nullptr;
    std::vector<std::unique_ptr<ScenarioPlotItem>> items;
    std::vector<ListenerAreaPlotItem *> areaItems;
    std::vector<PositionTopPlotItem *> positionItems;
};

} // namespace

CORVANA_GALLERY_PAGES("views")
{
    const QSize size(900, 640);
    {
        QwtPlot plot;
        styleAsTopView(plot);
        layOut(plot, size, 11.0, QPointF(0, 0));
        gallery.save(&plot, QStringLiteral("topview-empty"), size);
    }
    {
        FilledPlan plan;
        QwtPlot plot;
        plot.setAutoDelete(false); // the items own what they attach, as in the top view
        styleAsTopView(plot);
        layOut(plot, size, 20.0, QPointF(0, 0));
        plan.makeItems(plot);
        plan.settle();
        plot.replot();
        gallery.save(&plot, QStringLiteral("topview-filled-maps-off"), size);

        const auto [n, first] = TopViewPlotControl::bandPoints(5, 77); // the control's first band
        plan.simulation->setFreqBand(Zan::LogFrequencySet(n, first, 24));
        plan.simulation->setActive(true);
        plan.simulation->triggerRebuildAudioSystem();
        waitFor([&] { return plan.simulation->isReady(); }, 20000);
        for (ListenerAreaPlotItem *item : plan.areaItems)
            item->updateSpec();
        plan.settle();
        // The pistons are quiet: the colour map spans the levels they give, as a user would set it.
        double lowest = 1e9;
        double highest = -1e9;
        for (ListenerAreaPlotItem *item : plan.areaItems)
            for (double dB : item->raster().valueMatrix()) {
                lowest = std::min(lowest, dB);
                highest = std::max(highest, dB);
            }
        for (ListenerAreaPlotItem *item : plan.areaItems)
            item->setSplLimits(QwtInterval(std::floor(lowest), std::ceil(highest)));
        plot.replot();
        gallery.save(&plot, QStringLiteral("topview-filled-maps-on"), size);

        if (!plan.positionItems.empty()) {
            plan.positionItems.front()->setHighlight(true);
            plot.replot();
            gallery.save(&plot, QStringLiteral("topview-hover-label"), size);
            plan.positionItems.front()->setHighlight(false);
        }
        for (const auto &item : plan.items)
            item->setHandlesShown(true);
        if (!plan.areaItems.empty()) {
            plan.areaItems.front()->setCurrentHandleId(1);
            plan.areaItems.front()->setHighlight(true);
        }
        plot.replot();
        gallery.save(&plot, QStringLiteral("topview-modify-handles"), size);
    }
    // The view itself (its first part: items, fit and limits; no plot control or colour bar yet).
    for (const bool filled : {false, true}) {
        FilledPlan plan;
        if (!filled)
            for (int row = plan.listeners->rowCount() - 1; row >= 0; --row)
                plan.listeners->listenerObject(row)->remove();
        if (!filled)
            for (int row = plan.devices->rowCount() - 1; row >= 0; --row)
                if (auto *system = qobject_cast<Qel::LoudspeakerSystemObject *>(plan.devices->object(row)))
                    system->remove();
        TopViewWidget view(plan.manager.get(), plan.simulation);
        view.setCanvasBackground(QColor(3, 21, 27));
        view.setProperty("listenerObjectActiveBorderColor", QColor(Qt::white));
        view.setProperty("listenerObjectBorderColor", QColor(Qt::white));
        view.setProperty("aimLineBaseColor", QColor(223, 72, 200));
        view.setProperty("fontColor", QColor(Qt::white));
        view.setProperty("fontBackground", QBrush(QColor(3, 21, 27, 178)));
        view.resize(size);
        view.updateLayout();
        view.fitToScenario();
        waitFor([] { return false; }, 50);
        gallery.save(&view, filled ? QStringLiteral("topviewwidget-filled") : QStringLiteral("topviewwidget-empty"), size);
    }
    {
        QWidget canvas;
        canvas.resize(520, 60);
        auto *control = new TopViewPlotControl(nullptr, &canvas);
        control->setMode(Qel::Kep::UiMode::Modify);
        gallery.save(&canvas, QStringLiteral("plotcontrol-modify"), QSize(520, 60));
    }
}
