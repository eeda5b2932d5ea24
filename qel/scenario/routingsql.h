#pragma once

#include <QSqlDatabase>
#include <QString>

namespace Qel {

// The routing rows as the devices model and the routing editor change them, straight on the
// database; the caller runs them in its transaction and rereads its models afterwards. Each throws
// Zan::DbTransactionFailed when the statement fails.

// "hilevel": the kind of connection the routing editor and the devices model make.
extern const QString HilevelConnection;

void sqlAddConnection(QSqlDatabase db, int outDeviceId, const QString &outPortId, int inDeviceId,
                      const QString &inPortId, const QString &connectionType);
void sqlAddHilevelConnection(QSqlDatabase db, int outDeviceId, const QString &outPortId, int inDeviceId,
                             const QString &inPortId);
// Every connection into the device.
void sqlRemoveAllConnectionsToDeviceId(QSqlDatabase db, int deviceId);
void sqlRemoveAllConnectionsToInput(QSqlDatabase db, int deviceId, const QString &inPortId);
// The connections into component c of the device and into each of its ways; other components,
// also those whose number begins with the same digits, keep theirs.
void sqlRemoveAllConnectionsToComponent(QSqlDatabase db, int deviceId, int component);

} // namespace Qel
