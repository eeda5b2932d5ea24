#pragma once

// What the project manager's sources share.

#include <QSqlDatabase>
#include <QString>

class QSqlQuery;

namespace Qel::DbManagerDetail {

// Runs the statement; a failure is logged with it and gives false.
bool execOrWarn(QSqlQuery &query, const QString &statement);

// Readies a connection to a copy that is put in place only when all of it is done and dropped on any
// failure: a journal would only be written and synced in vain. Each commit syncs the whole file, the
// pages written unsynced before it with it.
bool writeWithoutJournal(QSqlDatabase &db);

// A connection to a file of its own, closed and removed with this object. Declare it before every
// query on it.
class OwnConnection
{
public:
    explicit OwnConnection(const QString &fileName, const QString &options = {});
    ~OwnConnection();
    OwnConnection(const OwnConnection &) = delete;
    OwnConnection &operator=(const OwnConnection &) = delete;

    bool isOpen() const { return m_open; }
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

private:
    QString m_name;
    bool m_open = false;
};

} // namespace Qel::DbManagerDetail
