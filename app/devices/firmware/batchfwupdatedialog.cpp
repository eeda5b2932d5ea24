/*
 * Offers the devices that can be updated from the repository and preselects those for which it
 * holds newer firmware. The constructor gives the base class its texts and the rule for choosable
 * rows, then makes the first selection; the start, the progress and the report run in the base
 * class.
 */
#include "app/devices/firmware/batchfwupdatedialog.h"

#include "app/devices/firmware/firmwarecompatibility.h"

#include "qel/sync/abstractdeviceoverviewmodel.h"
#include "zangui/delegates/rowwisehovertableview.h"

#include <QItemSelection>

BatchFwUpdateDialog::BatchFwUpdateDialog(Qel::AbstractDeviceOverviewModel *source,
                                         const Qel::FirmwareRepositoryUniversal *repository, QWidget *parent)
    : BatchFirmwareDialog(source, repository, true, parent)
{
    const Texts texts{
        tr("Update Firmware on Multiple Devices..."),
        tr("<p>Before starting the update, please make sure that ...</p>\n<ul>\n<li>... your computer is attached "
           "to a reliable power supply.</li>\n<li>... your computer is connected to the devices via a reliable "
           "(wired)\n\tnetwork.</li>\n</ul>\n<p>Select devices to be updated to the latest firmware version:</p>"),
        QStringLiteral("label"),
        tr("Select All Updates"),
        tr("Update Selected Devices"),
    };
    // The filter keeps this rule and asks it again whenever it refilters, so source must live as
    // long as the dialog. A row also needs a known current version, without which there is nothing
    // to compare.
    setUp(texts, [source, this](int row) {
        return source->index(row, 0).data(Qel::AbstractDeviceOverviewModel::FwUpdateVisibleRole).toBool()
            && isFirmwareVersionSet(model()->fwVersionCurrentForRow(row));
    });
    // Works on the filter and the table, so it has to follow setUp.
    selectAllUpdates();
}

void BatchFwUpdateDialog::selectAllUpdates()
{
    QItemSelection selection;
    const QAbstractItemModel *rows = filter();
    for (int row = 0; row < rows->rowCount(); ++row) {
        const QModelIndex first = rows->index(row, 0);
        if (!(first.flags() & Qt::ItemIsSelectable))
            continue;
        const auto device = rows->index(row, DeviceFirmwareOverviewModel::DeviceFirmwareColumn)
                                .data(DeviceFirmwareOverviewModel::FirmwareVersionRole)
                                .value<Zan::FirmwareVersionNumber>();
        const auto latest = rows->index(row, DeviceFirmwareOverviewModel::LatestFirmwareColumn)
                                .data(DeviceFirmwareOverviewModel::FirmwareVersionRole)
                                .value<Zan::FirmwareVersionNumber>();
        // Only strictly newer firmware counts: a device on 1.2 with 1.3 available is selected, one
        // already on 1.3 is not, though the user may still pick it by hand.
        if (latest > device)
            selection.select(first, rows->index(row, DeviceFirmwareOverviewModel::ColumnCount - 1));
    }
    // Replaces whatever was selected before, in one step, so the buttons are not updated row by
    // row.
    table()->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

QString BatchFwUpdateDialog::progressText(int n) const
{
    return tr("Updating firmware on %n device(s). This may take a few minutes...", nullptr, n);
}

QString BatchFwUpdateDialog::successText(int n) const
{
    return tr("Successfully updated firmware on %n device(s):", nullptr, n);
}
