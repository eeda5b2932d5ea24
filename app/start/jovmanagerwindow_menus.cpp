// The start window's menus and the files and messages it receives.

#include "app/start/jovmanagerwindow.h"
#include "app/start/jovmanagerwindow_p.h"
#include "app/start/devtools.h"
#include "app/start/manuallocation.h"
#include "app/start/manualwindow.h"
#include "app/start/startuploads.h"
#include "app/start/startcuscontab.h"
#include "app/start/startmodules.h"

#include "app/common/abstractconwindowfactory.h"
#include "app/common/appstyleconfig.h"
#include "app/common/designerlauncher.h"
#include "app/common/kepconfig.h"
#include "app/common/logfileview.h"
#include "app/common/modulename.h"
#include "app/common/prompter.h"
#include "app/common/systemmodule.h"
#include "app/common/windowplacement.h"
#include "app/devices/demo/demodevicecontroller.h"
#include "app/devices/firmware/firmwareupdateuihelper.h"
#include "app/devices/monitor/deviceloggingwindow.h"
#include "app/logging.h"
#include "qel/firmware/firmwarerepositoryuniversal.h"
#include "qel/cuscon/manager.h"
#include "qel/speakers/dsddddfacade.h"
#include "zangui/scaling/scaler.h"
#include "zangui/scaling/widgethelpers.h"
#include "zangui/style/globalstyleparams.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QFileInfo>
#include <QTextBrowser>
#include <QTextDocument>
#include <QtMath>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Builds the menu bar and opens the dialogs and windows behind it, and passes incoming files to
// the modules. initMenus connects straight to several helper objects, so the uploads, firmware
// flows, controller tab, log view and demo controller must exist before it runs. Entries that use
// a lambda look up their target when triggered instead. Entries of an absent module stay in the
// menu but are marked, while a few others are left out altogether.
QIcon namedIcon(const QString &name)
{
    return ZanGui::GlobalStyleParams::instance()->icon(name, Zan::IconColourScheme::Table);
}

// Worked out anew at each call from the program's directory. An empty result means that no manual
// was found.
QString manualPath()
{
    return Manual::contentsPage(QCoreApplication::applicationDirPath());
}

} // namespace

// Returns the action in both cases, so callers connect it without asking whether the module is
// present. The module name is used only when it is absent.
QAction *JovManagerWindow::addModuleAction(QMenu *menu, const QString &text, bool present, const QString &module)
{
    QAction *action = menu->addAction(text);
    if (!present)
        markModuleAbsent(action, module);
    return action;
}

