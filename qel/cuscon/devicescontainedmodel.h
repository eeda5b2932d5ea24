#pragma once

#include <QAbstractListModel>

#include <vector>

namespace Zan {
class Device;
}

namespace Qel::Cus {

class DeviceSyncer;

// The devices of an installed controller by unique id ascending, and one last row that counts those not
// yet found.
class DevicesContainedModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit DevicesContainedModel(const DeviceSyncer *syncer, QObject *parent = nullptr);

    int rowForDevice(const Zan::Device *device) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

public slots:
    void onDeviceOnlineStateChanged(const Zan::Device *device);
    void onDeviceDiscovered(Zan::Device *device);

private:
    void insertSorted(Zan::Device *device);
    void connectDevice(Zan::Device *device);

    const DeviceSyncer *m_syncer;
    std::vector<Zan::Device *> m_devices;
    int m_nMissing = 0;
};

} // namespace Qel::Cus
