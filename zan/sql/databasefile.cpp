#include "zan/sql/databasefile.h"

#include "zan/common/filehelpers.h"
#include "zan/common/logging.h"
#include "zan/common/savefile.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <sqlite3.h>

namespace Zan {

namespace {

// The file behind the connection's main database; empty for an in-memory one.
QString mainDatabaseFile(const QSqlDatabase &db)
{
    QSqlQuery query(QStringLiteral("SELECT file FROM pragma_database_list WHERE name = 'main';"), db);
    return query.next() ? query.value(0).toString() : QString();
}

sqlite3 *handleOf(const QSqlDatabase &db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

// The system's error number behind the connection's last failed file operation; 0 when there is none.
int systemErrorOf(const QSqlDatabase &db)
{
    sqlite3 *connection = handleOf(db);
    return connection ? sqlite3_system_errno(connection) : 0;
}

// True when VACUUM may run on the connection: no transaction open, no statement in progress.
bool isIdle(const QSqlDatabase &db)
{
    sqlite3 *connection = handleOf(db);
    if (!connection || !sqlite3_get_autocommit(connection))
        return false;
    for (sqlite3_stmt *statement = sqlite3_next_stmt(connection, nullptr); statement;
         statement = sqlite3_next_stmt(connection, statement)) {
        if (sqlite3_stmt_busy(statement))
            return false;
    }
    return true;
}

// Empty on success, else the error.
QString vacuumInto(const QSqlDatabase &db, const QString &fileName)
{
    QSqlQuery query(db);
    if (!query.prepare(QStringLiteral("VACUUM INTO ?;")))
        return query.lastError().text();
    query.addBindValue(fileName);
    if (query.exec())
        return {};
    // SQLite's text says what failed ("disk I/O error"); the system's error number says why.
    const int systemError = systemErrorOf(db);
    const QString text = query.lastError().text();
    return systemError == 0 ? text : QStringLiteral("%1 (%2)").arg(text, qt_error_string(systemError));
}

} // namespace

int removeStaleCopies(const QString &fileName)
{
    const QFileInfo file(fileName);
    // The names firstFreeFileName gives below: "~new", then "~new1", "~new2" ...
    const QRegularExpression copyName(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(file.fileName()) + QStringLiteral("~new([1-9][0-9]*)?(-journal|-wal|-shm)?")));
    const QDir folder = file.absoluteDir();
    int removed = 0;
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!copyName.match(name).hasMatch())
            continue;
        if (QFile::remove(folder.filePath(name))) {
            ++removed;
            qCInfo(lcSql) << "Removed" << name << "left by an interrupted save";
        } else {
            qCWarning(lcSql) << "Cannot remove" << name << "left by an interrupted save";
        }
    }
    return removed;
}

void removeDatabaseFile(const QString &fileName)
{
    for (const char *suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(fileName + QLatin1String(suffix));
}

QString copyDatabaseInto(const QSqlDatabase &db, const QString &fileName)
{
    // SQLite copies into an empty file as well. Made here, a file that cannot be made says why: SQLite,
    // which retries read-only, would report that it does not exist.
    {
        QFile target(fileName);
        if (!target.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return target.errorString();
    }
    // The connection itself copies when it can: one that holds its file locked for itself (exclusive
    // locking mode) lets no other connection read it. VACUUM fails while any statement of its
    // connection is active (a query model still fetching, say) or a transaction is open, so then a file
    // database is copied through a connection of its own. An in-memory one has no other.
    if (isIdle(db) || mainDatabaseFile(db).isEmpty())
        return vacuumInto(db, fileName);
    const QString name = QStringLiteral("vacuum_%1").arg(QUuid::createUuid().toString(QUuid::WithoutBraces));
    QString error;
    {
        QSqlDatabase own = QSqlDatabase::cloneDatabase(db, name);
        error = own.open() ? vacuumInto(own, fileName) : own.lastError().text();
        own.close();
    }
    QSqlDatabase::removeDatabase(name);
    return error;
}

bool writeDatabaseToFile(QSqlDatabase db, const QString &fileName)
{
    // Nothing else writes to fileName now: siblings by the save's names are what killed saves left.
    removeStaleCopies(fileName);
    const QString copy = firstFreeFileName(fileName, QStringLiteral("~new"), QStringLiteral("~new%1"));
    const QString error = copyDatabaseInto(db, copy);
    if (!error.isEmpty()) {
        qCWarning(Zan::lcSql) << "Failed saving db:" << error;
        removeDatabaseFile(copy);
        return false;
    }
    QString reason;
    if (!renameOver(copy, fileName, &reason)) {
        qCCritical(Zan::lcSql) << "Failed renaming file to" << fileName << ":" << reason;
        return false;
    }
    return true;
}

} // namespace Zan
