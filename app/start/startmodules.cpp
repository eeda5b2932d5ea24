// The designer and system modules the start window opens.

#include "app/start/startmodules.h"

#include "app/common/designerlauncher.h"
#include "app/common/rescuepoints.h"
#include "app/common/systemmodule.h"
#include "app/logging.h"
#include "qel/project/dbmanager.h"
#include "qel/speakers/scenarioconfiguration.h"
#include "qel/speakers/speakerlibrarymodel.h"
#include "qel/store/scenariodbmanager.h"
#include "zangui/scaling/widgethelpers.h"

#include <QApplication>
#include <QMainWindow>

// Stores the pointers and builds nothing, so creating this object is cheap. The designer and the
// system module may be null and are tested before use; the configuration is used untested as soon
// as there is a system module.
StartModules::StartModules(QWidget *window, Qel::DCRUniversal *repository, Qel::DbManager *projectDb,
                           PresetManager *presetManager, Qel::DeviceManager *devices,
                           Qel::ScenarioConfiguration *configuration, Qel::ScenarioDbManager *scenarioDb,
                           DesignerLauncher *designer, SystemModule *system,
                           AbstractConWindowFactory *controllerWindows, QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_repository(repository)
    , m_projectDb(projectDb)
    , m_presetManager(presetManager)
    , m_devices(devices)
    , m_configuration(configuration)
    , m_scenarioDb(scenarioDb)
    , m_designer(designer)
    , m_system(system)
    , m_controllerWindows(controllerWindows)
{
}

// The definition managers are made on first use: start-up built both windows before the start window.
SpeakerDefinitionManager *StartModules::dsdManager()
{
    // Without the system module the result stays null and the next call tests again; once made,
    // the same manager is handed out.
    if (!m_dsdManager && m_system)
        m_dsdManager = m_system->createDsdManager(m_configuration->speakerLibraryModel(),
                                                  m_scenarioDb, m_window);
    return m_dsdManager;
}

QWidget *StartModules::dddManager()
{
    if (!m_dddManager && m_system)
        m_dddManager =
            m_system->createDddManager(m_configuration->dspLibrary(), m_scenarioDb, m_window);
    return m_dddManager;
}

StartModules::~StartModules()
{
    // Deleting null does nothing, so a window that was never opened needs no test.
    delete m_designerWindow;
    delete m_systemWindow;
}

bool StartModules::isAnyWindowVisible() const
{
    // The casts give the braced list one element type. A minimized window still counts as visible
    // in Qt, a hidden one does not.
    for (const QWidget *window : {static_cast<const QWidget *>(m_designerWindow), static_cast<const QWidget *>(m_systemWindow)})
        if (window && window->isVisible())
            return true;
    return false;
}

QAbstractItemModel *StartModules::connectedDevices()
{
    if (!m_connectedDevices && m_system)
        m_connectedDevices = m_system->createConnectedDevicesModel(m_devices, m_scenarioDb,
                                                                   m_configuration, m_window);
    return m_connectedDevices;
}

void StartModules::openDeveloper()
{
    if (!m_designer)
        return;
    // The raw pointer is kept until the destructor deletes it, so the window must not delete
    // itself when closed.
    if (!m_designerWindow) {
        qCDebug(lcApp) << "Start Module::Developer";
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Lets the wait cursor and pending repaints through before the long build. User input is
        // held back: a second click would enter here again while the pointer is still null and
        // build a second window.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        Rescue::createStartupMarker(Rescue::DesignerMarker);
        m_designerWindow =
            m_designer->createWindow(m_repository, m_projectDb, m_presetManager, m_window);
        QApplication::restoreOverrideCursor();
    }
    ZanGui::showAndRaise(m_designerWindow);
}

void StartModules::openJovSystem()
{
    if (!m_system)
        return;
    if (!m_systemWindow) {
        qCDebug(lcApp) << "Start Module::System";
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        // The marker stands until the window is built and the directly connected slots of
        // systemWindowOpened have run; a run that dies in between leaves it behind.
        Rescue::createStartupMarker(Rescue::ScenarioMarker);
        QAbstractItemModel *connected = connectedDevices();
        // C++ leaves open which of the two managers is made first, so neither may rely on the
        // other.
        m_systemWindow = m_system->createWindow(m_scenarioDb, dsdManager(), dddManager(),
                                                m_controllerWindows, m_configuration, connected,
                                                m_window, m_window);
        // Sent once, when the window is made and before it is shown; showing it again sends
        // nothing.
        emit systemWindowOpened(m_systemWindow);
        Rescue::removeStartupMarker(Rescue::ScenarioMarker);
        QApplication::restoreOverrideCursor();
    }
    ZanGui::showAndRaise(m_systemWindow);
}

void StartModules::openJovSystemWithTmpFile(const QString &path)
{
    openJovSystem();
    if (!m_systemWindow)
        return;
    // Lets the window just shown handle its pending events before the project is loaded into it.
    QCoreApplication::processEvents();
    m_systemWindow->tryOpenProject(path, true);
    m_systemWindow->setSimulationActive(true);
}
