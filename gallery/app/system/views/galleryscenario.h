/*
 * Builds a complete scenario in memory and hands it over with its simulation already run, so that
 * a page can start from computed data. The constructor makes the database manager and its models,
 * adds the listeners and one loudspeaker system, then starts the simulation and blocks until it is
 * ready or 20 seconds have passed. The waiting helper keeps the event loop turning meanwhile, and
 * pages use it again for their own changes. The raw pointers are shortcuts to objects reached
 * through the manager and must not be used once it is reset.
 */
#pragma once

// The small scenario of the side view, spectrum and delay pages: a line array aimed over a raked
// rectangle and a sector, two positions, a simulation of two pistons switched on.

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

#include "support/persistentobjectaccess.h"
#include "support/pistonspeakers.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <functional>

namespace ViewsGallery {

// The condition is tested first, so one that already holds returns without handling any event. A
// timeout is not reported: callers that care must test their condition again. A condition that is
// always false makes a plain pause with events running.
inline void waitUntil(const std::function<bool()> &condition, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!condition() && t.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    }
}

struct GalleryScenario
{
    GalleryScenario()
        : repository(QDir(QStringLiteral(":/fax")), Qel::DCRUniversal::FaxFnams())
        , library(&repository)
        , manager(Qel::makeTemporaryDbManager(&repository, nullptr, [this](Qel::ScenarioDbManager &m) {
            // Runs while the manager is being made: the library is filled first, then registered,
            // then the models are built.
            library.parseDsdFile(QStringLiteral(":/vendor/speaker_library/rk-range.cvsd"));
            m.addPart(&library);
            Qel::buildScenarioModels(m);
        }))
    {
        listeners = manager->part<Qel::ListenerObjectsModel>();
        devices = manager->part<Qel::DevicesModel>();
        using Type = Qel::Kep::ListenerObjectType;
        // Adding returns an id, not a row, so the id is turned into a row before the object is
        // fetched.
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
            // Kept in the order of the spots, so first() is the position at (9, 1, 1.8).
            positions.append(qobject_cast<Qel::ListenerPosition *>(position));
        }
        const int id = devices->addSpeakerSystem(DsdId::IdType<DsdId::SystemPhantom>(QStringLiteral("zelvo.rk.line")),
                                                 QStringLiteral("Main Left"));
        system = qobject_cast<Qel::LoudspeakerSystemObject *>(devices->object(devices->rowById(id)));
        if (system)
            set(system, {{"ls.pos_x", 0.0}, {"ls.pos_y", 1.0}, {"ls.pos_z", 8.0}, {"ls.dir_phi", 0.0}});
        simulation = new Qel::Simulation(manager.get(), manager.get());
        // The builder ignores the scenario's devices: the sound comes from two pistons, whatever
        // systems a page adds or moves. It is set before the rebuild that calls for it.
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

    // Resets the manager while all other members still exist, the library it was given among them.
    ~GalleryScenario() { manager.reset(); }

    // Writes the values one at a time in list order; the object must not be null.
    static void set(Qel::AbstractPersistentObject *object, std::initializer_list<std::pair<const char *, double>> values)
    {
        for (const auto &[key, value] : values)
            Qel::writeText(*object, QString::fromLatin1(key), value);
    }

    // Members are initialised in this order: the library takes the repository's address, and the
    // manager's setup uses both, so the manager has to come after them.
    Qel::DCRUniversal repository;
    Qel::SpeakerLibrary library;
    Qel::ScenarioDbManager::Ptr manager;
    Qel::ListenerObjectsModel *listeners = nullptr;
    Qel::DevicesModel *devices = nullptr;
    Qel::Simulation *simulation = nullptr;
    Qel::LoudspeakerSystemObject *system = nullptr;
    QVector<Qel::ListenerPosition *> positions;
};

} // namespace ViewsGallery
