/*
 * Hides the virtual matrix by reading the device of each source row through a model role, and
 * translates between proxy rows and devices in both directions.
 */
#include "qel/scenario/filtermodelnovirtualmatrix.h"

#include "qel/scenario/deviceobject.h"
#include "qel/scenario/devicesmodel.h"
#include "qel/store/kepenums.h"

namespace Qel {

namespace {

DeviceObject *deviceAt(const QModelIndex &index)
{
    // Null for an invalid index or a row whose role holds no device pointer, so callers test the
    // result.
    return index.data(DevicesModel::DeviceObjectRole).value<DeviceObject *>();
}

} // namespace

FilterModelNoVirtualMatrix::FilterModelNoVirtualMatrix(QAbstractItemModel *source, QObject *parent)
    : QSortFilterProxyModel(parent)
{
    setSourceModel(source);
}

DeviceObject *FilterModelNoVirtualMatrix::deviceObject(int row) const
{
    if (row < 0 || row >= rowCount())
        return nullptr;
    return deviceAt(index(row, 0));
}

int FilterModelNoVirtualMatrix::rowForObject(const DeviceObject *device) const
{
    // A linear scan in proxy order; the row found holds only until the proxy's rows next change.
    for (int row = 0; row < rowCount(); ++row)
        if (deviceObject(row) == device)
            return row;
    return -1;
}

bool FilterModelNoVirtualMatrix::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    const DeviceObject *device = deviceAt(sourceModel()->index(sourceRow, 0, sourceParent));
    return device && device->category() != int(Kep::DeviceCategory::VirtualMatrix);
}

} // namespace Qel
