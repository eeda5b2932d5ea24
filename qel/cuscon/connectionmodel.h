/*
 * Declares a Qt table model that keeps one row per connection, a pair of device id and channel
 * address, and presents it through the usual data, setData and flags calls. A row is an
 * ExtendedConnection, which adds to that pair a remove action and the signal handles tied to its
 * device. Plain connections go in through the add methods and come out as values through
 * buildConnections, so callers need not hold on to rows. Every row belongs to the model; the
 * pointers taken by removeEC and rowForEC merely identify it.
 */
#pragma once

#include "zan/cuscon/cusconctltype.h"
#include "zan/cuscondef/cusconconnection.h"
#include "zan/device/deviceuniqueid.h"
#include "zan/cuscondef/cuscondefinition.h"

#include <QAbstractTableModel>
#include <QIcon>
#include <QSet>
#include <QVector>

#include <memory>
#include <optional>
#include <vector>

class QAction;

namespace Zan {
class Device;
}

namespace Qel {
class AbstractSyncManager;
}

namespace Qel::Cus {

class DeviceSelectionModel;
class Manager;

// The connections of one control while a controller is edited or shown: device, channel, free EQ bands
// and a remove button per row, each row checked against the live state of its device.
class ConnectionModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // NColumns stands last and so equals the number of columns, 4. A new column goes before it and
    // takes the next free number.
    enum Column { ColDevice = 0, ColAddress = 1, ColFreeEqs = 2, ColRemove = 3, NColumns };
    // The numbers start at 256, which is Qt::UserRole, so that none of them collides with a role
    // of Qt itself.
    enum Role {
        BusyRole = 256,
        UniqueIdRole = 257,
        CellKindRole = 512,
        EditorChoicesRole = 513,
        EditorAddressesRole = 514,
        CellActionRole = 515,
    };
    enum DeviceState { NoDevice = 0, DeviceInSync = 1, DeviceSyncing = 2, DeviceOutOfSync = 3, DeviceOffline = 4 };
    enum ConnState { ConnFine = 0, ConnChannelInactive = 1, ConnDoubled = 2, ConnNotEnoughEqs = 3 };

    class ExtendedConnection
    {
    public:
        // The row has no field for the model, so each call that needs the model takes it as an
        // argument.
        ExtendedConnection(const Zan::CusConConnection &connection, ConnectionModel *model);
        ~ExtendedConnection();
        // Not copyable: a copy would hold the same signal handles, and disconnecting through one
        // row would cut off the other.
        ExtendedConnection(const ExtendedConnection &) = delete;
        ExtendedConnection &operator=(const ExtendedConnection &) = delete;

        // Builds a new value from the two fields on each call, so the result stays usable after
        // the row has changed or gone.
        Zan::CusConConnection connection() const { return {m_uid, m_address}; }
        Zan::DeviceUniqueId uid() const { return m_uid; }
        const Zan::TIAddr &address() const { return m_address; }
        // The row keeps ownership; the pointer dangles once the row is destroyed.
        QAction *removeAction() const { return m_removeAction.get(); }

        void setDevice(Zan::DeviceUniqueId uid, ConnectionModel *model);
        // Only stores the address. It takes no model and so tells no view; announcing the change
        // is left to the caller.
        void setAddress(const Zan::TIAddr &addr) { m_address = addr; }
        void updateDeviceConnections(ConnectionModel *model);

    private:
        void disconnectAll();

        Zan::DeviceUniqueId m_uid{};
        Zan::TIAddr m_address;
        std::unique_ptr<QAction> m_removeAction;
        // Dropping a QMetaObject::Connection handle does not break the connection. The handles are
        // kept so that it can be disconnected explicitly before the row changes device or dies.
        QVector<QMetaObject::Connection> m_presetConnections;
        QMetaObject::Connection m_onlineConnection;
        QMetaObject::Connection m_linkConnection;
    };

    ConnectionModel(const Zan::CusConCtlDefinition &ctl, DeviceSelectionModel *selection, const Manager *manager,
                    const QByteArray &cusConId, QObject *parent = nullptr);
    ~ConnectionModel() override;

    Zan::CusConCtlType ctlType() const { return m_ctlType; }

    void addEmptyConnection();
    void addConnection(const Zan::CusConConnection &connection);
    void addConnections(const QList<Zan::CusConConnection> &connections);
    void removeAll();
    void removeEC(ExtendedConnection *row);
    int rowForEC(const ExtendedConnection *row) const;
    void setNEqBands(int n);
    void setPreviousCtls(std::vector<Zan::CusConCtlDefinition> ctls);

    bool hasConnection(const Zan::CusConConnection &connection) const;
    std::vector<Zan::CusConConnection> buildConnections() const;
    QSet<Zan::DeviceUniqueId> controlledDeviceUidEntries() const;
    QSet<Zan::Device *> controlledDevices() const;
    AbstractSyncManager *syncerForConn(const Zan::CusConConnection &connection) const;

    // Bands the channel can still take; none for controls other than EQs, devices without helper and
    // channels not available. Can be negative.
    std::optional<int> nEqsAvailable(const Zan::CusConConnection &connection, bool includeOwnBands) const;
    int deviceState(const Zan::CusConConnection &connection) const;
    int connStateOnDevice(const Zan::CusConConnection &connection) const;
    bool isInValidState() const;
    bool allEqsAvailable() const;
    bool isEstablishedCusCon() const;
    void replaceAllUidEntries(Zan::DeviceUniqueId oldUid, Zan::DeviceUniqueId newUid);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

public slots:
    void onDeviceFound(const Zan::Device *device);

signals:
    // The connections were changed by an edit; state refreshes do not count.
    void actualDataChanged();

private:
    friend class ExtendedConnection;
    void refreshRow(const ExtendedConnection *row);
    Zan::Device *deviceForUid(Zan::DeviceUniqueId uid) const;
    // Online, in the selection, with the active preset's link state; nullopt otherwise.
    std::optional<int> linkStateOfOnlineDevice(Zan::DeviceUniqueId uid) const;
    QVariant deviceColumnData(const ExtendedConnection &row, int role) const;
    QVariant channelColumnData(const ExtendedConnection &row, int column, int role) const;

    Zan::CusConCtlType m_ctlType;
    QByteArray m_cusConId;
    int m_nEqBands = 0;
    std::vector<Zan::CusConCtlDefinition> m_previousCtls;
    DeviceSelectionModel *m_selection;
    const Manager *m_manager;
    // Held by pointer so that a row keeps its address when the vector grows or is reordered;
    // finding a row by its pointer depends on this.
    std::vector<std::unique_ptr<ExtendedConnection>> m_rows;
    // Mutable so that const methods such as data() can assign it.
    mutable QIcon m_removeIcon;
};

} // namespace Qel::Cus
