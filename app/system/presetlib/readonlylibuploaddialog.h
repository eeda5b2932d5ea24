#pragma once

// Writes the scenario's encoder preset library into the read-only preset library of the chosen connected
// devices at once, with a progress bar per device, and ends with a report.

#include "app/system/presetlib/readonlylibuploadbase.h"

class ReadOnlyLibUploadDialog : public ReadOnlyLibUploadBase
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

private:
    // The selected devices.
    QModelIndexList rowsToUpload() const override;
    void showFinalReport() override;
    void updateUploadButtonState();
};
