/*
 * Inserts and deletes routing rows by prepared statements that all pass through one helper, which
 * binds the values and turns a failure into an exception. No transaction is opened here, so
 * several calls can be grouped in the caller's.
 */
#include "qel/scenario/routingsql.h"

#include "qel/store/sqlfunctions.h"
#include "zan/common/exception.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariantList>

namespace Qel {

// The extern declaration in the header gives this constant external linkage; a namespace-level
// const would otherwise be local to its source file.
const QString HilevelConnection = QStringLiteral("hilevel");

namespace {

// Values are bound by position, so their order must match the question marks in the statement.
void run(QSqlDatabase db, const QString &statement, const QVariantList &values)
{
    QSqlQuery query(db);
    if (!query.prepare(statement))
        throw Zan::DbTransactionFailed(statement + QStringLiteral(" -> ") + query.lastError().text());
    for (const QVariant &value : values)
        query.addBindValue(value);
    execOrThrow(query);
}

} // namespace

void sqlAddConnection(QSqlDatabase db, int outDeviceId, const QString &outPortId, int inDeviceId,
                      const QString &inPortId, const QString &connectionType)
{
    run(db,
        QStringLiteral("INSERT INTO routing (out_device_id, out_port_id, in_device_id, in_port_id, connection_type) "
                       "VALUES (?, ?, ?, ?, ?);"),
        {outDeviceId, outPortId, inDeviceId, inPortId, connectionType});
}

void sqlAddHilevelConnection(QSqlDatabase db, int outDeviceId, const QString &outPortId, int inDeviceId,
                             const QString &inPortId)
{
    sqlAddConnection(db, outDeviceId, outPortId, inDeviceId, inPortId, HilevelConnection);
}

void sqlRemoveAllConnectionsToDeviceId(QSqlDatabase db, int deviceId)
{
    // Matches the receiving end only; rows in which the device is the sender stay.
    run(db, QStringLiteral("DELETE FROM routing WHERE in_device_id=?;"), {deviceId});
}

void sqlRemoveAllConnectionsToInput(QSqlDatabase db, int deviceId, const QString &inPortId)
{
    run(db, QStringLiteral("DELETE FROM routing WHERE in_device_id=? AND in_port_id=?;"), {deviceId, inPortId});
}

void sqlRemoveAllConnectionsToComponent(QSqlDatabase db, int deviceId, int component)
{
    // A prefix compared by substr, not LIKE: "_" in a LIKE pattern matches any character.
    const QString id = QStringLiteral("component.%1").arg(component);
    // The closing dot keeps longer numbers out: for component 1 the prefix is "component.1.", 12
    // characters, which "component.1.2" begins with and "component.12" does not. The bare
    // "component.1" lacks the dot and so needs its own comparison.
    const QString wayPrefix = id + QLatin1Char('.');
    run(db,
        QStringLiteral("DELETE FROM routing WHERE in_device_id=? AND (in_port_id=? OR substr(in_port_id, 1, ?)=?);"),
        {deviceId, id, wayPrefix.size(), wayPrefix});
}

} // namespace Qel
