#pragma once

#include <QAbstractTableModel>

namespace Zan {
class Device;
}

namespace Qel {

// The table of all found devices, one row per device, as the firmware windows read it: column 0 the
// device name, column 1 its type, and on column 0 two flags telling which firmware actions the row offers.
// The device table implements it.
class AbstractDeviceOverviewModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column : int { NameColumn = 0, TypeColumn = 1 };
    enum Role : int {
        FwUploadVisibleRole = Qt::UserRole + 8, // bool: "Upload Custom Firmware..." is offered
        FwUpdateVisibleRole = Qt::UserRole + 9, // bool: "Update Firmware..." is offered
    };

    using QAbstractTableModel::QAbstractTableModel;

    // Null for a row without a device.
    virtual Zan::Device *deviceForRow(int row) const = 0;
    // The first row of that device; -1 when it has none.
    virtual int rowForDevice(const Zan::Device *device) const = 0;
};

} // namespace Qel
