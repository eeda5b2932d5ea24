/*
 * Flattens the DSP devices of a scenario and their channels into one list of rows. reload builds
 * the rows and, for amplifiers that have a mapped device, a connection that carries the
 * amplifier's row range; the state itself is not stored but read from the mapper whenever data is
 * asked. The ranges are valid only for the list they were built with, so connections and rows are
 * always replaced together. Rows hold their device weakly and stay in place when it is destroyed,
 * which keeps the other ranges right until the next reload.
 */
#include "app/system/kit/dspchanneloverviewmodel.h"

#include "qel/mapping/abstractmappeddevice.h"
#include "qel/mapping/devicemapper.h"
#include "qel/mapping/systemconnecteddevicesmodel.h"
#include "qel/preset/devoutputs.h"
#include "qel/scenario/amplifierobject.h"
#include "qel/scenario/devicesmodel.h"
#include "qel/store/kepenums.h"
#include "qel/store/scenariodbmanager.h"
#include "qel/sync/abstractsyncmanager.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/treeitemaddresshelper.h"
#include "zan/preset/treetags.h"

DspChannelOverviewModel::DspChannelOverviewModel(const Qel::ScenarioDbManager *manager,
                                                 const Qel::SystemConnectedDevicesModel *connectedDevices,
                                                 QObject *parent)
    : QAbstractListModel(parent),
      m_devices(manager->part<Qel::DevicesModel>()),
      m_mapper(connectedDevices->mapper())
{
    Q_ASSERT(m_devices && m_mapper);
    Qel::Kep::registerSyncMetaTypes();
    reload();
}

DspChannelOverviewModel::~DspChannelOverviewModel()
{
    // The lambdas reach m_rows through index(), and the members are gone before the QObject base
    // would cut the connections by itself.
    for (const QMetaObject::Connection &c : qAsConst(m_connections))
        disconnect(c);
}

void DspChannelOverviewModel::reload()
{
    // The old lambdas hold row numbers of the old list and must not fire for the new one.
    for (const QMetaObject::Connection &c : qAsConst(m_connections))
        disconnect(c);
    m_connections.clear();
    beginResetModel();
    m_rows.clear();
    for (Qel::DeviceObject *device : m_devices->dspDevices()) {
        const Zan::DPreset *preset = device->preset();
        if (!preset)
            continue;
        // The device's rows run from first to last: after 8 existing rows, 4 EQ channels give 8 to
        // 11. Without an EQ channel last is first - 1, which onSyncStateChanged takes as empty.
        const int first = m_rows.size();
        for (const Zan::TIAddr &channel : preset->compileAddrs(Zan::TreeItemAddressHelper::allChannels())) {
            // Channels whose address has no EQ child in the preset get no row.
            if (preset->hasAddress(channel.child(Zan::EqTag)))
                m_rows.append({device, channel});
        }
        const int last = m_rows.size() - 1;
        if (!qobject_cast<Qel::AmplifierObject *>(device))
            continue;
        if (Qel::AbstractMappedDevice *mapped = m_mapper->mappedDevice(device)) {
            m_connections.append(connect(mapped, &Qel::AbstractMappedDevice::stateChanged, this,
                                         [this, first, last] { onSyncStateChanged(first, last); }));
        }
    }
    endResetModel();
}

void DspChannelOverviewModel::onSyncStateChanged(int first, int last)
{
    // An amplifier without EQ channels has no rows to announce.
    if (last < first)
        return;
    // Naming the one role tells views that text, device and address are unchanged.
    emit dataChanged(index(first), index(last), {SyncStateRole});
}

int DspChannelOverviewModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_rows.size(); }

QVariant DspChannelOverviewModel::data(const QModelIndex &index, int role) const
{
    // Refuses indexes of another model, rows out of range and children, so that the at() below
    // stays within m_rows.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &row = m_rows.at(index.row());
    Qel::DeviceObject *device = row.device.data();
    switch (role) {
    case Qt::DisplayRole:
        if (!device)
            return QString();
        return device->name() + QStringLiteral(": ") + Qel::Dev::nameForChannel(device->preset(), row.channel);
    case DeviceRole:
        return QVariant::fromValue(device);
    case AddressRole:
        return device ? QVariant::fromValue(row.channel) : QVariant();
    case SyncStateRole: {
        if (!device)
            return {};
        const Qel::AbstractMappedDevice *mapped = m_mapper->mappedDevice(device);
        // A device without a mapped counterpart still answers a valid state, Unmapped, unlike a
        // destroyed one.
        return QVariant::fromValue(mapped ? mapped->state() : Qel::Kep::SyncState::Unmapped);
    }
    default:
        return {};
    }
}

Qel::DeviceObject *DspChannelOverviewModel::deviceForRow(int row) const
{
    Q_ASSERT(row >= 0 && row < m_rows.size());
    return m_rows.at(row).device.data();
}

// The address is stored in the row, so it remains available after the device is destroyed.
Zan::TIAddr DspChannelOverviewModel::addrForRow(int row) const
{
    Q_ASSERT(row >= 0 && row < m_rows.size());
    return m_rows.at(row).channel;
}
