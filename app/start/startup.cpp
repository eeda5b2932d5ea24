#include "app/start/startup.h"

#include "app/common/prompter.h"
#include "app/logging.h"
#include "zan/common/filelogger.h"
#include "zangui/meters/levelmeter.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

namespace Startup {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("main", text);
}

constexpr int InstanceTimeoutMs = 100;

} // namespace

void addOptions(QCommandLineParser &parser)
{
    QCommandLineOption qstyle(QStringLiteral("qstyle"), QString(), QStringLiteral("qss"));
    qstyle.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOptions({
        {QStringLiteral("log"), QString(), QStringLiteral("loggingMode"), QStringLiteral("circular")},
        {QStringLiteral("flash_mbit"), QString(), QStringLiteral("flashSize"), QString::number(DefaultFlashMbit)},
        {QStringLiteral("itf"), QString(), QStringLiteral("itf")},
        qstyle,
        {QStringLiteral("redrawItv"), QString(), QStringLiteral("redrawItv"), QStringLiteral("20")},
    });
    parser.addOption({QStringLiteral("xovIdx"), QString(), QStringLiteral("speakerLibDir")});
    parser.addOption({QStringLiteral("dsdgen"), QString(), QStringLiteral("libSrcDir")});
    parser.addOption({QStringLiteral("suffixes"), QString()});
    parser.addVersionOption();
}

std::optional<int> parseArguments(QCommandLineParser &parser, const QStringList &arguments)
{
    // The texts and streams QCommandLineParser::process uses.
    if (!parser.parse(arguments)) {
        QTextStream(stderr) << QCoreApplication::applicationName() << ": " << parser.errorText() << '\n';
        return 1;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        QTextStream(stdout) << QCoreApplication::applicationName() << ' ' << QCoreApplication::applicationVersion()
                            << '\n';
        return 0;
    }
    return std::nullopt;
}

Options readOptions(const QCommandLineParser &parser)
{
    Options o;
    o.logMode = parser.value(QStringLiteral("log"));
    o.flashMbit = parser.value(QStringLiteral("flash_mbit"));
    o.itf = parser.value(QStringLiteral("itf"));
    o.qstyle = parser.value(QStringLiteral("qstyle"));
    o.redrawItv = parser.value(QStringLiteral("redrawItv"));
    if (parser.isSet(QStringLiteral("xovIdx")))
        o.xovIdx = parser.value(QStringLiteral("xovIdx"));
    if (parser.isSet(QStringLiteral("dsdgen")))
        o.dsdgen = parser.value(QStringLiteral("dsdgen"));
    o.suffixes = parser.isSet(QStringLiteral("suffixes"));
    o.files = parser.positionalArguments();
    return o;
}

int flashMbit(const QString &value)
{
    bool ok = false;
    const int mbit = value.toInt(&ok);
    if (ok && mbit > 0)
        return mbit;
    qCWarning(lcApp) << "Ignoring illegal flash_mbit argument" << value << "- using" << DefaultFlashMbit << "Mbit";
    return DefaultFlashMbit;
}

void applyRedrawInterval(const QString &value)
{
    bool ok = false;
    const int ms = value.toInt(&ok);
    if (!ok || ms < 1 || ms > 1000) {
        qCWarning(lcApp) << "Ignoring illegal redrawItv argument" << value;
        return;
    }
    ZanGui::LevelMeter::RedrawInterval = ms;
    qCDebug(lcApp) << "Setting LevelMeter redraw interval to" << ms << "ms";
}

QHostAddress interfaceAddress(const QString &itf, const std::function<bool(const QHostAddress &)> &isAvailable)
{
    const QHostAddress loopback(QHostAddress::LocalHost);
    if (itf.isEmpty())
        return loopback;
    const QHostAddress address(itf);
    if (address.isNull()) {
        Prompter::current().tell(nullptr, Prompter::Icon::Warning, tr("Unrecognized Command Line Option"),
                                 tr("%1 is not a valid host address. It'll be ignored.").arg(itf));
        return loopback;
    }
    if (!isAvailable(address))
        Prompter::current().tell(nullptr, Prompter::Icon::Warning, tr("Interface Specified via Command Line Not Found"),
                                 tr("The interface %1, configured via command-line option, wasn't found. Until it is "
                                    "available, there'll be no network access. To use another network interface, "
                                    "remove or modify the --itf command line argument and restart the application.")
                                     .arg(itf));
    return address;
}

void installLogging(const QString &mode)
{
    if (mode == QLatin1String("console")) {
        qInstallMessageHandler(Zan::log2Console);
        return;
    }
    if (mode == QLatin1String("session"))
        Zan::FileLogger::instance()->initSessionBased();
    else
        Zan::FileLogger::instance()->initCircular();
    qInstallMessageHandler(Zan::log2File);
}

int forwardToRunningInstance(const std::function<bool(const QByteArray &, int)> &send, const QByteArray &message)
{
    if (send(message, InstanceTimeoutMs))
        return 0;
    const QString org = QCoreApplication::organizationName();
    const QString app = QCoreApplication::applicationName();
    Prompter::current().tell(nullptr, Prompter::Icon::Critical, tr("%1 %2 Not Responding").arg(org, app),
                             tr("There seems to be antoher open instance of %1 %2, but it is not responding.").arg(org, app));
    return -1;
}

} // namespace Startup
