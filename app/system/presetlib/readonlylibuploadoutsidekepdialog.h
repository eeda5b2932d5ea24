#pragma once

// Writes a read-only preset library into one device without an open scenario: the library of a project
// file the user picks, or the built-in library of the firmware repository (install, update, reinstall or
// downgrade after comparing versions).

#include "qel/presetstore/presetlibsnapshot.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>

class DeviceLibUploadModel;
class FirmwareUpdateUIHelper;
class ReadOnlyLibFilteredUploadModel;
struct ReadOnlyLibUploadForm;

namespace Zan {
class Device;
}

namespace Qel {
class AbstractConnectedDevicesModel;
class FirmwareRepositoryUniversal;
class PresetsSystemModel;
class Scenario;
class ScenarioConfiguration;
} // namespace Qel

class ReadOnlyLibUploadOutsideKepDialog : public QDialog
{
    Q_OBJECT
public:
    // How the project file is chosen: a file-open dialog unless a test sets another.
    using FileChooser = std::function<QString(QWidget *parent, const QString &caption, const QString &directory,
                                              const QString &filter)>;
    static void setFileChooser(FileChooser chooser);

    static void carryOutPresetLibSingleDeviceUpload(Zan::Device *device,
                                                    const Qel::ScenarioConfiguration *configuration, QWidget *parent);
    static void carryOutPresetLibSingleDeviceUpdate(Zan::Device *device,
                                                    const Qel::ScenarioConfiguration *configuration,
                                                    const Qel::FirmwareRepositoryUniversal *firmware,
                                                    FirmwareUpdateUIHelper *firmwareUi, QWidget *parent);

    ReadOnlyLibUploadOutsideKepDialog(const Qel::PresetsSystemModel *presets,
                                      Qel::AbstractConnectedDevicesModel *devices, const Qel::Scenario *scenario,
                                      QWidget *parent = nullptr);
    ~ReadOnlyLibUploadOutsideKepDialog() override;

    void setTexts(const QString &instruction, const QString &buttonText);
    // Whether the library holds presets for every device of the model.
    bool mayRunForAllDevices() const;

    // Refused while the upload runs: closing mid-job would leave the device erased and unreported.
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void triggerUploads();
    void showFinalReport();
    bool uploading() const;

    DeviceLibUploadModel *m_uploadModel;
    ReadOnlyLibFilteredUploadModel *m_filtered;
    // Empty when the library names a version no device can hold.
    std::optional<quint8> m_referenceVersion;
    Qel::Kep::PresetLibSnapshot m_snapshot;
    bool m_started = false;
    std::unique_ptr<ReadOnlyLibUploadForm> m_form;
};
