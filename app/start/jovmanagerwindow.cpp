#include "app/start/jovmanagerwindow.h"
#include "app/start/jovmanagerwindow_p.h"

#include "app/common/abstractconwindowfactory.h"
#include "app/common/kepconfig.h"
#include "app/common/modulename.h"
#include "app/common/prompter.h"
#include "app/common/rescuepoints.h"
#include "app/common/windowplacement.h"
#include "app/common/systemmodule.h"
#include "app/designer/document/presetmanager.h"
#include "app/devices/cuscon/cusconcreatorwindow.h"
#include "app/devices/demo/demodevicecontroller.h"
#include "app/devices/firmware/firmwareupdateuihelper.h"
#include "app/devices/overview/devicemanagertableview.h"
#include "app/devices/overview/deviceoverviewmodel.h"
#include "app/devices/overview/jovdeviceoverviewdelegate.h"
#include "app/logging.h"
#include "app/start/devtools.h"
#include "app/start/programrun.h"
#include "app/start/softwareupdatenotificationdialog.h"
#include "app/start/startdeviceactions.h"
#include "app/start/startuploads.h"
#include "app/start/startcuscontab.h"
#include "app/start/startdevicewindows.h"
#include "app/start/startmenus.h"
#include "app/start/startmodules.h"
#include "qel/cuscon/manager.h"
#include "qel/cuscon/overviewmodel.h"
#include "qel/firmware/firmwarerepositoryuniversal.h"
#include "qel/preset/dcruniversal.h"
#include "qel/project/dbmanager.h"
#include "qel/project/presetlistsqlmodel.h"
#include "qel/project/projectsettings.h"
#include "qel/speakers/scenarioconfiguration.h"
#include "qel/store/scenariodbmanager.h"
#include "qel/sync/devicemanager.h"
#include "zan/devices/device.h"
#include "zangui/application/zanapplication.h"
#include "zangui/scaling/scaler.h"
#include "zangui/style/globalstyleparams.h"
#include "zangui/scaling/widgethelpers.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QTimer>

namespace {

const QVector<double> DeviceColumnWidths{0.26, 0.16, 0.14, 0.20, 0.09, 0.09, 0.06};
const QVector<double> CusConColumnWidths{0.54, 0.31, 0.09, 0.06};
const QString DesignerModule = QStringLiteral("Designer");

QIcon namedIcon(const QString &name)
{
    return ZanGui::GlobalStyleParams::instance()->icon(name, Zan::IconColourScheme::Table);
}

} // namespace

