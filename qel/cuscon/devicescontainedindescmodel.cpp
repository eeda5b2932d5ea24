#include "qel/cuscon/devicescontainedindescmodel.h"

#include "qel/cuscon/cusconhelpers.h"
#include "qel/cuscon/deviceselectionmodel.h"
#include "zan/devices/device.h"

namespace Qel::Cus {

DevicesContainedInDescModel::DevicesContainedInDescModel(const DeviceSelectionModel *selection, QObject *parent)
    : QAbstractListModel(parent)
    , m_selection(selection)
{
    connect(selection, &DeviceSelectionModel::deviceFound, this, &DevicesContainedInDescModel::onDeviceFound);
}

int DevicesContainedInDescModel::rowOf(Zan::DeviceUniqueId uid) const
{
    return int(std::distance(m_devices.begin(), m_devices.lowerBound(uid)));
}

void DevicesContainedInDescModel::setDeviceUids(const QSet<Zan::DeviceUniqueId> &uids)
{
    const QList<Zan::DeviceUniqueId> keys = m_devices.keys();
    const QSet<Zan::DeviceUniqueId> current(keys.begin(), keys.end());
    const QSet<Zan::DeviceUniqueId> removed = current - uids;
    const QSet<Zan::DeviceUniqueId> added = uids - current;
    for (Zan::DeviceUniqueId uid : removed) {
        const int row = rowOf(uid);
        if (Zan::Device *device = m_devices.value(uid))
            disconnect(device, nullptr, this, nullptr);
        beginRemoveRows({}, row, row);
        m_devices.remove(uid);
        endRemoveRows();
    }
    for (Zan::DeviceUniqueId uid : added) {
        const int row = rowOf(uid);
        Zan::Device *device = m_selection->deviceForUniqueId(uid);
        if (device)
            connectDevice(device);
        beginInsertRows({}, row, row);
        m_devices.insert(uid, device);
        endInsertRows();
    }
}

void DevicesContainedInDescModel::connectDevice(Zan::Device *device)
{
    connect(device, &Zan::Device::onlineStateChanged, this,
            &DevicesContainedInDescModel::controlledDevOnlineStateChanged, Qt::UniqueConnection);
}

void DevicesContainedInDescModel::onDeviceFound(Zan::Device *device)
{
    const Zan::DeviceUniqueId uid = device->uniqueId();
    if (!m_devices.contains(uid))
        return;
    connectDevice(device);
    m_devices[uid] = device;
    const QModelIndex changed = index(rowOf(uid));
    emit dataChanged(changed, changed);
    emit controlledDevOnlineStateChanged();
}

std::vector<Zan::Device *> DevicesContainedInDescModel::controlledDevices() const
{
    std::vector<Zan::Device *> found;
    for (Zan::Device *device : m_devices)
        if (device)
            found.push_back(device);
    return found;
}

int DevicesContainedInDescModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_devices.size();
}

QVariant DevicesContainedInDescModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const auto entry = std::next(m_devices.begin(), index.row());
    switch (role) {
    case Qt::DisplayRole: return deviceNameOrId(entry.value(), entry.key());
    case UniqueIdRole: return entry.key().value();
    default: return {};
    }
}

} // namespace Qel::Cus
