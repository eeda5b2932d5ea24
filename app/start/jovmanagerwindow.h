#pragma once

#include "app/start/startparts.h"
#include "app/start/systemupdatechecker.h"

#include <QHostAddress>
#include <QMainWindow>

#include <functional>
#include <memory>

class DeviceManagerTableView;
class DevTools;
class QLabel;
class QPushButton;
class QTabWidget;
class QTextBrowser;
class SoftwareUpdateNotificationDialog;
class StartCusConTab;
class StartDeviceActions;
class StartDeviceWindows;
class StartMenus;
class StartModules;
class StartUploads;

namespace ZanGui {
class FixedRelativeColumnSizeTableView;
}

// The first window of a run: it owns the run's shared objects (databases, device and controller managers,
// firmware repository), lists devices and custom controllers, launches the designer and the system-design
// module and receives the files other processes and the desktop hand over.
class JovManagerWindow : public QMainWindow
{
    Q_OBJECT

public:
    // What a controller-window factory is made from: parts this window owns.
    struct ControllerWindowParts
    {
        const Qel::ScenarioConfiguration *configuration;
        const Qel::Cus::Manager *customControllers;
        Qel::FirmwareRepositoryUniversal *firmware;
        Qel::DeviceManager *devices;
        FirmwareUpdateUIHelper *firmwareUpdate;
    };
    using ControllerWindowsMaker = std::function<std::unique_ptr<AbstractConWindowFactory>(const ControllerWindowParts &)>;

    // The modules this build carries; a null one leaves its commands visible and disabled with a hover
    // text saying so. None is owned, but for the controller windows made by makeControllerWindows (when
    // controllerWindows is null): the window makes that factory from its own parts and owns it.
    struct Modules
    {
        DesignerLauncher *designer = nullptr;
        SystemModule *system = nullptr;
        AbstractConWindowFactory *controllerWindows = nullptr;
        ControllerWindowsMaker makeControllerWindows = nullptr;
        // The demo projects' folder; empty: the one beside the program, else the install's.
        QString demoFolder;
    };

    JovManagerWindow(Qel::DCRUniversal *repository, int flashMbit, const QHostAddress &interfaceAddress,
                     const Modules &modules, QWidget *parent = nullptr);
    ~JovManagerWindow() override;

    Qel::DeviceManager *deviceManager() const { return m_deviceManager; }
    DeviceOverviewModel *deviceOverviewModel() const { return m_deviceOverviewModel; }
    DevTools *devTools() const { return m_devTools; }
    PresetManager *presetManager() const { return m_presetManager; }
    StartDeviceActions *deviceActions() const { return m_deviceActions.get(); }
    StartUploads *uploads() const { return m_uploads.get(); }
    StartCusConTab *cusConTab() const { return m_cusConTab.get(); }
    StartDeviceWindows *deviceWindows() const { return m_deviceWindows.get(); }
    StartModules *modules() const { return m_startModules.get(); }
    StartMenus *menus() const { return m_menus.get(); }
    DemoDeviceController *demoDevices() const { return m_demoDevices; }
    Qel::Cus::Manager *cusConManager() const { return m_cusConManager; }

    bool isAnyExtraWindowOpen() const;
    void processApplicationMessage(const QByteArray &message);
    void processFileOpenRequest(const QString &path);
    bool isFileTypeSupported(const QString &path) const;

protected:
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    class DeviceSortFilterModel;
    class CusConSortModel;

    std::shared_ptr<Qel::DbManager> makeDbManager();
    using ScenarioPtr = std::unique_ptr<Qel::ScenarioDbManager, void (*)(Qel::ScenarioDbManager *)>;
    ScenarioPtr makeScenarioDbManager();
    void buildForm();
    void updateScenarioSummary();
    void updateProjectSummary();
    void updateStatusLabel();
    void updateUIStructure();
    void anounceAvailableUpdate(const QVector<SystemUpdateChecker::Version> &versions);
    void showChangelog();
    void stopWatching();
    QList<QObject *> receivers();

    Qel::DCRUniversal *m_repository;
    Modules m_modules;
    std::unique_ptr<AbstractConWindowFactory> m_ownedControllerWindows;
    std::shared_ptr<Qel::DbManager> m_projectDb;
    PresetManager *m_presetManager = nullptr;
    Qel::DeviceManager *m_deviceManager = nullptr;
    Qel::FirmwareRepositoryUniversal *m_firmwareRepository = nullptr;
    Qel::ScenarioConfiguration *m_scenarioConfiguration = nullptr;
    DeviceOverviewModel *m_deviceOverviewModel = nullptr;
    DeviceSortFilterModel *m_deviceFilterModel = nullptr;
    DemoDeviceController *m_demoDevices = nullptr;
    FirmwareUpdateUIHelper *m_firmwareFlows = nullptr;
    QLabel *m_statusLabel = nullptr;
    Qel::Cus::Manager *m_cusConManager = nullptr;
    Qel::Cus::OverviewModel *m_cusConOverviewModel = nullptr;
    CusConSortModel *m_cusConSortModel = nullptr;
    ScenarioPtr m_scenarioDb;
    DevTools *m_devTools = nullptr;
    SystemUpdateChecker *m_updateChecker = nullptr;
    SoftwareUpdateNotificationDialog *m_updateNotice = nullptr;

    // The form.
    QTextBrowser *m_developerSummary = nullptr;
    QPushButton *m_openDeveloperButton = nullptr;
    QLabel *m_systemDescLabel = nullptr;
    QPushButton *m_systemButton = nullptr;
    QTabWidget *m_tableTabs = nullptr;
    DeviceManagerTableView *m_deviceTable = nullptr;
    ZanGui::FixedRelativeColumnSizeTableView *m_cusConTable = nullptr;
    QPushButton *m_cusConCreateButton = nullptr;

    // The jobs, last: they go first, before the parts they work with.
    std::unique_ptr<StartDeviceActions> m_deviceActions;
    std::unique_ptr<StartUploads> m_uploads;
    std::unique_ptr<StartCusConTab> m_cusConTab;
    std::unique_ptr<StartDeviceWindows> m_deviceWindows;
    std::unique_ptr<StartModules> m_startModules;
    std::unique_ptr<StartMenus> m_menus;
};
