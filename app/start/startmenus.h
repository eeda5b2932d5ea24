#pragma once

#include <QObject>

class AbstractConWindowFactory;
class DemoDeviceController;
class DeviceLoggingWindow;
class DevTools;
class FirmwareUpdateUIHelper;
class LogFileView;
class QAction;
class QMenu;
class QMenuBar;
class QWidget;
class StartCusConTab;
class StartModules;
class StartUploads;
class SystemModule;

namespace Qel {
class DeviceManager;
class FirmwareRepositoryUniversal;
namespace Cus {
class Manager;
}
} // namespace Qel

// The start window's menus: their commands go to the window's jobs and to the log, device logger,
// about box and developer tools kept here. A module that is absent leaves its commands visible and
// disabled with a hover text saying so.
class StartMenus : public QObject
{
    Q_OBJECT

public:
    // The jobs and tools the commands reach; none is owned.
    struct Targets
    {
        StartUploads *uploads;
        StartCusConTab *cusConTab;
        StartModules *modules;
        DevTools *devTools;
    };
    // Fills the menu bar; the log view and the device logger are the window's children.
    StartMenus(QMenuBar *bar, QWidget *window, Qel::DeviceManager *devices, Qel::FirmwareRepositoryUniversal *firmware,
               DemoDeviceController *demoDevices, Qel::Cus::Manager *customControllers,
               FirmwareUpdateUIHelper *firmwareFlows, AbstractConWindowFactory *controllerWindows, SystemModule *system,
               const Targets &targets, QObject *parent = nullptr);

    // The menu of the custom-controller tab's create button.
    QMenu *createCusConMenu() const { return m_createCusConMenu; }
    // Hides an empty devices menu and the batch firmware update when no firmware comes with the build.
    void updateStructure();

    void showAbout();
    void showLog();
    void updateStyleSheet();
    void openDeviceLogger();

signals:
    void offlineDevicesShownChanged(bool shown);

private:
    void build(QMenuBar *bar);

    QWidget *m_window;
    Qel::DeviceManager *m_devices;
    Qel::FirmwareRepositoryUniversal *m_firmware;
    DemoDeviceController *m_demoDevices;
    Qel::Cus::Manager *m_customControllers;
    FirmwareUpdateUIHelper *m_firmwareFlows;
    AbstractConWindowFactory *m_controllerWindows;
    SystemModule *m_system;
    Targets m_targets;
    LogFileView *m_logView = nullptr;
    DeviceLoggingWindow *m_deviceLogger = nullptr;
    QMenu *m_devicesMenu = nullptr;
    QMenu *m_createCusConMenu = nullptr;
    QAction *m_batchUpdateAction = nullptr;
};
