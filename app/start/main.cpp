// The program: start-up, then a script run or the start window.
#include "app/common/appstyleconfig.h"
#include "app/designer/window/configurationpages.h"
#include "app/designer/window/designerwindowlauncher.h"
#include "app/devices/krel/toviconwindowfactory.h"
#include "app/logging.h"
#include "app/start/jovmanagerwindow.h"
#include "app/start/scriptrunner.h"
#include "app/start/startup.h"
#include "app/system/window/jovsystemmodule.h"
#include "qel/preset/dcruniversal.h"
#include "zan/common/exception.h"
#include "zan/protocol/ipdataexchanger.h"
#include "zangui/application/singleinstance.h"
#include "zangui/application/zanapplication.h"
#include "zangui/style/globalstyleparams.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QSettings>
#include <QSplashScreen>
#include <QStyleFactory>
#include <QTextStream>
#include <QTimer>
#include <QTranslator>

#include <memory>

namespace {

QPixmap splashPicture()
{
    const QPixmap picture(QStringLiteral(":/splash.png"));
    const int width = qMin(picture.width(), QGuiApplication::primaryScreen()->availableGeometry().width() / 2);
    return picture.scaledToWidth(width, Qt::SmoothTransformation);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication::setAttribute(Qt::AA_DisableHighDpiScaling);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("fusion")));
    QTranslator translator;
    (void)translator.load(QStringLiteral("tovi_tonvelt"), QStringLiteral(":/i18n"));
    ZanGui::ZanApplication app(Startup::Organisation, Startup::Application, argc, argv);
    const QDir programFolder(QCoreApplication::applicationDirPath());
    for (const char *font : {"SourceHanSansSC-Regular.otf", "SourceHanSansSC-Bold.otf"})
        QFontDatabase::addApplicationFont(programFolder.filePath(QLatin1String(font)));
    QCoreApplication::installTranslator(&translator);
    QCoreApplication::setApplicationVersion(Startup::Version);

    QCommandLineParser parser;
    Startup::addOptions(parser);
    if (const std::optional<int> status = Startup::parseArguments(parser, QCoreApplication::arguments()))
        return *status;
    const Startup::Options options = Startup::readOptions(parser);
    // A file is named by its absolute path: the running instance has a working folder of its own.
    const QByteArray message = ZanGui::startRequestMessage(options.files);

    if (!options.isScriptRun() && app.isSecondary())
        return Startup::forwardToRunningInstance(
            [&app](const QByteArray &bytes, int timeoutMs) { return app.sendMessage(bytes, timeoutMs); }, message);

    const int flashMbit = Startup::flashMbit(options.flashMbit);
    Startup::installLogging(options.logMode);
    const QHostAddress interface = Startup::interfaceAddress(options.itf, &Zan::IpDataExchanger::isItfIpAvailable);
    QSplashScreen splash(splashPicture());
    if (options.isScriptRun()) {
        qCDebug(lcApp) << "Starting Scriptrun" << QCoreApplication::organizationName()
                       << QGuiApplication::applicationDisplayName() << ", version" << Startup::Version << ", args"
                       << QCoreApplication::arguments();
    } else {
        qCDebug(lcApp) << "Starting" << QCoreApplication::organizationName() << QGuiApplication::applicationDisplayName()
                       << ", version" << Startup::Version;
        splash.show();
        splash.showMessage(Startup::Version, Qt::AlignBottom | Qt::AlignHCenter, Qt::white);
        QCoreApplication::processEvents();
        Startup::applyRedrawInterval(options.redrawItv);
    }
    QSettings::setDefaultFormat(QSettings::IniFormat);

    std::unique_ptr<Qel::DCRUniversal> repository;
    try {
        repository = std::make_unique<Qel::DCRUniversal>(QDir(QStringLiteral(":/fax")), Qel::DCRUniversal::FaxFnams());
    } catch (const Zan::Exception &e) {
        qCCritical(lcApp).noquote() << "Failed to load the built-in descriptions:" << e.message();
        return 1;
    }

    if (options.isScriptRun()) {
        Kos::ScriptRunner runner(repository.get());
        QObject::connect(&runner, &Kos::ScriptRunner::finished, &app, &QCoreApplication::exit, Qt::QueuedConnection);
        QTimer::singleShot(0, &runner, [&runner, &options] { runner.run({options.xovIdx, options.dsdgen, options.suffixes}); });
        return app.exec();
    }

    if (!options.qstyle.isEmpty())
        qCDebug(lcApp) << "Live styling dir set to" << options.qstyle;
    AppStyleConfig::initPalette(options.qstyle);
    QPalette palette = QGuiApplication::palette();
    palette.setBrush(QPalette::All, QPalette::Link, QBrush(ZanGui::GlobalStyleParams::instance()->linkFontColor()));
    QGuiApplication::setPalette(palette);
    QCoreApplication::setAttribute(Qt::AA_DisableWindowContextHelpButton);
    // The designer, the system design and the controller windows are handed in. The controller windows'
    // factory needs parts the start window owns, so the window makes it; without a parent, it deletes its
    // own virtual-device dialog.
    DesignerWindowLauncher designer(makeConfigurationPages);
    JovSystemModule system;
    JovManagerWindow::Modules modules;
    modules.designer = &designer;
    modules.system = &system;
    modules.makeControllerWindows = [](const JovManagerWindow::ControllerWindowParts &parts) {
        return std::unique_ptr<AbstractConWindowFactory>(std::make_unique<ToviConWindowFactory>(
            parts.configuration, parts.customControllers, parts.firmware, parts.devices, parts.firmwareUpdate, nullptr));
    };
    qCDebug(lcApp) << "Opening the start window; flash" << flashMbit << "Mbit, interface" << interface.toString();
    JovManagerWindow window(repository.get(), flashMbit, interface, modules);
    window.show();
    splash.finish(&window);
    // A file named on the command line takes the road of a later start's request.
    if (!options.files.isEmpty())
        QTimer::singleShot(0, &window, [&window, message] { window.processApplicationMessage(message); });
    return app.exec();
}
