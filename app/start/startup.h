#pragma once

// The steps of program start-up that can go wrong by the command line, apart from main so that they are
// tested: the options, the flash size, the meters' redraw interval, the network interface, the logging mode
// and the hand-over to a running instance.

#include <QByteArray>
#include <QHostAddress>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QCommandLineParser;

namespace Startup {

inline const QString Organisation = QStringLiteral("Zelvo");
inline const QString Application = QStringLiteral("Corvana");
inline const QString Version = QStringLiteral("1-rc2");
constexpr int DefaultFlashMbit = 16;

struct Options
{
    QString logMode;
    QString flashMbit;
    QString itf;
    QString qstyle;
    QString redrawItv;
    std::optional<QString> xovIdx;
    std::optional<QString> dsdgen;
    bool suffixes = false;
    QStringList files;

    bool isScriptRun() const { return xovIdx || dsdgen || suffixes; }
};

// Registers the options in their order, with the version and the help option.
void addOptions(QCommandLineParser &parser);
// The help: the options as registered (the hidden one left out), for the program of that name.
QString helpText(const QString &programName);
// Before any application object, so without a window system: reads the command line (the toolkit's own
// options passed over); for the version or the help prints it and gives the status 0, for a faulty command
// line prints the fault and the hint to --help on standard error and gives 1; else nothing.
std::optional<int> answerWithoutApplication(const QStringList &arguments);
// The options of a command line answerWithoutApplication let pass, read without an application object: a
// script run needs no window, so it is known before a window system is asked for.
Options optionsWithoutApplication(const QStringList &arguments);
Options readOptions(const QCommandLineParser &parser);
// Parses the arguments; for --version (printed) and for a faulty command line (the fault printed) the
// status to end with, else nothing. QCommandLineParser::process would call exit() there, which skips the
// destructors: the single-instance segment would outlive the run and could pass for a running instance.
std::optional<int> parseArguments(QCommandLineParser &parser, const QStringList &arguments);

// The flash size in Mbit; a value that is not a whole positive number is refused with a warning and the
// default kept (images built for 0 Mbit would be useless).
int flashMbit(const QString &value);
// Sets the level meters' redraw interval for a value in 1..1000 ms; else a warning, the interval unchanged.
void applyRedrawInterval(const QString &value);
// The address device communication binds to. An invalid value and an address no running interface carries
// are reported through the prompter as the command line's faults; without a usable value the program stays
// on loopback (127.0.0.1), so a run never broadcasts on a host network unless an interface is named.
QHostAddress interfaceAddress(const QString &itf, const std::function<bool(const QHostAddress &)> &isAvailable);
// "console", "session", or the circular log for anything else.
void installLogging(const QString &mode);

// Before the application object: the program draws nothing with OpenGL, so the X platform is told not to
// load and probe the GL driver for the first window (on a software-rendered desktop most of the wait for
// the start window). A choice the environment already makes stays.
void skipOpenGlIntegration();

// Hands the request to the running instance; 0 when delivered, else -1 after one critical box.
int forwardToRunningInstance(const std::function<bool(const QByteArray &, int timeoutMs)> &send, const QByteArray &message);

} // namespace Startup
