#pragma once

#include "zan/preset/tiaddr.h"

#include <QAbstractListModel>
#include <QMetaObject>
#include <QPointer>
#include <QVector>

namespace Qel {
class DeviceMapper;
class DeviceObject;
class DevicesModel;
class ScenarioDbManager;
class SystemConnectedDevicesModel;
} // namespace Qel

// Every DSP channel of the scenario that has an EQ: one row per (DSP device, channel) with the device,
// the channel's address and the sync state of the device's mapped device. The rows change only through
// reload; the sync-state cells of amplifiers follow their mapped devices by themselves.
class DspChannelOverviewModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        DeviceRole = Qt::UserRole,
        AddressRole = Qt::UserRole + 1,
        SyncStateRole = Qt::UserRole + 2,
    };

    DspChannelOverviewModel(const Qel::ScenarioDbManager *manager,
                            const Qel::SystemConnectedDevicesModel *connectedDevices, QObject *parent = nullptr);
    ~DspChannelOverviewModel() override;

    void reload();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    // For a device destroyed since the last reload: an empty text and invalid values.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // Null once the device is destroyed.
    Qel::DeviceObject *deviceForRow(int row) const;
    Zan::TIAddr addrForRow(int row) const;

private:
    struct Row
    {
        QPointer<Qel::DeviceObject> device;
        Zan::TIAddr channel;
    };

    void onSyncStateChanged(int first, int last);

    Qel::DevicesModel *m_devices;
    Qel::DeviceMapper *m_mapper;
    QVector<QMetaObject::Connection> m_connections;
    QVector<Row> m_rows;
};
