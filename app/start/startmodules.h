#pragma once

#include <QObject>

#include <memory>

class AbstractConWindowFactory;
class DesignerLauncher;
class PresetManager;
class QAbstractItemModel;
class QMainWindow;
class QString;
class QWidget;
class SpeakerDefinitionManager;
class SystemModule;
class SystemWindow;

namespace Qel {
class DbManager;
class DCRUniversal;
class DeviceManager;
class ScenarioConfiguration;
class ScenarioDbManager;
} // namespace Qel

// The designer and system modules the start window opens: each window made on first request, behind a
// start-up marker, and re-shown after; the speaker and device definition managers of the system module,
// and the connected-devices model its window and the preset library uploads share.
class StartModules : public QObject
{
    Q_OBJECT

public:
    StartModules(QWidget *window, Qel::DCRUniversal *repository, Qel::DbManager *projectDb,
                 PresetManager *presetManager, Qel::DeviceManager *devices, Qel::ScenarioConfiguration *configuration,
                 Qel::ScenarioDbManager *scenarioDb, DesignerLauncher *designer, SystemModule *system,
                 AbstractConWindowFactory *controllerWindows, QObject *parent = nullptr);
    // The designer window works on the preset manager and project database: it goes first.
    ~StartModules() override;

    void openDeveloper();
    void openJovSystem();
    void openJovSystemWithTmpFile(const QString &path);
    QMainWindow *designerWindow() const { return m_designerWindow; }
    SystemWindow *systemWindow() const { return m_systemWindow; }
    // The speaker and device definition managers, made on first use; null without the system module.
    SpeakerDefinitionManager *dsdManager();
    QWidget *dddManager();
    // The connected devices as the scenario sees them, made on first use; null without the system module.
    QAbstractItemModel *connectedDevices();
    // True while the designer or the system window is on screen.
    bool isAnyWindowVisible() const;

signals:
    void systemWindowOpened(SystemWindow *window);

private:
    QWidget *m_window;
    Qel::DCRUniversal *m_repository;
    Qel::DbManager *m_projectDb;
    PresetManager *m_presetManager;
    Qel::DeviceManager *m_devices;
    Qel::ScenarioConfiguration *m_configuration;
    Qel::ScenarioDbManager *m_scenarioDb;
    DesignerLauncher *m_designer;
    SystemModule *m_system;
    AbstractConWindowFactory *m_controllerWindows;
    QMainWindow *m_designerWindow = nullptr;
    SystemWindow *m_systemWindow = nullptr;
    SpeakerDefinitionManager *m_dsdManager = nullptr;
    QWidget *m_dddManager = nullptr;
    QAbstractItemModel *m_connectedDevices = nullptr;
};
