#pragma once

// Uploads a scenario's read-only factory preset library to any number of devices at once and shows each
// device's job: erase the device's factory library, upload every preset to its slot, then send the preset
// mapping with the library version. Columns: name and type (from the connected-devices model), the library
// version on the device, the upload status with its progress.

#include "qel/presetstore/encoderpresetinfo.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QPointer>
#include <QVector>

#include <memory>
#include <utility>

namespace Zan {
class AbstractRequest;
class Device;
class DPreset;
} // namespace Zan

namespace Qel {
class AbstractConnectedDevicesModel;
class DeviceSpecObject;
class PresetObject;
} // namespace Qel

class DeviceLibUploadModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum class UploadStatus { NoUpload = 0, Failed = 1, Success = 2, InProgress = 3 };
    Q_ENUM(UploadStatus)

    enum Role : int {
        UploadStatusRole = Qt::UserRole + 65,
        LibraryVersionRole = Qt::UserRole + 66,
    };

    using Library =
        QHash<const Qel::DeviceSpecObject *, QVector<std::pair<Qel::PresetObject *, std::pair<quint8, quint8>>>>;

    struct DeviceUploadTask
    {
        QPointer<Zan::AbstractRequest> resetRequest;
        QVector<QPointer<Zan::AbstractRequest>> uploadRequests;
        QPointer<Zan::AbstractRequest> mappingRequest;
        bool failed = false;
        // Tells this task's signals from those of a task the same device ran before.
        quint64 serial = 0;

        // 0 preparing, 1 uploading, 2 finishing, 3 done or nothing running.
        int uploadPhase() const;
        // n: the number of prepared presets; -1 in phase 3.
        double progress(int n) const;
        void abortAllUploads();
        void abortAll();
    };

    DeviceLibUploadModel(Qel::AbstractConnectedDevicesModel *source, QObject *parent = nullptr);
    ~DeviceLibUploadModel() override;

    void prepareUpload(const Library &library, quint8 libraryVersion);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // Starts the upload to the row's device, whatever the value and role.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    UploadStatus uploadStatusForRow(int row) const;
    bool anyUploadsInProgress() const;
    void triggerUploadToDevice(Zan::Device *device);
    // A copy of the device's current task; a default task when none was started.
    DeviceUploadTask taskForDevice(Zan::Device *device) const { return m_tasks.value(device); }

    // The copy of a scenario preset that goes to a device: without the beam-steering record the scenario
    // keeps under /device/beam-blob (left alone in families that have no such item).
    static std::unique_ptr<Zan::DPreset> presetForUpload(const Zan::DPreset *preset);

signals:
    // A device's upload came to one of its ends; re-check anyUploadsInProgress().
    void libUploadFinished();

private:
    DeviceUploadTask *taskFor(Zan::Device *device, quint64 serial);
    void onResetFinished(Zan::Device *device, quint64 serial);
    void onUploadFinished(Zan::Device *device, quint64 serial);
    void onUploadsFinished(Zan::Device *device, quint64 serial);
    void onResetFailed(Zan::Device *device, quint64 serial, int reason);
    void onUploadFailed(Zan::Device *device, quint64 serial, int reason);
    void onMappingFailed(Zan::Device *device, quint64 serial, int reason);
    void notifyDeviceStatusUpdate(Zan::Device *device);
    void connectRequest(Zan::AbstractRequest *request, Zan::Device *device, quint64 serial,
                        void (DeviceLibUploadModel::*done)(Zan::Device *, quint64),
                        void (DeviceLibUploadModel::*failed)(Zan::Device *, quint64, int));

    Qel::AbstractConnectedDevicesModel *m_source;
    QVector<Qel::Kep::PresetInfo> m_infos;
    QHash<Zan::Device *, DeviceUploadTask> m_tasks;
    quint8 m_libraryVersion = 0;
    quint64 m_nextSerial = 1;
};

inline uint qHash(DeviceLibUploadModel::UploadStatus status, uint seed = 0)
{
    return ::qHash(int(status), seed);
}
