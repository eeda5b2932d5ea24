#pragma once

#include "qel/sync/abstractconnecteddevicesmodel.h"

#include <memory>

namespace Qel {

class DeviceTypeExpert;

// The table of one device, for dialogs opened on a single device: its name and model. It never changes.
class SingleConnectedDeviceModel : public AbstractConnectedDevicesModel
{
    Q_OBJECT
public:
    SingleConnectedDeviceModel(Zan::Device *device, std::shared_ptr<const DeviceTypeExpert> typeExpert);
    ~SingleConnectedDeviceModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    int rowForDevice(Zan::Device *device) const override;
    Zan::Device *deviceForRow(int row) const override;

private:
    Zan::Device *m_device;
    std::shared_ptr<const DeviceTypeExpert> m_typeExpert;
};

} // namespace Qel
