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
#include "qel/presetstore/userpresetlistmodel.h"
#include "qel/project/dbmanager.h"
#include "qel/project/presetlistsqlmodel.h"
#include "qel/project/projectsettings.h"
#include "qel/speakers/devicetypeexpert.h"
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
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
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

JovManagerWindow::JovManagerWindow(Qel::DCRUniversal *repository, int flashMbit, const QHostAddress &interfaceAddress,
                                   const Modules &modules, QWidget *parent)
    : QMainWindow(parent)
    , m_repository(repository)
    , m_modules(modules)
    , m_scenarioDb(nullptr, [](Qel::ScenarioDbManager *) {})
{
    setObjectName(QStringLiteral("JovManagerWindow"));
    setAcceptDrops(true);
    m_projectDb = makeDbManager();

    m_presetManager = new PresetManager(repository, m_projectDb.get(), flashMbit, this);
    // The preset manager windows list a device's user presets through the device manager's models.
    Qel::UserPresetListModel::installAsDeviceManagerModel();
    m_deviceManager = new Qel::DeviceManager(repository, interfaceAddress, this);
    const QString programFolder = QCoreApplication::applicationDirPath();
    m_firmwareRepository = new Qel::FirmwareRepositoryUniversal(
        QStringLiteral(":/vendor/firmware"), QDir(programFolder).filePath(QStringLiteral("presetlib")), this);
    // KEP's DSP definitions that come with the program are the demo folder's: given the folder above it.
    const QDir demoFolder =
        modules.demoFolder.isEmpty() ? DemoDeviceController::demoFolder(programFolder) : QDir(modules.demoFolder);
    m_scenarioConfiguration = new Qel::ScenarioConfiguration(
        repository, QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)),
        QDir(QDir::cleanPath(demoFolder.filePath(QStringLiteral("..")))), this);
    m_deviceOverviewModel = new DeviceOverviewModel(m_deviceManager, m_scenarioConfiguration, m_firmwareRepository, this);
    // The model takes its widget only as the parent of its menus: the window owns it as a child.
    m_deviceOverviewModel->setParent(this);
    m_deviceFilterModel = new DeviceSortFilterModel(m_deviceOverviewModel, this);
    m_demoDevices = new DemoDeviceController(repository, m_deviceManager, m_firmwareRepository, demoFolder, this);
    m_firmwareFlows = new FirmwareUpdateUIHelper(m_firmwareRepository, m_deviceManager, m_deviceOverviewModel, this);
    m_devTools = new DevTools(m_deviceManager->slipDataExchanger(), m_presetManager, m_deviceOverviewModel, this);
    const QString updateSite = SystemUpdateChecker::buildUpdateSite();
    m_updateChecker = new SystemUpdateChecker(QCoreApplication::applicationVersion(), updateSite, this);
    m_updateNotice = new SoftwareUpdateNotificationDialog(updateSite, this);
    m_statusLabel = new QLabel(this);
    m_cusConManager = new Qel::Cus::Manager(m_deviceManager, repository, this);
    m_cusConOverviewModel = new Qel::Cus::OverviewModel(m_cusConManager, this);

    if (!m_modules.controllerWindows && m_modules.makeControllerWindows) {
        m_ownedControllerWindows = m_modules.makeControllerWindows(
            {m_scenarioConfiguration, m_cusConManager, m_firmwareRepository, m_deviceManager, m_firmwareFlows});
        m_modules.controllerWindows = m_ownedControllerWindows.get();
    }

    m_scenarioDb = makeScenarioDbManager();
    auto typeExpert = std::make_shared<Qel::Kep::DeviceTypeExpert>(m_scenarioConfiguration->speakerLib());
    m_deviceOverviewModel->setDeviceTypeExpert(typeExpert);
    m_deviceOverviewModel->setControllerWindowFactory(m_modules.controllerWindows);
    m_deviceOverviewModel->setCurrentDeviceTypeId(m_presetManager->currentDeviceTypeId());
    connect(m_presetManager, &PresetManager::deviceTypeChanged, m_deviceOverviewModel,
            &DeviceOverviewModel::setCurrentDeviceTypeId);

    const ZanGui::Scaler scaler(this);
    // The application's font and style sheet are the program's set-up (program.h), made before this window.
    buildForm();
    setWindowTitle(moduleName());
    m_openDeveloperButton->setText(tr("System Designer"));

    m_deviceManager->initIpPolling();
    connect(m_scenarioDb.get(), &Qel::ScenarioDbManager::summaryChanged, this, &JovManagerWindow::updateScenarioSummary);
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
    m_demoDevices->setCusConManager(m_cusConManager);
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

    StartParts parts;
    parts.window = this;
    parts.repository = repository;
    parts.devices = m_deviceManager;
    parts.table = m_deviceOverviewModel;
    parts.projectDb = m_projectDb;
    parts.presetManager = m_presetManager;
    parts.configuration = m_scenarioConfiguration;
    parts.scenarioDb = m_scenarioDb.get();
    parts.firmware = m_firmwareRepository;
    parts.firmwareFlows = m_firmwareFlows;
    parts.demoDevices = m_demoDevices;
    parts.typeExpert = typeExpert;
    parts.customControllers = m_cusConManager;
    parts.cusConTable = m_cusConOverviewModel;
    parts.designer = m_modules.designer;
    parts.controllerWindows = m_modules.controllerWindows;
    parts.system = m_modules.system;
    parts.connectedDevices = [this] { return m_startModules->connectedDevices(); };
    m_startModules = std::make_unique<StartModules>(parts);
    m_deviceActions = std::make_unique<StartDeviceActions>(parts);
    m_deviceWindows = std::make_unique<StartDeviceWindows>(parts);
    m_cusConTab = std::make_unique<StartCusConTab>(parts);
    m_uploads = std::make_unique<StartUploads>(parts);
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
    if (const QAbstractItemModel *presets = m_presetManager->presetListModel()) {
        for (auto signal : {&QAbstractItemModel::rowsRemoved, &QAbstractItemModel::rowsInserted})
            connect(presets, signal, this, &JovManagerWindow::updateProjectSummary);
        connect(presets, &QAbstractItemModel::modelReset, this, &JovManagerWindow::updateProjectSummary);
    }
    connect(m_presetManager, &PresetManager::deviceTypeChanged, this, &JovManagerWindow::updateProjectSummary);
    connect(m_projectDb->projectSettings(), &Zan::SqlSingeltonTable::somethingChanged, this, [this](const QString &key) {
        if (key == QLatin1String("model_name"))
            updateProjectSummary();
    });

    m_openDeveloperButton->setIcon(namedIcon(QStringLiteral("box32")));
    statusBar()->addPermanentWidget(m_statusLabel);
    m_menus = std::make_unique<StartMenus>(menuBar(), parts,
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
                [this] {
                    if (m_scenarioDb && m_scenarioDb->isOpen())
                        m_scenarioDb->forceSaveAllPendingChanges();
                    QSettings().sync();
                },
                Qt::DirectConnection);
    }
    connect(qApp, &QCoreApplication::aboutToQuit, m_deviceManager, &Qel::DeviceManager::stopAllConnections);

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
    // The designer window works on this window's preset manager and database: it goes first.
    m_startModules.reset();
    // The overview model, a child, keeps the factory's address until it goes after this body; an owned
    // factory goes here, while the device manager its virtual-device dialog took devices from still lives.
    m_deviceOverviewModel->setControllerWindowFactory(nullptr);
    m_modules.controllerWindows = nullptr;
    m_ownedControllerWindows.reset();
}

void JovManagerWindow::stopWatching()
{
    // Everything this window listens to stops reaching it here, before any of its parts goes. Parts go
    // after this body (the demo devices, and with them the controller syncers of their devices), and
    // devices fail their requests on the way: a signal then would call into a window that is no longer
    // one, or post deletions for windows already gone.
    QObjectList senders{QCoreApplication::instance(), m_scenarioDb.get(), m_presetManager->presetListModel()};
    if (m_projectDb)
        senders.append(m_projectDb->projectSettings());
    senders += findChildren<QObject *>();
    const QSet<Zan::Device *> devices = m_deviceManager->devices();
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

