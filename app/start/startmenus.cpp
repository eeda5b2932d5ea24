// The start window's menus and the commands kept with them.

#include "app/start/startmenus.h"
#include "app/start/devtools.h"
#include "app/start/manuallocation.h"
#include "app/start/manualwindow.h"
#include "app/start/startcuscontab.h"
#include "app/start/startmodules.h"
#include "app/start/startuploads.h"

#include "app/common/abstractconwindowfactory.h"
#include "app/common/appstyleconfig.h"
#include "app/common/kepconfig.h"
#include "app/common/logfileview.h"
#include "app/common/modulename.h"
#include "app/common/windowplacement.h"
#include "app/devices/demo/demodevicecontroller.h"
#include "app/devices/firmware/firmwareupdateuihelper.h"
#include "app/devices/monitor/deviceloggingwindow.h"
#include "app/logging.h"
#include "app/common/systemmodule.h"
#include "qel/firmware/firmwarerepositoryuniversal.h"
#include "qel/cuscon/manager.h"
#include "qel/project/projectschema.h"
#include "zangui/scaling/scaler.h"
#include "zangui/scaling/widgethelpers.h"
#include "zangui/style/globalstyleparams.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QtMath>

namespace {

QIcon namedIcon(const QString &name)
{
    return ZanGui::GlobalStyleParams::instance()->icon(name, Zan::IconColourScheme::Table);
}

// Empty when no manual is found, which build() uses to disable the menu entry. The path is looked
// up again when the entry is triggered.
QString manualPath()
{
    return Manual::contentsPage(QCoreApplication::applicationDirPath());
}


// Adds the entry even when its module is absent and marks it instead of leaving it out, so callers
// get a valid action to connect in both cases.
QAction *addModuleAction(QMenu *menu, const QString &text, bool present, const QString &module)
{
    QAction *action = menu->addAction(text);
    if (!present)
        markModuleAbsent(action, module);
    return action;
}

} // namespace

