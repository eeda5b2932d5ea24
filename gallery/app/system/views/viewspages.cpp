// The top view as the program styles it: the empty plan with the tracker; the filled plan (five areas,
// three positions, a line array) with the maps off and on (a hand-made system of two piston speakers,
// with the colour bar); the hover label of a position; the handles of the Modify mode; a rubber band of
// the Select mode. And the control strip.

#include "app/system/views/listenerareaplotitem.h"
#include "app/system/views/mappingdata.h"
#include "app/system/views/topviewplotcontrol.h"
#include "app/system/views/topviewwidget.h"
#include "gallery/app/gallery.h"
#include "gallery/app/system/views/mapsdrawn.h"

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
#include "zangui/scaling/scaler.h"

#include "support/persistentobjectaccess.h"
#include "support/pistonspeakers.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QThread>

#include <qwt_plot_canvas.h>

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
            Qel::writeText(*area, QStringLiteral("pos_x"), places[k].x());
            Qel::writeText(*area, QStringLiteral("pos_y"), places[k].y());
            ++k;
        }
        const QPointF spots[] = {{6, 1}, {-6, -2}, {10, -6}};
        for (const QPointF &spot : spots) {
            auto *position = qobject_cast<Qel::ListenerPosition *>(
                listeners->listenerObject(listeners->rowById(listeners->addListenerObject(Type::Position))));
            Qel::writeText(*position, QStringLiteral("pos_x"), spot.x());
            Qel::writeText(*position, QStringLiteral("pos_y"), spot.y());
            Qel::writeText(*position, QStringLiteral("dir_phi"), 180.0);
        }
        const int id = devices->addSpeakerSystem(DsdId::IdType<DsdId::SystemPhantom>(QStringLiteral("zelvo.rk.line")),
                                                 QStringLiteral("Main Left"));
        if (auto *system = qobject_cast<Qel::LoudspeakerSystemObject *>(devices->object(devices->rowById(id)))) {
            Qel::writeText(*system, QStringLiteral("ls.pos_x"), -2.0);
            Qel::writeText(*system, QStringLiteral("ls.pos_y"), 10.0);
            Qel::writeText(*system, QStringLiteral("ls.dir_phi"), 300.0);
        }
        simulation = new Qel::Simulation(manager.get(), manager.get());
        simulation->setSystemBuilder([] {
            Qel::Simulation::ExtendedSystem built;
            built.system = PistonSpeakers::twoSpeakers();
            return AsyncFuture::makeReadyFuture(built);
        });
    }

    ~FilledPlan() { manager.reset(); }

    Qel::DCRUniversal repository;
    Qel::SpeakerLibrary library;
    Qel::ScenarioDbManager::Ptr manager;
    Qel::ListenerObjectsModel *listeners = nullptr;
    Qel::DevicesModel *devices = nullptr;
    Qel::Simulation *simulation = nullptr;
};