void JovManagerWindow::initMenus()
{
    // Read once: the marks set below show which modules were there when the menus were built.
    const bool system = m_modules.system != nullptr;
    QMenu *file = menuBar()->addMenu(tr("&File"));
    QAction *install = addModuleAction(file, tr("Install Speaker Definition..."), system, Config::Kep::ModuleName);
    install->setIcon(namedIcon(QStringLiteral("plus32")));
    // The lambda asks for the dsdManager when the entry is triggered, so building the menu does
    // not call for it.
    connect(install, &QAction::triggered, this, [this] { m_startModules->dsdManager()->runDsdImport(this); });
    QAction *manage = addModuleAction(file, tr("Manage Speaker Definitions..."), system, Config::Kep::ModuleName);
    connect(manage, &QAction::triggered, this, [this] { m_startModules->dsdManager()->widget()->showNormal(); });
    file->addSeparator();
    QMenu *browse = file->addMenu(tr("Browse Speaker Presets..."));
    // The browser of device definitions comes with the controller windows.
    const bool browser = m_modules.controllerWindows != nullptr;
    connect(addModuleAction(browse, tr("... from File"), browser, tr("Controller Windows")), &QAction::triggered,
            m_uploads.get(), &StartUploads::browseDddFromFile);
    connect(addModuleAction(browse, tr("... from Local Library"), browser, tr("Controller Windows")),
            &QAction::triggered, m_uploads.get(), &StartUploads::browseDddLib);

    m_devicesMenu = menuBar()->addMenu(tr("&Devices"));
    // Kept as a member, like the upload action and the menu itself, so that other methods can
    // reach it after set-up.
    m_batchUpdateAction = m_devicesMenu->addAction(tr("Update Firmware on Multiple Devices..."));
    connect(m_batchUpdateAction, &QAction::triggered, m_firmwareFlows, &FirmwareUpdateUIHelper::batchFirmwareUpdate);
    m_batchUploadAction = m_devicesMenu->addAction(tr("Upload Custom Firmware on Multiple Devices..."));
    m_batchUpdateAction->setIcon(namedIcon(QStringLiteral("wrench32")));
    m_batchUploadAction->setIcon(namedIcon(QStringLiteral("wrench32")));
    connect(m_batchUploadAction, &QAction::triggered, m_firmwareFlows, &FirmwareUpdateUIHelper::batchFirmwareUpload);
    // Offered only when the build delivers a preset library.
    if (m_firmwareRepository->versionNumberPresetLib(0)) {
        // Two conditions meet here: without a preset library there is no entry at all, and with
        // one but without the system module the entry appears marked as absent.
        QAction *library = addModuleAction(m_devicesMenu, tr("Update Preset Library on Multiple Devices..."),
                                           m_modules.system != nullptr, Config::Kep::ModuleName);
        connect(library, &QAction::triggered, m_uploads.get(), &StartUploads::batchPresetLibUpdate);
    }
    m_devicesMenu->addSeparator();
    connect(m_devicesMenu->addAction(namedIcon(QStringLiteral("exchange32")), tr("Force Rescan for Custom Controllers")), &QAction::triggered, m_cusConManager,
            &Qel::Cus::Manager::forceFullRescan);
    QMenu *create = m_devicesMenu->addMenu(tr("Create Custom Controller..."));
    connect(create->addAction(tr("New Controller")), &QAction::triggered, m_cusConTab.get(),
            &StartCusConTab::startEmptyCusConCreator);
    connect(create->addAction(tr("Load from File")), &QAction::triggered, m_cusConTab.get(),
            &StartCusConTab::startCusConCreatorFromFile);
    // The submenu and the button on the controllers' tab share one menu, so an entry added here
    // shows up in both. The button does not take ownership; the menu stays with m_devicesMenu.
    m_cusConCreateButton->setMenu(create);
    m_devicesMenu->addSeparator();
    connect(m_devicesMenu->addAction(namedIcon(QStringLiteral("notepencil32")), tr("Open Device Logger")), &QAction::triggered, this,
            &JovManagerWindow::openDeviceLogger);

    QMenu *view = menuBar()->addMenu(tr("&View"));
    QAction *openSystem = addModuleAction(view, tr("Open %1").arg(Config::Kep::ModuleName), system,
                                          Config::Kep::ModuleName);
    connect(openSystem, &QAction::triggered, m_startModules.get(), &StartModules::openJovSystem);
    view->addSeparator();
    QAction *offline = view->addAction(tr("Show Offline Devices"));
    offline->setCheckable(true);
    // Checked before the connection is made, so set-up triggers no filtering. The state has to
    // match the initial m_offlineShown of DeviceSortFilterModel, which is true; otherwise the tick
    // and the table would disagree until the first click.
    offline->setChecked(true);
    connect(offline, &QAction::toggled, this, [this](bool shown) { m_deviceFilterModel->setOfflineShown(shown); });
    if (AppStyleConfig::isLiveStylingActive()) {
        view->addSeparator();
        connect(view->addAction(tr("Refresh Application Style (INCOMPLETE)")), &QAction::triggered, this,
                &JovManagerWindow::updateStyleSheet);
    }

    QMenu *help = menuBar()->addMenu(tr("&Help"));
    QAction *demo = help->addAction(tr("Demo Devices"));
    // Starts unchecked, and each toggle passes its new state on to setActive.
    demo->setCheckable(true);
    connect(demo, &QAction::toggled, m_demoDevices, &DemoDeviceController::setActive);
    connect(help->addAction(tr("Create Demo Device from DDD...")), &QAction::triggered, m_uploads.get(),
            &StartUploads::createDemoDeviceFromDdd);
    // The null test has to come first. The lambda uses the module without testing it again, so the
    // module must outlive the menu entry.
    if (m_modules.controllerWindows && m_modules.controllerWindows->offersMockDeviceDialog())
        connect(help->addAction(tr("Show Virtual Device Manager")), &QAction::triggered, this,
                [this] { m_modules.controllerWindows->showMockDeviceDialog(); });
    help->addSeparator();
    connect(help->addAction(tr("About %1 %2...").arg(QCoreApplication::organizationName(),
                                                     QCoreApplication::applicationName())),
            &QAction::triggered, this, &JovManagerWindow::showAbout);
    QAction *manual = help->addAction(tr("Open Manual"));
    // Without a manual the entry stays visible but disabled, and the tooltip gives the reason.
    if (manualPath().isEmpty()) {
        manual->setEnabled(false);
        manual->setToolTip(tr("The manual is not installed with this build."));
    }
    // The path is looked up again at the click instead of reusing the one tested above.
    connect(manual, &QAction::triggered, this, [this] { Manual::open(this, manualPath()); });
    help->setToolTipsVisible(true);
    help->addSeparator();
    QMenu *support = help->addMenu(tr("Technical Support"));
    connect(support->addAction(tr("View application log")), &QAction::triggered, this, &JovManagerWindow::showLog);
    connect(support->addAction(namedIcon(QStringLiteral("bag32")), tr("Export application logs...")), &QAction::triggered, m_logView,
            &LogFileView::exportLogs);

    QMenu *developer = menuBar()->addMenu(tr("&Developer"));
    QAction *devTools = developer->addAction(tr("Show devtools"));
    // The action belongs to the menu bar, so the key works while this window is active without the
    // menu being opened.
    devTools->setShortcut(QKeySequence(Qt::Key_F12));
    connect(devTools, &QAction::triggered, this, [this] { ZanGui::showAndRaise(m_devTools); });
    // QMenu hides the tooltips of its actions by default, which would also hide why an entry is
    // disabled. A new menu has to be added to this list.
    for (QMenu *menu : {file, browse, m_devicesMenu, create, view, help, support, developer})
        menu->setToolTipsVisible(true);
}

