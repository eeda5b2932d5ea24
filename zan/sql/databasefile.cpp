#include "zan/sql/databasefile.h"

#include "zan/common/filehelpers.h"
#include "zan/common/savefile.h"

#include <QDebug>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace Zan {

namespace {

// The file behind the connection's main database; empty for an in-memory one.
QString mainDatabaseFile(const QSqlDatabase &db)
{
    QSqlQuery query(QStringLiteral("SELECT file FROM pragma_database_list WHERE name = 'main';"), db);
    return query.next() ? query.value(0).toString() : QString();
}

// Empty on success, else the error.
QString vacuumInto(const QSqlDatabase &db, const QString &fileName)
{
    QSqlQuery query(db);
    if (query.prepare(QStringLiteral("VACUUM INTO ?;"))) {
        query.addBindValue(fileName);
        if (query.exec())
            return {};
    }
    return query.lastError().text();
}

} // namespace

QString copyDatabaseInto(const QSqlDatabase &db, const QString &fileName)
{
    // VACUUM fails while any statement of its connection is active (a query model still fetching,
    // say), so a file database is copied through a connection of its own. An in-memory one has no other.
    if (mainDatabaseFile(db).isEmpty())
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
    const QString copy = firstFreeFileName(fileName, QStringLiteral("~new"), QStringLiteral("~new%1"));
    const QString error = copyDatabaseInto(db, copy);
    if (!error.isEmpty()) {
        qWarning() << "Failed saving db:" << error;
        QFile::remove(copy);
        return false;
    }
    QString reason;
    if (!renameOver(copy, fileName, &reason)) {
        qCritical() << "Failed renaming file to" << fileName << ":" << reason;
        return false;
    }
    return true;
}

} // namespace Zan