// Sends a mouse event to the view's canvas, as the mouse would (the picker sees it first).
void mouseAt(TopViewWidget &view, QEvent::Type type, const QPointF &plan, Qt::MouseButtons buttons = Qt::NoButton)
{
    QWidget *canvas = view.canvas();
    const QPoint pixel = QPointF(view.canvasMap(QwtPlot::xBottom).transform(plan.x()),
                                 view.canvasMap(QwtPlot::yLeft).transform(plan.y()))
                             .toPoint();
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    // The screen's pointer there too: the enter and leave events of showing and grabbing the view tell the
    // picker where the pointer really is, which was wherever an earlier page left it.
    QCursor::setPos(canvas->mapToGlobal(pixel));
    QMouseEvent event(type, QPointF(pixel), QPointF(canvas->mapTo(canvas->window(), pixel)),
                      QPointF(canvas->mapToGlobal(pixel)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(canvas, &event);
}

// The mouse resting there: the window system's enter and leave events of the pointer's move come late,
// and a leave clears the hover (and the mode), so the move is sent again once they are in.
void restAt(TopViewWidget &view, const QPointF &plan)
{
    mouseAt(view, QEvent::MouseMove, plan);
    waitFor([] { return false; }, 50);
    mouseAt(view, QEvent::MouseMove, plan);
}

// The view laid out at the picture's size before anything is pointed at, so that it fits the plan there.
void layOut(TopViewWidget &view, const QSize &size)
{
    view.setCanvasBackground(QColor(3, 21, 27));
    view.resize(ZanGui::Scaler().size(size));
    view.show();
    waitFor([] { return false; }, 50);
}

} // namespace

CORVANA_GALLERY_PAGES("views")
{
    const QSize size(900, 640);
    {
        FilledPlan plan;
        for (int row = plan.listeners->rowCount() - 1; row >= 0; --row)
            plan.listeners->listenerObject(row)->remove();
        for (int row = plan.devices->rowCount() - 1; row >= 0; --row)
            if (auto *system = qobject_cast<Qel::LoudspeakerSystemObject *>(plan.devices->object(row)))
                system->remove();
        waitFor([] { return false; }, 20);
        TopViewWidget view(plan.manager.get(), plan.simulation);
        layOut(view, size);
        mouseAt(view, QEvent::MouseMove, QPointF(4.0, -3.0)); // the tracker over empty space
        gallery.save(&view, QStringLiteral("topview-empty"), size);
    }
    {
        FilledPlan plan;
        TopViewWidget view(plan.manager.get(), plan.simulation);
        layOut(view, size);
        gallery.save(&view, QStringLiteral("topview-filled-maps-off"), size);

        // The simulation on through the control, as the user switches it on; the pistons are quiet, so the
        // limits span the levels they give, as a user would set them.
        view.show();
        const auto [n, first] = TopViewPlotControl::bandPoints(5, 77); // the control's first band
        plan.simulation->setFreqBand(Zan::LogFrequencySet(n, first, 24));
        plan.simulation->setActive(true);
        plan.simulation->triggerRebuildAudioSystem();
        emit plan.simulation->inputSignalChanged();
        waitFor([&] { return plan.simulation->isReady(); }, 20000);
        std::vector<ListenerAreaPlotItem *> areas;
        for (const auto &item : view.scenarioItems())
            if (auto *area = dynamic_cast<ListenerAreaPlotItem *>(item.get()))
                areas.push_back(area);
        // In the areas' own order: the view lists its items by address, another order in every run.
        std::sort(areas.begin(), areas.end(), [](const ListenerAreaPlotItem *a, const ListenerAreaPlotItem *b) {
            return a->obj() && b->obj() && a->obj()->myId() < b->obj()->myId();
        });
        const auto settled = [&] {
            for (ListenerAreaPlotItem *item : areas)
                if (item->isWaiting() || !item->futureWatcher()->isFinished())
                    return false;
            return true;
        };
        for (ListenerAreaPlotItem *item : areas)
            item->updateSpec();
        waitFor(settled, 20000);
        double lowest = 1e9;
        double highest = -1e9;
        for (ListenerAreaPlotItem *item : areas)
            for (double dB : item->raster().valueMatrix()) {
                lowest = std::min(lowest, dB);
                highest = std::max(highest, dB);
            }
        if (lowest < highest)
            view.setSplLimits(std::floor(lowest), std::max(std::ceil(highest), std::floor(lowest) + 5.0));
        waitFor([] { return false; }, 50);
        gallery.save(&view, QStringLiteral("topview-filled-maps-on"), size);

        // The label of the position under the mouse (and no tracker text beside it).
        view.show();
        restAt(view, QPointF(6, 1));
        waitFor([&view] { return ViewsGallery::mapsDrawn(view); }, 20000);
        gallery.save(&view, QStringLiteral("topview-hover-label"), size);

        // The Modify mode's handles, the one under the mouse drawn as current.
        view.show();
        view.setMode(Qel::Kep::UiMode::Modify);
        if (!areas.empty() && areas.front()->obj())
            restAt(view, areas.front()->obj()->handles().value(1));
        waitFor([&view] { return ViewsGallery::mapsDrawn(view); }, 20000);
        gallery.save(&view, QStringLiteral("topview-modify-handles"), size);

        // A rubber band of the Select mode half drawn.
        view.show();
        view.setMode(Qel::Kep::UiMode::Select);
        mouseAt(view, QEvent::MouseMove, QPointF(-10, 9));
        mouseAt(view, QEvent::MouseButtonPress, QPointF(-10, 9), Qt::LeftButton);
        mouseAt(view, QEvent::MouseMove, QPointF(-3, 5), Qt::LeftButton);
        mouseAt(view, QEvent::MouseMove, QPointF(4, 1), Qt::LeftButton);
        gallery.save(&view, QStringLiteral("topview-select-band"), size);
        view.show();
        mouseAt(view, QEvent::MouseButtonRelease, QPointF(4, 1));
        view.setMode(Qel::Kep::UiMode::Default);
    }
    {
        QWidget canvas;
        canvas.resize(520, 60);
        auto *control = new TopViewPlotControl(nullptr, &canvas);
        control->setMode(Qel::Kep::UiMode::Modify);
        gallery.save(&canvas, QStringLiteral("plotcontrol-modify"), QSize(520, 60));
    }
}
