#pragma once

// Reading a stored device spec back from its two tables, for the device spec objects and the
// look-up before an insert.

#include "qel/store/devicespec.h"
#include "qel/store/fieldspec.h"

#include <QSqlDatabase>
#include <QSqlRecord>

namespace Qel::DeviceSpecRows {

inline constexpr char TableName[] = "preset_device_spec";
// Shared by every preset of the same device spec, hence never written once stored.
inline constexpr FieldSpec Fields[] = {
    {"id", TableName, FieldType::Int, "", 12, NoFieldFlag, nullptr},
    {"category", TableName, FieldType::Int, "", 12, NoFieldFlag, nullptr},
    {"vendor_id", TableName, FieldType::Int, "", 12, NoFieldFlag, nullptr},
    {"device_type_id", TableName, FieldType::Int, "", 12, NoFieldFlag, nullptr},
    {"model_id", TableName, FieldType::Int, "", 12, NoFieldFlag, nullptr},
    {"system_type", TableName, FieldType::Text, "", 12, NoFieldFlag, nullptr},
    {"cluster_setup", TableName, FieldType::Text, "", 12, NoFieldFlag, nullptr},
};

// The fields of a "preset_device_spec" record in the column order of Fields.
DeviceSpec fromRecord(const QSqlRecord &record);
// The components of the device spec of that id, ordered by their row id. Throws
// Zan::DbTransactionFailed when the select fails.
QVector<DeviceSpec::Component> components(QSqlDatabase db, int specId);

} // namespace Qel::DeviceSpecRows
