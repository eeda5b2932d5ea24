#include "zan/sql/databasecheck.h"

#include "zan/sql/sql.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

namespace Zan {

namespace {

DatabaseFindings failed(const QSqlError &error)
{
    // The driver gives SQLite's primary result code as the native code.
    const int code = error.nativeErrorCode().toInt() & 0xff;
    const bool damage = code == SQLITE_CORRUPT || code == SQLITE_FORMAT;
    return {damage ? DatabaseFindings::Damage : DatabaseFindings::NoDatabase, error.text()};
}

} // namespace

DatabaseFindings quickCheck(const QSqlDatabase &db, const QString &schema)
{
    // A schema name cannot be bound.
    if (!Sql::isPlainIdentifier(schema))
        return {DatabaseFindings::NoDatabase, QStringLiteral("no schema name: %1").arg(schema)};
    QSqlQuery query(db);
    query.setForwardOnly(true);
    // One finding is enough to refuse a file; the check stops at it.
    if (!query.exec(QStringLiteral("PRAGMA %1.quick_check(1);").arg(schema)))
        return failed(query.lastError());
    if (!query.next())
        return query.lastError().isValid() ? failed(query.lastError())
                                           : DatabaseFindings{DatabaseFindings::NoDatabase, QStringLiteral("no answer")};
    const QString finding = query.value(0).toString();
    if (finding == QLatin1String("ok"))
        return {};
    return {DatabaseFindings::Damage, finding};
}

} // namespace Zan
