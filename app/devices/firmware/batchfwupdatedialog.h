#pragma once

#include "app/devices/firmware/batchfirmwaredialog.h"

// Brings every chosen device to the firmware the repository holds for it; the devices that would get newer
// firmware are chosen at opening.
class BatchFwUpdateDialog : public BatchFirmwareDialog
{
    Q_OBJECT

public:
    using FwFilterModel = BatchFirmwareFilterModel;

    BatchFwUpdateDialog(Qel::AbstractDeviceOverviewModel *source, const Qel::FirmwareRepositoryUniversal *repository,
                        QWidget *parent = nullptr);

public slots:
    void selectAllUpdates();

protected:
    QString uploadFile() const override { return {}; }
    QString progressText(int n) const override;
    QString successText(int n) const override;
    void selectAll() override { selectAllUpdates(); }
};
