#pragma once

// Between the read-only library dialogs and the upload model: lists only the devices the library applies
// to (or, without a spec filter, those with an upload state) and sums up the upload states.

#include "app/system/presetlib/devicelibuploadmodel.h"
#include "zan/preset/devicespecmini.h"

#include <QHash>
#include <QSortFilterProxyModel>
#include <QVector>

class ReadOnlyLibFilteredUploadModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    // Writing any value under this role starts the upload to the row's device.
    static constexpr int StartUploadRole = Qt::UserRole + 64;

    explicit ReadOnlyLibFilteredUploadModel(DeviceLibUploadModel *source, QObject *parent = nullptr);

    void setFilterForSpecs(QVector<Zan::DeviceSpecMini> specs);
    // Only the devices with an upload state remain.
    void setFilterForUploading();
    // The listed devices by their upload state; states no row has are absent.
    QHash<DeviceLibUploadModel::UploadStatus, QVector<Zan::Device *>> statusMap() const;

protected:
    bool filterAcceptsRow(int row, const QModelIndex &parent) const override;

private:
    DeviceLibUploadModel *m_source;
    QVector<Zan::DeviceSpecMini> m_specs;
};