// Knows two commands, told apart by their beginning, so "raise" followed by further text still
// raises the window. Anything else is logged and dropped.
void JovManagerWindow::processApplicationMessage(const QByteArray &message)
{
    qCDebug(lcApp) << "Received application message:" << message;
    if (message.startsWith("raise")) {
        ZanGui::showAndRaise(this);
    } else if (message.startsWith("open:")) {
        QByteArray path = message.mid(5);
        // The path ends at the first zero byte if there is one; without one the whole rest is
        // taken. The bytes are then read as UTF-8.
        const int zero = path.indexOf('\0');
        if (zero >= 0)
            path.truncate(zero);
        processFileOpenRequest(QString::fromUtf8(path));
    } else {
        qCWarning(lcApp) << "Message is not understood. Ignoring.";
    }
}

// Has to agree with the branches of processFileOpenRequest, because dragEnterEvent relies on it to
// accept a file. The comparison ignores case, so "X.DDD" and "x.ddd" are treated alike.
bool JovManagerWindow::isFileTypeSupported(const QString &path) const
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == Config::Kep::SpeakerDefinitionFileSuffix.toLower() || suffix == Config::Kep::ProjectFileSuffix.toLower())
        return m_modules.system != nullptr;
    if (suffix == QLatin1String("ddd"))
        return m_modules.controllerWindows != nullptr; // the definition browser comes with them
    return m_modules.designer && m_modules.designer->isFileTypeSupported(path);
}

// Tries the handlers in a fixed order and returns after the first match, with the designer asked
// last. A branch needs both its suffix and its module.
void JovManagerWindow::processFileOpenRequest(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == Config::Kep::SpeakerDefinitionFileSuffix.toLower() && m_modules.system) {
        // The window comes to the front first, since it is the parent handed to the import.
        ZanGui::showAndRaise(this);
        m_startModules->dsdManager()->tryImportDsd(path, this);
        return;
    }
    if (suffix == Config::Kep::ProjectFileSuffix.toLower() && m_modules.system) {
        // The system window is made on demand, so it has to be opened before it is asked to load
        // the project.
        m_startModules->openJovSystem();
        m_startModules->systemWindow()->tryOpenProject(path, false);
        return;
    }
    if (suffix == QLatin1String("ddd") && m_modules.controllerWindows) {
        // The browser is shown only for a facade that was really created; a null one ends the
        // request quietly.
        if (std::shared_ptr<Qel::DsdDddFacade> facade = m_uploads->openDsdOrDddInternal(path))
            m_modules.controllerWindows->showDddBrowser(facade, this);
        return;
    }
    if (m_modules.designer && m_modules.designer->isFileTypeSupported(path)) {
        m_startModules->openDeveloper();
        m_modules.designer->processFileOpenRequest(m_startModules->designerWindow(), path);
        return;
    }
    // Nothing could take the file. The window is activated so that the message appears over the
    // active window, with the suffix in capitals: "notes.xyz" is reported as XYZ.
    activateWindow();
    Prompter::current().tell(this, Prompter::Icon::Critical, tr("Unknown Filetype"),
                             tr("%1-files cannot be opened by this application.").arg(suffix.toUpper()));
}

