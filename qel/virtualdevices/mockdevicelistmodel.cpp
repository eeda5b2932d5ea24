#include "qel/virtualdevices/mockdevicelistmodel.h"

#include "zan/devices/mockdevice.h"

namespace Qel {

MockDeviceListModel::MockDeviceListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

MockDeviceListModel::~MockDeviceListModel()
{
    while (!m_devices.empty())
        m_devices.pop_back();
}

void MockDeviceListModel::addDevice(std::unique_ptr<Zan::MockDevice> device)
{
    Q_ASSERT(device);
    const int row = int(m_devices.size());
    beginInsertRows(QModelIndex(), row, row);
    m_devices.push_back(std::move(device));
    endInsertRows();
}

Zan::MockDevice *MockDeviceListModel::deviceForRow(int row) const
{
    if (row < 0)
        throw std::out_of_range("no virtual device in a negative row");
    return m_devices.at(size_t(row)).get();
}

int MockDeviceListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_devices.size());
}

QVariant MockDeviceListModel::data(const QModelIndex &index, int role) const
{
    // A view may ask with a stale index: outside the list there is nothing to show.
    if (role != Qt::DisplayRole || index.row() < 0 || size_t(index.row()) >= m_devices.size())
        return QVariant();
    return m_devices[size_t(index.row())]->name();
}

} // namespace Qel
