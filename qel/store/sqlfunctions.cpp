/*
 * Builds and runs the select, update and insert statements for single rows described by a
 * QSqlRecord. Names are checked and spliced into the text, while values are bound to placeholders
 * in the same order. By convention the first column or field is the key for select and update.
 * Writes report failure by exception through execOrThrow, whereas a failed select is logged and
 * gives an empty record.
 */
#include "qel/store/sqlfunctions.h"

#include "qel/logging.h"
#include "zan/common/exception.h"
#include "zan/sql/sql.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>

namespace Qel {

namespace {

void requirePlain(const QString &identifier)
{
    if (!Zan::Sql::isPlainIdentifier(identifier))
        throw Zan::DbTransactionFailed(QStringLiteral("refused the name \"%1\" in a statement").arg(identifier));
}

// An empty list passes, so callers that need at least one name must test for that themselves.
void requirePlain(const QStringList &identifiers)
{
    for (const QString &identifier : identifiers)
        requirePlain(identifier);
}

} // namespace

void execOrThrow(QSqlQuery &query)
{
    if (!query.exec())
        throw Zan::DbTransactionFailed(query.lastQuery() + QStringLiteral(" -> ") + query.lastError().text());
}

QSqlRecord sqlSelectRecord(QSqlDatabase db, const QString &table, const QStringList &columns, int id)
{
    requirePlain(table);
    requirePlain(columns);
    // Without this test columns.first() below would have no element to return as the key.
    if (columns.isEmpty())
        throw Zan::DbTransactionFailed(QStringLiteral("no columns to select from %1").arg(table));
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3=?;").arg(columns.join(QStringLiteral(", ")), table,
                                                                      columns.first()));
    query.addBindValue(id);
    if (!query.exec()) {
        qCWarning(lcScenario) << query.lastQuery() << "failed:" << query.lastError().text();
        return QSqlRecord();
    }
    if (query.next())
        return query.record();
    qCDebug(lcScenario) << "id" << id << "not found in" << table;
    // With no current row the record still has the selected field names, with null values. A
    // caller can thus tell a missing row from a failed select, whose record has no fields.
    return query.record();
}

void sqlUpdateRecord(QSqlDatabase db, const QSqlRecord &record, const QString &table)
{
    requirePlain(table);
    // Field 0 only selects the row, so at least one more field is needed to have something to set.
    if (record.count() < 2)
        throw Zan::DbTransactionFailed(QStringLiteral("nothing to update in %1").arg(table));
    QStringList assignments;
    for (int i = 0; i < record.count(); ++i) {
        requirePlain(record.fieldName(i));
        // For fields id, name, gain this gives "name = ?, gain = ?", and id appears only in the
        // WHERE clause.
        if (i > 0)
            assignments << record.fieldName(i) + QStringLiteral(" = ?");
    }
    QSqlQuery query(db);
    query.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE %3=?;")
                      .arg(table, assignments.join(QStringLiteral(", ")), record.fieldName(0)));
    for (int i = 1; i < record.count(); ++i)
        query.addBindValue(Zan::Sql::bindable(record.value(i)));
    // Bound last because the key's placeholder follows those of the assignments. A key that
    // matches no row is no error: the statement succeeds and changes nothing.
    query.addBindValue(record.value(0));
    execOrThrow(query);
}

int sqlInsertRecord(QSqlDatabase db, const QSqlRecord &record, const QString &table)
{
    requirePlain(table);
    QStringList names;
    QStringList placeholders;
    QVariantList values;
    for (int i = 0; i < record.count(); ++i) {
        // Skipped fields stay out of the statement, so the database assigns them, such as a new
        // id. Names, placeholders and values grow together, which keeps each value at its column's
        // position.
        if (!record.isGenerated(i))
            continue;
        requirePlain(record.fieldName(i));
        names << record.fieldName(i);
        placeholders << QStringLiteral("?");
        values << Zan::Sql::bindable(record.value(i));
    }
    QSqlQuery query(db);
    // A record with no generated field would make "INSERT INTO t() VALUES();", which SQLite refuses.
    if (names.isEmpty())
        query.prepare(QStringLiteral("INSERT INTO %1 DEFAULT VALUES;").arg(table));
    else
        query.prepare(QStringLiteral("INSERT INTO %1(%2) VALUES(%3);")
                          .arg(table, names.join(QStringLiteral(", ")), placeholders.join(QStringLiteral(", "))));
    for (const QVariant &value : qAsConst(values))
        query.addBindValue(value);
    qCDebug(lcScenario) << query.lastQuery();
    execOrThrow(query);
    return query.lastInsertId().toInt();
}

} // namespace Qel
