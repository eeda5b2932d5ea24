#pragma once

#include "zan/preset/tiaddr.h"

#include <QAbstractTableModel>
#include <QIcon>
#include <QPointer>
#include <QVector>

#include <memory>
#include <vector>

class QAction;

namespace Zan {
class Device;
}

namespace Qel {
class AbstractSyncManager;
class SyncManagerAmp;
class SyncManagerAmp2;
}

namespace Qel::Cus {

class ConnectionModel;
class DeviceSelectionModel;

// The channels the control being edited could still take, with their free EQ bands and an add button:
// the input channels of every selected Amp2 device, and every channel a controller reaches on each
// selected Jov module. Every relevant preset change rebuilds the whole table.
class ChannelOverview : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { ColDevice = 0, ColAddress = 1, ColFreeEqs = 2, ColAdd = 3, NColumns };
    enum Role { CellKindRole = 512, CellActionRole = 515 };
    // A control takes at most this many connections through the table.
    static constexpr int MaxConnections = 32;

    explicit ChannelOverview(const DeviceSelectionModel *selection, QObject *parent = nullptr);
    ~ChannelOverview() override;

    void setConnModel(const ConnectionModel *model);
    bool isActiveChannel(int row) const;
    Zan::Device *deviceForRow(int row) const;
    Zan::TIAddr addrForRow(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

public slots:
    void reload();
    void onDeviceFound(Zan::Device *device);

signals:
    void addChannelRequested(Zan::Device *device, Zan::TIAddr addr);

private:
    struct Row
    {
        Zan::Device *device = nullptr;
        Zan::TIAddr address;
        std::unique_ptr<QAction> addAction;
    };

    // The device's sync manager when the table lists its channels, else null.
    AbstractSyncManager *listedSyncManager(const Zan::Device *device) const;
    void addDevice(AbstractSyncManager *syncManager);
    void addSma2(SyncManagerAmp2 *syncManager);
    void addModule(SyncManagerAmp *syncManager);
    void addRow(Zan::Device *device, const Zan::TIAddr &address);
    void announceColumn(int column);

    const DeviceSelectionModel *m_selection;
    QPointer<const ConnectionModel> m_connModel;
    QVector<QMetaObject::Connection> m_connections;
    QVector<QMetaObject::Connection> m_connModelConnections;
    std::vector<Row> m_rows;
    mutable QIcon m_addIcon;
};

} // namespace Qel::Cus
