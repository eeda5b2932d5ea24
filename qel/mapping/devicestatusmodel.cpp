/*
 * Passes a flat devices model through and appends one status column that the source does not have.
 * Counts and indexes are worked out here, since the source cannot supply an index for the extra
 * column; mapToSource turns that column into an invalid index. data and flags test for
 * StatusColumn first and hand the other columns to the base class.
 */
#include "qel/mapping/devicestatusmodel.h"

#include "qel/scenario/deviceobject.h"
#include "qel/scenario/devicesmodel.h"
#include "qel/sync/iconforwarninglevel.h"

namespace Qel {

DeviceStatusModel::DeviceStatusModel(DevicesModel *devices, QObject *parent) : QIdentityProxyModel(parent)
{
    setSourceModel(devices);
}

DeviceStatusModel::~DeviceStatusModel() = default;

int DeviceStatusModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !sourceModel())
        return 0;
    return sourceModel()->rowCount();
}

bool DeviceStatusModel::hasChildren(const QModelIndex &parent) const
{
    return rowCount(parent) > 0 && columnCount(parent) > 0;
}

int DeviceStatusModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !sourceModel())
        return 0;
    // With four source columns this gives five, and the extra one has index 4, the value of
    // StatusColumn.
    return sourceModel()->columnCount() + 1;
}

QModelIndex DeviceStatusModel::index(int row, int column, const QModelIndex &) const
{
    // A flat table: whatever the parent.
    if (row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return {};
    return createIndex(row, column);
}

QModelIndex DeviceStatusModel::parent(const QModelIndex &) const
{
    return {};
}

QModelIndex DeviceStatusModel::sibling(int row, int column, const QModelIndex &) const
{
    return index(row, column);
}

QModelIndex DeviceStatusModel::mapToSource(const QModelIndex &proxyIndex) const
{
    if (!sourceModel() || proxyIndex.row() < 0 || proxyIndex.column() < 0 || !proxyIndex.model()
        || proxyIndex.column() >= sourceModel()->columnCount())
        return {};
    return sourceModel()->index(proxyIndex.row(), proxyIndex.column());
}

QVariant DeviceStatusModel::data(const QModelIndex &index, int role) const
{
    if (index.column() != StatusColumn)
        return QIdentityProxyModel::data(index, role);
    // Custom roles on the status column are answered from column 0 of the same row, so a caller
    // can read them from this cell too.
    if (role >= Qt::UserRole)
        return QIdentityProxyModel::data(this->index(index.row(), 0), role);
    if (role != Qt::DecorationRole)
        return {};
    const auto *devices = qobject_cast<const DevicesModel *>(sourceModel());
    const DeviceObject *device = devices ? devices->deviceObject(index.row()) : nullptr;
    if (!device)
        return {};
    const DeviceObject::Warnings warnings = device->warnings();
    if (warnings.isEmpty())
        return {};
    // The first warning of the highest level, levels compared as signed numbers.
    int worst = int(warnings.first().first);
    for (const DeviceObject::Warning &warning : warnings)
        worst = qMax(worst, int(warning.first));
    // A device whose worst level is Okay shows no icon, just like one without warnings.
    if (worst == int(Kep::WarningLevel::Okay))
        return {};
    return Kep::iconForWarningLevel(Kep::WarningLevel(worst));
}

Qt::ItemFlags DeviceStatusModel::flags(const QModelIndex &index) const
{
    // Enabled, but neither selectable nor editable.
    if (index.column() == StatusColumn)
        return Qt::ItemIsEnabled;
    return QIdentityProxyModel::flags(index);
}

} // namespace Qel
