#pragma once

#include "app/start/systemupdatechecker.h"

#include <QHostAddress>
#include <QMainWindow>

#include <functional>
#include <memory>

class AbstractConWindowFactory;
class DesignerLauncher;
class DeviceManagerTableView;
class DeviceOverviewModel;
class DevTools;
class FirmwareUpdateUIHelper;
class ProgramRun;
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
class SystemModule;

namespace Qel {
class DeviceManager;
class FirmwareRepositoryUniversal;
class ScenarioConfiguration;
namespace Cus {
class Manager;
class OverviewModel;
} // namespace Cus
} // namespace Qel

namespace ZanGui {
class FixedRelativeColumnSizeTableView;
}

// The first window of a run: over the run's shared objects (programrun.h), which outlive it, it lists
// devices and custom controllers, launches the designer and the system-design module and receives the
// files other processes and the desktop hand over.
class JovManagerWindow : public QMainWindow
{
    Q_OBJECT

public:
    // What a controller-window factory is made from: the run's parts and this window's firmware flows.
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
    };

    JovManagerWindow(ProgramRun &run, const Modules &modules, QWidget *parent = nullptr);
    ~JovManagerWindow() override;

    DeviceOverviewModel *deviceOverviewModel() const { return m_deviceOverviewModel; }
    DevTools *devTools() const { return m_devTools; }
    StartDeviceActions *deviceActions() const { return m_deviceActions.get(); }
    StartUploads *uploads() const { return m_uploads.get(); }
    StartCusConTab *cusConTab() const { return m_cusConTab.get(); }
    StartDeviceWindows *deviceWindows() const { return m_deviceWindows.get(); }
    StartModules *modules() const { return m_startModules.get(); }
    StartMenus *menus() const { return m_menus.get(); }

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

    void buildForm();
    void updateScenarioSummary();
    void updateProjectSummary();
    void updateStatusLabel();
    void updateUIStructure();
    void anounceAvailableUpdate(const QVector<SystemUpdateChecker::Version> &versions);
    void showChangelog();
    void stopWatching();
    QList<QObject *> receivers();

    ProgramRun &m_run;
    Modules m_modules;
    std::unique_ptr<AbstractConWindowFactory> m_ownedControllerWindows;
    DeviceOverviewModel *m_deviceOverviewModel = nullptr;
    DeviceSortFilterModel *m_deviceFilterModel = nullptr;
    FirmwareUpdateUIHelper *m_firmwareFlows = nullptr;
    QLabel *m_statusLabel = nullptr;
    Qel::Cus::OverviewModel *m_cusConOverviewModel = nullptr;
    CusConSortModel *m_cusConSortModel = nullptr;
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
