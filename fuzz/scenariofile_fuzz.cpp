// Fuzzes reading a project file into a working scenario: any bytes must give true or false, and the
// working database must stay sound either way (SQLite's integrity check passes, no reference
// dangles), carry the current version and hold only auto-EQ values that a subsystem holds and numbers
// within their fields' ranges (a second repair finds nothing).
#include "qel/scenario/autoeqrows.h"
#include "qel/scenario/scenariorepairs.h"
#include "qel/scenario/scenariofile.h"
#include "qel/store/scenarioschema.h"

#include "scenariofuzz.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

const Qel::ScenarioFixtureValues Fixtures{QStringLiteral("<?xml version=\"1.0\"?><preset/>"),
                                          QStringLiteral("Main System"), QColor(Qt::white)};

struct Environment
{
    QTemporaryDir dir;
    QSqlDatabase work;
};

Environment &environment()
{
    static Environment *instance = [] {
        static int argc = 1;
        static char name[] = "scenariofile_fuzz";
        static char *argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) // the test runner of committed inputs has made one
            new QCoreApplication(argc, argv);
        qInstallMessageHandler(quiet);
        auto *e = new Environment;
        e->work = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("scenariofile_fuzz"));
        e->work.setDatabaseName(e->dir.filePath(QStringLiteral("scenario")));
        if (!e->work.open())
            std::abort();
        QSqlQuery query(e->work);
        query.exec(QStringLiteral("PRAGMA foreign_keys=ON;"));
        query.exec(QStringLiteral("PRAGMA synchronous=OFF;"));
        query.exec(QStringLiteral("PRAGMA journal_mode=MEMORY;"));
        Qel::createScenarioSchema(e->work);
        Qel::insertScenarioFixtures(query, Fixtures);
        return e;
    }();
    return *instance;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Environment &env = environment();
    const QString fileName = ScenarioFuzz::writeInput(QDir(env.dir.path()), data, size);
    Qel::readScenarioFile(env.work, fileName, Fixtures);
    ScenarioFuzz::abortUnlessSound(env.work);
    if (ScenarioFuzz::firstValue(env.work, QStringLiteral("SELECT file_version FROM scenario")) != QLatin1String("17"))
        std::abort();
    // Nothing stays attached.
    if (ScenarioFuzz::firstValue(env.work, QStringLiteral("SELECT count(*) FROM pragma_database_list WHERE name = 'loadme'")) != QLatin1String("0"))
        std::abort();
    QSqlQuery query(env.work);
    if (!Qel::repairAutoEqRows(query).isEmpty() || !Qel::repairScenarioValues(query).isEmpty())
        std::abort();
    return 0;
}
