#pragma once

#include <QSortFilterProxyModel>

namespace Qel {

class DeviceObject;

// Every device but the virtual matrix, over any model that yields a DeviceObject in
// DevicesModel::DeviceObjectRole of column 0 (the devices model or a proxy over it).
class FilterModelNoVirtualMatrix : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit FilterModelNoVirtualMatrix(QAbstractItemModel *source, QObject *parent = nullptr);

    // Null for a row outside the proxy.
    DeviceObject *deviceObject(int row) const;
    // The first proxy row of the device; -1 when it is not shown.
    int rowForObject(const DeviceObject *device) const;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
};

} // namespace Qel
