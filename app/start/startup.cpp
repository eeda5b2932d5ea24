/*
 * Turns the command line into start-up settings and carries out the steps that depend on them. It
 * can be read twice: answerWithoutApplication and optionsWithoutApplication work on the raw
 * arguments before an application object exists, parseArguments on a parser and arguments the
 * caller brings. Both ways share the option list, so the parser and the help agree. readOptions
 * keeps the values as text; flashMbit, applyRedrawInterval and interfaceAddress check them later
 * and fall back to a usable setting. Faults of syntax go to standard error, bad numbers to the
 * log, and trouble with the address or a running instance to the prompter.
 */
#include "app/start/startup.h"

#include "app/common/prompter.h"
#include "app/logging.h"
#include "zan/common/filelogger.h"
#include "zangui/meters/levelmeter.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <algorithm>

namespace Startup {

namespace {

// The texts are looked up under the context "main", so translations must be filed there; without
// one the text comes back as it is.
QString tr(const char *text)
{
    return QCoreApplication::translate("main", text);
}

constexpr int InstanceTimeoutMs = 100;

} // namespace

namespace {

// In their order of registration, each with the line --help and the man page show for it.
QList<QCommandLineOption> programOptions()
{
    // Built apart from the list because its flag has to be set on an object. Hidden options are
    // parsed like the others and left out by helpText.
    QCommandLineOption qstyle(QStringLiteral("qstyle"), QString(), QStringLiteral("qss"));
    qstyle.setFlags(QCommandLineOption::HiddenFromHelp);
    return {
        {QStringLiteral("log"),
         QStringLiteral("Where the log goes: circular (a file a day, kept a week), session (a file for this run) or "
                        "console (the terminal)."),
         QStringLiteral("loggingMode"), QStringLiteral("circular")},
        {QStringLiteral("flash_mbit"), QStringLiteral("Flash size in Mbit that the designer builds images for."),
         QStringLiteral("flashSize"), QString::number(DefaultFlashMbit)},
        {QStringLiteral("itf"),
         QStringLiteral("Address of the network interface to find devices on; without it the program stays on "
                        "127.0.0.1 (demo and virtual devices only)."),
         QStringLiteral("itf")},
        qstyle,
        {QStringLiteral("redrawItv"), QStringLiteral("How often the level meters redraw, in ms (1 to 1000)."),
         QStringLiteral("redrawItv"), QStringLiteral("20")},
        {QStringLiteral("xovIdx"),
         QStringLiteral("Prints the crossover preset index of the speaker definitions in the folder (an empty value: "
                        "the built-in library) as JSON, then ends."),
         QStringLiteral("speakerLibDir")},
        {QStringLiteral("dsdgen"),
         QStringLiteral("Builds a speaker definition file from the staging folder (sources named by SPEAKERLIBDIR "
                        "and BALLOONDIR) into the current folder, then ends."),
         QStringLiteral("libSrcDir")},
        {QStringLiteral("suffixes"), QStringLiteral("Prints the suffixes of the program's files as JSON, then ends.")},
    };
}

const QCommandLineOption &versionOption()
{
    // Made on the first call and then shared, so registering the option, looking it up and listing
    // it in the help use the same names.
    static const QCommandLineOption option({QStringLiteral("v"), QStringLiteral("version")},
                                           QStringLiteral("Prints the program's name and version, then ends."));
    return option;
}

const QCommandLineOption &helpOption()
{
    static const QCommandLineOption option({QStringLiteral("h"), QStringLiteral("help")},
                                           QStringLiteral("Prints this help, then ends."));
    return option;
}

QString optionSyntax(const QCommandLineOption &option)
{
    // One-letter names get one dash, longer ones two: v and version give "-v, --version", and itf
    // with its value name gives "--itf <itf>".
    QStringList names;
    for (const QString &name : option.names())
        names.append((name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name);
    QString syntax = names.join(QStringLiteral(", "));
    if (!option.valueName().isEmpty())
        syntax += QStringLiteral(" <") + option.valueName() + QLatin1Char('>');
    return syntax;
}

// The toolkit's own options (its application objects' and the X11 platform's), which the application object
// takes off the command line before the program reads it; read before there is one, they are passed over.
const struct
{
    // The name without dashes. With takesValue the following argument belongs to the option,
    // unless the value is joined to it by an equals sign.
    const char *name;
    bool takesValue;
} ToolkitOptions[] = {
    {"platform", true},  {"platformpluginpath", true}, {"platformtheme", true}, {"plugin", true},
    {"qwindowgeometry", true}, {"qwindowicon", true}, {"qwindowtitle", true}, {"session", true},
    {"style", true},     {"stylesheet", true},     {"display", true},       {"name", true},
    {"title", true},     {"visual", true},         {"geometry", true},      {"reverse", false},
    {"widgetcount", false}, {"nograb", false},     {"dograb", false},       {"sync", false},
};

// Copies the arguments without the toolkit's options and their values: "prog -style fusion --log
// session" leaves "prog --log session". Otherwise the parser would refuse -style as unknown.
QStringList withoutToolkitOptions(const QStringList &arguments)
{
    // The program name stays in front because the parser skips the first entry. For an empty list
    // mid gives an empty list, so nothing is read out of range.
    QStringList kept = arguments.mid(0, 1);
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        // After a bare "--" everything is positional, even what looks like a toolkit option; the
        // mark is kept so that the parser sees it too.
        if (argument == QLatin1String("--")) {
            kept += arguments.mid(i);
            break;
        }
        QString name = argument;
        if (name.startsWith(QLatin1String("--")))
            name.remove(0, 2);
        else if (name.startsWith(QLatin1Char('-')))
            name.remove(0, 1);
        else {
            // A file name, or the value of one of the program's own options, such as "session"
            // after "--log".
            kept.append(argument);
            continue;
        }
        const bool withValue = name.contains(QLatin1Char('='));
        // "style=fusion" is compared as "style"; withValue was taken before the value is cut off.
        name = name.section(QLatin1Char('='), 0, 0);
        const auto toolkit = std::find_if(std::begin(ToolkitOptions), std::end(ToolkitOptions),
                                          [&name](const auto &o) { return name == QLatin1String(o.name); });
        if (toolkit == std::end(ToolkitOptions)) {
            kept.append(argument);
            continue;
        }
        // Skips the value as well: "-style fusion" drops two arguments, "-style=fusion" and
        // "-reverse" one. If the value is missing at the end, the index passes the size and the
        // loop ends.
        if (toolkit->takesValue && !withValue)
            ++i;
    }
    return kept;
}

QString programName(const QStringList &arguments)
{
    // The part after the last slash: "/opt/tools/prog" gives "prog".
    return arguments.isEmpty() ? Application.toLower() : arguments.first().section(QLatin1Char('/'), -1);
}

// As command-line programs say it: the fault, then where to read more, on standard error.
void printFault(const QString &program, const QString &fault)
{
    QTextStream(stderr) << program << ": " << fault << '\n'
                        << QStringLiteral("Try '%1 --help' for more information.").arg(program) << '\n';
}

} // namespace

void addOptions(QCommandLineParser &parser)
{
    // A new option belongs in programOptions: the parser and helpText both read it there. The
    // split at five must be kept in mind when one is inserted near the front.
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
    // Measured over the shown options, so a hidden one does not widen the column.
    for (const QCommandLineOption &option : qAsConst(shown))
        width = qMax(width, optionSyntax(option).size());
    QString text = QStringLiteral("Usage: %1 [options] [file]\n\nOptions:\n").arg(programName);
    for (const QCommandLineOption &option : qAsConst(shown)) {
        // Syntax padded to the widest, description and default are joined by two spaces, as in
        // "--flash_mbit <flashSize>  Flash size ...  [default: 16]". The trimming drops the
        // padding where nothing follows.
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
    const QString program = programName(arguments);
    QCommandLineParser parser;
    addOptions(parser);
    // parse reports a fault by its result, where process would end the program by itself.
    if (!parser.parse(withoutToolkitOptions(arguments))) {
        printFault(program, parser.errorText());
        return 1;
    }
    // The version is tested first, so with both options given the help is not printed. Name and
    // version come from the constants, as no application object carries them yet.
    if (parser.isSet(versionOption())) {
        QTextStream(stdout) << Application << ' ' << Version << '\n';
        return 0;
    }
    if (parser.isSet(helpOption())) {
        QTextStream(stdout) << helpText(program);
        return 0;
    }
    return std::nullopt;
}

Options optionsWithoutApplication(const QStringList &arguments)
{
    QCommandLineParser parser;
    addOptions(parser);
    parser.parse(withoutToolkitOptions(arguments));
    return readOptions(parser);
}

// The arguments are not filtered here: they must be those the application object has already
// cleared of toolkit options. The parser must have been through addOptions, and the application's
// name and version must be set, as --version prints them.
std::optional<int> parseArguments(QCommandLineParser &parser, const QStringList &arguments)
{
    if (!parser.parse(arguments)) {
        printFault(programName(arguments), parser.errorText());
        return 1;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        QTextStream(stdout) << QCoreApplication::applicationName() << ' ' << QCoreApplication::applicationVersion()
                            << '\n';
        return 0;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        QTextStream(stdout) << helpText(programName(arguments));
        return 0;
    }
    return std::nullopt;
}

Options readOptions(const QCommandLineParser &parser)
{
    // Options that are not given yield their registered defaults: "circular", "16" and "20" for
    // log, flash_mbit and redrawItv, and empty text for itf and qstyle.
    Options o;
    o.logMode = parser.value(QStringLiteral("log"));
    o.flashMbit = parser.value(QStringLiteral("flash_mbit"));
    o.itf = parser.value(QStringLiteral("itf"));
    o.qstyle = parser.value(QStringLiteral("qstyle"));
    o.redrawItv = parser.value(QStringLiteral("redrawItv"));
    // Being given is kept apart from being empty: "--xovIdx=" yields a set but empty value, which
    // still makes a script run, while leaving the option out yields none.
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
    // The whole text must be a number: "32" gives 32, while "32M", "1.5", "0" and "-8" end in the
    // default.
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
    // Both limits are allowed: 1 and 1000 pass, 0 and 1001 are refused.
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
    // Reads numeric addresses and looks up no names, so an interface name such as "eth0" gives a
    // null address and ends in the warning below.
    const QHostAddress address(itf);
    if (address.isNull()) {
        Prompter::current().tell(nullptr, Prompter::Icon::Warning, tr("Unrecognized Command Line Option"),
                                 tr("%1 is not a valid host address. It'll be ignored.").arg(itf));
        return loopback;
    }
    // The address is returned even when it is not available now, so that the network can be used
    // once the interface appears. Falling back to loopback here would contradict the text of the
    // box.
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
    // Installed after the logger is set up, so that no message reaches the file handler before the
    // kind of log is chosen.
    qInstallMessageHandler(Zan::log2File);
}

void skipOpenGlIntegration()
{
    // A variable that is set but empty also counts as the environment's choice and is left alone.
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
}

int forwardToRunningInstance(const std::function<bool(const QByteArray &, int)> &send, const QByteArray &message)
{
    // The sender comes from the caller and gets 100 ms; its true result means delivered. The box
    // below names the organisation and the application, so both must be set on the application
    // object before.
    if (send(message, InstanceTimeoutMs))
        return 0;
    const QString org = QCoreApplication::organizationName();
    const QString app = QCoreApplication::applicationName();
    Prompter::current().tell(nullptr, Prompter::Icon::Critical, tr("%1 %2 Not Responding").arg(org, app),
                             tr("There seems to be antoher open instance of %1 %2, but it is not responding.").arg(org, app));
    return -1;
}

} // namespace Startup
