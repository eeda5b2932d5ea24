/*
 * Declares the batch dialog that sends one file, held through an owned uploader, to the selected
 * devices.
 */
#pragma once

#include "app/devices/firmware/batchfirmwaredialog.h"

#include <memory>

namespace Zan {
class FirmwareUploader;
}

// Uploads one chosen firmware file to every chosen device that takes it.
class BatchFwUploadDialog : public BatchFirmwareDialog
{
    Q_OBJECT

public:
    using FwFilterModel = BatchFirmwareFilterModel;

    BatchFwUploadDialog(Qel::AbstractDeviceOverviewModel *source, const Qel::FirmwareRepositoryUniversal *repository,
                        std::unique_ptr<Zan::FirmwareUploader> chosen, QWidget *parent = nullptr);
    ~BatchFwUploadDialog() override;

protected:
    QString uploadFile() const override;
    QString progressText(int n) const override;
    QString successText(int n) const override;
    void selectAll() override;

private:
    // Kept for the dialog's whole life, because the row rule, the upload path and the progress and
    // success texts read from it.
    std::unique_ptr<Zan::FirmwareUploader> m_chosen;
};
