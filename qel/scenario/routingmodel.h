#pragma once

#include "qel/store/abstractpersistentobjectsmodel.h"

#include <QPair>
#include <QVector>

namespace Qel {

class DeviceObject;
class DevicesModel;
class RoutingObject;

// The table model over "routing": one row per connection from an output port of one device to an
// input port of another. The routing editors show and edit it; the devices model adds and removes
// connections as devices come and go.
class RoutingModel : public AbstractPersistentObjectsModel
{
    Q_OBJECT

public:
    // Editor hints of data(): the kind of editor, the texts and the values of a value list.
    enum { EditorKindRole = Qt::UserRole + 2, ValueListTextsRole, ValueListValuesRole };

    RoutingModel(DevicesModel *devices, ScenarioDbManager *manager);
    ~RoutingModel() override;

    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QString tableName() const override;
    QStringList basicColumns() const override;

    DevicesModel *devicesModel() const { return m_devices; }
    RoutingObject *routingObject(int row) const;
    DeviceObject *outDevice(int row) const;
    DeviceObject *inDevice(int row) const;
    // The first row into that input of the device; null when none.
    RoutingObject *routingObjectByInput(const DeviceObject *device, const QString &inPortId) const;

    // A "hilevel" connection, and the model reread.
    void addConnection(const DeviceObject *outDevice, const QString &outPortId, const DeviceObject *inDevice,
                       const QString &inPortId);
    // Statements on the database that leave the rows of the model as they were; each throws
    // Zan::DbTransactionFailed.
    void sqlAddHilevelConnection(int outDeviceId, const QString &outPortId, int inDeviceId, const QString &inPortId);
    void sqlAddConnection(int outDeviceId, const QString &outPortId, int inDeviceId, const QString &inPortId,
                          const QString &connectionType);
    void sqlRemoveAllConnectionsToDeviceId(int deviceId);
    void sqlRemoveAllConnectionsToInput(int deviceId, const QString &inPortId);
    void sqlRemoveAllConnectionsToComponent(int deviceId, int component);

    // 0 complete, 1 incomplete (a port missing, an input without connection), 2 inconsistent (a
    // device missing, an input with several connections).
    int validateRouting() const;

protected:
    // Extension points of the objects model.
    AbstractPersistentObject::UP createObject(const QSqlRecord &record) override;

private:
    void rebuildRowsByInput() const;

    DevicesModel *m_devices;
    // The rows by (receiving device id, input port) in row order: the build asks for every input of
    // every system, and a walk over all rows each time made the wiring quadratic. Rebuilt on the next
    // lookup after any change of the rows.
    mutable QHash<QPair<int, QString>, QVector<int>> m_rowsByInput;
    mutable bool m_rowsByInputStale = true;
};

} // namespace Qel
