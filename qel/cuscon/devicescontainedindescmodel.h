#pragma once

#include "zan/device/deviceuniqueid.h"

#include <QAbstractListModel>
#include <QMap>
#include <QSet>

#include <vector>

namespace Zan {
class Device;
}

namespace Qel::Cus {

class DeviceSelectionModel;

// The devices a controller being edited refers to, by unique id ascending, whether found or not.
class DevicesContainedInDescModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role { UniqueIdRole = 256 };

    explicit DevicesContainedInDescModel(const DeviceSelectionModel *selection, QObject *parent = nullptr);

    void setDeviceUids(const QSet<Zan::DeviceUniqueId> &uids);
    void connectDevice(Zan::Device *device);
    // The found devices, in id order.
    std::vector<Zan::Device *> controlledDevices() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

public slots:
    void onDeviceFound(Zan::Device *device);

signals:
    // A referenced device went on- or offline, or was found.
    void controlledDevOnlineStateChanged();

private:
    int rowOf(Zan::DeviceUniqueId uid) const;

    const DeviceSelectionModel *m_selection;
    QMap<Zan::DeviceUniqueId, Zan::Device *> m_devices;
};

} // namespace Qel::Cus
