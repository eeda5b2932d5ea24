#include "qel/cuscon/deviceselectionmodel.h"

#include "qel/preset/dcruniversal.h"
#include "qel/sync/devicemanager.h"
#include "zan/devices/device.h"

#include <algorithm>

namespace Qel::Cus {

DeviceSelectionModel::DeviceSelectionModel(const DeviceManager *deviceManager, QObject *parent)
    : QAbstractListModel(parent)
    , m_deviceManager(deviceManager)
{
    connect(deviceManager, &DeviceManager::deviceFound, this, &DeviceSelectionModel::insertDeviceIfFitting);
    for (Zan::Device *device : deviceManager->devices())
        insertDeviceIfFitting(device);
}

void DeviceSelectionModel::insertDeviceIfFitting(Zan::Device *device)
{
    if (!DCRUniversal::hasCusConSupport(device->deviceData()))
        return;
    if (std::find(m_devices.begin(), m_devices.end(), device) != m_devices.end())
        return;
    // Upper bound: devices with equal ids keep their order of arrival.
    const auto at = std::upper_bound(m_devices.begin(), m_devices.end(), device->uniqueId(),
                                     [](Zan::DeviceUniqueId uid, const Zan::Device *d) { return uid < d->uniqueId(); });
    const int row = int(at - m_devices.begin());
    beginInsertRows({}, row, row);
    m_devices.insert(at, device);
    endInsertRows();
    emit deviceFound(device);
}

Zan::Device *DeviceSelectionModel::deviceForUniqueId(Zan::DeviceUniqueId uid) const
{
    const auto found =
        std::find_if(m_devices.begin(), m_devices.end(), [uid](const Zan::Device *d) { return d->uniqueId() == uid; });
    return found == m_devices.end() ? nullptr : *found;
}

int DeviceSelectionModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_devices.size());
}

QVariant DeviceSelectionModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Zan::Device *device = m_devices[std::size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole: return device->name();
    case UniqueIdRole: return device->uniqueId().value();
    default: return {};
    }
}

} // namespace Qel::Cus
