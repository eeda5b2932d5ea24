/*
 * Builds the whole program in dependency order and keeps it in one private struct.
 * prepareApplication has to run before the application object exists, and setUp after it. setUp
 * installs the translator, the fonts and the look first, then makes the device descriptions, the
 * ProgramRun that works on them and the start window that works on the run. The accessors lend
 * plain pointers, which hold as long as the Program does. Teardown goes the other way, starting
 * with the window.
 */
#include "app/start/program.h"

#include "app/common/appstyleconfig.h"
#include "app/common/windowplacement.h"
#include "app/designer/window/configurationpages.h"
#include "app/designer/window/designerwindowlauncher.h"
#include "app/devices/krel/toviconwindowfactory.h"
#include "app/logging.h"
#include "app/start/jovmanagerwindow.h"
#include "app/start/programrun.h"
#include "app/start/startup.h"
#include "app/system/window/jovsystemmodule.h"
#include "qel/preset/dcruniversal.h"
#include "zan/protocol/ipdataexchanger.h"
#include "zangui/scaling/scaler.h"
#include "zangui/style/globalstyleparams.h"
#include "zangui/style/programstyle.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QScreen>
#include <QTranslator>

namespace {

void addFonts()
{
    // The font files are expected beside the executable. A file that cannot be added is passed
    // over, and start-up goes on with the fonts there are.
    const QDir programFolder(QCoreApplication::applicationDirPath());
    for (const char *font : {"SourceHanSansSC-Regular.otf", "SourceHanSansSC-Bold.otf"})
        QFontDatabase::addApplicationFont(programFolder.filePath(QLatin1String(font)));
}

} // namespace

// Members are destroyed from last to first, so the order here is part of the design: run holds a
// plain pointer to repository and has to go before it.
struct Program::Private
{
    // Qt keeps only the address of an installed translator, so it lives here for as long as it is
    // installed.
    QTranslator translator;
    std::unique_ptr<Qel::DCRUniversal> repository;
    DesignerWindowLauncher designer{makeConfigurationPages};
    JovSystemModule system;
    std::unique_ptr<QObject> fileDialogs;
    std::unique_ptr<ProgramRun> run;
    std::unique_ptr<JovManagerWindow> window; // goes first, before the run it works on
};

Program::Program() : d(std::make_unique<Private>()) {}

Program::~Program()
{
    // Removing a translator sends a language change to the top-level widgets, so the start window
    // is destroyed first and gets none.
    d->window.reset();
    QCoreApplication::removeTranslator(&d->translator);
}

void Program::prepareApplication()
{
    // Qt reads this attribute while the application object is made; set later, it would have no
    // effect.
    QApplication::setAttribute(Qt::AA_DisableHighDpiScaling);
    Startup::skipOpenGlIntegration();
}

void Program::setUpLook(const QString &liveStylingFolder)
{
    // QApplication takes ownership of the style.
    QApplication::setStyle(new ZanGui::ProgramStyle);
    if (!liveStylingFolder.isEmpty())
        qCDebug(lcApp) << "Live styling dir set to" << liveStylingFolder;
    // The scale is fixed here, from the screen and the font the platform gives.
    AppStyleConfig::initPalette(liveStylingFolder);
    // Works on a copy of the current palette and replaces the link colour alone, in all colour
    // groups, so the other roles stay as they were.
    QPalette palette = QGuiApplication::palette();
    palette.setBrush(QPalette::All, QPalette::Link, QBrush(ZanGui::GlobalStyleParams::instance()->linkFontColor()));
    QGuiApplication::setPalette(palette);
    QCoreApplication::setAttribute(Qt::AA_DisableWindowContextHelpButton);

    // The font is replaced only after the scale is fixed, because the scale is computed from the
    // platform's font. oldSize is -1 in the log when that font was given in points.
    QFont font = QApplication::font();
    const int oldSize = font.pixelSize();
    font.setPixelSize(ZanGui::Scaler().px(12));
    QApplication::setFont(font);
    const QScreen *screen = QGuiApplication::primaryScreen();
    qCDebug(lcApp) << "UI layout dimensions:" << "font size (px):" << oldSize << font.pixelSize()
                   << ", logical dpi:" << (screen ? screen->logicalDotsPerInch() : 0.0)
                   << ", scale factor:" << ZanGui::Scaler::factor;
    // On the application, so that every top-level window has it: the designer, the dialogs without a
    // parent, the boxes before the start window.
    qApp->setStyleSheet(AppStyleConfig::initAndBuildStylesheet(nullptr));
}

std::unique_ptr<Program> Program::setUp(const Options &options)
{
    // The constructor is private, so std::make_unique cannot be used. Held from the start, a
    // half-built program is destroyed properly when a later step throws: the destructor accepts a
    // window not made yet.
    std::unique_ptr<Program> program(new Program);
    Private &d = *program->d;
    (void)d.translator.load(QStringLiteral("tovi_tonvelt"), QStringLiteral(":/i18n"));
    // Installed before any widget is made, so that texts fetched through tr() from here on are
    // translated. If the load failed, the source texts are shown.
    QCoreApplication::installTranslator(&d.translator);
    addFonts();
    setUpLook(options.liveStylingFolder);
    // Qt's own file dialogs keep one size at every scale: at 192 DPI their list showed one column.
    d.fileDialogs = WindowPlacement::fitFileDialogs(ZanGui::Scaler().size(QSize(720, 480)));
    d.repository = std::make_unique<Qel::DCRUniversal>(QDir(QStringLiteral(":/fax")), Qel::DCRUniversal::FaxFnams());

    const QHostAddress interface = Startup::interfaceAddress(options.interface, &Zan::IpDataExchanger::isItfIpAvailable);
    qCDebug(lcApp) << "Opening the start window; flash" << options.flashMbit << "Mbit, interface" << interface.toString();
    d.run = std::make_unique<ProgramRun>(d.repository.get(), interface,
                                         ProgramRun::Options{options.flashMbit, options.demoFolder});

    // The controller windows' factory needs the start window's firmware flows, so the window makes it;
    // without a parent, it deletes its own virtual-device dialog.
    JovManagerWindow::Modules modules;
    // The window borrows both modules. Their addresses stay the same when the returned pointer is
    // moved, since Private has its own place on the heap.
    modules.designer = &d.designer;
    modules.system = &d.system;
    modules.makeControllerWindows = [](const JovManagerWindow::ControllerWindowParts &parts) {
        return std::unique_ptr<AbstractConWindowFactory>(std::make_unique<ToviConWindowFactory>(
            parts.configuration, parts.customControllers, parts.firmware, parts.devices, parts.firmwareUpdate, nullptr));
    };
    d.window = std::make_unique<JovManagerWindow>(*d.run, modules);
    return program;
}

JovManagerWindow *Program::startWindow() const
{
    // Not null once setUp has returned, so main dereferences it unchecked. The Program keeps
    // ownership.
    return d->window.get();
}

Qel::DCRUniversal *Program::repository() const
{
    return d->repository.get();
}

ProgramRun *Program::run() const
{
    return d->run.get();
}
