/*
 * Builds table rows from the selection's devices and keeps them current by rebuilding them when a
 * watched preset changes. reload() drops the old signal connections, then addDevice() picks
 * addSma2() or addModule(), which connect the device's signals into m_connections and append one
 * row per channel through addRow(). A device found later is appended without touching the existing
 * rows. Free bands and the state of the add buttons come from the connection model given to
 * setConnModel(); its signals are tracked apart, so reload() leaves them connected.
 */
#include "qel/cuscon/channeloverview.h"

#include "qel/cuscon/connectionmodel.h"
#include "qel/cuscon/cusconhelpers.h"
#include "qel/cuscon/deviceselectionmodel.h"
#include "qel/cuscon/presethelper.h"
#include "qel/stylehooks.h"
#include "qel/sync/devicemanager.h"
#include "qel/sync/syncmanageramp.h"
#include "qel/sync/syncmanageramp2.h"
#include "zan/binary/mappertreehelpers.h"
#include "zan/devices/device.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/treetags.h"

#include <QAction>

namespace Qel::Cus {

ChannelOverview::ChannelOverview(const DeviceSelectionModel *selection, QObject *parent)
    : QAbstractTableModel(parent)
    , m_selection(selection)
{
    // Lists the devices the selection already holds; later ones arrive through deviceFound. The
    // selection is kept as a plain pointer, so it must outlive this model's use of it.
    reload();
    connect(selection, &DeviceSelectionModel::deviceFound, this, &ChannelOverview::onDeviceFound);
}

ChannelOverview::~ChannelOverview() = default;

// Passes the sync manager on if it is one of the two types addDevice() can handle. qobject_cast of
// null gives null, so a device without a sync manager is left out too.
AbstractSyncManager *ChannelOverview::listedSyncManager(const Zan::Device *device) const
{
    AbstractSyncManager *syncManager = m_selection->deviceManager()->syncerForDevice(device);
    return qobject_cast<SyncManagerAmp2 *>(syncManager) || qobject_cast<SyncManagerAmp *>(syncManager) ? syncManager
                                                                                                        : nullptr;
}

void ChannelOverview::addDevice(AbstractSyncManager *syncManager)
{
    if (auto *amp2 = qobject_cast<SyncManagerAmp2 *>(syncManager))
        addSma2(amp2);
    else if (auto *module = qobject_cast<SyncManagerAmp *>(syncManager))
        addModule(module);
}

void ChannelOverview::reload()
{
    // Adding devices connects afresh, so the old connections must go first; otherwise one preset
    // change would call reload() twice after one rebuild, and more often after the next.
    for (const QMetaObject::Connection &connection : m_connections)
        disconnect(connection);
    m_connections.clear();
    beginResetModel();
    // Destroys the rows' actions as well, so a QAction pointer obtained through data() does not
    // survive a reload.
    m_rows.clear();
    for (const Zan::Device *device : m_selection->devices())
        if (AbstractSyncManager *syncManager = listedSyncManager(device))
            addDevice(syncManager);
    endResetModel();
}

void ChannelOverview::onDeviceFound(Zan::Device *device)
{
    AbstractSyncManager *syncManager = listedSyncManager(device);
    if (!syncManager)
        return;
    beginResetModel();
    addDevice(syncManager);
    endResetModel();
}

void ChannelOverview::addSma2(SyncManagerAmp2 *syncManager)
{
    Zan::Device *device = syncManager->device();
    const Zan::DPreset *preset = syncManager->preset();
    const int n = Zan::nInputs(preset);
    m_connections << connect(preset, &Zan::DPreset::presetChanged, this, &ChannelOverview::reload);
    m_connections << connect(preset, &Zan::DPreset::structureChanged, this,
                             [this](const Zan::TIAddr &parent, Zan::ChangeType, const Zan::TIAddr &) {
                                 // Rebuilds for a change directly under the device node; changes
                                 // deeper in the tree have another parent and are ignored here.
                                 if (parent == Zan::TIAddr{Zan::DeviceTag})
                                     reload();
                             });
    m_connections << connect(preset, &Zan::DPreset::valueChanged, this, [this](const Zan::TIAddr &addr) {
        if (addr.isEmpty())
            return;
        const QString &tag = addr.last().first;
        // Two value changes matter: an input's name and an input reference. For a path ending in
        // InputTag, NameTag, the entry at level() - 2 is InputTag; the level() >= 2 test keeps
        // that index from going negative.
        const bool channelName = tag == Zan::NameTag && addr.level() >= 2 && addr.at(addr.level() - 2).first == Zan::InputTag;
        if (channelName || tag == Zan::InputRefTag)
            reload();
    });
    // Device data does not alter the set of rows, so repainting the device column is enough and
    // the actions stay alive.
    m_connections << connect(device, &Zan::Device::deviceDataChanged, this, [this] { announceColumn(ColDevice); });
    for (int i = 0; i < n; ++i)
        addRow(device, Zan::inputItemAddress(i));
}

void ChannelOverview::addModule(SyncManagerAmp *syncManager)
{
    Zan::Device *device = syncManager->device();
    // Which outputs are active follows the preset the module plays.
    m_connections << connect(syncManager->preset(), &Zan::DPreset::presetChanged, this, &ChannelOverview::reload);
    // The helper may be missing; the module's rows are still added then, but only presetChanged
    // triggers a rebuild for it.
    if (const auto helper = getDevicePresetHelper(syncManager))
        m_connections << helper->connectToRelevantPresetChanges(this, [this] { reload(); });
    m_connections << connect(device, &Zan::Device::deviceDataChanged, this, [this] { announceColumn(ColDevice); });
    for (const Zan::TIAddr &address : channelsSupportedByDevice(device, Zan::CusConCtlType::Gain))
        addRow(device, address);
}

void ChannelOverview::addRow(Zan::Device *device, const Zan::TIAddr &address)
{
    auto action = std::make_unique<QAction>();
    // The lambda holds the device and address rather than a row number, so it does not depend on
    // the row's place in the table. The row owns the action, and deleting the action ends the
    // connection.
    connect(action.get(), &QAction::triggered, this, [this, device, address] { emit addChannelRequested(device, address); });
    m_rows.push_back({device, address, std::move(action)});
}

void ChannelOverview::announceColumn(int column)
{
    if (!m_rows.empty())
        emit dataChanged(index(0, column), index(rowCount() - 1, column));
}

void ChannelOverview::setConnModel(const ConnectionModel *model)
{
    for (const QMetaObject::Connection &connection : m_connModelConnections)
        disconnect(connection);
    m_connModelConnections.clear();
    m_connModel = model;
    // Announced before the null check, so that clearing the model turns the shown counts into
    // dashes.
    announceColumn(ColFreeEqs);
    if (!model)
        return;
    // Views re-read the add buttons' flags when the number of connections crosses the limit.
    const auto refreshButtons = [this] { announceColumn(ColAdd); };
    m_connModelConnections << connect(model, &QAbstractItemModel::rowsRemoved, this, refreshButtons);
    m_connModelConnections << connect(model, &QAbstractItemModel::rowsInserted, this, refreshButtons);
    m_connModelConnections << connect(model, &QAbstractItemModel::modelReset, this, refreshButtons);
}

// Without a helper the channel counts as inactive. An out-of-range row throws std::out_of_range
// from at(), as in the two getters below.
bool ChannelOverview::isActiveChannel(int row) const
{
    const Row &r = m_rows.at(std::size_t(row));
    const auto helper = getDevicePresetHelper(m_selection->deviceManager()->syncerForDevice(r.device));
    return helper && helper->isAddressActive(r.address);
}

Zan::Device *ChannelOverview::deviceForRow(int row) const
{
    return m_rows.at(std::size_t(row)).device;
}

Zan::TIAddr ChannelOverview::addrForRow(int row) const
{
    return m_rows.at(std::size_t(row)).address;
}

int ChannelOverview::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ChannelOverview::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : NColumns;
}

