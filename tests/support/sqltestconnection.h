#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

// A connection of its own to an SQLite file. Qt keeps connections by name and warns when one is removed
// while in use: declare it before every object that holds the connection, so that they go first.
class SqlTestConnection
{
public:
    explicit SqlTestConnection(const QString &fileName, const QString &options = {})
        : m_name(QStringLiteral("sql_test_%1").arg(++counter()))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(fileName);
        db.setConnectOptions(options);
        db.open();
    }
    ~SqlTestConnection()
    {
        db().close();
        QSqlDatabase::removeDatabase(m_name);
    }
    SqlTestConnection(const SqlTestConnection &) = delete;
    SqlTestConnection &operator=(const SqlTestConnection &) = delete;

    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

    bool exec(const QString &statement) const { return QSqlQuery(db()).exec(statement); }

    // The first column of the first row; invalid when the statement fails or gives no row.
    QVariant value(const QString &statement) const
    {
        QSqlQuery query(db());
        return query.exec(statement) && query.next() ? query.value(0) : QVariant();
    }

private:
    static int &counter()
    {
        static int n = 0;
        return n;
    }

    QString m_name;
};
