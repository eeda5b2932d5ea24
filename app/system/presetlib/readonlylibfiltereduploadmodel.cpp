/*
 * Filters the rows of the upload model in one of two modes, chosen by whether m_specs is empty: by
 * device spec, or by upload state. Both setters change m_specs and then invalidate the filter,
 * which makes filterAcceptsRow judge the rows again.
 */
#include "app/system/presetlib/readonlylibfiltereduploadmodel.h"

#include "zan/devices/device.h"
#include "zan/devices/deviceidentity.h"

ReadOnlyLibFilteredUploadModel::ReadOnlyLibFilteredUploadModel(DeviceLibUploadModel *source, QObject *parent)
    : QSortFilterProxyModel(parent), m_source(source)
{
    Q_ASSERT(source);
    setSourceModel(source);
}

void ReadOnlyLibFilteredUploadModel::setFilterForSpecs(QVector<Zan::DeviceSpecMini> specs)
{
    // An empty list does not hide all devices: it selects the same mode as setFilterForUploading.
    m_specs = std::move(specs);
    invalidateFilter();
}

void ReadOnlyLibFilteredUploadModel::setFilterForUploading()
{
    m_specs.clear();
    invalidateFilter();
}

// The row is a source row, so m_source is asked and not this proxy. With a spec filter, a row
// without a device is rejected.
bool ReadOnlyLibFilteredUploadModel::filterAcceptsRow(int row, const QModelIndex &) const
{
    if (m_specs.isEmpty())
        return m_source->uploadStatusForRow(row) != DeviceLibUploadModel::UploadStatus::NoUpload;
    const auto *device = m_source->index(row, 0).data(Qt::UserRole).value<Zan::Device *>();
    return device && m_specs.contains(Zan::deviceSpecMini(device));
}

QHash<DeviceLibUploadModel::UploadStatus, QVector<Zan::Device *>> ReadOnlyLibFilteredUploadModel::statusMap() const
{
    QHash<DeviceLibUploadModel::UploadStatus, QVector<Zan::Device *>> map;
    // Counts proxy rows, so devices that are filtered out do not enter the map.
    for (int row = 0; row < rowCount(); ++row) {
        const QModelIndex cell = index(row, 0);
        map[cell.data(DeviceLibUploadModel::UploadStatusRole).value<DeviceLibUploadModel::UploadStatus>()].append(
            cell.data(Qt::UserRole).value<Zan::Device *>());
    }
    return map;
}
