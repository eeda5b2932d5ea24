// The designer and system modules the start window opens, and the project and scenario databases they
// work on, each behind a start-up marker: one that a run left behind offers the rescue points first.

#include "app/start/jovmanagerwindow.h"

#include "app/common/designerlauncher.h"
#include "app/common/rescuepoints.h"
#include "app/common/systemmodule.h"
#include "app/start/startdevicewindows.h"
#include "app/logging.h"
#include "qel/project/dbmanager.h"
#include "qel/scenario/projectoperations.h"
#include "qel/simulation/simulatedscenariomodels.h"
#include "qel/speakers/scenarioconfiguration.h"
#include "qel/speakers/speakerlibrary.h"
#include "qel/speakers/speakerlibrarymodel.h"
#include "qel/store/scenariodbmanager.h"
#include "zan/devices/device.h"
#include "zangui/scaling/widgethelpers.h"

#include <QApplication>

// Opens the two databases and creates the designer and system windows on first use. A marker is
// written before each risky step; if it is still there at the next start, the rescue runs before
// the database is touched. The windows receive plain pointers to the databases, so these must be
// opened first and outlive the windows. The system's marker is removed once its window stands.
std::shared_ptr<Qel::DbManager> JovManagerWindow::makeDbManager()
{
    if (Rescue::hasStartupMarker(Rescue::DesignerMarker))
        Rescue::runRescueBeforeOpeningDb(this);
    Rescue::createStartupMarker(Rescue::DesignerMarker);
    std::shared_ptr<Qel::DbManager> db = Qel::DbManager::makeProjectDbManager(m_repository);
    if (db->fileState() != Qel::DbManager::Okay) {
        qCWarning(lcApp) << "Project DB couldn't be read...";
        // This hold on the unreadable database is given up before the rescue runs, and the project
        // is then opened a second time.
        db.reset();
        Rescue::runRescueAfterOpeningDb(this);
        db = Qel::DbManager::makeProjectDbManager(m_repository);
    }
    return db;
}

JovManagerWindow::ScenarioPtr JovManagerWindow::makeScenarioDbManager()
{
    if (Rescue::hasStartupMarker(Rescue::ScenarioMarker))
        Rescue::runRescueBeforeOpeningScenario(this);
    Rescue::createStartupMarker(Rescue::ScenarioMarker);
    // The speaker definitions first: the devices model, the file checks and the simulation look them up.
    Qel::ScenarioConfiguration *configuration = m_scenarioConfiguration;
    // Captures the configuration pointer and not the window. The same builder serves both attempts
    // to open the database, so each manager gets the same parts in the same order.
    const Qel::ScenarioModelBuilder buildModels = [configuration](Qel::ScenarioDbManager &manager) {
        manager.addPart(configuration->speakerLib());
        manager.addPart(configuration->speakerLibraryModel());
        Qel::buildSimulatedScenarioModels(manager);
    };
    Qel::ScenarioDbManager::Ptr db = Qel::makeProjectDbManager(m_repository, configuration->dspLibrary(), buildModels);
    // Kept in a variable because the manager is gone by the time the rescue needs to know whether
    // the state was Damaged or another unusable one.
    const Qel::ScenarioDbManager::FileState state = Qel::fileState(*db);
    if (!Qel::ScenarioDbManager::isUseable(state)) {
        qCWarning(lcApp) << "Scenario DB couldn't be read: fileState" << int(state);
        db.reset();
        Rescue::runRescueAfterOpeningScenario(this, state == Qel::ScenarioDbManager::FileState::Damaged);
        db = Qel::makeProjectDbManager(m_repository, configuration->dspLibrary(), buildModels);
    }
    // Ownership moves into the other pointer type together with its deleter. release() gives up
    // the object but leaves the deleter in place, so it can still be read.
    return ScenarioPtr(db.release(), db.get_deleter());
}

// Created at the first call that finds the system module and then shared. Without the module the
// result is null.
QAbstractItemModel *JovManagerWindow::connectedDevices()
{
    if (!m_connectedDevices && m_modules.system)
        m_connectedDevices = m_modules.system->createConnectedDevicesModel(m_deviceManager, m_scenarioDb.get(),
                                                                         m_scenarioConfiguration, this);
    return m_connectedDevices;
}

void JovManagerWindow::openDeveloper()
{
    if (!m_modules.designer)
        return;
    if (!m_designerWindow) {
        qCDebug(lcApp) << "Start Module::Developer";
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Lets the wait cursor and pending repaints appear before the long work. User input is
        // held back, since a second click could otherwise enter here again before m_designerWindow
        // is set.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        Rescue::createStartupMarker(Rescue::DesignerMarker);
        m_designerWindow = m_modules.designer->createWindow(m_repository, m_projectDb.get(), m_presetManager, this);
        QApplication::restoreOverrideCursor();
    }
    ZanGui::showAndRaise(m_designerWindow);
}

void JovManagerWindow::openJovSystem()
{
    if (!m_modules.system)
        return;
    if (!m_systemWindow) {
        qCDebug(lcApp) << "Start Module::System";
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        Rescue::createStartupMarker(Rescue::ScenarioMarker);
        // Fetched before the window is created, because the window takes the model as an argument.
        QAbstractItemModel *connected = connectedDevices();
        m_systemWindow = m_modules.system->createWindow(m_scenarioDb.get(), m_dsdManager, m_dddManager,
                                                        m_modules.controllerWindows, m_scenarioConfiguration,
                                                        connected, this, this);
        // Connected inside the creation block, so reopening the window does not connect twice and
        // run a request twice.
        connect(m_systemWindow, &SystemWindow::upmRequestedForDevice, m_deviceWindows.get(),
                &StartDeviceWindows::showUpmForDevice);
        connect(m_systemWindow, &SystemWindow::deviceDoctorRequested, m_deviceWindows.get(),
                &StartDeviceWindows::openDeviceDoctor);
        // Reached once the window is created and connected; an end of the program before this
        // point leaves the marker for the next start.
        Rescue::removeStartupMarker(Rescue::ScenarioMarker);
        QApplication::restoreOverrideCursor();
    }
    ZanGui::showAndRaise(m_systemWindow);
}

void JovManagerWindow::openJovSystemWithTmpFile(const QString &path)
{
    openJovSystem();
    // Still null when the system module is absent.
    if (!m_systemWindow)
        return;
    // The new window handles its pending events before the project is loaded, and the simulation
    // starts after that. The flag is true here, while processFileOpenRequest passes false for a
    // file the user opens.
    QCoreApplication::processEvents();
    m_systemWindow->tryOpenProject(path, true);
    m_systemWindow->setSimulationActive(true);
}