QVariant ChannelOverview::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case ColDevice: return tr("Device");
    case ColAddress: return tr("Address");
    case ColFreeEqs: return tr("Free EQs");
    case ColAdd: return tr("Add");
    default: return {};
    }
}

Qt::ItemFlags ChannelOverview::flags(const QModelIndex &index) const
{
    // Applies to whole rows, not just the button column. With 31 connections the cells are
    // enabled, with 32 they are not. m_connModel is a QPointer, so it reads as null once the
    // connection model is destroyed.
    if (!index.isValid() || !m_connModel || m_connModel->rowCount() >= MaxConnections)
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled;
}

QVariant ChannelOverview::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &row = m_rows[std::size_t(index.row())];
    switch (index.column()) {
    case ColDevice: return role == Qt::DisplayRole ? QVariant(row.device->name()) : QVariant();
    case ColAddress: {
        if (role != Qt::DisplayRole)
            return {};
        const auto helper = getDevicePresetHelper(m_selection->deviceManager()->syncerForDevice(row.device));
        return helper ? helper->addrToDisplayString(row.address) : addrToDisplayString(row.address);
    }
    case ColFreeEqs: {
        if (role != Qt::DisplayRole)
            return {};
        // Passes false so that the edited control's own bands are not taken off here. A dash
        // stands for no connection model or no count.
        const std::optional<int> n =
            m_connModel ? m_connModel->nEqsAvailable({row.device->uniqueId(), row.address}, false) : std::nullopt;
        return n ? QString::number(*n) : QStringLiteral("-");
    }
    case ColAdd:
        switch (role) {
        case Qt::DecorationRole:
            if (m_addIcon.isNull())
                m_addIcon = styleHooks().icon(QStringLiteral("plus32"), Zan::IconColourScheme::Table, QString());
            return m_addIcon;
        case CellKindRole: return QStringLiteral("button");
        case CellActionRole: return QVariant::fromValue(row.addAction.get());
        default: return {};
        }
    default: return {};
    }
}

} // namespace Qel::Cus
