#pragma once

#include "zan/device/deviceuniqueid.h"

#include <QWidget>


class CusConChannelPicker;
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
    explicit CusConConnectorWidgetMulti(QWidget *parent = nullptr);

    // Once, after construction.
    void init(Qel::Cus::DeviceSelectionModel *selection);
    void setModel(Qel::Cus::ConnectionModel *model);

    QTableView *channelsTable() const { return m_channelsTable; }
    QTableView *connsTable() const { return m_connsTable; }
    QPushButton *addAllButton() const { return m_addAllButton; }
    QPushButton *removeAllButton() const { return m_removeAllButton; }
    QCheckBox *showInactiveBox() const { return m_showInactiveBox; }
    CusConChannelSortFilterModel *proxy() const;

public slots:
    void addConnectionForChannel(Zan::Device *device, const Zan::TIAddr &address);
    void addConnection();
    void addAllChannels();
    void removeAllChannels();
    void updateAddRemoveEnabledStates();
    void onTableContextMenuRequested(const QPoint &point);

signals:
    void replaceDeviceRequested(Zan::DeviceUniqueId uniqueId);

private:
    QTableView *m_channelsTable;
    QTableView *m_connsTable;
    QCheckBox *m_showInactiveBox;
    QPushButton *m_addAllButton;
    QPushButton *m_removeAllButton;
    CusConChannelPicker *m_picker;
};