JovManagerWindow::JovManagerWindow(ProgramRun &run, const Modules &modules, QWidget *parent)
    : QMainWindow(parent)
    , m_run(run)
    , m_modules(modules)
{
    setObjectName(QStringLiteral("JovManagerWindow"));
    setAcceptDrops(true);
    Qel::DeviceManager *devices = run.deviceManager();
    PresetManager *presetManager = run.presetManager();
    m_deviceOverviewModel = new DeviceOverviewModel(devices, run.configuration(), run.firmware(), this);
    // The model takes its widget only as the parent of its menus: the window owns it as a child.
    m_deviceOverviewModel->setParent(this);
    m_deviceFilterModel = new DeviceSortFilterModel(m_deviceOverviewModel, this);
    m_firmwareFlows = new FirmwareUpdateUIHelper(run.firmware(), devices, m_deviceOverviewModel, this);
    m_devTools = new DevTools(devices->slipDataExchanger(), presetManager, m_deviceOverviewModel, this);
    const QString updateSite = SystemUpdateChecker::buildUpdateSite();
    m_updateChecker = new SystemUpdateChecker(QCoreApplication::applicationVersion(), updateSite, this);
    m_updateNotice = new SoftwareUpdateNotificationDialog(updateSite, this);
    m_statusLabel = new QLabel(this);
    m_cusConOverviewModel = new Qel::Cus::OverviewModel(run.customControllers(), this);

    if (!m_modules.controllerWindows && m_modules.makeControllerWindows) {
        m_ownedControllerWindows = m_modules.makeControllerWindows(
            {run.configuration(), run.customControllers(), run.firmware(), devices, m_firmwareFlows});
        m_modules.controllerWindows = m_ownedControllerWindows.get();
    }

    m_deviceOverviewModel->setDeviceTypeExpert(run.typeExpert());
    m_deviceOverviewModel->setControllerWindowFactory(m_modules.controllerWindows);
    m_deviceOverviewModel->setCurrentDeviceTypeId(presetManager->currentDeviceTypeId());
    connect(presetManager, &PresetManager::deviceTypeChanged, m_deviceOverviewModel,
            &DeviceOverviewModel::setCurrentDeviceTypeId);

    const ZanGui::Scaler scaler(this);
    // The application's font and style sheet are the program's set-up (program.h), made before this window.
    buildForm();
    setWindowTitle(moduleName());
    m_openDeveloperButton->setText(tr("System Designer"));

    devices->initIpPolling();
    connect(run.scenarioDb(), &Qel::ScenarioDbManager::summaryChanged, this, &JovManagerWindow::updateScenarioSummary);
    updateScenarioSummary();
    if (!m_modules.designer) {
        m_openDeveloperButton->setToolTip(moduleAbsentText(DesignerModule));
    }
    if (!m_modules.system)
        m_systemButton->setToolTip(moduleAbsentText(Config::Kep::ModuleName));

    setFixedWidth(scaler.px(700));
    setMinimumHeight(scaler.px(400));
    WindowPlacement::remember(this, QStringLiteral("start"), sizeHint());

    m_cusConTable->setRelColumnWidths(CusConColumnWidths);
    m_cusConSortModel = new CusConSortModel(m_cusConOverviewModel, this);
    m_cusConTable->setModel(m_cusConSortModel);
    m_cusConTable->horizontalHeader()->setSectionsClickable(false);
    m_cusConTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_cusConCreateButton->setIcon(namedIcon(QStringLiteral("plus32")));

    m_deviceTable->setRelColumnWidths(DeviceColumnWidths);
    m_deviceTable->setModel(m_deviceFilterModel);
    // On the model: switched on before it, the sort is asked of no model and the rows keep their order.
    m_deviceTable->setSortingEnabled(true);
    m_deviceTable->setProperty("hasHeader", true);
    m_deviceTable->verticalHeader()->hide();
    m_deviceTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_cusConTable->setItemDelegate(new JovDeviceOverviewDelegate(m_cusConTable));
    m_deviceTable->setItemDelegate(new JovDeviceOverviewDelegate(m_deviceTable));

    AbstractConWindowFactory *controllerWindows = m_modules.controllerWindows;
    m_startModules = std::make_unique<StartModules>(this, run.repository(), run.projectDb().get(), presetManager,
                                                    devices, run.configuration(), run.scenarioDb(),
                                                    m_modules.designer, m_modules.system, controllerWindows);
    m_deviceActions = std::make_unique<StartDeviceActions>(this, run.repository(), devices, m_deviceOverviewModel,
                                                           m_firmwareFlows, controllerWindows);
    m_deviceWindows = std::make_unique<StartDeviceWindows>(this, run.repository(), devices, run.demoDevices(),
                                                           run.firmware(), run.typeExpert(), m_deviceOverviewModel,
                                                           m_firmwareFlows, controllerWindows);
    m_cusConTab = std::make_unique<StartCusConTab>(this, run.repository(), devices, run.customControllers(),
                                                   run.typeExpert(), m_cusConOverviewModel);
    m_uploads = std::make_unique<StartUploads>(
        this, run.repository(), run.projectDb(), presetManager, run.configuration(), run.scenarioDb(), run.firmware(),
        run.demoDevices(), m_deviceOverviewModel, m_firmwareFlows, controllerWindows, m_modules.system,
        [this] { return m_startModules->connectedDevices(); });
    connect(m_cusConTable, &QAbstractItemView::clicked, m_cusConTab.get(),
            [this](const QModelIndex &index) { m_cusConTab->onCusConTableClicked(m_cusConSortModel->mapToSource(index)); });
    connect(m_openDeveloperButton, &QPushButton::clicked, m_startModules.get(), &StartModules::openDeveloper);
    connect(m_systemButton, &QPushButton::clicked, m_startModules.get(), &StartModules::openJovSystem);
    connect(m_startModules.get(), &StartModules::systemWindowOpened, this, [this](SystemWindow *window) {
        connect(window, &SystemWindow::upmRequestedForDevice, m_deviceWindows.get(), &StartDeviceWindows::showUpmForDevice);
        connect(window, &SystemWindow::deviceDoctorRequested, m_deviceWindows.get(), &StartDeviceWindows::openDeviceDoctor);
    });
    connect(m_deviceOverviewModel, &DeviceOverviewModel::deviceOnlineStateChanged, this,
            &JovManagerWindow::updateStatusLabel);
    connect(m_deviceOverviewModel, &QAbstractItemModel::rowsInserted, this, &JovManagerWindow::updateStatusLabel);
    connect(m_deviceOverviewModel, &QAbstractItemModel::rowsRemoved, this, &JovManagerWindow::updateStatusLabel);
    if (const QAbstractItemModel *presets = presetManager->presetListModel()) {
        for (auto signal : {&QAbstractItemModel::rowsRemoved, &QAbstractItemModel::rowsInserted})
            connect(presets, signal, this, &JovManagerWindow::updateProjectSummary);
        connect(presets, &QAbstractItemModel::modelReset, this, &JovManagerWindow::updateProjectSummary);
    }
    connect(presetManager, &PresetManager::deviceTypeChanged, this, &JovManagerWindow::updateProjectSummary);
    connect(run.projectDb()->projectSettings(), &Zan::SqlSingeltonTable::somethingChanged, this,
            [this](const QString &key) {
                if (key == QLatin1String("model_name"))
                    updateProjectSummary();
            });

    m_openDeveloperButton->setIcon(namedIcon(QStringLiteral("box32")));
    statusBar()->addPermanentWidget(m_statusLabel);
    m_menus = std::make_unique<StartMenus>(
        menuBar(), this, devices, run.firmware(), run.demoDevices(), run.customControllers(), m_firmwareFlows,
        controllerWindows, m_modules.system,
        StartMenus::Targets{m_uploads.get(), m_cusConTab.get(), m_startModules.get(), m_devTools});
    m_cusConCreateButton->setMenu(m_menus->createCusConMenu());
    connect(m_menus.get(), &StartMenus::offlineDevicesShownChanged, m_deviceFilterModel,
            &DeviceSortFilterModel::setOfflineShown);
    updateProjectSummary();
    updateUIStructure();
    updateStatusLabel();

    Rescue::removeStartupMarker(Rescue::DesignerMarker);
    Rescue::removeStartupMarker(Rescue::ScenarioMarker);

    if (auto *application = qobject_cast<ZanGui::ZanApplication *>(QCoreApplication::instance())) {
        connect(application, &ZanGui::ZanApplication::receivedMessage, this,
                &JovManagerWindow::processApplicationMessage);
        connect(application, &ZanGui::ZanApplication::fileOpenRequested, this,
                &JovManagerWindow::processFileOpenRequest);
        // The scenario's objects hold the user's latest changes until their save timers run; an escaped
        // exception ends the program, so they are written to the working copy first.
        connect(application, &ZanGui::ZanApplication::exceptionEscaped, this,
                [scenarioDb = run.scenarioDb()] {
                    if (scenarioDb && scenarioDb->isOpen())
                        scenarioDb->forceSaveAllPendingChanges();
                    QSettings().sync();
                },
                Qt::DirectConnection);
    }

    connect(m_deviceTable, &QAbstractItemView::clicked, m_deviceActions.get(), &StartDeviceActions::onDeviceTableClicked);
    connect(m_updateChecker, &SystemUpdateChecker::updateAvailable, this,
            [this](const SystemUpdateChecker::History &changes) { anounceAvailableUpdate(changes); });
    // One check once the event loop runs, and only for a build that names its update site: without one
    // every address is a bare path.
    if (!updateSite.isEmpty())
        QTimer::singleShot(0, m_updateChecker, &SystemUpdateChecker::checkForUpdates);
}

