#include "app/system/presetlib/readonlylibuploaddialog.h"

#include "app/system/presetlib/devicelibuploadmodel.h"
#include "app/system/presetlib/readonlylibfiltereduploadmodel.h"
#include "zangui/delegates/progressbardelegate.h"
#include "zangui/delegates/readonlydelegate.h"
#include "zangui/delegates/rowwisehoverdelegatedecorator.h"
#include "zangui/delegates/rowwisehovertableview.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTextBrowser>

namespace {

constexpr int StatusColumn = 3;
constexpr quint8 InvalidLibraryVersion = 255;
constexpr int ErrorIconSize = 90;

const char DefaultInstruction[] =
    "<html><head/><body><p>In order to include a preset in the encoder library, start the preset name with an "
    "uppercase letter and two digits, e.g. <span style=\" font-weight:600;\">D09 My Preset</span>. Presets that "
    "do not adhere to this naming scheme are ignored.</p></body></html>";

QWidget *page(const char *name, QLayout *layout)
{
    auto *made = new QWidget;
    made->setObjectName(QLatin1String(name));
    made->setLayout(layout);
    return made;
}

} // namespace

ReadOnlyLibUploadDialog::ReadOnlyLibUploadDialog(const Qel::PresetsSystemModel *presets,
                                                 Qel::AbstractConnectedDevicesModel *devices,
                                                 const Qel::Scenario *scenario, QWidget *parent)
    : QDialog(parent)
    , m_uploadModel(new DeviceLibUploadModel(devices, this))
    , m_filtered(new ReadOnlyLibFilteredUploadModel(m_uploadModel, this))
    , m_referenceVersion(Qel::Kep::extractVersionNumber(scenario))
    , m_snapshot(Qel::Kep::PresetLibSnapshot::build(presets))
    , m_introStack(new QStackedWidget(this))
    , m_instructionLabel(new QLabel(tr(DefaultInstruction)))
    , m_errorIcon(new QLabel(tr("Error")))
    , m_reportLabel(new QLabel(tr("Update worked nicely everywhere...")))
    , m_summary(new QTextBrowser(this))
    , m_table(new ZanGui::RowWiseHoverTableView(this))
    , m_buttonStack(new QStackedWidget(this))
    , m_uploadButton(new QPushButton(tr("Upload to Selected Devices")))
    , m_cancelButton(new QPushButton(tr("Cancel")))
    , m_closeButton(new QPushButton(tr("Close")))
{
    setObjectName(QStringLiteral("ReadOnlyLibUploadDialog"));
    setWindowTitle(tr("Read-only Device Lib Upload..."));
    resize(781, 404);

    m_introStack->setObjectName(QStringLiteral("introStack"));
    m_instructionLabel->setObjectName(QStringLiteral("instructionLabel"));
    m_instructionLabel->setWordWrap(true);
    auto *intro = new QHBoxLayout;
    intro->addWidget(m_instructionLabel);
    m_introStack->addWidget(page("introPage", intro));
    m_errorIcon->setObjectName(QStringLiteral("errorIcon"));
    const QPixmap critical =
        style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(ErrorIconSize, ErrorIconSize);
    m_errorIcon->setPixmap(critical);
    m_errorIcon->setFixedSize(critical.size());
    m_errorIcon->hide();
    m_reportLabel->setObjectName(QStringLiteral("reportLabel"));
    m_reportLabel->setWordWrap(true);
    auto *report = new QHBoxLayout;
    report->addWidget(m_errorIcon);
    report->addWidget(m_reportLabel, 1);
    m_introStack->addWidget(page("reportPage", report));

    m_summary->setObjectName(QStringLiteral("projectSummaryBrowser"));
    m_summary->setMinimumWidth(200);
    m_summary->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Expanding);

    m_table->setObjectName(QStringLiteral("deviceTable"));
    m_table->setMinimumWidth(300);
    m_table->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Expanding);
    m_table->setMouseTracking(true);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setProperty("hasHeader", true);
    m_table->verticalHeader()->hide();

    m_buttonStack->setObjectName(QStringLiteral("buttonStack"));
    m_uploadButton->setObjectName(QStringLiteral("uploadButton"));
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    auto *initButtons = new QHBoxLayout;
    initButtons->addStretch();
    initButtons->addWidget(m_uploadButton);
    initButtons->addWidget(m_cancelButton);
    m_buttonStack->addWidget(page("initButtonPage", initButtons));
    auto *closeButtons = new QHBoxLayout;
    closeButtons->addStretch();
    closeButtons->addWidget(m_closeButton);
    m_buttonStack->addWidget(page("closeButtonPage", closeButtons));

    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSizeConstraint(QLayout::SetMinimumSize);
    grid->addWidget(m_introStack, 0, 0, 1, 2);
    grid->addWidget(m_summary, 1, 0);
    grid->addWidget(m_table, 1, 1);
    grid->addWidget(m_buttonStack, 2, 0, 1, 2);
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(1, 3);
    grid->setRowStretch(1, 1);

    m_filtered->setFilterForSpecs(m_snapshot.miniSpecs());

    m_table->setModel(m_filtered);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_table->setItemDelegate(new ZanGui::RowWiseHoverDelegateDecorator(new ZanGui::ReadOnlyDelegate(m_table), m_table));
    m_table->setItemDelegateForColumn(
        StatusColumn, new ZanGui::RowWiseHoverDelegateDecorator(new ZanGui::ProgressBarDelegate(m_table), m_table));

    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::close);
    connect(m_uploadButton, &QPushButton::clicked, this, &ReadOnlyLibUploadDialog::triggerUploads);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ReadOnlyLibUploadDialog::updateUploadButtonState);
    connect(m_filtered, &QAbstractItemModel::dataChanged, this, &ReadOnlyLibUploadDialog::updateUploadButtonState);

    m_summary->setHtml(Qel::Kep::htmlEncoderLibDescription(m_snapshot, m_referenceVersion));
    updateUploadButtonState();
}

