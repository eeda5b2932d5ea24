#pragma once

#include <QHash>
#include <QMap>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace Zan {

// The one row of a settings-like table, read through a cache per column. Should a foreign file hold
// more rows, the one with the lowest rowid is read and written and the others are never touched.
class SqlSingeltonTable : public QObject
{
    Q_OBJECT

public:
    SqlSingeltonTable(QSqlDatabase db, QString table, QObject *parent = nullptr);

    // Reads the columns into the cache. Throws DbSelectFailed when the select fails or the table has
    // no row.
    void cacheOrThrow(const QStringList &columns);
    // The next get reads the database again.
    void clearCache();

    // The column's value, from the cache or else read and cached; invalid, with a critical message,
    // when it cannot be read.
    QVariant get(const QString &column) const;

    // Writes the column when the value differs from the stored one; an equal value writes and emits
    // nothing. False when the write failed: the cache keeps the value the file still holds.
    bool set(const QString &column, const QVariant &value);
    // Writes the columns whose values differ, in one statement: all of them or none.
    bool setBatch(const QMap<QString, QVariant> &values);

signals:
    // After a column was written; once for each column.
    void somethingChanged(const QString &key);

private:
    // Empty on success, else what went wrong.
    QString readIntoCache(const QStringList &columns) const;
    bool write(const QMap<QString, QVariant> &changes);

    QSqlDatabase m_db;
    QString m_table;
    mutable QHash<QString, QVariant> m_cache;
    // The row that is read and written, known once a read succeeded.
    mutable std::optional<qint64> m_rowId;
};

} // namespace Zan
