#pragma once

// Writes a read-only preset library into one device without an open scenario: the library of a project
// file the user picks, or the built-in library of the firmware repository (install, update, reinstall or
// downgrade after comparing versions).

#include "app/system/presetlib/readonlylibuploadbase.h"

#include <functional>

class FirmwareUpdateUIHelper;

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

class ReadOnlyLibUploadOutsideKepDialog : public ReadOnlyLibUploadBase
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

private:
    // The one device.
    QModelIndexList rowsToUpload() const override;
    void showFinalReport() override;
};
