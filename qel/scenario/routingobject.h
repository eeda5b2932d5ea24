#pragma once

#include "qel/store/abstractpersistentobject.h"

#include <QPair>
#include <QVector>

namespace Qel {

class DeviceObject;
class DevicesModel;
class FieldTable;
class RoutingModel;

// One connection of the routing table, without joined tables.
class RoutingObject : public AbstractPersistentObject
{
    Q_OBJECT

public:
    RoutingObject(RoutingModel *model, const DevicesModel *devices, const QSqlRecord &record);

    // The stored fields of a connection.
    static FieldTable fields();
    const FieldSpec *fieldSpec(const QString &key) const override;

    // Null when the devices model has no such device.
    DeviceObject *outDevice() const;
    DeviceObject *inDevice() const;
    QString outPortId() const;
    QString inPortId() const;
    // The position of the port among its device's ports; -1 when not there. The device must exist.
    int outPortIndex() const;
    int inPortIndex() const;
    // The outputs of the device that can feed this row's input, in the device's order.
    QStringList outOptionsForDevice(const DeviceObject *device) const;
    // Every device with at least one such output, in row order.
    QVector<QPair<DeviceObject *, QStringList>> outOptions() const;
    // "(IN name::port)" and "(OUT name::port)", for log lines.
    QString inputAsString() const;
    QString outputAsString() const;

protected:
    // Operations of the persistent-object base.
    void removeFromDb() override;
    void save() override;
    QSqlRecord selectRecord(const QString &table) const override;
    QStringList fieldsAffectedBy(const QString &key) const override;
    // A new sending device gets an output that can feed the input, where it has one.
    void finishSetting(const QString &key, const QVariant &value) override;
    void finishRemove() override;

private:
    DeviceObject *deviceOfColumn(int position) const;

    const DevicesModel *m_devices;
};

} // namespace Qel
