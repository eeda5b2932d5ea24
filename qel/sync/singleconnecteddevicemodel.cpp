#include "qel/sync/singleconnecteddevicemodel.h"

#include "qel/preset/devicetypeexpert.h"
#include "zan/devices/device.h"

namespace Qel {

SingleConnectedDeviceModel::SingleConnectedDeviceModel(Zan::Device *device,
                                                       std::shared_ptr<const DeviceTypeExpert> typeExpert)
    : m_device(device)
    , m_typeExpert(std::move(typeExpert))
{
}

SingleConnectedDeviceModel::~SingleConnectedDeviceModel() = default;

int SingleConnectedDeviceModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 1;
}

int SingleConnectedDeviceModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 4;
}

QVariant SingleConnectedDeviceModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    if (role == Qt::UserRole)
        return QVariant::fromValue(m_device);
    if (role != Qt::DisplayRole || !m_device)
        return QVariant();
    switch (index.column()) {
    case 0: return m_device->name();
    case 1: return m_typeExpert ? m_typeExpert->modelNameOrType(m_device, false) : QVariant();
    default: return QVariant();
    }
}

int SingleConnectedDeviceModel::rowForDevice(Zan::Device *) const
{
    return 0;
}

Zan::Device *SingleConnectedDeviceModel::deviceForRow(int) const
{
    return m_device;
}

} // namespace Qel
