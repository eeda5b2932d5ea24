#pragma once

// Writes the scenario's encoder preset library into the read-only preset library of the chosen connected
// devices at once, with a progress bar per device, and ends with a report.

#include "qel/presetstore/presetlibsnapshot.h"

#include <QDialog>

#include <memory>
#include <optional>

class DeviceLibUploadModel;
struct ReadOnlyLibUploadForm;
class ReadOnlyLibFilteredUploadModel;

namespace Qel {
class AbstractConnectedDevicesModel;
class PresetsSystemModel;
class Scenario;
} // namespace Qel

class ReadOnlyLibUploadDialog : public QDialog
{
    Q_OBJECT
public:
    ReadOnlyLibUploadDialog(const Qel::PresetsSystemModel *presets, Qel::AbstractConnectedDevicesModel *devices,
                            const Qel::Scenario *scenario, QWidget *parent = nullptr);
    ~ReadOnlyLibUploadDialog() override;

    void setInstructionText(const QString &text);
    // Selects the devices without a valid library or with an older one than the scenario's.
    void selectAllUpdates();

    ReadOnlyLibFilteredUploadModel *filteredModel() const { return m_filtered; }

    // Refused while uploads run: closing mid-job would leave devices erased and unreported.
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void triggerUploads();
    void updateUploadButtonState();
    void showFinalReport();
    bool uploading() const;

    DeviceLibUploadModel *m_uploadModel;
    ReadOnlyLibFilteredUploadModel *m_filtered;
    // Empty when the scenario names a version no device can hold.
    std::optional<quint8> m_referenceVersion;
    Qel::Kep::PresetLibSnapshot m_snapshot;
    bool m_started = false;
    std::unique_ptr<ReadOnlyLibUploadForm> m_form;
};
