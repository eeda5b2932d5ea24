#pragma once

#include "zan/cuscon/cusconctltype.h"
#include "zan/cuscondef/cusconconnection.h"

#include <QDialog>
#include <QVector>

#include <vector>

class QDialogButtonBox;
class QListView;
class QSortFilterProxyModel;

namespace Zan {
class Device;
}

namespace Qel::Cus {
class DeviceSelectionModel;
class MultiDeviceChannelSelectionModel;
} // namespace Qel::Cus

// Picks several devices and several channels at once: the connections of one control, every chosen
// channel on every chosen device. Only channels all chosen devices support for the control type are offered.
class CusConAddMultiCtlDialog : public QDialog
{
    Q_OBJECT

public:
    CusConAddMultiCtlDialog(Qel::Cus::DeviceSelectionModel *selection, Zan::CusConCtlType type, QWidget *parent = nullptr);

    QVector<Zan::Device *> selectedDevices() const;
    QVector<Zan::TIAddr> selectedChannels() const;
    // Devices × channels, grouped by device.
    std::vector<Zan::CusConConnection> buildConnections() const;

    QListView *devicesView() const { return m_devicesView; }
    QListView *channelsView() const { return m_channelsView; }
    QDialogButtonBox *buttonBox() const { return m_buttonBox; }

public slots:
    void updateChannelsView();
    void updateButtonStates();

private:
    Qel::Cus::DeviceSelectionModel *m_selection;
    Qel::Cus::MultiDeviceChannelSelectionModel *m_channels;
    QSortFilterProxyModel *m_devices;
    QListView *m_devicesView;
    QListView *m_channelsView;
    QDialogButtonBox *m_buttonBox;
};
