#include "app/start/jovmanagerwindow.h"
#include "app/start/jovmanagerwindow_p.h"

#include "app/common/abstractcontrollerwindow.h"
#include "app/common/abstractconwindowfactory.h"
#include "app/common/designerlauncher.h"
#include "app/common/deviceselectors.h"
#include "app/common/kepconfig.h"
#include "app/common/logfileview.h"
#include "app/common/modulename.h"
#include "app/common/prompter.h"
#include "app/common/rescuepoints.h"
#include "app/common/windowplacement.h"
#include "app/common/systemmodule.h"
#include "app/designer/document/presetmanager.h"
#include "app/devices/cuscon/cusconcreatorwindow.h"
#include "app/devices/cuscon/cuscondetailedstatusdisplay.h"
#include "app/devices/cuscon/cusconmainwindow.h"
#include "app/devices/demo/demodevicecontroller.h"
#include "app/devices/firmware/firmwareupdateuihelper.h"
#include "app/devices/monitor/deviceloggingwindow.h"
#include "app/devices/overview/devicemanagertableview.h"
#include "app/devices/overview/deviceoverviewmodel.h"
#include "app/devices/overview/jovdeviceoverviewdelegate.h"
#include "app/logging.h"
#include "app/start/devtools.h"
#include "app/start/softwareupdatenotificationdialog.h"
#include "qel/sync/abstractsyncmanager.h"
#include "qel/cuscon/manager.h"
#include "qel/cuscon/overviewmodel.h"
#include "qel/firmware/firmwarerepositoryuniversal.h"
#include "qel/preset/dcruniversal.h"
#include "qel/presetstore/userpresetlistmodel.h"
#include "qel/project/dbmanager.h"
#include "qel/project/presetlistsqlmodel.h"
#include "qel/project/projectsettings.h"
#include "qel/scenario/projectoperations.h"
#include "qel/simulation/simulatedscenariomodels.h"
#include "qel/speakers/devicetypeexpert.h"
#include "qel/speakers/scenarioconfiguration.h"
#include "qel/speakers/speakerlibrary.h"
#include "qel/speakers/speakerlibrarymodel.h"
#include "qel/store/scenariodbmanager.h"
#include "qel/sync/devicemanager.h"
#include "zan/devices/device.h"
#include "zangui/application/zanapplication.h"
#include "zangui/delegates/partiallysortableheaderview.h"
#include "zangui/scaling/scaler.h"
#include "zangui/style/globalstyleparams.h"
#include "zangui/scaling/widgethelpers.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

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
    m_scenarioConfiguration = new Qel::ScenarioConfiguration(
        repository, QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)), QDir(programFolder),
        this);
    m_deviceOverviewModel = new DeviceOverviewModel(m_deviceManager, m_scenarioConfiguration, m_firmwareRepository, this);
    // The model takes its widget only as the parent of its menus: the window owns it as a child.
    m_deviceOverviewModel->setParent(this);
    m_deviceFilterModel = new DeviceSortFilterModel(m_deviceOverviewModel, this);
    m_demoDevices = new DemoDeviceController(repository, m_deviceManager, m_firmwareRepository,
                                             QDir(QDir(programFolder).filePath(QStringLiteral("demo-projects"))), this);
    m_firmwareFlows = new FirmwareUpdateUIHelper(m_firmwareRepository, m_deviceManager, m_deviceOverviewModel, this);
    m_devTools = new DevTools(m_deviceManager->slipDataExchanger(), m_presetManager, m_deviceOverviewModel, this);
    const QString updateSite = SystemUpdateChecker::buildUpdateSite();
    m_updateChecker = new SystemUpdateChecker(QCoreApplication::applicationVersion(), updateSite, this);
    m_logView = new LogFileView(this);
    m_updateNotice = new SoftwareUpdateNotificationDialog(updateSite, this);
    m_statusLabel = new QLabel(this);
    m_deviceLogger = new DeviceLoggingWindow(m_deviceManager, this);
    m_cusConManager = new Qel::Cus::Manager(m_deviceManager, repository, this);
    m_cusConOverviewModel = new Qel::Cus::OverviewModel(m_cusConManager, this);

    if (!m_modules.controllerWindows && m_modules.makeControllerWindows) {
        m_ownedControllerWindows = m_modules.makeControllerWindows(
            {m_scenarioConfiguration, m_cusConManager, m_firmwareRepository, m_deviceManager, m_firmwareFlows});
        m_modules.controllerWindows = m_ownedControllerWindows.get();
    }

    m_scenarioDb = makeScenarioDbManager();
    if (m_modules.system) {
        m_dsdManager = m_modules.system->createDsdManager(m_scenarioConfiguration->speakerLibraryModel(),
                                                           m_scenarioDb.get(), this);
        m_dddManager = m_modules.system->createDddManager(m_scenarioConfiguration->dspLibrary(), m_scenarioDb.get(), this);
    }
    auto typeExpert = std::make_shared<Qel::Kep::DeviceTypeExpert>(m_scenarioConfiguration->speakerLib());
    m_typeExpert = typeExpert;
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
    connect(m_openDeveloperButton, &QPushButton::clicked, this, &JovManagerWindow::openDeveloper);
    connect(m_scenarioDb.get(), &Qel::ScenarioDbManager::summaryChanged, this, &JovManagerWindow::updateScenarioSummary);
    connect(m_systemButton, &QPushButton::clicked, this, &JovManagerWindow::openJovSystem);
    updateScenarioSummary();
    if (!m_modules.designer) {
        m_openDeveloperButton->setToolTip(moduleAbsentText(DesignerModule));
    }
    if (!m_modules.system)
        m_systemButton->setToolTip(moduleAbsentText(Config::Kep::ModuleName));

    setFixedWidth(scaler.px(700));
    setMinimumHeight(scaler.px(400));
    WindowPlacement::remember(this, QStringLiteral("start"), sizeHint());

    m_cusConCreator = new CusConCreatorWindow(m_deviceManager, m_cusConManager, typeExpert, this);
    m_cusConCreator->setWindowFlag(Qt::Window);
    m_cusConTable->setRelColumnWidths(CusConColumnWidths);
    m_cusConTable->setModel(m_cusConOverviewModel);
    m_cusConTable->horizontalHeader()->setSectionsClickable(false);
    m_cusConTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_demoDevices->setCusConManager(m_cusConManager);
    m_cusConCreateButton->setIcon(namedIcon(QStringLiteral("plus32")));

    m_deviceTable->setRelColumnWidths(DeviceColumnWidths);
    m_deviceTable->setModel(m_deviceFilterModel);
    m_deviceTable->setProperty("hasHeader", true);
    m_deviceTable->verticalHeader()->hide();
    m_deviceTable->setHorizontalHeader(new ZanGui::PartiallySortableHeaderView({0, 1, 2}, m_deviceTable));
    m_deviceTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_cusConTable->setItemDelegate(new JovDeviceOverviewDelegate(m_cusConTable));
    m_deviceTable->setItemDelegate(new JovDeviceOverviewDelegate(m_deviceTable));

    connectDeviceActions();
    connectDeviceWindows();
    connectCusConTab();
    connectUploads();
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
    initMenus();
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
    }
    connect(qApp, &QCoreApplication::aboutToQuit, m_deviceManager, &Qel::DeviceManager::stopAllConnections);

    connect(m_deviceTable, &QAbstractItemView::clicked, this, &JovManagerWindow::onDeviceTableClicked);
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
    // The creator validates names against the controller manager, a sibling created before it.
    delete m_cusConCreator;
    m_cusConCreator = nullptr;
    // The per-device windows go before the devices and sync managers they speak to.
    m_controllerWindows.clear();
    for (const QPointer<CusConMainWindow> &window : qAsConst(m_cusConWindows))
        delete window.data();
    for (auto *windows : {&m_monitorWindows, &m_upmWindows})
        for (const QPointer<QWidget> &window : qAsConst(*windows))
            delete window.data();
    // The designer window works on this window's preset manager and database: it goes first.
    delete m_designerWindow;
    delete m_systemWindow;
    m_systemWindow = nullptr;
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
    QSet<Zan::Device *> devices = m_deviceManager->devices();
    devices.unite(m_watchedDevices);
    for (Zan::Device *device : qAsConst(devices)) {
        senders.append(device);
        senders += device->findChildren<QObject *>();
    }
    for (QObject *sender : qAsConst(senders))
        if (sender)
            disconnect(sender, nullptr, this, nullptr);
    m_watchedDevices.clear();
}

