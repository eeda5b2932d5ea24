#include "qel/cuscon/devicescontainedmodel.h"

#include "qel/cuscon/devicesyncer.h"
#include "qel/stylehooks.h"
#include "zan/devices/device.h"

#include <algorithm>

namespace Qel::Cus {

namespace {

bool byUniqueId(const Zan::Device *a, const Zan::Device *b)
{
    return a->uniqueId() < b->uniqueId();
}

} // namespace

DevicesContainedModel::DevicesContainedModel(const DeviceSyncer *syncer, QObject *parent)
    : QAbstractListModel(parent)
    , m_syncer(syncer)
{
    const QSet<Zan::Device *> &devices = syncer->devices();
    m_devices.assign(devices.begin(), devices.end());
    m_nMissing = syncer->nDevicesInvolved() - int(m_devices.size());
    std::stable_sort(m_devices.begin(), m_devices.end(), byUniqueId);
    for (Zan::Device *device : m_devices)
        connectDevice(device);
    connect(syncer, &DeviceSyncer::deviceDiscovered, this, &DevicesContainedModel::onDeviceDiscovered);
}

void DevicesContainedModel::connectDevice(Zan::Device *device)
{
    connect(device, &Zan::Device::onlineStateChanged, this, &DevicesContainedModel::onDeviceOnlineStateChanged,
            Qt::UniqueConnection);
}

int DevicesContainedModel::rowForDevice(const Zan::Device *device) const
{
    const auto found = std::find(m_devices.begin(), m_devices.end(), device);
    return found == m_devices.end() ? -1 : int(found - m_devices.begin());
}

void DevicesContainedModel::onDeviceOnlineStateChanged(const Zan::Device *device)
{
    const int row = rowForDevice(device);
    if (row < 0)
        return;
    emit dataChanged(index(row), index(row));
}

void DevicesContainedModel::onDeviceDiscovered(Zan::Device *device)
{
    const auto at = std::upper_bound(m_devices.begin(), m_devices.end(), device, byUniqueId);
    const int row = int(at - m_devices.begin());
    beginInsertRows({}, row, row);
    m_devices.insert(at, device);
    endInsertRows();
    connectDevice(device);
    if (m_nMissing == 1) {
        const int missingRow = int(m_devices.size());
        beginRemoveRows({}, missingRow, missingRow);
        m_nMissing = 0;
        endRemoveRows();
    } else if (m_nMissing > 1) {
        --m_nMissing;
        const QModelIndex missing = index(int(m_devices.size()));
        emit dataChanged(missing, missing);
    }
}

int DevicesContainedModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_devices.size()) + (m_nMissing > 0 ? 1 : 0);
}

QVariant DevicesContainedModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    if (index.row() == int(m_devices.size())) {
        switch (role) {
        case Qt::DisplayRole: return tr("%n device(s) missing", "", m_nMissing);
        case Qt::ForegroundRole: return styleHooks().alertFontColour();
        default: return {};
        }
    }
    const Zan::Device *device = m_devices[std::size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole: return device->name();
    case Qt::ForegroundRole: return device->isOnline() ? QVariant() : QVariant(styleHooks().alertFontColour());
    default: return {};
    }
}

} // namespace Qel::Cus
