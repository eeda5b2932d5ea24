#pragma once

// The statements with which scenario objects and models read and write their rows. Table and column
// names cannot be bound, so each one is checked (Zan::Sql::isPlainIdentifier) before it is spliced
// in; a name that does not pass throws Zan::DbTransactionFailed and nothing is executed.

#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QStringList>

class QSqlQuery;

namespace Qel {

// Executes the prepared query; a failure throws Zan::DbTransactionFailed with the query text,
// " -> " and the error text.
void execOrThrow(QSqlQuery &query);

// The row of that id: its values; the field names with null values when there is no such row; an
// empty record when the select fails (logged). The first column is the key.
QSqlRecord sqlSelectRecord(QSqlDatabase db, const QString &table, const QStringList &columns, int id);

// Writes fields 1 to n-1 of the record into the row whose key is field 0. Throws on failure.
void sqlUpdateRecord(QSqlDatabase db, const QSqlRecord &record, const QString &table);

// Inserts the record's generated fields (clear the flag of the id to have a new one assigned) and
// returns the new row id. Throws on failure.
int sqlInsertRecord(QSqlDatabase db, const QSqlRecord &record, const QString &table);

} // namespace Qel
