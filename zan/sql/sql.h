#pragma once

#include <QString>
#include <QVariant>

class QSqlQuery;

namespace Zan {
namespace Sql {

// Runs the statement; throws DbSelectFailed naming it and the driver's error when it fails.
void execOrThrow(QSqlQuery &query, const QString &statement);

// True when the table holds no row. Runs on the given query and finishes it, so that no statement
// stays active on the connection (an active one makes VACUUM and DETACH fail).
// Throws DbSelectFailed when the count cannot be read.
bool isTableEmpty(QSqlQuery &query, const QString &table);

// True for the table and column names our schemas use. Identifiers cannot be bound, so every one
// spliced into a statement is checked against this first.
bool isPlainIdentifier(const QString &identifier);

// The value as it must be bound. Qt's SQLite driver binds a quint64 as text, which an INTEGER column
// turns into REAL above 2^63 and so loses the low bits; its qint64 bit pattern is stored instead.
QVariant bindable(const QVariant &value);

} // namespace Sql
} // namespace Zan
