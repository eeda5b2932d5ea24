// The program: start-up, then a script run or the start window.
#include "app/logging.h"
#include "app/start/jovmanagerwindow.h"
#include "app/start/program.h"
#include "app/start/scriptrunner.h"
#include "app/start/startup.h"
#include "qel/preset/dcruniversal.h"
#include "zan/common/exception.h"
#include "zangui/application/singleinstance.h"
#include "zangui/application/zanapplication.h"

#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QSplashScreen>
#include <QTimer>

#include <memory>

namespace {

QPixmap splashPicture()
{
    const QPixmap picture(QStringLiteral(":/splash.png"));
    const int width = qMin(picture.width(), QGuiApplication::primaryScreen()->availableGeometry().width() / 2);
    return picture.scaledToWidth(width, Qt::SmoothTransformation);
}

// The jobs that need no window, on an application object that needs no window system: they run where
// no display is, and they do not contact a running instance.
int runScripts(int argc, char *argv[], const Startup::Options &options)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(Startup::Organisation);
    QCoreApplication::setApplicationName(Startup::Application);
    QCoreApplication::setApplicationVersion(Startup::Version);
    Startup::installLogging(options.logMode);
    qCDebug(lcApp) << "Starting Scriptrun" << QCoreApplication::organizationName()
                   << QCoreApplication::applicationName() << ", version" << Startup::Version << ", args"
                   << QCoreApplication::arguments();
    QSettings::setDefaultFormat(QSettings::IniFormat);
    std::unique_ptr<Qel::DCRUniversal> repository;
    try {
        repository = std::make_unique<Qel::DCRUniversal>(QDir(QStringLiteral(":/fax")), Qel::DCRUniversal::FaxFnams());
    } catch (const Zan::Exception &e) {
        qCCritical(lcApp).noquote() << "Failed to load the built-in descriptions:" << e.message();
        return 1;
    }
    Kos::ScriptRunner runner(repository.get());
    QObject::connect(&runner, &Kos::ScriptRunner::finished, &app, &QCoreApplication::exit, Qt::QueuedConnection);
    QTimer::singleShot(0, &runner, [&runner, &options] { runner.run({options.xovIdx, options.dsdgen, options.suffixes}); });
    return app.exec();
}

} // namespace

int main(int argc, char *argv[])
{
    // The version, the help, a faulty command line and the script runs need no window system: answered
    // before an application object asks for one.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    if (const std::optional<int> status = Startup::answerWithoutApplication(arguments))
        return *status;
    if (const Startup::Options early = Startup::optionsWithoutApplication(arguments); early.isScriptRun())
        return runScripts(argc, argv, early);
    Program::prepareApplication();
    ZanGui::ZanApplication app(Startup::Organisation, Startup::Application, argc, argv);
    QCoreApplication::setApplicationVersion(Startup::Version);
    QCommandLineParser parser;
    Startup::addOptions(parser);
    if (const std::optional<int> status = Startup::parseArguments(parser, QCoreApplication::arguments()))
        return *status;
    const Startup::Options options = Startup::readOptions(parser);
    // A file is named by its absolute path: the running instance has a working folder of its own.
    const QByteArray message = ZanGui::startRequestMessage(options.files);

    if (app.isSecondary())
        return Startup::forwardToRunningInstance(
            [&app](const QByteArray &bytes, int timeoutMs) { return app.sendMessage(bytes, timeoutMs); }, message);

    const int flashMbit = Startup::flashMbit(options.flashMbit);
    Startup::installLogging(options.logMode);
    QSplashScreen splash(splashPicture());
    qCDebug(lcApp) << "Starting" << QCoreApplication::organizationName() << QGuiApplication::applicationDisplayName()
                   << ", version" << Startup::Version;
    splash.show();
    splash.showMessage(Startup::Version, Qt::AlignBottom | Qt::AlignHCenter, Qt::white);
    QCoreApplication::processEvents();
    Startup::applyRedrawInterval(options.redrawItv);
    QSettings::setDefaultFormat(QSettings::IniFormat);

    std::unique_ptr<Program> program;
    try {
        program = Program::setUp({options.qstyle, flashMbit, options.itf, QString()});
    } catch (const Zan::Exception &e) {
        qCCritical(lcApp).noquote() << "Failed to load the built-in descriptions:" << e.message();
        return 1;
    }
    JovManagerWindow &window = *program->startWindow();
    window.show();
    // Returns once the window is on the screen.
    splash.finish(&window);
    qCDebug(lcApp) << "Start window shown";
    // A file named on the command line takes the road of a later start's request.
    if (!options.files.isEmpty())
        QTimer::singleShot(0, &window, [&window, message] { window.processApplicationMessage(message); });
    return app.exec();
}
