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

StartModules::StartModules(const StartParts &parts, QObject *parent)
    : QObject(parent)
    , m_parts(parts)
{
}

// The definition managers are made on first use: start-up built both windows before the start window.
SpeakerDefinitionManager *StartModules::dsdManager()
{
    if (!m_dsdManager && m_parts.system)
        m_dsdManager = m_parts.system->createDsdManager(m_parts.configuration->speakerLibraryModel(),
                                                        m_parts.scenarioDb, m_parts.window);
    return m_dsdManager;
}

QWidget *StartModules::dddManager()
{
    if (!m_dddManager && m_parts.system)
        m_dddManager =
            m_parts.system->createDddManager(m_parts.configuration->dspLibrary(), m_parts.scenarioDb, m_parts.window);
    return m_dddManager;
}

StartModules::~StartModules()
{
    delete m_designerWindow;
    delete m_systemWindow;
}

bool StartModules::isAnyWindowVisible() const
{
    for (const QWidget *window : {static_cast<const QWidget *>(m_designerWindow), static_cast<const QWidget *>(m_systemWindow)})
        if (window && window->isVisible())
            return true;
    return false;
}

QAbstractItemModel *StartModules::connectedDevices()
{
    if (!m_connectedDevices && m_parts.system)
        m_connectedDevices = m_parts.system->createConnectedDevicesModel(m_parts.devices, m_parts.scenarioDb,
                                                                         m_parts.configuration, m_parts.window);
    return m_connectedDevices;
}

void StartModules::openDeveloper()
{
    if (!m_parts.designer)
        return;
    if (!m_designerWindow) {
        qCDebug(lcApp) << "Start Module::Developer";
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        Rescue::createStartupMarker(Rescue::DesignerMarker);
        m_designerWindow =
            m_parts.designer->createWindow(m_parts.repository, m_parts.projectDb.get(), m_parts.presetManager, m_parts.window);
        QApplication::restoreOverrideCursor();
    }
    ZanGui::showAndRaise(m_designerWindow);
}

void StartModules::openJovSystem()
{
    if (!m_parts.system)
        return;
    if (!m_systemWindow) {
        qCDebug(lcApp) << "Start Module::System";
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        Rescue::createStartupMarker(Rescue::ScenarioMarker);
        QAbstractItemModel *connected = connectedDevices();
        m_systemWindow = m_parts.system->createWindow(m_parts.scenarioDb, dsdManager(), dddManager(),
                                                      m_parts.controllerWindows, m_parts.configuration, connected,
                                                      m_parts.window, m_parts.window);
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
    QCoreApplication::processEvents();
    m_systemWindow->tryOpenProject(path, true);
    m_systemWindow->setSimulationActive(true);
}
