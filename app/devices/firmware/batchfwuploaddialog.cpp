/*
 * Uploads one firmware file, picked beforehand, to several devices. The uploader passed in serves
 * as the description of that file: it supplies the name for the texts, the path for each upload
 * and the compatibility check that limits the rows. The uploads themselves are started by the base
 * class through the model.
 */
#include "app/devices/firmware/batchfwuploaddialog.h"

#include "app/devices/firmware/firmwarecompatibility.h"

#include "qel/sync/abstractdeviceoverviewmodel.h"
#include "zan/devices/directlyconnecteddevice.h"
#include "zan/devices/firmwareuploader.h"
#include "zangui/delegates/rowwisehovertableview.h"

#include <QItemSelection>

BatchFwUploadDialog::BatchFwUploadDialog(Qel::AbstractDeviceOverviewModel *source,
                                         const Qel::FirmwareRepositoryUniversal *repository,
                                         std::unique_ptr<Zan::FirmwareUploader> chosen, QWidget *parent)
    : BatchFirmwareDialog(source, repository, false, parent)
    , m_chosen(std::move(chosen))
{
    // The texts and the row rule below use the uploader without a further test, so it must not be
    // null.
    Q_ASSERT(m_chosen);
    const Texts texts{
        tr("Upload Custom Firmware on Multiple Devices..."),
        tr("\n<p>Before starting the update, please make sure that ...</p>\n<ul>\n<li>... your computer is "
           "attached to a reliable power supply.</li>\n<li>... your computer is connected to the devices via a "
           "reliable (wired)\n\tnetwork.</li>\n</ul>\n<p>The chosen firmware <b>%1</b> can be uploaded to:</p>\n")
            .arg(m_chosen->firmwareFilename()),
        QStringLiteral("instructionLabel"),
        tr("Select All"),
        tr("Upload Firmware to Selected Devices"),
    };
    // Rows without a device are dropped before the compatibility check, which gets the device
    // pointer.
    setUp(texts, [source, this](int row) {
        const Zan::Device *device = source->deviceForRow(row);
        return device && source->index(row, 0).data(Qel::AbstractDeviceOverviewModel::FwUploadVisibleRole).toBool()
            && isFirmwareCompatible(m_chosen.get(), device);
    });
    // Every device gets the chosen file, so the repository's latest version has no bearing here.
    table()->setColumnHidden(DeviceFirmwareOverviewModel::LatestFirmwareColumn, true);
}

// Defined here, where FirmwareUploader is a complete type, as the unique_ptr needs that to delete
// it.
BatchFwUploadDialog::~BatchFwUploadDialog() = default;

QString BatchFwUploadDialog::uploadFile() const
{
    return m_chosen->firmwareFilePath();
}

QString BatchFwUploadDialog::progressText(int n) const
{
    // tr replaces %n with the number first, and arg then puts the file name in place of %1.
    return tr("Uploading <b>%1</b> on %n device(s). This may take a few minutes...", nullptr, n)
        .arg(m_chosen->firmwareFilename());
}

QString BatchFwUploadDialog::successText(int n) const
{
    return tr("Successfully uploaded <b>%1</b> on %n device(s):", nullptr, n).arg(m_chosen->firmwareFilename());
}

// Takes every selectable row whatever its version, since a chosen file may also be older than what
// the device runs.
void BatchFwUploadDialog::selectAll()
{
    QItemSelection selection;
    const QAbstractItemModel *rows = filter();
    for (int row = 0; row < rows->rowCount(); ++row)
        if (rows->index(row, 0).flags() & Qt::ItemIsSelectable)
            selection.select(rows->index(row, 0), rows->index(row, DeviceFirmwareOverviewModel::ColumnCount - 1));
    table()->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}
