#pragma once

#include <QPointer>
#include <QVector>
#include <QWidget>

#include <optional>

class CusConChannelSortFilterModel;
class QCheckBox;
class QPushButton;
class QTableView;

namespace Zan {
class Device;
class TIAddr;
} // namespace Zan

namespace Qel::Cus {
class ChannelOverview;
class ConnectionModel;
class DeviceSelectionModel;
} // namespace Qel::Cus

// The creator's connection page of gain, delay and mute controls: the channels still available on the
// left, the control's connections on the right, add all, remove all, and a menu to replace a device.
class CusConConnectorWidgetMulti : public QWidget
{
    Q_OBJECT

public:
    static constexpr int MaxConnections = 32;

    explicit CusConConnectorWidgetMulti(QWidget *parent = nullptr);

    // Once, after construction.
    void init(Qel::Cus::DeviceSelectionModel *selection);
    void setModel(Qel::Cus::ConnectionModel *model);

    QTableView *channelsTable() const { return m_channelsTable; }
    QTableView *connsTable() const { return m_connsTable; }
    QPushButton *addAllButton() const { return m_addAllButton; }
    QPushButton *removeAllButton() const { return m_removeAllButton; }
    QCheckBox *showInactiveBox() const { return m_showInactiveBox; }
    CusConChannelSortFilterModel *proxy() const { return m_proxy; }

public slots:
    void addConnectionForChannel(Zan::Device *device, const Zan::TIAddr &address);
    void addConnection();
    void addAllChannels();
    void removeAllChannels();
    void updateAddRemoveEnabledStates();
    void onTableContextMenuRequested(const QPoint &point);

signals:
    void replaceDeviceRequested(unsigned int uniqueId);

private:
    QTableView *m_channelsTable;
    QTableView *m_connsTable;
    QCheckBox *m_showInactiveBox;
    QPushButton *m_addAllButton;
    QPushButton *m_removeAllButton;
    Qel::Cus::ChannelOverview *m_overview = nullptr;
    CusConChannelSortFilterModel *m_proxy = nullptr;
    QPointer<Qel::Cus::ConnectionModel> m_model;
    QVector<QMetaObject::Connection> m_modelConnections;
};

// Shows a connection table's header as the connection pages want it: "Free EQs" hidden, the sections
// sized to their contents but device and address, which stretch.
void setUpConnectionTableHeader(QTableView *table);
// The context menu of a connection table's device cell: "Replace Device in Custom Controller"; the
// device's unique id when chosen, none otherwise.
std::optional<unsigned int> askReplaceDevice(QTableView *table, const QPoint &point, bool deviceColumnOnly);
