/*
 * Holds the connections of one control as editable rows and judges them against the devices. Each
 * row owns its remove action and watches its device, sync manager and preset; when one of them
 * changes, refreshRow() repaints that row. Edits through setData(), the add methods and
 * setNEqBands() also emit actualDataChanged(), while state changes on a device emit dataChanged()
 * alone. nEqsAvailable() and linkStateOfOnlineDevice() supply the values that connStateOnDevice()
 * and deviceState() turn into tooltips and colours.
 */
#include "qel/cuscon/connectionmodel.h"

#include "qel/cuscon/controllereqs.h"
#include "qel/cuscon/cusconhelpers.h"
#include "qel/cuscon/deviceselectionmodel.h"
#include "qel/cuscon/manager.h"
#include "qel/cuscon/presethelper.h"
#include "qel/logging.h"
#include "qel/stylehooks.h"
#include "qel/sync/abstractsyncmanager.h"
#include "qel/sync/devicemanager.h"
#include "zan/binary/mappertreehelpers.h"
#include "zan/devices/device.h"

#include <QAction>
#include <QDebug>

#include <algorithm>

namespace Qel::Cus {

namespace {

using LinkState = AbstractSyncManager::LinkState;

// Characters each column's cells are sized for.
constexpr int CellChars[ConnectionModel::NColumns] = {32, 26, 3, 7};

} // namespace

// ---- one row ----

ConnectionModel::ExtendedConnection::ExtendedConnection(const Zan::CusConConnection &connection,
                                                        ConnectionModel *model)
    : m_uid(connection.deviceUniqueId)
    , m_address(connection.address)
    , m_removeAction(std::make_unique<QAction>())
{
    // The lambda captures the row itself, not its number, because numbers shift when rows above
    // are removed; removeEC() looks the current one up.
    QObject::connect(m_removeAction.get(), &QAction::triggered, model, [this, model] { model->removeEC(this); });
    updateDeviceConnections(model);
}

ConnectionModel::ExtendedConnection::~ExtendedConnection()
{
    // The preset, online and link connections have the model as their context object, so they
    // would outlive the row and call refresh with a dangling pointer if they were not cut here.
    disconnectAll();
}

void ConnectionModel::ExtendedConnection::disconnectAll()
{
    for (const QMetaObject::Connection &connection : m_presetConnections)
        QObject::disconnect(connection);
    m_presetConnections.clear();
    QObject::disconnect(m_onlineConnection);
    QObject::disconnect(m_linkConnection);
}

// Emits nothing itself; callers announce the device and address columns, as both may change.
void ConnectionModel::ExtendedConnection::setDevice(Zan::DeviceUniqueId uid, ConnectionModel *model)
{
    if (uid == m_uid)
        return;
    m_uid = uid;
    updateDeviceConnections(model);
    const QList<Zan::TIAddr> channels =
        channelsSupportedByDevice(model->m_selection->deviceForUniqueId(uid), model->m_ctlType);
    // Keeps the channel if the new device offers it, else takes the first one offered. An empty
    // list leaves the address alone.
    if (!channels.isEmpty() && !channels.contains(m_address))
        m_address = channels.first();
}

// Cuts the old connections first, so it can run again for the same device without doubling them.
// When the device or its sync manager is not found, the row stays unconnected until
// onDeviceFound() or setDevice() calls this again.
void ConnectionModel::ExtendedConnection::updateDeviceConnections(ConnectionModel *model)
{
    disconnectAll();
    Zan::Device *device = model->m_selection->deviceForUniqueId(m_uid);
    AbstractSyncManager *syncManager = device ? model->m_selection->deviceManager()->syncerForDevice(device) : nullptr;
    if (!syncManager)
        return;
    const auto refresh = [this, model] { model->refreshRow(this); };
    m_onlineConnection = QObject::connect(device, &Zan::Device::onlineStateChanged, model, refresh);
    m_linkConnection = QObject::connect(syncManager, &AbstractSyncManager::linkStateChanged, model, refresh);
    if (const auto helper = getDevicePresetHelper(syncManager))
        m_presetConnections = helper->connectToRelevantPresetChanges(model, refresh);
}

// ---- the model ----

ConnectionModel::ConnectionModel(const Zan::CusConCtlDefinition &ctl, DeviceSelectionModel *selection,
                                 const Manager *manager, const QByteArray &cusConId, QObject *parent)
    : QAbstractTableModel(parent)
    , m_ctlType(ctl.type)
    , m_cusConId(cusConId)
    , m_nEqBands(ctl.defaultValueEq.nBands())
    , m_selection(selection)
    , m_manager(manager)
{
    // A row's constructor reads m_selection, so that member must be set by now. No insert signals
    // are needed, as no view can be attached yet.
    for (const Zan::CusConConnection &connection : ctl.connections)
        m_rows.push_back(std::make_unique<ExtendedConnection>(connection, this));
    connect(selection, &DeviceSelectionModel::deviceFound, this, &ConnectionModel::onDeviceFound);
}

ConnectionModel::~ConnectionModel() = default;

void ConnectionModel::addEmptyConnection()
{
    // The default id marks a row with no device chosen, which deviceState() reports as NoDevice.
    // Two such rows compare equal, so they count as doubled until one is changed.
    addConnection({Zan::DeviceUniqueId(), Zan::inputItemAddress(0)});
}

void ConnectionModel::addConnection(const Zan::CusConConnection &connection)
{
    addConnections({connection});
}

void ConnectionModel::addConnections(const QList<Zan::CusConConnection> &connections)
{
    if (connections.isEmpty())
        return;
    const int first = rowCount();
    // The last row number is inclusive: with 3 rows present and 2 added, the range is 3 to 4. An
    // empty list would give 3 to 2, hence the early return.
    beginInsertRows({}, first, first + connections.size() - 1);
    for (const Zan::CusConConnection &connection : connections)
        m_rows.push_back(std::make_unique<ExtendedConnection>(connection, this));
    endInsertRows();
    emit dataChanged(index(first, 0), index(rowCount() - 1, NColumns - 1), {Qt::SizeHintRole});
    emit actualDataChanged();
}

void ConnectionModel::removeAll()
{
    if (m_rows.empty())
        return;
    beginRemoveRows({}, 0, rowCount() - 1);
    m_rows.clear();
    endRemoveRows();
}

void ConnectionModel::removeEC(ExtendedConnection *row)
{
    const int r = rowForEC(row);
    if (r < 0)
        return;
    beginRemoveRows({}, r, r);
    m_rows.erase(m_rows.begin() + r);
    endRemoveRows();
}

// Searches by identity, so two rows with equal connections are still told apart. Gives -1 for a
// pointer that is not in the model, which both callers treat as nothing to do.
int ConnectionModel::rowForEC(const ExtendedConnection *row) const
{
    const auto found = std::find_if(m_rows.begin(), m_rows.end(), [row](const auto &r) { return r.get() == row; });
    return found == m_rows.end() ? -1 : int(found - m_rows.begin());
}

// Runs when the device's online state, link state or preset changes. The connection itself stays
// as it was, so actualDataChanged() is not emitted.
void ConnectionModel::refreshRow(const ExtendedConnection *row)
{
    const int r = rowForEC(row);
    if (r >= 0)
        emit dataChanged(index(r, 0), index(r, NColumns - 1));
}

void ConnectionModel::setNEqBands(int n)
{
    if (n == m_nEqBands)
        return;
    m_nEqBands = n;
    // The band count enters nEqsAvailable(), and through connStateOnDevice() also the tooltip and
    // colour of the address column, so both columns are announced.
    if (!m_rows.empty())
        emit dataChanged(index(0, ColAddress), index(rowCount() - 1, ColFreeEqs));
    emit actualDataChanged();
}

// These definitions take bands in nEqsAvailable() while the controller is not established. Their
// effect is limited to parametric EQ controls, so other types announce nothing.
void ConnectionModel::setPreviousCtls(std::vector<Zan::CusConCtlDefinition> ctls)
{
    m_previousCtls = std::move(ctls);
    if (m_ctlType == Zan::CusConCtlType::EqParametric && !m_rows.empty())
        emit dataChanged(index(0, ColAddress), index(rowCount() - 1, ColAddress));
}

bool ConnectionModel::hasConnection(const Zan::CusConConnection &connection) const
{
    return std::any_of(m_rows.begin(), m_rows.end(), [&](const auto &r) { return r->connection() == connection; });
}

// Copies the rows in table order, duplicates included; connStateOnDevice() and isInValidState()
// rely on the duplicates being kept.
std::vector<Zan::CusConConnection> ConnectionModel::buildConnections() const
{
    std::vector<Zan::CusConConnection> connections;
    connections.reserve(m_rows.size());
    for (const auto &row : m_rows)
        connections.push_back(row->connection());
    return connections;
}

QSet<Zan::DeviceUniqueId> ConnectionModel::controlledDeviceUidEntries() const
{
    QSet<Zan::DeviceUniqueId> uids;
    for (const auto &row : m_rows)
        uids.insert(row->uid());
    return uids;
}

// Ids the selection cannot resolve are dropped, so the result can be smaller than the id set
// above.
QSet<Zan::Device *> ConnectionModel::controlledDevices() const
{
    QSet<Zan::Device *> devices;
    for (Zan::DeviceUniqueId uid : controlledDeviceUidEntries())
        if (Zan::Device *device = m_selection->deviceForUniqueId(uid))
            devices.insert(device);
    return devices;
}

Zan::Device *ConnectionModel::deviceForUid(Zan::DeviceUniqueId uid) const
{
    return m_selection->deviceForUniqueId(uid);
}

AbstractSyncManager *ConnectionModel::syncerForConn(const Zan::CusConConnection &connection) const
{
    const Zan::Device *device = deviceForUid(connection.deviceUniqueId);
    return device ? m_selection->deviceManager()->syncerForDevice(device) : nullptr;
}

// Gives the free bands on the connection's channel after other uses are taken off, or no value for
// other control types and for channels the helper does not offer. Example for a controller not yet
// established: 10 free by the helper, 4 counted through the manager, 3 in m_previousCtls and 2 of
// its own leave 1 with includeOwnBands and 3 without. The result may be negative, which callers
// read as a shortage.
std::optional<int> ConnectionModel::nEqsAvailable(const Zan::CusConConnection &connection, bool includeOwnBands) const
{
    if (m_ctlType != Zan::CusConCtlType::EqParametric)
        return std::nullopt;
    AbstractSyncManager *syncManager = syncerForConn(connection);
    const auto helper = getDevicePresetHelper(syncManager);
    if (!helper || !helper->isAddressAvailable(connection.address))
        return std::nullopt;
    const Zan::Device *device = syncManager->device();
    int n = helper->nFreeEqs(connection.address);
    if (m_manager)
        n -= nCusConEqsOnDeviceChannel(m_manager, device, connection.address);
    // An installed controller's bands, this control's included, are among those counted above.
    if (!isEstablishedCusCon()) {
        n -= nCusConEqsOnDeviceChannelInDefs(m_previousCtls, device, connection.address);
        if (includeOwnBands)
            n -= m_nEqBands;
    }
    return n;
}

// No value means no device chosen, an unknown device or one that is offline. The state is that of
// the ActivePreset category, returned as int, so callers cast it back to LinkState.
std::optional<int> ConnectionModel::linkStateOfOnlineDevice(Zan::DeviceUniqueId uid) const
{
    const Zan::Device *device = uid != Zan::DeviceUniqueId() ? deviceForUid(uid) : nullptr;
    if (!device || !device->isOnline())
        return std::nullopt;
    const AbstractSyncManager *syncManager = m_selection->deviceManager()->syncerForDevice(device);
    // Without a sync manager nothing can be out of step.
    if (!syncManager)
        return int(LinkState::InSync);
    return int(syncManager->currentLinkStateForCategory(AbstractSyncManager::ActivePreset));
}

int ConnectionModel::deviceState(const Zan::CusConConnection &connection) const
{
    // Tested first, since the lookup below gives no value for this case too and the row would then
    // show as offline. An id that is set but that the selection cannot resolve does end as
    // DeviceOffline.
    if (connection.deviceUniqueId == Zan::DeviceUniqueId())
        return NoDevice;
    const std::optional<int> link = linkStateOfOnlineDevice(connection.deviceUniqueId);
    if (!link)
        return DeviceOffline;
    switch (LinkState(*link)) {
    case LinkState::InSync: return DeviceInSync;
    case LinkState::Syncing: return DeviceSyncing;
    case LinkState::OutOfSync:
    case LinkState::Unreadable: break;
    }
    return DeviceOutOfSync;
}

int ConnectionModel::connStateOnDevice(const Zan::CusConConnection &connection) const
{
    const std::vector<Zan::CusConConnection> all = buildConnections();
    // The connection itself counts once, so more than 1 means a repeat, and every row of the
    // repeat is flagged. This test comes first, so a doubled row reports that even when its
    // channel is inactive.
    if (std::count(all.begin(), all.end(), connection) > 1)
        return ConnDoubled;
    const auto helper = getDevicePresetHelper(syncerForConn(connection));
    if (!helper || connection.address.isEmpty() || !helper->isAddressAvailable(connection.address))
        return ConnChannelInactive;
    const std::optional<int> nFree = nEqsAvailable(connection, true);
    // Own bands are already taken off, so 0 still fits: with 5 bands needed, 5 free give 0 and
    // pass, 4 give -1 and fail.
    if (m_ctlType == Zan::CusConCtlType::EqParametric && nFree && *nFree < 0)
        return ConnNotEnoughEqs;
    return ConnFine;
}

// Needs at least one connection, no duplicates, and for each one a device the selection can
// resolve. Band shortage is not looked at; allEqsAvailable() answers that.
bool ConnectionModel::isInValidState() const
{
    std::vector<Zan::CusConConnection> connections = buildConnections();
    if (connections.empty())
        return false;
    // Sorting brings equal entries together, which adjacent_find needs; it works on the copy, so
    // the table order stays.
    std::sort(connections.begin(), connections.end());
    if (std::adjacent_find(connections.begin(), connections.end()) != connections.end())
        return false;
    return std::all_of(connections.begin(), connections.end(),
                       [this](const Zan::CusConConnection &c) { return deviceForUid(c.deviceUniqueId) != nullptr; });
}

// True when there are no rows. A row without a count makes it false, which includes rows of
// controls that are not parametric EQs.
bool ConnectionModel::allEqsAvailable() const
{
    return std::all_of(m_rows.begin(), m_rows.end(), [this](const auto &row) {
        const std::optional<int> n = nEqsAvailable(row->connection(), true);
        return n && *n >= 0;
    });
}

// Decides in nEqsAvailable() whether this control's bands are already part of the manager's count.
// False without a manager.
bool ConnectionModel::isEstablishedCusCon() const
{
    return m_manager && m_manager->cusConIds().contains(m_cusConId);
}

void ConnectionModel::replaceAllUidEntries(Zan::DeviceUniqueId oldUid, Zan::DeviceUniqueId newUid)
{
    for (const auto &row : m_rows)
        if (row->uid() == oldUid)
            row->setDevice(newUid, this);
    // setDevice() may also have moved a row to another channel, so the announcement reaches to the
    // address column.
    if (!m_rows.empty())
        emit dataChanged(index(0, ColDevice), index(rowCount() - 1, ColAddress));
    emit actualDataChanged();
}

// Rows can refer to a device before the selection knows it; this hooks them up to its signals once
// it appears.
void ConnectionModel::onDeviceFound(const Zan::Device *device)
{
    for (const auto &row : m_rows)
        if (row->uid() == device->uniqueId())
            row->updateDeviceConnections(this);
}

int ConnectionModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ConnectionModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : NColumns;
}

