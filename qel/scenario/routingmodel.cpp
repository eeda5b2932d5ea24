/*
 * Presents the connections between device outputs and device inputs as a table in which only the
 * ports can be edited. An edit in a cell goes through the row's RoutingObject and is written at
 * once, while the sql functions write straight to the database and leave rereading to the caller.
 * Lookups by receiving input use an index of rows that the model's own signals mark stale and the
 * next lookup rebuilds. The validity check copies rows and devices into plain values and leaves
 * the verdict to checkRouting().
 */
#include "qel/scenario/routingmodel.h"

#include "qel/scenario/deviceobject.h"
#include "qel/scenario/devicesmodel.h"
#include "qel/scenario/fieldkeys.h"
#include "qel/scenario/routingcheck.h"
#include "qel/scenario/routingfields.h"
#include "qel/scenario/routingobject.h"
#include "qel/scenario/routingsql.h"
#include "qel/store/fieldspec.h"
#include "qel/store/scenarioschema.h"


namespace Qel {

RoutingModel::RoutingModel(DevicesModel *devices, ScenarioDbManager *manager)
    : AbstractPersistentObjectsModel(manager)
    , m_devices(devices)
{
    // Rows naming a removed device are reread at once.
    connect(devices, &QAbstractItemModel::rowsRemoved, this, &RoutingModel::updateCache);
    // Every change of a row's values comes as dataChanged (the objects' changes are relayed).
    const auto stale = [this] { m_rowsByInputStale = true; };
    // The signals only set the flag, so a burst of changes costs a single rebuild at the next
    // lookup. Removal and reset mark it both before and after, because a lookup made in between
    // could rebuild from the old rows and clear the flag.
    connect(this, &QAbstractItemModel::dataChanged, this, stale);
    connect(this, &QAbstractItemModel::rowsInserted, this, stale);
    connect(this, &QAbstractItemModel::rowsAboutToBeRemoved, this, stale);
    connect(this, &QAbstractItemModel::rowsRemoved, this, stale);
    connect(this, &QAbstractItemModel::rowsMoved, this, stale);
    connect(this, &QAbstractItemModel::modelAboutToBeReset, this, stale);
    connect(this, &QAbstractItemModel::modelReset, this, stale);
    connect(this, &QAbstractItemModel::layoutChanged, this, stale);
}

RoutingModel::~RoutingModel() = default;

int RoutingModel::columnCount(const QModelIndex &parent) const
{
    // A table has no children, hence 0 below a valid parent. The button column follows the stored
    // ones, so its position plus one is the count.
    return parent.isValid() ? 0 : RoutingButtonColumn + 1;
}

QVariant RoutingModel::data(const QModelIndex &index, int role) const
{
    const int column = index.column();
    if (column == RoutingButtonColumn)
        return role == EditorKindRole ? QVariant(QStringLiteral("button")) : QVariant();
    if (column == OutPortColumn || column == InPortColumn) {
        if (role == EditorKindRole)
            return QStringLiteral("valuelist");
        // The choices are the ports the row's device offers at this moment; without a device there
        // is no list. Other roles of a port cell fall through to the base class.
        if (role == ValueListTextsRole || role == ValueListValuesRole) {
            const DeviceObject *device = column == OutPortColumn ? outDevice(index.row()) : inDevice(index.row());
            if (!device)
                return QVariant();
            return column == OutPortColumn ? device->availableOutputs() : device->availableInputs();
        }
    }
    // Only the displayed text is replaced by the device's name; under other roles the base class
    // answers for the cell.
    if ((column == OutDeviceColumn || column == InDeviceColumn) && role == Qt::DisplayRole) {
        const DeviceObject *device = column == OutDeviceColumn ? outDevice(index.row()) : inDevice(index.row());
        return device ? QVariant(device->name()) : QVariant();
    }
    return AbstractPersistentObjectsModel::data(index, role);
}

bool RoutingModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    RoutingObject *routing = routingObject(index.row());
    if (!routing)
        return false;
    if (index.column() != OutPortColumn && index.column() != InPortColumn)
        return false;
    const FieldKey<QString> key = index.column() == OutPortColumn ? RoutingField::OutPortId : RoutingField::InPortId;
    // Kept so that a refused write can be undone below.
    const QString stored = routing->get(key);
    routing->set(key, value.toString());
    // Written at once, so that a refused write reaches the editor and the row keeps what the file holds.
    if (!routing->carryOutSqlNow([] {})) {
        // The old value is put back before the pending changes are discarded, because this set()
        // is itself a change that could wait to be written. In the other order it might be left in
        // the queue.
        routing->set(key, stored);
        routing->discardPendingChanges();
        return false;
    }
    return true;
}

