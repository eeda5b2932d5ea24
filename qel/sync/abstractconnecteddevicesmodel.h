#pragma once

#include <QAbstractTableModel>

namespace Zan {
class Device;
}

namespace Qel {

// A table of connected devices, one per row, each row's device in Qt::UserRole of every column; upload
// and library dialogs work on any of them.
class AbstractConnectedDevicesModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    // -1 when the device is not listed.
    virtual int rowForDevice(Zan::Device *device) const = 0;
    virtual Zan::Device *deviceForRow(int row) const = 0;
};

} // namespace Qel
