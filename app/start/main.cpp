// Until the start window exists, the program loads the built-in preset descriptions and the model
// configuration through the device configuration repository and prints what it loaded.
#include "app/start/repositorysummary.h"
#include "qel/preset/dcruniversal.h"
#include "zan/common/exception.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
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
    parser.process(app);

    QTextStream out(stdout);
    out << "Corvana " << CORVANA_VERSION << '\n';
    try {
        const Qel::DCRUniversal repo(QDir(QStringLiteral(":/fax")), Qel::DCRUniversal::FaxFnams());
        printRepositorySummary(repo, out);
    } catch (const Zan::Exception &e) {
        QTextStream(stderr) << "Failed to load the built-in descriptions: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
