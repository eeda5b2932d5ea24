/*
 * Lets the user upload to several devices in one run, driven by the table's selection. The
 * selection decides whether the upload button is enabled and which rows the base class starts;
 * selectAllUpdates can set it from the library versions the devices report. When the run ends, the
 * upload states are counted for the report.
 */
#include "app/system/presetlib/readonlylibuploaddialog.h"

#include "app/system/presetlib/devicelibuploadmodel.h"
#include "app/system/presetlib/readonlylibfiltereduploadmodel.h"
#include "app/system/presetlib/readonlylibuploadform_p.h"
#include "zangui/delegates/rowwisehovertableview.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr quint8 InvalidLibraryVersion = 255;

const char DefaultInstruction[] =
    "<html><head/><body><p>In order to include a preset in the encoder library, start the preset name with an "
    "uppercase letter and two digits, e.g. <span style=\" font-weight:600;\">D09 My Preset</span>. Presets that "
    "do not adhere to this naming scheme are ignored.</p></body></html>";

} // namespace

ReadOnlyLibUploadDialog::ReadOnlyLibUploadDialog(const Qel::PresetsSystemModel *presets,
                                                 Qel::AbstractConnectedDevicesModel *devices,
                                                 const Qel::Scenario *scenario, QWidget *parent)
    : ReadOnlyLibUploadBase(presets, devices, scenario, QStringLiteral("ReadOnlyLibUploadDialog"), false,
                            tr(DefaultInstruction), tr("Upload to Selected Devices"), parent)
{
    // The base constructor has already set the table's model, and with it the selection model used
    // here.
    connect(m_form->table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ReadOnlyLibUploadDialog::updateUploadButtonState);
    connect(m_filtered, &QAbstractItemModel::dataChanged, this, &ReadOnlyLibUploadDialog::updateUploadButtonState);
    // No signal has fired yet, so the initial state is set by hand.
    updateUploadButtonState();
}

ReadOnlyLibUploadDialog::~ReadOnlyLibUploadDialog() = default;

void ReadOnlyLibUploadDialog::setInstructionText(const QString &text)
{
    m_form->instructionLabel->setText(text);
}

void ReadOnlyLibUploadDialog::selectAllUpdates()
{
    const quint8 reference = m_referenceVersion.value_or(0);
    QItemSelection rows;
    for (int row = 0; row < m_filtered->rowCount(); ++row) {
        const QVariant version = m_filtered->index(row, 0).data(DeviceLibUploadModel::LibraryVersionRole);
        // A row that reports no version is left unselected.
        if (!version.isValid())
            continue;
        const uint installed = version.toUInt();
        // The invalid value needs its own test because it is higher than any reference. With
        // reference 7, installed versions 5 and 255 are selected and 7 is not; without a reference
        // version, 0 stands in and only 255 qualifies.
        if (installed == InvalidLibraryVersion || installed < reference)
            rows.select(m_filtered->index(row, 0), m_filtered->index(row, m_filtered->columnCount() - 1));
    }
    // Replaces the earlier selection; if no row qualifies, nothing stays selected.
    m_form->table->selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void ReadOnlyLibUploadDialog::updateUploadButtonState()
{
    // A version the devices cannot hold (above 254) blocks the upload, as the summary says.
    m_form->uploadButton->setEnabled(m_form->table->selectionModel()->hasSelection() && !m_snapshot.hasDuplicates()
                               && m_referenceVersion.has_value());
}

QModelIndexList ReadOnlyLibUploadDialog::rowsToUpload() const
{
    // Gives one index per fully selected row, so a device is started once and not once per cell.
    return m_form->table->selectionModel()->selectedRows(0);
}

void ReadOnlyLibUploadDialog::showFinalReport()
{
    const auto map = m_filtered->statusMap();
    // A state that no row has yields an empty list and counts as 0. Three successes and one
    // failure are reported as "1 of 4 devices".
    const int s = map.value(DeviceLibUploadModel::UploadStatus::Success).size();
    const int f = map.value(DeviceLibUploadModel::UploadStatus::Failed).size();
    if (f > 0)
        m_form->showReport(tr("<b>Upload failed on %1 of %2 devices</b>").arg(f).arg(s + f), true);
    else
        m_form->showReport(tr("Successfully uploaded Preset Lib on %n device(s)", nullptr, s), false);
}
