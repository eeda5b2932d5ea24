#pragma once

// Reading a stored device spec back from its two tables, for the device spec objects and the
// look-up before an insert.

#include "qel/store/devicespec.h"

#include <QSqlDatabase>
#include <QSqlRecord>

namespace Qel::DeviceSpecRows {

// The fields of a "preset_device_spec" record in the column order of DeviceSpecObject::columns().
DeviceSpec fromRecord(const QSqlRecord &record);
// The components of the device spec of that id, ordered by their row id. Throws
// Zan::DbTransactionFailed when the select fails.
QVector<DeviceSpec::Component> components(QSqlDatabase db, int specId);

} // namespace Qel::DeviceSpecRows