QVariant ConnectionModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case ColDevice: return tr("Device");
    case ColAddress: return tr("Address");
    case ColFreeEqs: return tr("Free EQs");
    case ColRemove: return tr("Remove");
    default: return {};
    }
}

Qt::ItemFlags ConnectionModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
}

QVariant ConnectionModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ExtendedConnection &row = *m_rows[std::size_t(index.row())];
    switch (role) {
    case Qt::SizeHintRole: return styleHooks().tableCellSizeForTextOfLength(CellChars[index.column()]);
    case BusyRole: {
        const std::optional<int> link = linkStateOfOnlineDevice(row.uid());
        return link && LinkState(*link) == LinkState::Syncing;
    }
    case UniqueIdRole: return row.uid().value();
    default: break;
    }
    switch (index.column()) {
    case ColDevice: return deviceColumnData(row, role);
    case ColAddress:
    case ColFreeEqs: return channelColumnData(row, index.column(), role);
    case ColRemove:
        switch (role) {
        case Qt::DecorationRole:
            if (m_removeIcon.isNull())
                m_removeIcon = styleHooks().icon(QStringLiteral("minus32"), Zan::IconColourScheme::Table, QString());
            return m_removeIcon;
        case CellKindRole: return QStringLiteral("button");
        // The row keeps ownership of the action, so the pointer is valid until the row is removed.
        case CellActionRole: return QVariant::fromValue(row.removeAction());
        default: return {};
        }
    default: return {};
    }
}