QVariant RoutingModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        switch (section) {
        case OutDeviceColumn:
        case InDeviceColumn:
            return tr("Device");
        case OutPortColumn:
            return tr("Output");
        case InPortColumn:
            return tr("Input");
        case RoutingButtonColumn:
            // Returned explicitly, since the base class would show the section number as a heading
            // over the buttons.
            return QVariant();
        default:
            break;
        }
    }
    return QAbstractItemModel::headerData(section, orientation, role);
}

bool RoutingModel::removeRows(int row, int count, const QModelIndex &)
{
    // Each removal rereads the model, so the next row to go moves up to row; a refused one stops there.
    for (int i = 0; i < count; ++i) {
        RoutingObject *routing = routingObject(row);
        if (!routing)
            return false;
        routing->remove();
        // remove() reports nothing here, so success is read from the object afterwards. Rows
        // removed before a refusal stay removed: with count 3 and the second refused, one row is
        // gone and the answer is false.
        if (!routing->isRemoved())
            return false;
    }
    return true;
}

Qt::ItemFlags RoutingModel::flags(const QModelIndex &index) const
{
    // Matches setData(), which refuses every column but these two.
    if (index.column() == OutPortColumn || index.column() == InPortColumn)
        return Qt::ItemIsEnabled | Qt::ItemIsEditable;
    return Qt::ItemIsEnabled;
}

AbstractPersistentObject::UP RoutingModel::createObject(const QSqlRecord &record)
{
    // The devices model goes along so that the connection can resolve its device ids to objects.
    return AbstractPersistentObject::makeUP<RoutingObject>(this, m_devices, record);
}

QString RoutingModel::tableName() const
{
    return QStringLiteral("routing");
}

QStringList RoutingModel::basicColumns() const
{
    // The column positions used in this model come from the routing field table, so the columns
    // read here must keep that table's order.
    return RoutingObject::fields().columns(RoutingTableName, ScenarioFileVersion);
}

RoutingObject *RoutingModel::routingObject(int row) const
{
    return qobject_cast<RoutingObject *>(object(row));
}

DeviceObject *RoutingModel::outDevice(int row) const
{
    const RoutingObject *routing = routingObject(row);
    return routing ? routing->outDevice() : nullptr;
}

DeviceObject *RoutingModel::inDevice(int row) const
{
    const RoutingObject *routing = routingObject(row);
    return routing ? routing->inDevice() : nullptr;
}

void RoutingModel::rebuildRowsByInput() const
{
    // Rows are appended in ascending order, so when several connections feed the same input the
    // lookup meets the topmost first, as a walk over the table would.
    m_rowsByInput.clear();
    for (int row = 0; row < rowCount(); ++row) {
        const RoutingObject *routing = routingObject(row);
        // Read as a variant because a null id would otherwise turn into 0 and be filed under a
        // device of that id.
        const QVariant id = routing ? routing->variant(RoutingField::InDeviceId) : QVariant();
        // A row without receiving device feeds no device (inDevice() is null).
        if (!id.isNull() && id.isValid())
            m_rowsByInput[{id.toInt(), routing->inPortId()}].append(row);
    }
    m_rowsByInputStale = false;
}

