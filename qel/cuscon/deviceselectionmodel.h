#pragma once

#include "zan/device/deviceuniqueid.h"

#include <QAbstractListModel>

#include <vector>

namespace Zan {
class Device;
}

namespace Qel {
class DeviceManager;
}

namespace Qel::Cus {

// Every found device that can carry custom controllers, by unique id ascending. Only grows: a device that
// goes offline stays listed.
class DeviceSelectionModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role { UniqueIdRole = 256 };

    explicit DeviceSelectionModel(const DeviceManager *deviceManager, QObject *parent = nullptr);

    const DeviceManager *deviceManager() const { return m_deviceManager; }
    Zan::Device *deviceForUniqueId(Zan::DeviceUniqueId uid) const;
    const std::vector<Zan::Device *> &devices() const { return m_devices; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

public slots:
    void insertDeviceIfFitting(Zan::Device *device);

signals:
    void deviceFound(Zan::Device *device);

private:
    const DeviceManager *m_deviceManager;
    std::vector<Zan::Device *> m_devices;
};

} // namespace Qel::Cus
