#pragma once

// What both read-only preset library upload dialogs share: the snapshot of the library and its version,
// the upload model of the devices filtered to those the library holds presets for, the form, and the
// upload run, which the dialog refuses to close mid-job (that would leave devices erased and unreported).

#include "qel/presetstore/presetlibsnapshot.h"

#include <QDialog>
#include <QModelIndexList>

#include <memory>
#include <optional>

class DeviceLibUploadModel;
class ReadOnlyLibFilteredUploadModel;
struct ReadOnlyLibUploadForm;

namespace Qel {
class AbstractConnectedDevicesModel;
class PresetsSystemModel;
class Scenario;
} // namespace Qel

class ReadOnlyLibUploadBase : public QDialog
{
    Q_OBJECT
public:
    ~ReadOnlyLibUploadBase() override;

    // Refused while uploads run.
    void reject() override;

protected:
    // objectName names the dialog; singleDevice lays the form out for one device.
    ReadOnlyLibUploadBase(const Qel::PresetsSystemModel *presets, Qel::AbstractConnectedDevicesModel *devices,
                          const Qel::Scenario *scenario, const QString &objectName, bool singleDevice,
                          const QString &instruction, const QString &uploadText, QWidget *parent);

    void closeEvent(QCloseEvent *event) override;

    // The rows of the filtered model the upload button starts.
    virtual QModelIndexList rowsToUpload() const = 0;
    // Once every started upload has ended.
    virtual void showFinalReport() = 0;

    DeviceLibUploadModel *m_uploadModel;
    ReadOnlyLibFilteredUploadModel *m_filtered;
    // Empty when the library names a version no device can hold.
    std::optional<quint8> m_referenceVersion;
    Qel::Kep::PresetLibSnapshot m_snapshot;
    std::unique_ptr<ReadOnlyLibUploadForm> m_form;

private:
    void triggerUploads();
    bool uploading() const;

    bool m_started = false;
};
