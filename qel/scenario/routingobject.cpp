/*
 * Backs one row of the routing table: it loads, updates and deletes the row by its id, and turns
 * the stored device ids and port ids into device objects and port positions. Devices are not held
 * but looked up through the devices model at each call, so the result follows that model. The list
 * of outputs that fit the row's input serves both the choices offered across devices and the
 * correction of the output port after the sending device changes.
 */
#include "qel/scenario/routingobject.h"

#include "qel/scenario/deviceobject.h"
#include "qel/scenario/devicesmodel.h"
#include "qel/scenario/fieldkeys.h"
#include "qel/scenario/portids.h"
#include "qel/scenario/routingfields.h"
#include "qel/scenario/routingmodel.h"
#include "qel/store/fieldspec.h"
#include "qel/store/scenarioschema.h"
#include "qel/store/sqlfunctions.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace Qel {

namespace {

constexpr auto &Fields = RoutingFieldTable;

} // namespace

FieldTable RoutingObject::fields()
{
    return Fields;
}

const FieldSpec *RoutingObject::fieldSpec(const QString &key) const
{
    return fields().find(key);
}

RoutingObject::RoutingObject(RoutingModel *model, const DevicesModel *devices, const QSqlRecord &record)
    : AbstractPersistentObject(model, record)
    , m_devices(devices)
{
}

void RoutingObject::removeFromDb()
{
    QSqlQuery query(db());
    query.prepare(QStringLiteral("DELETE FROM routing WHERE id=?;"));
    query.addBindValue(myId());
    execOrThrow(query);
}

void RoutingObject::save()
{
    sqlUpdateRecord(db(), recordForTable(QString()), tableName());
}

QSqlRecord RoutingObject::selectRecord(const QString &table) const
{
    // An empty name stands for the row's own table; as no other table is joined, any other name
    // gets an empty record.
    if (!table.isEmpty())
        return QSqlRecord();
    return sqlSelectRecord(db(), tableName(), fields().columns(RoutingTableName, fileVersion()), myId());
}

QStringList RoutingObject::fieldsAffectedBy(const QString &) const
{
    return {};
}

void RoutingObject::finishSetting(const QString &key, const QVariant &)
{
    // Only a new sending device can make the output port unfit here; a call for any other key, the
    // port set below included, ends at once.
    if (key != RoutingField::OutDeviceId)
        return;
    // With fitting outputs A and B, a stored B stays, while a stored C becomes A, the first in the
    // device's order.
    const QStringList options = outOptionsForDevice(outDevice());
    // A device without a fitting output keeps the old port id; the routing check reports it.
    if (!options.isEmpty() && !options.contains(outPortId()))
        set(RoutingField::OutPortId, options.first());
}

void RoutingObject::finishRemove() {}

// Position serves both as index into the field table and as column for getAt, so the column
// constants must keep the table's order. A null id, an end not connected, returns before toInt
// could turn it into 0 and look up a device by that number.
DeviceObject *RoutingObject::deviceOfColumn(int position) const
{
    const QVariant id = getAt(Fields[position], position);
    if (id.isNull() || !id.isValid())
        return nullptr;
    return m_devices->deviceObject(m_devices->rowById(id.toInt()));
}

DeviceObject *RoutingObject::outDevice() const
{
    return deviceOfColumn(OutDeviceColumn);
}

DeviceObject *RoutingObject::inDevice() const
{
    return deviceOfColumn(InDeviceColumn);
}

QString RoutingObject::outPortId() const
{
    return getAt(Fields[OutPortColumn], OutPortColumn).toString();
}

QString RoutingObject::inPortId() const
{
    return getAt(Fields[InPortColumn], InPortColumn).toString();
}

int RoutingObject::outPortIndex() const
{
    const DeviceObject *device = outDevice();
    // A missing device and a port the device does not offer both give -1, so callers cannot tell
    // them apart by the index.
    return device ? device->availableOutputs().indexOf(outPortId()) : -1;
}

int RoutingObject::inPortIndex() const
{
    const DeviceObject *device = inDevice();
    return device ? device->availableInputs().indexOf(inPortId()) : -1;
}

QStringList RoutingObject::outOptionsForDevice(const DeviceObject *device) const
{
    if (!device)
        return {};
    // Depends only on this row's input port, so it is worked out once, before the loop over the
    // outputs.
    const Kep::InputClass input = Kep::inputClass(inPortId());
    QStringList options;
    for (const QString &output : device->availableOutputs())
        if (Kep::isConnectionPossible(input, Kep::outputClass(output)))
            options << output;
    return options;
}

QVector<QPair<DeviceObject *, QStringList>> RoutingObject::outOptions() const
{
    QVector<QPair<DeviceObject *, QStringList>> options;
    for (int row = 0; row < m_devices->rowCount(); ++row) {
        DeviceObject *device = m_devices->deviceObject(row);
        const QStringList outputs = outOptionsForDevice(device);
        if (!outputs.isEmpty())
            options.append({device, outputs});
    }
    return options;
}

QString RoutingObject::inputAsString() const
{
    const DeviceObject *device = inDevice();
    // Both texts go into one arg call, so a "%2" inside a device name is not taken for a
    // placeholder. Without a device the name is empty, as in "(IN ::port)".
    return QStringLiteral("(IN %1::%2)").arg(device ? device->name() : QString(), inPortId());
}

QString RoutingObject::outputAsString() const
{
    const DeviceObject *device = outDevice();
    return QStringLiteral("(OUT %1::%2)").arg(device ? device->name() : QString(), outPortId());
}

} // namespace Qel