QVariant ConnectionModel::deviceColumnData(const ExtendedConnection &row, int role) const
{
    const Zan::CusConConnection connection = row.connection();
    switch (role) {
    case Qt::DisplayRole: {
        if (row.uid() == Zan::DeviceUniqueId())
            return tr("Click to Select Device...");
        const AbstractSyncManager *syncManager = syncerForConn(connection);
        return deviceNameOrId(syncManager ? syncManager->device() : nullptr, row.uid());
    }
    case Qt::EditRole: return row.uid().value();
    case Qt::ToolTipRole:
        switch (deviceState(connection)) {
        case DeviceOutOfSync: return tr("Device is Out of Sync");
        case DeviceOffline: return tr("Device is Offline");
        default: return {};
        }
    case Qt::ForegroundRole:
        switch (deviceState(connection)) {
        case NoDevice: return styleHooks().tableFontColourWeak();
        case DeviceOutOfSync: return styleHooks().semiAlertFontColour();
        case DeviceOffline: return styleHooks().alertFontColour();
        default: return {};
        }
    case EditorChoicesRole: return QVariant::fromValue(m_selection);
    default: return {};
    }
}

QVariant ConnectionModel::channelColumnData(const ExtendedConnection &row, int column, int role) const
{
    const Zan::CusConConnection connection = row.connection();
    AbstractSyncManager *syncManager = syncerForConn(connection);
    const auto helper = getDevicePresetHelper(syncManager);
    const auto display = [&helper](const Zan::TIAddr &addr) {
        return helper ? helper->addrToDisplayString(addr) : addrToDisplayString(addr);
    };
    switch (role) {
    case Qt::DisplayRole:
        if (column == ColAddress)
            return display(row.address());
        // With the control's own bands taken off, a negative number shows by how many bands it
        // falls short on this channel.
        if (const std::optional<int> n = nEqsAvailable(connection, true))
            return QString::number(*n);
        return QStringLiteral("-");
    case Qt::EditRole: return column == ColAddress ? QVariant::fromValue(row.address()) : QVariant();
    case Qt::ToolTipRole:
        switch (connStateOnDevice(connection)) {
        case ConnChannelInactive: return tr("Channel is Inactive");
        case ConnDoubled: return tr("Channel is connected more than once within this Control");
        case ConnNotEnoughEqs: return tr("Not Enough EQs Available on this Channel");
        default: return {};
        }
    case Qt::ForegroundRole:
        switch (connStateOnDevice(connection)) {
        case ConnChannelInactive: return styleHooks().tableFontColourWeak();
        case ConnDoubled:
        case ConnNotEnoughEqs: return styleHooks().alertFontColour();
        default: return {};
        }
    case EditorChoicesRole:
    case EditorAddressesRole: {
        if (column != ColAddress)
            return {};
        // Texts and addresses come from the same list in the same order, so entry i of one role
        // belongs to entry i of the other.
        const QList<Zan::TIAddr> channels =
            channelsSupportedByDevice(syncManager ? syncManager->device() : nullptr, m_ctlType);
        if (role == EditorChoicesRole) {
            QStringList texts;
            for (const Zan::TIAddr &channel : channels)
                texts << display(channel);
            return texts;
        }
        QList<QVariant> addresses;
        for (const Zan::TIAddr &channel : channels)
            addresses << QVariant::fromValue(channel);
        return addresses;
    }
    default: return {};
    }
}

bool ConnectionModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    qCDebug(lcCusCon) << "setData:" << index << value << role;
    if (index.row() < 0 || index.column() < 0 || role != Qt::EditRole || !index.model()
        || index.row() >= rowCount())
        return false;
    ExtendedConnection &row = *m_rows[std::size_t(index.row())];
    switch (index.column()) {
    case ColAddress:
        row.setAddress(value.value<Zan::TIAddr>());
        emit dataChanged(index, index);
        break;
    case ColDevice:
        // The id arrives as a plain number, the same form data() gives for EditRole.
        row.setDevice(Zan::DeviceUniqueId(value.toUInt()), this);
        emit dataChanged(index, this->index(index.row(), ColAddress));
        break;
    default: return false;
    }
    // Reached only after an accepted edit, as the default branch returns early; it is also sent
    // when the new value equals the old.
    emit actualDataChanged();
    return true;
}

} // namespace Qel::Cus