// Accepts a drag of exactly one local file of a supported type. Otherwise the event is left as it
// came, so several files at once are not accepted here even if each could be opened.
void JovManagerWindow::dragEnterEvent(QDragEnterEvent *event)
{
    const QMimeData *data = event->mimeData();
    if (data->hasUrls() && data->urls().size() == 1 && data->urls().first().isLocalFile()
        && isFileTypeSupported(data->urls().first().toLocalFile()))
        event->acceptProposedAction();
}

void JovManagerWindow::dropEvent(QDropEvent *event)
{
    // The list is tested before first(), which must not be called on an empty list.
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty())
        return;
    qCDebug(lcApp) << "Dropped on Manager:" << urls.first().toLocalFile();
    processFileOpenRequest(urls.first().toLocalFile());
}

void JovManagerWindow::showAbout()
{
    QFile file(QStringLiteral(":/about.html"));
    // If the resource cannot be opened the text stays empty, and the dialog still appears with its
    // button.
    const QString text = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    const QString organisation = QCoreApplication::organizationName();
    const QString application = QCoreApplication::applicationName();
    // A dialog of the program's scale: Qt's about box keeps a text column of 500 pixels at every scale.
    // The text scrolls where the screen cannot hold it.
    const ZanGui::Scaler scaler;
    // The dialog lives on the stack and exec() blocks until it closes. The browser and the button
    // box are created without a parent; adding them to the layout makes them children of the
    // dialog, which deletes them.
    QDialog box(this);
    box.setObjectName(QStringLiteral("aboutBox"));
    box.setWindowTitle(tr("About %1 %2").arg(organisation, application));
    auto *browser = new QTextBrowser;
    browser->setObjectName(QStringLiteral("aboutText"));
    browser->setOpenExternalLinks(true);
    browser->setFrameShape(QFrame::NoFrame);
    // One arg() call with five values fills %1 to %5 in a single pass, so a percent sign inside a
    // value is not taken for another placeholder. The order of the values must match the numbers
    // in the page.
    browser->setHtml(text.arg(QCoreApplication::applicationVersion(), QString::number(8), QString::fromLatin1(qVersion()),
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
    // The height depends on where the lines wrap, so the width is fixed before the size is read.
    document->setTextWidth(scaler.px(460));
    // With the browser's frame and room for the padding the style sheet may give it.
    const int border = browser->frameWidth() + scaler.px(8);
    // With no frame and a scale that leaves pixels unchanged, the border is 8 and the width 460 +
    // 16 = 476. A document 300.2 high is rounded up to 301 and gives 317, so the last line is not
    // cut.
    const QSize textSize(scaler.px(460) + 2 * border, qCeil(document->size().height()) + 2 * border);
    // The minimum is the smaller of the text and 200 by 100 scaled pixels in each direction, so
    // the dialog can shrink and scroll, while a short text does not force empty space.
    browser->setMinimumSize(textSize.boundedTo(scaler.size(QSize(200, 100))));
    // What the dialog needs besides the text: the button row, the one gap between the two widgets,
    // and the top and bottom margins. A row of 30, a gap of 6 and margins of 12 add 60.
    const int extraHeight = buttons->sizeHint().height() + layout->spacing() + 2 * margin;
    WindowPlacement::fit(&box, textSize + QSize(2 * margin, extraHeight));
    box.exec();
}

void JovManagerWindow::showLog()
{
    qCDebug(lcApp) << "Showing log...";
    // Refreshed before it is shown, so the view does not open with what it held last time.
    m_logView->refresh();
    m_logView->show();
}

void JovManagerWindow::updateStyleSheet()
{
    // On the application, like the program's set-up: every window follows.
    qApp->setStyleSheet(AppStyleConfig::initAndBuildStylesheet(this));
    // Hidden top-level windows are in this list too, so they have the new style when they are next
    // shown.
    for (QWidget *window : QApplication::topLevelWidgets())
        ZanGui::forceStyleUpdateRecursively(window);
}

// Raises the logger window the class already holds and creates none, so m_deviceLogger must be set
// before the entry is used.
void JovManagerWindow::openDeviceLogger()
{
    ZanGui::showAndRaise(m_deviceLogger);
}
