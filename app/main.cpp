/*
 * Answers the help and version options on the command line and otherwise prints the program name
 * and version before it ends with 0.
 */
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Zelvo"));
    QCoreApplication::setApplicationName(QStringLiteral("Corvana"));
    QCoreApplication::setApplicationVersion(QStringLiteral(CORVANA_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Corvana: networked DSP amplifier and loudspeaker system design"));
    parser.addHelpOption();
    parser.addVersionOption();
    // Ends the process itself for help, version or an unknown option.
    parser.process(app);

    QTextStream(stdout) << "Corvana " << CORVANA_VERSION << '\n';
    return 0;
}
