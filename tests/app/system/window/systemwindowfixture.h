/*
 * Builds a complete window for each test and takes it apart again afterwards. Set-up works from
 * the bottom up: the scenario, then the models and the simulation added to its manager, then the
 * configuration, the connected devices and the helper windows, and last the window under test,
 * which is handed raw pointers to most of these. Tear-down releases them in the opposite order, so
 * the window goes before the objects it was given. The accessors read through the scenario, so
 * they work only between the two.
 */
#pragma once

// The system window over the filled scenario, with the subsystems model and a simulation registered as
// the program registers them (after the others), both definition managers and the connected devices
// of the test's device manager.

#include "app/system/editors/dddmanagerwindow.h"
#include "app/system/editors/dsdmanagerwindow.h"
#include "app/system/window/jovsystemwindow.h"

#include "qel/autoeq/autoeqsmodel.h"
#include "qel/listeners/listenerobjectsmodel.h"
#include "qel/mapping/devicemapper.h"
#include "qel/mapping/systemconnecteddevicesmodel.h"
#include "qel/scenario/devicesmodel.h"
#include "qel/scenario/deviceobject.h"
#include "qel/simulation/simulation.h"
#include "qel/speakers/scenarioconfiguration.h"
#include "zan/futures/futurehelpers.h"

#include "support/app/apptest.h"
#include "support/app/scenariofixtures.h"

#include <QTemporaryDir>

#include <memory>

class SystemWindowTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        oldMakers = Qel::DeviceMapper::makers();
        // The makers are static state shared by the whole process, so they are copied before being
        // emptied, and TearDown puts the copy back for later tests.
        Qel::DeviceMapper::setMakers({});
        scenario = std::make_unique<ScenarioFixture>(ScenarioFixture::Kind::Filled);
        auto *autoEqs = new Qel::AutoEqsModel(&manager());
        manager().addModel(autoEqs);
        manager().connectModel(autoEqs);
        simulation = new Qel::Simulation(&manager(), &manager());
        // The builder returns a future that is already finished and holds a default-constructed
        // system, so no test waits for a real one to be built.
        simulation->setSystemBuilder([] { return AsyncFuture::makeReadyFuture(Qel::Simulation::ExtendedSystem()); });
        autoEqs->init(simulation);
        // The fixture's beam array holds its default filter set only in memory until saved.
        manager().forceSaveAllPendingChanges();
        manager().reloadModels();
        configuration = std::make_unique<Qel::ScenarioConfiguration>(repository(), QDir(libraryDir.path()),
                                                                     QDir(libraryDir.path()));
        connected = std::make_unique<Qel::SystemConnectedDevicesModel>(&deviceManager(), &manager(), configuration.get());
        dsd = std::make_unique<DsdManagerWindow>(configuration->speakerLibraryModel(), &manager());
        ddd = std::make_unique<DddManagerWindow>(&scenario->dspLibrary(), &manager());
        startWindow = std::make_unique<QWidget>();
        window = std::make_unique<JovSystemWindow>(&manager(), dsd.get(), ddd.get(), nullptr, configuration.get(),
                                                   connected.get(), startWindow.get(), nullptr);
    }
    void TearDown() override
    {
        window.reset();
        startWindow.reset();
        ddd.reset();
        dsd.reset();
        connected.reset();
        configuration.reset();
        // From here manager() would dereference a null pointer, so whatever was given the
        // manager's address is released above.
        scenario.reset();
        Qel::DeviceMapper::setMakers(oldMakers);
        AppTest::TearDown();
    }

    Qel::ScenarioDbManager &manager() const { return scenario->manager(); }
    Qel::DevicesModel *devices() const { return manager().part<Qel::DevicesModel>(); }
    Qel::ListenerObjectsModel *listeners() const { return manager().part<Qel::ListenerObjectsModel>(); }
    // The id is first turned into a row, since the model hands out its objects by row.
    Qel::DeviceObject *device(int id) const { return devices()->deviceObject(devices()->rowById(id)); }
    Qel::ListenerObject *listener(int id) const { return listeners()->listenerObject(listeners()->rowById(id)); }

    QTemporaryDir libraryDir;
    std::unique_ptr<ScenarioFixture> scenario;
    // Not deleted by this class, and left dangling once its owner is gone.
    Qel::Simulation *simulation = nullptr;
    Qel::DeviceMapper::Makers oldMakers;
    std::unique_ptr<Qel::ScenarioConfiguration> configuration;
    std::unique_ptr<Qel::SystemConnectedDevicesModel> connected;
    std::unique_ptr<DsdManagerWindow> dsd;
    std::unique_ptr<DddManagerWindow> ddd;
    std::unique_ptr<QWidget> startWindow;
    std::unique_ptr<JovSystemWindow> window;
};
