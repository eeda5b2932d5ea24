/*
 * Serves the columns of one table row from a cache and writes back just those that differ. A read
 * fills the cache and notes the row's rowid, and a write is addressed to that rowid, so it depends
 * on an earlier successful read. setBatch sees to this by calling get for each column before it
 * hands the differing ones to write.
 */
#include "zan/sql/sqlsingeltontable.h"

#include "zan/common/exception.h"
#include "zan/common/logging.h"
#include "zan/sql/sql.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>

#include <utility>

namespace Zan {

SqlSingeltonTable::SqlSingeltonTable(QSqlDatabase db, QString table, QObject *parent)
    : QObject(parent), m_db(std::move(db)), m_table(std::move(table))
{
    Q_ASSERT(Sql::isPlainIdentifier(m_table));
}

void SqlSingeltonTable::cacheOrThrow(const QStringList &columns)
{
    const QString error = readIntoCache(columns);
    if (!error.isEmpty())
        throw DbSelectFailed(error);
}

void SqlSingeltonTable::clearCache()
{
    m_cache.clear();
    // Forgotten together with the values, so that cache and rowid come from reads since the same
    // clearing; the next read may find a different lowest row.
    m_rowId.reset();
}

QVariant SqlSingeltonTable::get(const QString &column) const
{
    const auto cached = m_cache.constFind(column);
    if (cached != m_cache.constEnd())
        return *cached;
    const QString error = readIntoCache({column});
    if (!error.isEmpty()) {
        qCCritical(Zan::lcSql) << "Failed to execute query:" << error;
        return {};
    }
    return m_cache.value(column);
}

bool SqlSingeltonTable::set(const QString &column, const QVariant &value)
{
    return setBatch({{column, value}});
}

bool SqlSingeltonTable::setBatch(const QMap<QString, QVariant> &values)
{
    QMap<QString, QVariant> changes;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        // Converted before the comparison, because the cache holds what the driver returned: a
        // quint64 of 2^64 - 1 has to be compared as the -1 it was stored as.
        const QVariant stored = Sql::bindable(it.value());
        const QVariant current = get(it.key());
        // A column that cannot be read counts as changed, so that its write is tried and its failure told.
        if (!current.isValid() || current != stored)
            changes.insert(it.key(), stored);
    }
    // An empty map, or one whose values all match, succeeds without an UPDATE.
    return changes.isEmpty() || write(changes);
}

QString SqlSingeltonTable::readIntoCache(const QStringList &columns) const
{
    for (const QString &column : columns)
        Q_ASSERT(Sql::isPlainIdentifier(column));
    // ORDER BY: without it the planner may read the rows in the order of an index.
    const QString statement = QStringLiteral("SELECT rowid, %1 FROM %2 ORDER BY rowid LIMIT 1;")
                                  .arg(columns.join(QStringLiteral(", ")), m_table);
    QSqlQuery query(m_db);
    if (!query.exec(statement))
        return statement + QStringLiteral(" -> ") + query.lastError().text();
    if (!query.next())
        return QStringLiteral("Singleton %1 contains no entry").arg(m_table);
    // The rowid is selected first, which is why columns.at(i) is found at i + 1 below.
    m_rowId = query.value(0).toLongLong();
    for (int i = 0; i < columns.size(); ++i)
        m_cache.insert(columns.at(i), query.value(i + 1));
    return {};
}

bool SqlSingeltonTable::write(const QMap<QString, QVariant> &changes)
{
    if (!m_rowId) {
        qCWarning(Zan::lcSql) << "Cannot write" << changes.keys() << "of" << m_table << ": no row read";
        return false;
    }
    const QStringList columns = changes.keys();
    QStringList assignments;
    for (const QString &column : columns)
        assignments << column + QStringLiteral(" = ?");
    QSqlQuery query(m_db);
    bool written = query.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?;")
                                     .arg(m_table, assignments.join(QStringLiteral(", "))));
    if (written) {
        // QMap iterates in key order, the order of keys() and so of the placeholders: for {a: 1,
        // b: 2} the text is "SET a = ?, b = ?" and the binds are 1, 2 and then the rowid.
        for (const QVariant &value : changes)
            query.addBindValue(value);
        query.addBindValue(*m_rowId);
        written = query.exec();
    }
    if (!written) {
        qCWarning(Zan::lcSql) << "Failed writing" << columns << "of" << m_table << ":" << query.lastError().text();
        return false;
    }
    // An UPDATE that matches no row is no error in SQL, so a row deleted since it was read shows
    // only in this count.
    if (query.numRowsAffected() != 1) {
        qCWarning(Zan::lcSql) << "Failed writing" << columns << "of" << m_table << ": its row is gone";
        return false;
    }
    // Dropped rather than updated: the next get reads the value in the database's own type.
    for (const QString &column : columns)
        m_cache.remove(column);
    // A loop of its own, so that a slot reading any of the written columns finds none of their old
    // values cached.
    for (const QString &column : columns)
        emit somethingChanged(column);
    return true;
}

} // namespace Zan
