#include "qel/presetstore/devicespecrows_p.h"

#include "qel/store/sqlfunctions.h"

#include <QSqlQuery>
#include <QVariant>

namespace Qel::DeviceSpecRows {

DeviceSpec fromRecord(const QSqlRecord &record)
{
    DeviceSpec spec;
    spec.category = Kep::DeviceCategory(record.value(1).toInt());
    spec.vendorId = Zan::VendorId(quint8(record.value(2).toLongLong() & 0xff));
    spec.deviceTypeId = Zan::DeviceTypeId(record.value(3).toInt());
    spec.modelId = quint16(record.value(4).toLongLong() & 0xffff);
    spec.systemType = record.value(5).toString();
    spec.clusterSetup = record.value(6).toString();
    return spec;
}

QVector<DeviceSpec::Component> components(QSqlDatabase db, int specId)
{
    QSqlQuery query(db);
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