ReadOnlyLibUploadDialog::~ReadOnlyLibUploadDialog() = default;

void ReadOnlyLibUploadDialog::setInstructionText(const QString &text)
{
    m_instructionLabel->setText(text);
}

void ReadOnlyLibUploadDialog::selectAllUpdates()
{
    const quint8 reference = m_referenceVersion.value_or(0);
    QItemSelection rows;
    for (int row = 0; row < m_filtered->rowCount(); ++row) {
        const QVariant version = m_filtered->index(row, 0).data(DeviceLibUploadModel::LibraryVersionRole);
        if (!version.isValid())
            continue;
        const uint installed = version.toUInt();
        if (installed == InvalidLibraryVersion || installed < reference)
            rows.select(m_filtered->index(row, 0), m_filtered->index(row, m_filtered->columnCount() - 1));
    }
    m_table->selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void ReadOnlyLibUploadDialog::updateUploadButtonState()
{
    // A version the devices cannot hold (above 254) blocks the upload, as the summary says.
    m_uploadButton->setEnabled(m_table->selectionModel()->hasSelection() && !m_snapshot.hasDuplicates()
                               && m_referenceVersion.has_value());
}

void ReadOnlyLibUploadDialog::triggerUploads()
{
    DeviceLibUploadModel::Library library;
    for (auto it = m_snapshot.presets.begin(); it != m_snapshot.presets.end(); ++it)
        for (const auto &assigned : it.value())
            library[it.key()].append({assigned.first, assigned.second});
    m_uploadModel->prepareUpload(library, m_referenceVersion.value_or(0));
    m_started = true;
    connect(m_uploadModel, &DeviceLibUploadModel::libUploadFinished, this, [this] {
        if (!m_uploadModel->anyUploadsInProgress())
            showFinalReport();
    });
    const QModelIndexList selected = m_table->selectionModel()->selectedRows(0);
    for (const QModelIndex &row : selected)
        m_filtered->setData(row, true, ReadOnlyLibFilteredUploadModel::StartUploadRole);
    m_buttonStack->setEnabled(false);
}

void ReadOnlyLibUploadDialog::showFinalReport()
{
    m_introStack->setCurrentIndex(1);
    m_buttonStack->setCurrentIndex(1);
    m_buttonStack->setEnabled(true);
    const auto map = m_filtered->statusMap();
    const int s = map.value(DeviceLibUploadModel::UploadStatus::Success).size();
    const int f = map.value(DeviceLibUploadModel::UploadStatus::Failed).size();
    if (f > 0) {
        m_errorIcon->show();
        m_reportLabel->setText(tr("<b>Upload failed on %1 of %2 devices</b>").arg(f).arg(s + f));
    } else {
        m_reportLabel->setText(tr("Successfully uploaded Preset Lib on %n device(s)", nullptr, s));
    }
}

bool ReadOnlyLibUploadDialog::uploading() const
{
    return m_started && m_uploadModel->anyUploadsInProgress();
}

void ReadOnlyLibUploadDialog::closeEvent(QCloseEvent *event)
{
    if (uploading())
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void ReadOnlyLibUploadDialog::reject()
{
    if (!uploading())
        QDialog::reject();
}