RoutingObject *RoutingModel::routingObjectByInput(const DeviceObject *device, const QString &inPortId) const
{
    // Devices are compared as objects, not by id, so a null device matches rows whose receiving
    // device cannot be resolved.
    const auto matches = [&](const RoutingObject *routing) {
        return routing && routing->inDevice() == device && routing->inPortId() == inPortId;
    };
    // The index leaves out rows without a receiving id, so a search for a null device has to walk
    // the whole table.
    if (!device) {
        for (int row = 0; row < rowCount(); ++row) {
            if (RoutingObject *routing = routingObject(row); matches(routing))
                return routing;
        }
        return nullptr;
    }
    // Has to come before the index is read: after an insertion or removal the stored row numbers
    // may point at other connections.
    if (m_rowsByInputStale)
        rebuildRowsByInput();
    // The rows naming the device's id; each still checked, as a walk over all rows would.
    for (int row : m_rowsByInput.value({device->myId(), inPortId})) {
        if (RoutingObject *routing = routingObject(row); matches(routing))
            return routing;
    }
    return nullptr;
}

// Both devices are dereferenced and must not be null. The insert bypasses the model's objects, so
// the cache is reread for the new row to appear.
void RoutingModel::addConnection(const DeviceObject *outDevice, const QString &outPortId, const DeviceObject *inDevice,
                                 const QString &inPortId)
{
    sqlAddHilevelConnection(outDevice->myId(), outPortId, inDevice->myId(), inPortId);
    updateCache();
}

// Unlike addConnection(), this and the sql functions below do not reread the model. A caller can
// run several and then call updateCache() once; until then the rows show the former state.
void RoutingModel::sqlAddHilevelConnection(int outDeviceId, const QString &outPortId, int inDeviceId,
                                           const QString &inPortId)
{
    // The qualifier is needed: inside the class the bare name finds the member function, which
    // takes no database.
    Qel::sqlAddHilevelConnection(db(), outDeviceId, outPortId, inDeviceId, inPortId);
}

void RoutingModel::sqlAddConnection(int outDeviceId, const QString &outPortId, int inDeviceId, const QString &inPortId,
                                    const QString &connectionType)
{
    Qel::sqlAddConnection(db(), outDeviceId, outPortId, inDeviceId, inPortId, connectionType);
}

void RoutingModel::sqlRemoveAllConnectionsToDeviceId(int deviceId)
{
    Qel::sqlRemoveAllConnectionsToDeviceId(db(), deviceId);
}

void RoutingModel::sqlRemoveAllConnectionsToInput(int deviceId, const QString &inPortId)
{
    Qel::sqlRemoveAllConnectionsToInput(db(), deviceId, inPortId);
}

void RoutingModel::sqlRemoveAllConnectionsToComponent(int deviceId, int component)
{
    Qel::sqlRemoveAllConnectionsToComponent(db(), deviceId, component);
}

// Works on the loaded objects, so connections changed by the sql functions count only after a
// reread. The number returned is that of RoutingCheck: 0 complete, 1 incomplete, 2 inconsistent.
int RoutingModel::validateRouting() const
{
    QVector<RoutingCheckRow> rows;
    rows.reserve(rowCount());
    for (int row = 0; row < rowCount(); ++row) {
        const AbstractPersistentObject *routing = object(row);
        // The values are matched to the struct by position: sending device and port first, then
        // the receiving ones. Swapping the pairs would still compile.
        rows.append({routing->get(RoutingField::OutDeviceId), routing->get(RoutingField::OutPortId),
                     routing->get(RoutingField::InDeviceId), routing->get(RoutingField::InPortId)});
    }
    QVector<RoutingCheckDevice> devices;
    for (int row = 0; row < m_devices->rowCount(); ++row) {
        const DeviceObject *device = m_devices->deviceObject(row);
        // Inputs come before outputs, as the struct declares them; both are string lists, so the
        // compiler would not notice an exchange. A row without a device object is passed over, and
        // connections naming its id are then reported as Inconsistent.
        if (device)
            devices.append({device->myId(), device->name(), device->availableInputs(), device->availableOutputs()});
    }
    return int(checkRouting(rows, devices));
}

} // namespace Qel
