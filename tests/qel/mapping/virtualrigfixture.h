#pragma once

// A scenario over a configuration of temporary folders, a real device manager with the program's
// repository that is handed virtual devices in process, and a mapper that makes the family classes of
// the mapped devices. Subclasses let their device go before this TearDown.

#include "qel/mapping/abstractmappeddevice.h"
#include "qel/mapping/devicemapper.h"
#include "qel/scenario/devicesmodel.h"
#include "qel/scenario/projectoperations.h"
#include "qel/speakers/scenarioconfiguration.h"
#include "qel/store/abstractpersistentobject.h"
#include "qel/store/scenariodbmanager.h"
#include "qel/sync/devicemanager.h"
#include "support/projecttestsupport.h"
#include "support/waitfor.h"

#include <QDir>
#include <QHostAddress>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class VirtualRigTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Qel::AbstractPersistentObject::setSaveDelayMs(20);
        prepareProgramFolder(QDir(app.path()));
        configuration = std::make_unique<Qel::ScenarioConfiguration>(projectTestRepository(), QDir(data.path()),
                                                                     QDir(app.path()));
        manager = Qel::makeTemporaryDbManager(projectTestRepository(), configuration->dspLibrary());
        ASSERT_EQ(manager->stage(), 2);
        devices = manager->part<Qel::DevicesModel>();
        deviceManager = std::make_unique<Qel::DeviceManager>(const_cast<Qel::DCRUniversal *>(projectTestRepository()),
                                                             QHostAddress(QHostAddress::LocalHost));
        mapper = std::make_unique<Qel::DeviceMapper>(deviceManager.get(), manager.get(), configuration.get());
    }

    void TearDown() override
    {
        mapper.reset();
        deviceManager.reset();
        manager.reset();
        configuration.reset();
        Qel::AbstractPersistentObject::setSaveDelayMs(Qel::AbstractPersistentObject::DefaultSaveDelayMs);
    }

    // Before the configuration reads it: DSP definitions go to its "demo-projects".
    virtual void prepareProgramFolder(const QDir &) {}

    // Until the state no longer waits for the device or a sync.
    static bool settles(const Qel::AbstractMappedDevice *m)
    {
        using State = Qel::Kep::SyncState;
        return waitFor([m] {
            return m->state() != State::FetchingState && m->state() != State::Offline && m->state() != State::Syncing;
        });
    }

    QTemporaryDir app, data;
    std::unique_ptr<Qel::ScenarioConfiguration> configuration;
    Qel::ScenarioDbManager::Ptr manager{nullptr, nullptr};
    Qel::DevicesModel *devices = nullptr;
    std::unique_ptr<Qel::DeviceManager> deviceManager;
    std::unique_ptr<Qel::DeviceMapper> mapper;
};