std::shared_ptr<Qel::DbManager> JovManagerWindow::makeDbManager()
{
    if (Rescue::hasStartupMarker(Rescue::DesignerMarker))
        Rescue::runRescueBeforeOpeningDb(this);
    Rescue::createStartupMarker(Rescue::DesignerMarker);
    std::shared_ptr<Qel::DbManager> db = Qel::DbManager::makeProjectDbManager(m_repository);
    if (db->fileState() != Qel::DbManager::Okay) {
        qCWarning(lcApp) << "Project DB couldn't be read...";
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
    const Qel::ScenarioModelBuilder buildModels = [configuration](Qel::ScenarioDbManager &manager) {
        manager.addPart(configuration->speakerLib());
        manager.addPart(configuration->speakerLibraryModel());
        Qel::buildSimulatedScenarioModels(manager);
    };
    Qel::ScenarioDbManager::Ptr db = Qel::makeProjectDbManager(m_repository, configuration->dspLibrary(), buildModels);
    const int state = db ? int(Qel::fileState(*db)) : -1;
    if (!db || !Qel::ScenarioDbManager::isUseable(Qel::fileState(*db))) {
        qCWarning(lcApp) << "Scenario DB couldn't be read: fileState" << state;
        db.reset();
        Rescue::runRescueAfterOpeningScenario(this);
        db = Qel::makeProjectDbManager(m_repository, configuration->dspLibrary(), buildModels);
    }
    return ScenarioPtr(db.release(), db.get_deleter());
}

void JovManagerWindow::buildForm()
{
    const ZanGui::Scaler scaler(this);
    auto *central = new QWidget(this);
    auto *grid = new QGridLayout(central);
    grid->setSpacing(6);
    grid->setContentsMargins(3, 3, 3, 3);

    auto *leftStack = new QStackedWidget(central);
    leftStack->setObjectName(QStringLiteral("leftStack"));
    auto *developerBox = new QWidget(leftStack);
    developerBox->setObjectName(QStringLiteral("developerBox"));
    auto *developerLayout = new QVBoxLayout(developerBox);
    developerLayout->setContentsMargins(0, 0, 0, 0);
    auto *userLevelGroup = new QGroupBox(tr("Designer Project"), developerBox);
    userLevelGroup->setObjectName(QStringLiteral("userLevelGroup"));
    auto *groupLayout = new QVBoxLayout(userLevelGroup);
    m_developerSummary = new QTextBrowser(userLevelGroup);
    m_developerSummary->setObjectName(QStringLiteral("developerSummary"));
    m_openDeveloperButton = new QPushButton(userLevelGroup);
    m_openDeveloperButton->setObjectName(QStringLiteral("openDeveloperButton"));
    m_openDeveloperButton->setProperty("vid4_style", QStringLiteral("text"));
    groupLayout->addWidget(m_developerSummary);
    groupLayout->addWidget(m_openDeveloperButton);
    developerLayout->addWidget(userLevelGroup);
    leftStack->addWidget(developerBox);

    auto *rightStack = new QStackedWidget(central);
    rightStack->setObjectName(QStringLiteral("rightStack"));
    auto *systemBox = new QWidget(rightStack);
    systemBox->setObjectName(QStringLiteral("jovSystemBox"));
    auto *systemLayout = new QVBoxLayout(systemBox);
    systemLayout->setContentsMargins(0, 0, 0, 0);
    auto *systemGroup = new QGroupBox(tr("Scenario"), systemBox);
    systemGroup->setObjectName(QStringLiteral("jovSystemBox_2"));
    auto *systemGroupLayout = new QVBoxLayout(systemGroup);
    m_systemDescLabel = new QLabel(systemGroup);
    m_systemDescLabel->setObjectName(QStringLiteral("jovSystemDescLabel"));
    m_systemDescLabel->setFrameShape(QFrame::StyledPanel);
    m_systemDescLabel->setWordWrap(true);
    m_systemDescLabel->setAlignment(Qt::AlignCenter);
    m_systemButton = new QPushButton(tr("Open KEP"), systemGroup);
    m_systemButton->setObjectName(QStringLiteral("jovSystemButton"));
    m_systemButton->setProperty("vid4_style", QStringLiteral("accent"));
    systemGroupLayout->addWidget(m_systemDescLabel);
    systemGroupLayout->addWidget(m_systemButton);
    systemLayout->addWidget(systemGroup);
    rightStack->addWidget(systemBox);
    leftStack->setFixedHeight(scaler.px(120));
    rightStack->setFixedHeight(scaler.px(120));

    m_tableTabs = new QTabWidget(central);
    m_tableTabs->setObjectName(QStringLiteral("tableTabs"));
    m_tableTabs->setProperty("tab_style", QStringLiteral("narrow"));
    m_deviceTable = new DeviceManagerTableView(m_tableTabs);
    m_deviceTable->setObjectName(QStringLiteral("deviceTableView"));
    m_deviceTable->setFocusPolicy(Qt::NoFocus);
    m_deviceTable->setAcceptDrops(true);
    m_deviceTable->setDragDropMode(QAbstractItemView::DropOnly);
    m_deviceTable->setDefaultDropAction(Qt::CopyAction);
    m_deviceTable->setSelectionMode(QAbstractItemView::NoSelection);
    m_deviceTable->setSortingEnabled(true);
    m_deviceTable->setProperty("hasHeader", true);
    m_deviceTable->verticalHeader()->hide();
    m_deviceTable->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                                   | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    m_tableTabs->addTab(m_deviceTable, tr("Devices"));

    auto *cusConPage = new QWidget(m_tableTabs);
    auto *cusConLayout = new QVBoxLayout(cusConPage);
    cusConLayout->setContentsMargins(0, 0, 0, 0);
    cusConLayout->setSpacing(0);
    m_cusConTable = new ZanGui::FixedRelativeColumnSizeTableView(cusConPage);
    m_cusConTable->setObjectName(QStringLiteral("cusconTableView"));
    m_cusConTable->setFocusPolicy(Qt::NoFocus);
    m_cusConTable->setSelectionMode(QAbstractItemView::NoSelection);
    m_cusConTable->setProperty("hasHeader", true);
    m_cusConTable->setProperty("joinWithBelow", true);
    m_cusConTable->verticalHeader()->hide();
    m_cusConCreateButton = new QPushButton(tr("Create Custom Controller..."), cusConPage);
    m_cusConCreateButton->setObjectName(QStringLiteral("cusConCreateButton"));
    m_cusConCreateButton->setProperty("joinWithAbove", true);
    cusConLayout->addWidget(m_cusConTable);
    cusConLayout->addWidget(m_cusConCreateButton);
    m_tableTabs->addTab(cusConPage, tr("Custom Controllers"));
    m_tableTabs->setCurrentIndex(0);

    grid->addWidget(leftStack, 0, 0);
    grid->addWidget(rightStack, 0, 1);
    grid->addWidget(m_tableTabs, 2, 0, 1, 2);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    setCentralWidget(central);
    statusBar()->setObjectName(QStringLiteral("statusbar"));
    menuBar()->setObjectName(QStringLiteral("menubar"));
}

void JovManagerWindow::updateUIStructure()
{
    m_openDeveloperButton->setEnabled(m_modules.designer != nullptr);
    m_systemButton->setEnabled(m_modules.system != nullptr);
    m_devicesMenu->menuAction()->setVisible(!m_devicesMenu->actions().isEmpty());
    m_batchUpdateAction->setVisible(!m_firmwareRepository->empty());
}

void JovManagerWindow::updateProjectSummary()
{
    const Zan::DeviceTypeId type = m_presetManager->currentDeviceTypeId();
    if (type == 0) {
        m_developerSummary->setHtml(
            tr("No %1 Designer project is opened so far.").arg(QCoreApplication::applicationName()));
        return;
    }
    m_developerSummary->setHtml(QStringLiteral("<h3>%1</h3>").arg(m_projectDb->projectSettings()->modelName().toHtmlEscaped())
                                + tr("%n Preset(s), based on: %1", nullptr, m_presetManager->nPresets())
                                      .arg(m_repository->deviceNameByTypeId(type).toHtmlEscaped()));
}

void JovManagerWindow::updateScenarioSummary()
{
    m_systemDescLabel->setText(Qel::compileHtmlSummary(*m_scenarioDb));
}

void JovManagerWindow::updateStatusLabel()
{
    const int rows = m_deviceOverviewModel->rowCount();
    int online = 0;
    for (int row = 0; row < rows; ++row) {
        const Zan::Device *device = m_deviceOverviewModel->deviceForRow(row);
        online += device && device->isOnline() ? 1 : 0;
    }
    m_statusLabel->setText(tr("%n device(s) (%1 online)", nullptr, rows).arg(online));
}

void JovManagerWindow::openDeveloper()
{
    if (!m_modules.designer)
        return;
    if (!m_designerWindow) {
        qCDebug(lcApp) << "Start Module::Developer";
        QApplication::setOverrideCursor(Qt::WaitCursor);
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
        if (!m_connectedDevices)
            m_connectedDevices = m_modules.system->createConnectedDevicesModel(m_deviceManager, m_scenarioDb.get(),
                                                                             m_scenarioConfiguration, this);
        QAbstractItemModel *connected = m_connectedDevices;
        m_systemWindow = m_modules.system->createWindow(m_scenarioDb.get(), m_dsdManager, m_dddManager,
                                                        m_modules.controllerWindows, m_scenarioConfiguration,
                                                        connected, this, this);
        connect(m_systemWindow, &SystemWindow::upmRequestedForDevice, this, &JovManagerWindow::showUpmForDevice);
        connect(m_systemWindow, &SystemWindow::deviceDoctorRequested, this, &JovManagerWindow::openDeviceDoctor);
        Rescue::removeStartupMarker(Rescue::ScenarioMarker);
        QApplication::restoreOverrideCursor();
    }
    ZanGui::showAndRaise(m_systemWindow);
}

void JovManagerWindow::openJovSystemWithTmpFile(const QString &path)
{
    openJovSystem();
    if (!m_systemWindow)
        return;
    QCoreApplication::processEvents();
    m_systemWindow->tryOpenProject(path, true);
    m_systemWindow->setSimulationActive(true);
}

void JovManagerWindow::onDeviceTableClicked(const QModelIndex &index)
{
    const QVariant available = index.data(DeviceOverviewModel::SyncAvailableRole);
    if (!available.canConvert<DeviceOverviewModel::SyncAvailable>())
        return;
    auto *syncer = index.data(DeviceOverviewModel::SyncManagerRole).value<Qel::AbstractSyncManager *>();
    if (!syncer)
        return;
    switch (available.value<DeviceOverviewModel::SyncAvailable>()) {
    case DeviceOverviewModel::MayRetry:
        syncer->resyncAll(false);
        break;
    case DeviceOverviewModel::MayTakeOver:
        if (Kos::askIfDeviceTakeOver(syncer->device(), this))
            syncer->takeOverAndResync();
        break;
    case DeviceOverviewModel::No:
        break;
    }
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
    for (const QWidget *window : {static_cast<const QWidget *>(m_designerWindow), static_cast<const QWidget *>(m_systemWindow),
                                  static_cast<const QWidget *>(m_cusConCreator)})
        if (window && window->isVisible())
            return true;
    for (const auto &window : m_controllerWindows)
        if (window && window->isVisible())
            return true;
    for (const auto *windows : {&m_monitorWindows, &m_upmWindows})
        for (const QPointer<QWidget> &window : *windows)
            if (window && window->isVisible())
                return true;
    for (const QPointer<CusConMainWindow> &window : m_cusConWindows)
        if (window && window->isVisible())
            return true;
    for (const QPointer<CusConDetailedStatusDisplay> &display : m_cusConStatusDisplays)
        if (display && display->isVisible())
            return true;
    return false;
}

void JovManagerWindow::closeEvent(QCloseEvent *event)
{
    if (!m_cusConCreator->prepareForClosing()) {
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

