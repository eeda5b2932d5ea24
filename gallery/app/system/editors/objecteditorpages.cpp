// The listener object editor on each kind's page, and the virtual-matrix editor without a signal and
// with simulated levels.

#include "app/system/editors/listeneraveragemembermodel.h"
#include "app/system/editors/listenerobjecteditor.h"
#include "app/system/editors/lisoaveragepage.h"
#include "app/system/editors/vmpreseteditor.h"
#include "gallery/app/gallery.h"

#include "qel/autoeq/autoeqobject.h"
#include "qel/autoeq/autoeqsmodel.h"
#include "qel/listeners/listenerobject.h"
#include "qel/listeners/listenerobjectsmodel.h"
#include "qel/listeners/listenerobjecttype.h"
#include "qel/preset/dcruniversal.h"
#include "qel/scenario/devicesmodel.h"
#include "qel/scenario/projectoperations.h"
#include "qel/scenario/virtualmatrixobject.h"
#include "qel/simulation/simulation.h"
#include "support/persistentobjectaccess.h"
#include "zan/futures/futurehelpers.h"
#include "zangui/models/dynamiceqtablemodel.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QToolBox>

namespace {

using Type = Qel::Kep::ListenerObjectType;

// Handed to makeTemporaryDbManager as the model builder. The scenario models are built first, then
// the EQ model is added and connected, so that part<Qel::AutoEqsModel>() finds it later.
void buildModelsWithSubsystems(Qel::ScenarioDbManager &manager)
{
    Qel::buildScenarioModels(manager);
    auto *autoEqs = new Qel::AutoEqsModel(&manager);
    manager.addModel(autoEqs);
    manager.connectModel(autoEqs);
}

} // namespace

CORVANA_GALLERY_PAGES("editors")
{
    Qel::DCRUniversal repository(QDir(QStringLiteral(":/fax")), Qel::DCRUniversal::FaxFnams());
    const Qel::ScenarioDbManager::Ptr manager =
        Qel::makeTemporaryDbManager(&repository, nullptr, buildModelsWithSubsystems);
    auto *listeners = manager->part<Qel::ListenerObjectsModel>();
    QAction addPosition(QStringLiteral("Listener Position")), addArea(QStringLiteral("Audience Area"));
    ListenerObjectEditor editor(manager.get(), {&addPosition, &addArea});
    const struct
    {
        Type type;
        const char *name;
        const char *page;
    } objects[] = {
        {Type::Position, "Front of house", "listener-position"},
        {Type::Rectangle, "Stalls", "listener-rect"},
        {Type::Trapezium, "Wedge", "listener-trapez"},
        {Type::CircularSector, "Fan", "listener-sector"},
        {Type::AnnularSector, "Ring", "listener-annularsector"},
        {Type::AveragingGroup, "All seats", "listener-average"},
    };
    // The table order matters for its last entry: the averaging group takes in all areas, so the
    // rectangle, the trapezium and both sectors must have been created in earlier rounds. One
    // editor serves the six pages and is rebound in each round.
    for (const auto &o : objects) {
        // addListenerObject returns an id, not a row, hence the detour through rowById before the
        // object can be fetched.
        const int id = listeners->addListenerObject(o.type);
        Qel::ListenerObject *object = listeners->listenerObject(listeners->rowById(id));
        Qel::writeText(*object, QStringLiteral("name"), QString::fromUtf8(o.name));
        if (o.type == Type::Position) {
            Qel::writeText(*object, QStringLiteral("pos_x"), 18.5);
            Qel::writeText(*object, QStringLiteral("pos_z"), 1.7);
        }
        editor.selectObject(object);
        // The averaging page is looked up after selectObject, when the group is already bound; if
        // it is not found, the picture is taken without setting members.
        if (o.type == Type::AveragingGroup) {
            if (auto *page = editor.findChild<LisoAveragePage *>())
                page->memberModel()->setToAllAreas();
        }
        gallery.save(&editor, QLatin1String(o.page), QSize(400, 720));
    }

    // The matrix: the main system with two EQs and a signal, delay towers without one.
    auto *autoEqs = manager->part<Qel::AutoEqsModel>();
    // One call is made here, yet objects 0 and 1 are both renamed next, so two EQs must exist
    // after it.
    autoEqs->addDefaultEq();
    Qel::writeText(*autoEqs->autoEqObject(0), QStringLiteral("name"), QStringLiteral("Main system"));
    Qel::writeText(*autoEqs->autoEqObject(1), QStringLiteral("name"), QStringLiteral("Delay towers"));
    Qel::Simulation simulation(manager.get());
    bool withLevels = false;
    // The lambda holds withLevels by reference and reads it at each call: the first rebuild gives
    // a system without levels, the second, with the flag set, one with -10.0 and -18.0 in the
    // first entries and no value in the second.
    simulation.setSystemBuilder([&withLevels] {
        Qel::Simulation::ExtendedSystem built;
        if (withLevels) {
            built.analogInputLevels = {-10.0, std::nullopt};
            built.digitalInputLevels = {-18.0, std::nullopt};
        }
        return AsyncFuture::makeReadyFuture(built);
    });
    simulation.setActive(true);
    // Triggers a rebuild and pumps events until audioSystemChanged arrives, for at most 5 seconds;
    // a timeout is not reported. The connection is made before the trigger so that a signal sent
    // during the call is not lost, and cut at the end because its lambda writes to the local flag.
    const auto rebuild = [&simulation] {
        bool built = false;
        const QMetaObject::Connection c =
            QObject::connect(&simulation, &Qel::AudioSystemStatus::audioSystemChanged, [&built] { built = true; });
        simulation.triggerRebuildAudioSystem();
        QElapsedTimer timer;
        timer.start();
        while (!built && timer.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QObject::disconnect(c);
    };
    rebuild();
    VmPresetEditor matrix;
    matrix.init(&simulation, manager.get());
    matrix.setObject(manager->part<Qel::DevicesModel>()->virtualMatrix());
    gallery.save(&matrix, QStringLiteral("vmpreset-nosignal"), QSize(460, 420));

    withLevels = true;
    rebuild();
    // The editor stays bound across the second rebuild. Without a current EQ model the levels page
    // is still saved, just without the two added elements.
    if (ZanGui::DynamicEqTableModel *eqs = matrix.currentEqModel()) {
        eqs->addElement();
        eqs->addElement();
    }
    gallery.save(&matrix, QStringLiteral("vmpreset-levels"), QSize(460, 420));
}