JovManagerWindow::~JovManagerWindow()
{
    stopWatching();
    // The per-device windows go before the devices and sync managers they speak to; with them goes
    // what they listened to on the devices they watched.
    m_deviceWindows.reset();
    // The controller tab's windows go while the controller manager they validate against lives.
    m_cusConTab.reset();
    // The designer window works on the run's preset manager and database: it goes first.
    m_startModules.reset();
    // The overview model, a child, keeps the factory's address until it goes after this body; an owned
    // factory goes here, while the device manager its virtual-device dialog took devices from still lives.
    m_deviceOverviewModel->setControllerWindowFactory(nullptr);
    m_modules.controllerWindows = nullptr;
    m_ownedControllerWindows.reset();
}

void JovManagerWindow::stopWatching()
{
    // Everything this window listens to stops reaching it here, before any of its parts goes. Its children
    // go after this body, the run's objects after the window (the demo devices, and with them the
    // controller syncers of their devices), and devices fail their requests on the way: a signal then
    // would call into a window that is no longer one, or post deletions for windows already gone.
    QObjectList senders{QCoreApplication::instance(), m_run.scenarioDb(), m_run.presetManager()->presetListModel()};
    if (m_run.projectDb())
        senders.append(m_run.projectDb()->projectSettings());
    senders += findChildren<QObject *>();
    const QObjectList runParts{m_run.presetManager(), m_run.deviceManager(), m_run.firmware(),
                               m_run.configuration(), m_run.demoDevices(), m_run.customControllers()};
    for (QObject *part : runParts) {
        senders.append(part);
        senders += part->findChildren<QObject *>();
    }
    const QSet<Zan::Device *> devices = m_run.deviceManager()->devices();
    for (Zan::Device *device : qAsConst(devices)) {
        senders.append(device);
        senders += device->findChildren<QObject *>();
    }
    const QList<QObject *> listeners = receivers();
    for (QObject *sender : qAsConst(senders))
        if (sender)
            for (QObject *receiver : listeners)
                disconnect(sender, nullptr, receiver, nullptr);
}

