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

namespace {

// In their order of registration.
QList<QCommandLineOption> programOptions()
{
    QCommandLineOption qstyle(QStringLiteral("qstyle"), QString(), QStringLiteral("qss"));
    qstyle.setFlags(QCommandLineOption::HiddenFromHelp);
    return {
        {QStringLiteral("log"), QString(), QStringLiteral("loggingMode"), QStringLiteral("circular")},
        {QStringLiteral("flash_mbit"), QString(), QStringLiteral("flashSize"), QString::number(DefaultFlashMbit)},
        {QStringLiteral("itf"), QString(), QStringLiteral("itf")},
        qstyle,
        {QStringLiteral("redrawItv"), QString(), QStringLiteral("redrawItv"), QStringLiteral("20")},
        {QStringLiteral("xovIdx"), QString(), QStringLiteral("speakerLibDir")},
        {QStringLiteral("dsdgen"), QString(), QStringLiteral("libSrcDir")},
        {QStringLiteral("suffixes"), QString()},
    };
}

const QCommandLineOption &versionOption()
{
    static const QCommandLineOption option({QStringLiteral("v"), QStringLiteral("version")},
                                           QStringLiteral("Displays version information."));
    return option;
}

const QCommandLineOption &helpOption()
{
    static const QCommandLineOption option({QStringLiteral("h"), QStringLiteral("help")},
                                           QStringLiteral("Displays this help."));
    return option;
}

QString optionSyntax(const QCommandLineOption &option)
{
    QStringList names;
    for (const QString &name : option.names())
        names.append((name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name);
    QString syntax = names.join(QStringLiteral(", "));
    if (!option.valueName().isEmpty())
        syntax += QStringLiteral(" <") + option.valueName() + QLatin1Char('>');
    return syntax;
}

} // namespace

void addOptions(QCommandLineParser &parser)
{
    const QList<QCommandLineOption> options = programOptions();
    // The first five as one list, then one by one, as the program always registered them.
    parser.addOptions(options.mid(0, 5));
    for (const QCommandLineOption &option : options.mid(5))
        parser.addOption(option);
    parser.addOption(versionOption());
    parser.addOption(helpOption());
}

QString helpText(const QString &programName)
{
    // Laid out here: QCommandLineParser::helpText reads the application object's arguments and, in Qt 5.15,
    // crashes without one, and this text is needed before the application (and its display) exists.
    QList<QCommandLineOption> shown;
    for (const QCommandLineOption &option : programOptions() + QList<QCommandLineOption>{versionOption(), helpOption()})
        if (!(option.flags() & QCommandLineOption::HiddenFromHelp))
            shown.append(option);
    int width = 0;
    for (const QCommandLineOption &option : qAsConst(shown))
        width = qMax(width, optionSyntax(option).size());
    QString text = QStringLiteral("Usage: %1 [options] [files...]\n\nOptions:\n").arg(programName);
    for (const QCommandLineOption &option : qAsConst(shown)) {
        QStringList parts{optionSyntax(option).leftJustified(width)};
        if (!option.description().isEmpty())
            parts.append(option.description());
        if (!option.defaultValues().isEmpty())
            parts.append(QStringLiteral("[default: %1]").arg(option.defaultValues().join(QStringLiteral(", "))));
        text += QStringLiteral("  ") + parts.join(QStringLiteral("  ")).trimmed() + QLatin1Char('\n');
    }
    return text;
}

std::optional<int> answerWithoutApplication(const QStringList &arguments)
{
    for (const QString &argument : arguments.mid(1)) {
        if (argument == QLatin1String("--"))
            break;
        if (argument == QLatin1String("--version") || argument == QLatin1String("-v")) {
            QTextStream(stdout) << Application << ' ' << Version << '\n';
            return 0;
        }
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            const QString program = arguments.isEmpty() ? Application.toLower()
                                                        : arguments.first().section(QLatin1Char('/'), -1);
            QTextStream(stdout) << helpText(program);
            return 0;
        }
    }
    return std::nullopt;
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
    if (parser.isSet(QStringLiteral("help"))) {
        QTextStream(stdout) << helpText(QCoreApplication::applicationName().toLower());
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
