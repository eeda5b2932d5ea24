#pragma once

#include "zan/device/firmwareversionnumber.h"

#include <QAbstractProxyModel>

#include <unordered_map>

#include <memory>

namespace Zan {
class Device;
class DirectlyConnectedDevice;
class FirmwareUploader;
} // namespace Zan

namespace Qel {
class AbstractDeviceOverviewModel;
class FirmwareRepositoryUniversal;
} // namespace Qel

// The device table as the batch firmware dialogs show it: name and type from the device table, the device's
// and the repository's firmware, and the status of the device's upload. It owns the uploads, one uploader
// per device, kept until the model goes.
class DeviceFirmwareOverviewModel : public QAbstractProxyModel
{
    Q_OBJECT

public:
    enum Column { NameColumn, TypeColumn, DeviceFirmwareColumn, LatestFirmwareColumn, StatusColumn, ColumnCount };
    enum Role : int {
        DeviceRole = Qt::UserRole + 64,
        FirmwareFileRole,
        UpdateStatusRole,
        FirmwareVersionRole,
        SortRole,
    };
    enum UpdateStatus { NoUpload = 0, UploadFailed = 1, UploadSucceeded = 2, UploadRunning = 3 };

    static constexpr int UploadTimeoutMs = 120000;

    // selectionWording: the tooltips invite to select a device (the update dialog) or only describe it.
    DeviceFirmwareOverviewModel(Qel::AbstractDeviceOverviewModel *source, const Qel::FirmwareRepositoryUniversal *repository,
                                bool selectionWording, QObject *parent = nullptr);
    ~DeviceFirmwareOverviewModel() override;

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QModelIndex mapToSource(const QModelIndex &proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex &sourceIndex) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Starts the upload of the row's device with the file given as value (empty: the repository's file).
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    UpdateStatus updateStatusForRow(int row) const;
    Zan::FirmwareVersionNumber fwVersionDeviceForRow(int row) const;
    Zan::FirmwareVersionNumber fwVersionCurrentForRow(int row) const;
    void triggerUploadForDevice(Zan::DirectlyConnectedDevice *device, const QString &file);
    bool anyUploadsInProgress() const;
    // How long each upload waits for its device; for tests.
    void setUploadTimeoutMs(int timeoutMs) { m_timeoutMs = timeoutMs; }

signals:
    void fwUpdateFinished();

private:
    Zan::DirectlyConnectedDevice *deviceForRow(int row) const;
    Zan::FirmwareUploader *uploaderForRow(int row) const;
    QVariant versionToolTip(int row) const;
    QVariant versionColour(int row) const;
    void statusChangedOf(Zan::DirectlyConnectedDevice *device);
    void connectSource();

    struct Upload
    {
        std::unique_ptr<Zan::FirmwareUploader> uploader;
        double progress = 0;
    };

    Qel::AbstractDeviceOverviewModel *m_source;
    const Qel::FirmwareRepositoryUniversal *m_repository;
    std::unordered_map<Zan::DirectlyConnectedDevice *, Upload> m_uploads;
    bool m_selectionWording;
    int m_timeoutMs = UploadTimeoutMs;
};