// The window and its jobs: all that listens to the run's parts.
QList<QObject *> JovManagerWindow::receivers()
{
    QList<QObject *> all{this};
    for (QObject *job : {static_cast<QObject *>(m_deviceActions.get()), static_cast<QObject *>(m_uploads.get()),
                         static_cast<QObject *>(m_cusConTab.get()), static_cast<QObject *>(m_deviceWindows.get()),
                         static_cast<QObject *>(m_startModules.get()), static_cast<QObject *>(m_menus.get())})
        if (job)
            all.append(job);
    return all;
}

void JovManagerWindow::anounceAvailableUpdate(const QVector<SystemUpdateChecker::Version> &versions)
{
    m_updateNotice->show(versions);
}

void JovManagerWindow::showChangelog()
{
    m_updateNotice->showChangelog();
}

bool JovManagerWindow::isAnyExtraWindowOpen() const
{
    if (m_cusConTab->isAnyWindowVisible())
        return true;
    if (m_startModules->isAnyWindowVisible())
        return true;
    if (m_deviceWindows->isAnyWindowVisible())
        return true;
    return false;
}

void JovManagerWindow::closeEvent(QCloseEvent *event)
{
    if (!m_cusConTab->prepareCreatorForClosing()) {
        event->ignore();
        return;
    }
    if (isAnyExtraWindowOpen()) {
        Prompter::Box box;
        box.icon = Prompter::Icon::Question;
        box.title = tr("Close %1 %2?").arg(QCoreApplication::organizationName(), QGuiApplication::applicationDisplayName());
        box.text = tr("Close %1 software? Any controlled devices stay in operation.")
                       .arg(QGuiApplication::applicationDisplayName());
        box.buttons = {{tr("Close Software"), Prompter::Role::Accent}, {tr("Cancel"), Prompter::Role::Reject}};
        box.defaultButton = 0;
        if (Prompter::current().show(this, box) != 0) {
            event->ignore();
            return;
        }
    }
    QCoreApplication::quit();
    event->accept();
}