StartMenus::StartMenus(QMenuBar *bar, QWidget *window, Qel::DeviceManager *devices,
                       Qel::FirmwareRepositoryUniversal *firmware, DemoDeviceController *demoDevices,
                       Qel::Cus::Manager *customControllers, FirmwareUpdateUIHelper *firmwareFlows,
                       AbstractConWindowFactory *controllerWindows, SystemModule *system, const Targets &targets,
                       QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_devices(devices)
    , m_firmware(firmware)
    , m_demoDevices(demoDevices)
    , m_customControllers(customControllers)
    , m_firmwareFlows(firmwareFlows)
    , m_controllerWindows(controllerWindows)
    , m_system(system)
    , m_targets(targets)
{
    // Both windows must exist before build(), which connects a menu entry straight to the log
    // view. They are made once and re-shown on later requests.
    m_logView = new LogFileView(window);
    m_deviceLogger = new DeviceLoggingWindow(devices, window);
    build(bar);
}

// build() doesn't apply these two states, so this has to be called after construction and again
// when the firmware repository fills or empties. The upload of custom firmware stays on offer, as
// it isn't tied to the repository here.
void StartMenus::updateStructure()
{
    // A menu's place in the bar is shown or hidden through its menuAction(); the visibility of the
    // QMenu itself is that of the open popup.
    m_devicesMenu->menuAction()->setVisible(!m_devicesMenu->actions().isEmpty());
    m_batchUpdateAction->setVisible(!m_firmware->empty());
}

// The upload, module and custom controller targets are used directly as receivers, so they must
// exist when the menus are built. The lambdas, by contrast, read their target when the entry is
// triggered.
void StartMenus::build(QMenuBar *bar)
{
    // A null system module means it isn't part of this program; its entries are then added but
    // marked absent.
    const bool system = m_system != nullptr;
    QMenu *file = bar->addMenu(tr("&File"));
    QAction *install = addModuleAction(file, tr("Install Speaker Definition..."), system, Config::Kep::ModuleName);
    install->setIcon(namedIcon(QStringLiteral("plus32")));
    connect(install, &QAction::triggered, this, [this] { m_targets.modules->dsdManager()->runDsdImport(m_window); });
    QAction *manage = addModuleAction(file, tr("Manage Speaker Definitions..."), system, Config::Kep::ModuleName);
    // showNormal() also brings back a manager window that was minimised.
    connect(manage, &QAction::triggered, this, [this] { m_targets.modules->dsdManager()->widget()->showNormal(); });
    file->addSeparator();
    QMenu *browse = file->addMenu(tr("Browse Speaker Presets..."));
    // The browser of device definitions comes with the controller windows.
    const bool browser = m_controllerWindows != nullptr;
    connect(addModuleAction(browse, tr("... from File"), browser, tr("Controller Windows")), &QAction::triggered,
            m_targets.uploads, &StartUploads::browseDddFromFile);
    connect(addModuleAction(browse, tr("... from Local Library"), browser, tr("Controller Windows")),
            &QAction::triggered, m_targets.uploads, &StartUploads::browseDddLib);

    m_devicesMenu = bar->addMenu(tr("&Devices"));
    m_batchUpdateAction = m_devicesMenu->addAction(tr("Update Firmware on Multiple Devices..."));
    connect(m_batchUpdateAction, &QAction::triggered, m_firmwareFlows, &FirmwareUpdateUIHelper::batchFirmwareUpdate);
    QAction *batchUpload = m_devicesMenu->addAction(tr("Upload Custom Firmware on Multiple Devices..."));
    m_batchUpdateAction->setIcon(namedIcon(QStringLiteral("wrench32")));
    batchUpload->setIcon(namedIcon(QStringLiteral("wrench32")));
    connect(batchUpload, &QAction::triggered, m_firmwareFlows, &FirmwareUpdateUIHelper::batchFirmwareUpload);
    // Offered only when the build delivers a preset library.
    if (m_firmware->versionNumberPresetLib(0)) {
        // Decided once, while the menu is built: a version of 0 gives no entry, any other version
        // gives one, which is marked absent if the system module is missing. A library that
        // arrives later doesn't add it.
        QAction *library = addModuleAction(m_devicesMenu, tr("Update Preset Library on Multiple Devices..."),
                                           m_system != nullptr, Config::Kep::ModuleName);
        connect(library, &QAction::triggered, m_targets.uploads, &StartUploads::batchPresetLibUpdate);
    }
    m_devicesMenu->addSeparator();
    connect(m_devicesMenu->addAction(namedIcon(QStringLiteral("exchange32")), tr("Force Rescan for Custom Controllers")), &QAction::triggered, m_customControllers,
            &Qel::Cus::Manager::forceFullRescan);
    QMenu *create = m_devicesMenu->addMenu(tr("Create Custom Controller..."));
    connect(create->addAction(tr("New Controller")), &QAction::triggered, m_targets.cusConTab,
            &StartCusConTab::startEmptyCusConCreator);
    connect(create->addAction(tr("Load from File")), &QAction::triggered, m_targets.cusConTab,
            &StartCusConTab::startCusConCreatorFromFile);
    m_createCusConMenu = create;
    m_devicesMenu->addSeparator();
    connect(m_devicesMenu->addAction(namedIcon(QStringLiteral("notepencil32")), tr("Open Device Logger")), &QAction::triggered, this,
            &StartMenus::openDeviceLogger);

    QMenu *view = bar->addMenu(tr("&View"));
    QAction *openSystem = addModuleAction(view, tr("Open %1").arg(Config::Kep::ModuleName), system,
                                          Config::Kep::ModuleName);
    connect(openSystem, &QAction::triggered, m_targets.modules, &StartModules::openJovSystem);
    view->addSeparator();
    QAction *offline = view->addAction(tr("Show Offline Devices"));
    offline->setCheckable(true);
    // Checked before the connection below is made, so the initial state isn't reported. Listeners
    // must start out with offline devices shown.
    offline->setChecked(true);
    connect(offline, &QAction::toggled, this, &StartMenus::offlineDevicesShownChanged);
    if (AppStyleConfig::isLiveStylingActive()) {
        view->addSeparator();
        connect(view->addAction(tr("Refresh Application Style (INCOMPLETE)")), &QAction::triggered, this,
                &StartMenus::updateStyleSheet);
    }

    QMenu *help = bar->addMenu(tr("&Help"));
    QAction *demo = help->addAction(tr("Demo Devices"));
    demo->setCheckable(true);
    // The entry starts unchecked and nothing is sent at start-up; the first call to setActive()
    // comes with the first toggle.
    connect(demo, &QAction::toggled, m_demoDevices, &DemoDeviceController::setActive);
    connect(help->addAction(tr("Create Demo Device from DDD...")), &QAction::triggered, m_targets.uploads,
            &StartUploads::createDemoDeviceFromDdd);
    // The lambda uses the factory without a test of its own, which holds because the entry exists
    // only when there is a factory.
    if (m_controllerWindows && m_controllerWindows->offersMockDeviceDialog())
        connect(help->addAction(tr("Show Virtual Device Manager")), &QAction::triggered, this,
                [this] { m_controllerWindows->showMockDeviceDialog(); });
    help->addSeparator();
    connect(help->addAction(tr("About %1 %2...").arg(QCoreApplication::organizationName(),
                                                     QCoreApplication::applicationName())),
            &QAction::triggered, this, &StartMenus::showAbout);
    QAction *manual = help->addAction(tr("Open Manual"));
    if (manualPath().isEmpty()) {
        // The entry stays in the menu, greyed out, so that its tooltip can give the reason.
        manual->setEnabled(false);
        manual->setToolTip(tr("The manual is not installed with this build."));
    }
    connect(manual, &QAction::triggered, this, [this] { Manual::open(m_window, manualPath()); });
    help->setToolTipsVisible(true);
    help->addSeparator();
    QMenu *support = help->addMenu(tr("Technical Support"));
    connect(support->addAction(tr("View application log")), &QAction::triggered, this, &StartMenus::showLog);
    connect(support->addAction(namedIcon(QStringLiteral("bag32")), tr("Export application logs...")), &QAction::triggered, m_logView,
            &LogFileView::exportLogs);

    QMenu *developer = bar->addMenu(tr("&Developer"));
    QAction *devTools = developer->addAction(tr("Show devtools"));
    devTools->setShortcut(QKeySequence(Qt::Key_F12));
    connect(devTools, &QAction::triggered, this, [this] { ZanGui::showAndRaise(m_targets.devTools); });
    // QMenu doesn't show the tooltips of its actions by default, and the setting isn't inherited
    // by submenus. A new menu has to join this list, or the explanations on its entries stay
    // invisible.
    for (QMenu *menu : {file, browse, m_devicesMenu, create, view, help, support, developer})
        menu->setToolTipsVisible(true);
}

void StartMenus::showAbout()
{
    QFile file(QStringLiteral(":/about.html"));
    // If the page can't be opened the text is empty, and the box still appears with its title and
    // button.
    const QString text = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    const QString organisation = QCoreApplication::organizationName();
    const QString application = QCoreApplication::applicationName();
    // A dialog of the program's scale: Qt's about box keeps a text column of 500 pixels at every scale.
    // The text scrolls where the screen cannot hold it.
    const ZanGui::Scaler scaler;
    // Lives on the stack for the length of exec(). The browser and the buttons are created without
    // a parent and become children of the box through its layout, so they are deleted with it.
    QDialog box(m_window);
    box.setObjectName(QStringLiteral("aboutBox"));
    box.setWindowTitle(tr("About %1 %2").arg(organisation, application));
    auto *browser = new QTextBrowser;
    browser->setObjectName(QStringLiteral("aboutText"));
    // Links go to the desktop's browser; otherwise the text browser would try to load the target
    // itself in place of the page.
    browser->setOpenExternalLinks(true);
    browser->setFrameShape(QFrame::NoFrame);
    // The page numbers its places in this order: program version, DDD version, the Qt version in
    // use at run time, organisation, application. Qt assigns values to the numbers it finds in
    // ascending order, so a page that dropped %2 would shift the later values.
    browser->setHtml(text.arg(QCoreApplication::applicationVersion(), QString::number(Qel::UserDddVersion), QString::fromLatin1(qVersion()),
                              organisation, application));
    auto *buttons = new QDialogButtonBox;
    QPushButton *ok = buttons->addButton(tr("OK"), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    auto *layout = new QVBoxLayout(&box);
    const int margin = scaler.px(12);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->addWidget(browser, 1);
    layout->addWidget(buttons);
    // Measured in the font the style sheet gives.
    box.ensurePolished();
    QTextDocument *document = browser->document();
    // The document needs a fixed width before its height means anything, since the height follows
    // from where the lines wrap.
    document->setTextWidth(scaler.px(460));
    // With the browser's frame and room for the padding the style sheet may give it.
    const int border = browser->frameWidth() + scaler.px(8);
    // The height is rounded up so the last line isn't cut. With a scale of 1, no frame and a
    // document 300.2 high, the border is 8 and the size becomes 476 by 317.
    const QSize textSize(scaler.px(460) + 2 * border, qCeil(document->size().height()) + 2 * border);
    // Takes the smaller value in each direction, so the box may shrink on a small screen while a
    // short text isn't forced to a larger minimum. The 476 by 317 above gives 200 by 100; a text
    // 76 high keeps 76.
    browser->setMinimumSize(textSize.boundedTo(scaler.size(QSize(200, 100))));
    // What the box needs besides the text: the button row, the one gap between the two layout
    // items, and the margins above and below. With a margin of 12, a button row of 24 and a gap of
    // 6 that is 54, so 476 by 317 grows to 500 by 371.
    const int extraHeight = buttons->sizeHint().height() + layout->spacing() + 2 * margin;
    WindowPlacement::fit(&box, textSize + QSize(2 * margin, extraHeight));
    box.exec();
}

void StartMenus::showLog()
{
    qCDebug(lcApp) << "Showing log...";
    // The view is kept between openings, so it is refreshed before it is shown again.
    m_logView->refresh();
    m_logView->show();
}

void StartMenus::updateStyleSheet()
{
    // On the application, like the program's set-up: every window follows.
    qApp->setStyleSheet(AppStyleConfig::initAndBuildStylesheet(m_window));
    // The list includes hidden top-level windows, so one that is opened later has been restyled
    // too.
    for (QWidget *window : QApplication::topLevelWidgets())
        ZanGui::forceStyleUpdateRecursively(window);
}

void StartMenus::openDeviceLogger()
{
    ZanGui::showAndRaise(m_deviceLogger);
}
