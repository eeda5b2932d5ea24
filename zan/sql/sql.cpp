/*
 * Helpers for code that assembles SQL text: failed statements become exceptions, names are checked
 * before they are spliced in, and values are brought into a form SQLite stores without loss.
 */
#include "zan/sql/sql.h"

#include "zan/common/exception.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace Zan {
namespace Sql {

void execOrThrow(QSqlQuery &query, const QString &statement)
{
    if (!query.exec(statement))
        throw DbSelectFailed(statement + QStringLiteral(" -> ") + query.lastError().text());
}

bool isTableEmpty(QSqlQuery &query, const QString &table)
{
    Q_ASSERT(isPlainIdentifier(table));
    const QString statement = QStringLiteral("SELECT count(*) FROM %1;").arg(table);
    execOrThrow(query, statement);
    if (!query.next())
        throw DbSelectFailed(statement + QStringLiteral(" -> no row"));
    const bool empty = query.value(0).toLongLong() == 0;
    // Comes after the value is read, since finish() gives up the result row.
    query.finish();
    return empty;
}

bool isPlainIdentifier(const QString &identifier)
{
    // anchoredPattern: "$" would let a trailing line feed through.
    static const QRegularExpression plain(QRegularExpression::anchoredPattern(QStringLiteral("[a-z_][a-z0-9_]*")));
    return plain.match(identifier).hasMatch();
}

QVariant bindable(const QVariant &value)
{
    // Values below 2^63 keep their number; 2^63 becomes the lowest qint64 and 2^64 - 1 becomes -1.
    if (value.userType() == QMetaType::ULongLong)
        return static_cast<qint64>(value.toULongLong());
    return value;
}

} // namespace Sql
} // namespace Zan
