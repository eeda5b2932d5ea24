/*
 * Turns rows of the two device spec tables back into values. fromRecord and components each supply
 * one half of a DeviceSpec, and a caller has to combine them before comparing it with another.
 */
#include "qel/presetstore/devicespecrows_p.h"

#include "qel/store/sqlfunctions.h"

#include <QSqlQuery>
#include <QVariant>

namespace Qel::DeviceSpecRows {

namespace {

// Positions are derived by name from Fields, so they follow a reordering there. With "id" at 0,
// "category" is 1 and "cluster_setup" is 6.
enum Column {
    CategoryCol = columnOf(Fields, FieldName{"category"}),
    VendorIdCol = columnOf(Fields, FieldName{"vendor_id"}),
    DeviceTypeIdCol = columnOf(Fields, FieldName{"device_type_id"}),
    ModelIdCol = columnOf(Fields, FieldName{"model_id"}),
    SystemTypeCol = columnOf(Fields, FieldName{"system_type"}),
    ClusterSetupCol = columnOf(Fields, FieldName{"cluster_setup"}),
};

} // namespace

DeviceSpec fromRecord(const QSqlRecord &record)
{
    DeviceSpec spec;
    spec.category = Kep::DeviceCategory(record.value(CategoryCol).toInt());
    // Keeps the low 8 bits: a stored 300 becomes 44. The model id below is cut to 16 bits in the
    // same way, so 65537 becomes 1.
    spec.vendorId = Zan::VendorId(quint8(record.value(VendorIdCol).toLongLong() & 0xff));
    spec.deviceTypeId = Zan::DeviceTypeId(record.value(DeviceTypeIdCol).toInt());
    spec.modelId = quint16(record.value(ModelIdCol).toLongLong() & 0xffff);
    spec.systemType = record.value(SystemTypeCol).toString();
    spec.clusterSetup = record.value(ClusterSetupCol).toString();
    return spec;
}

QVector<DeviceSpec::Component> components(QSqlDatabase db, int specId)
{
    QSqlQuery query(db);
    // Sorted because the order carries meaning: getDspVector derives the DSP order from it. An id
    // without component rows gives an empty list.
    query.prepare(QStringLiteral("SELECT component_type, mount_angle FROM preset_device_spec_component "
                                 "WHERE device_spec_id=? ORDER BY id;"));
    query.addBindValue(specId);
    execOrThrow(query);
    QVector<DeviceSpec::Component> result;
    while (query.next())
        result.append({query.value(0).toString(), query.value(1).toDouble()});
    return result;
}

} // namespace Qel::DeviceSpecRows
