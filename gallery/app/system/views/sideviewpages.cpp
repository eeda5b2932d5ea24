// The side view styled as the program styles it, over a small scenario (a line array aimed over a raked
// rectangle and a sector, two positions) with the SPL map of a hand-made system of two pistons: cut along
// the line array (the current object, with its aim lines) and along a position (with its label).

#include "app/system/kit/scenarioplotitem.h"
#include "app/system/views/mappingdata.h"
#include "app/system/views/sideviewplotcontrol.h"
#include "app/system/views/sideviewwidget.h"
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

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace {

void waitUntil(const std::function<bool()> &condition, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!condition() && t.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    }
}

struct SideScenario
{
    SideScenario()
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
        const auto add = [this](Type type) {
            return listeners->listenerObject(listeners->rowById(listeners->addListenerObject(type)));
        };
        Qel::ListenerObject *rect = add(Type::Rectangle);
        set(rect, {{"pos_x", 4.0}, {"pos_y", 0.0}, {"dir_phi", 0.0}, {"rect.pos_x", 18.0}, {"rect.pos_y", 12.0},
                   {"rect.pos_z", 3.0}});
        Qel::ListenerObject *sector = add(Type::CircularSector);
        set(sector, {{"pos_x", 20.0}, {"pos_y", 0.0}, {"pos_z", 3.5}, {"dir_phi", 0.0}, {"geom.pos_x", 10.0},
                     {"geom.pos_z", 4.0}});
        const double spots[][3] = {{9.0, 1.0, 1.8}, {26.0, -2.0, 6.5}};
        for (const auto &spot : spots) {
            Qel::ListenerObject *position = add(Type::Position);
            set(position, {{"pos_x", spot[0]}, {"pos_y", spot[1]}, {"pos_z", spot[2]}, {"dir_phi", 0.0}});
            positions.append(qobject_cast<Qel::ListenerPosition *>(position));
        }
        const int id = devices->addSpeakerSystem(DsdId::IdType<DsdId::SystemPhantom>(QStringLiteral("zelvo.rk.line")),
                                                 QStringLiteral("Main Left"));
        system = qobject_cast<Qel::LoudspeakerSystemObject *>(devices->object(devices->rowById(id)));
        if (system)
            set(system, {{"ls.pos_x", 0.0}, {"ls.pos_y", 1.0}, {"ls.pos_z", 8.0}, {"ls.dir_phi", 0.0}});
        simulation = new Qel::Simulation(manager.get(), manager.get());
        simulation->setSystemBuilder([] {
            Qel::Simulation::ExtendedSystem built;
            built.system = PistonSpeakers::twoSpeakers();
            return AsyncFuture::makeReadyFuture(built);
        });
        simulation->setFreqBand(Zan::LogFrequencySet(9, -16, 3));
        simulation->setActive(true);
        simulation->triggerRebuildAudioSystem();
        waitUntil([this] { return simulation->isReady(); }, 20000);
    }

    ~SideScenario() { manager.reset(); }

    static void set(Qel::AbstractPersistentObject *object, std::initializer_list<std::pair<const char *, double>> values)
    {
        for (const auto &[key, value] : values)
            object->set(QString::fromLatin1(key), value);
    }

    Qel::DCRUniversal repository;
    Qel::SpeakerLibrary library;
    Qel::ScenarioDbManager::Ptr manager;
    Qel::ListenerObjectsModel *listeners = nullptr;
    Qel::DevicesModel *devices = nullptr;
    Qel::Simulation *simulation = nullptr;
    Qel::LoudspeakerSystemObject *system = nullptr;
    QVector<Qel::ListenerPosition *> positions;
};

// The values the program's style sheet gives the side view.
void styleAsSideView(SideViewWidget &view)
{
    view.setCanvasBackground(QColor(3, 21, 27));
    view.setProperty("gridColor", QColor(255, 255, 255, 25));
    view.setProperty("fontColor", QColor(Qt::white));
    view.setProperty("fontBackground", QBrush(QColor(3, 21, 27, 178)));
    view.setProperty("listenerObjectActiveBorderColor", QColor(Qt::white));
    view.setProperty("listenerObjectBorderColor", QColor(Qt::white));
    view.setProperty("speakerEdgeColor", QColor(227, 227, 227));
    view.setProperty("speakerEdgeInactiveColor", QColor(126, 240, 78));
    view.setProperty("aimLineBaseColor", QColor(223, 72, 200));
}

void settle(SideViewWidget &view)
{
    waitUntil([&] { return view.futureWatcher().isFinished() && view.matrixColumns() > 0; }, 20000);
    QCoreApplication::processEvents();
    // The pistons are quiet: the colour map spans the levels they give, as a user would set it.
    double lowest = 1e9;
    double highest = -1e9;
    for (double dB : view.mappingData().valueMatrix()) {
        lowest = std::min(lowest, dB);
        highest = std::max(highest, dB);
    }
    if (highest > lowest)
        view.setSplLimits(QwtInterval(std::floor(lowest), std::ceil(highest)));
}

} // namespace

CORVANA_GALLERY_PAGES("views")
{
    const QSize size(900, 480);
    SideScenario scenario;
    SideViewWidget view(scenario.manager.get(), scenario.simulation);
    styleAsSideView(view);
    view.resize(size);
    view.setCurrentObject(scenario.system);
    settle(view);
    view.replot();
    gallery.save(&view, QStringLiteral("sideview-line-array"), size);

    view.setCurrentObject(scenario.positions.first());
    settle(view);
    // The pointer just above the position's foot, on its pin.
    view.setCurrentHighlightItem(
        view.findItemAtPosition(view.transformFrom3D(scenario.positions.first()->pos()) + QPointF(0.0, 0.3)));
    view.replot();
    gallery.save(&view, QStringLiteral("sideview-position"), size);
}
