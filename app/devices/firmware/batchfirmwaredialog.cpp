/*
 * Carries one batch of firmware uploads from the choice of devices to the final report. The
 * constructor makes only the model; a subclass then calls setUp with its texts and its rule for
 * choosable rows, and that builds the filter, the table and the buttons. triggerUpdates hands a
 * file to the model for each selected row and moves the filter from stage 0 to stage 1. From then
 * on the model's signals drive the dialog, and showFinalReport runs once no upload is in progress.
 * The filter's stage and the model's anyUploadsInProgress together decide which buttons work and
 * whether the dialog may be rejected.
 */
#include "app/devices/firmware/batchfirmwaredialog.h"

#include "qel/sync/abstractdeviceoverviewmodel.h"
#include "zan/devices/directlyconnecteddevice.h"
#include "zangui/delegates/progressbardelegate.h"
#include "zangui/delegates/rowwisehoverdelegatedecorator.h"
#include "zangui/delegates/rowwisehovertableview.h"
#include "zangui/scaling/scaler.h"

#include <QHash>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

BatchFirmwareFilterModel::BatchFirmwareFilterModel(DeviceFirmwareOverviewModel *model, Choosable choosable,
                                                   QObject *parent)
    : QSortFilterProxyModel(parent)
    , m_model(model)
    , m_choosable(std::move(choosable))
{
    // Both members are already set here, as filterAcceptsRow reads them as soon as the proxy maps
    // its rows.
    setSourceModel(model);
    // Sorting compares the model's SortRole values instead of the displayed text.
    setSortRole(DeviceFirmwareOverviewModel::SortRole);
}

void BatchFirmwareFilterModel::setStage(int stage)
{
    m_stage = stage;
    // Runs filterAcceptsRow again for the rows with the new stage, so proxy indexes taken before
    // this call must not be used after it.
    invalidateFilter();
}

bool BatchFirmwareFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    // Once started, a row stays for as long as its status is anything but NoUpload. Finished and
    // failed uploads therefore remain in the table and can be counted for the report.
    if (m_stage > 0)
        return m_model->updateStatusForRow(sourceRow) != DeviceFirmwareOverviewModel::NoUpload;
    const QVariant device = m_model->index(sourceRow, 0).data(DeviceFirmwareOverviewModel::DeviceRole);
    // The pointer test comes first, so m_choosable is asked only about rows that hold a directly
    // connected device.
    return device.value<Zan::DirectlyConnectedDevice *>() && m_choosable(sourceRow);
}

BatchFirmwareDialog::BatchFirmwareDialog(Qel::AbstractDeviceOverviewModel *source,
                                         const Qel::FirmwareRepositoryUniversal *repository, bool selectionWording,
                                         QWidget *parent)
    : QDialog(parent)
    , m_model(new DeviceFirmwareOverviewModel(source, repository, selectionWording, this))
{
}

BatchFirmwareDialog::~BatchFirmwareDialog() = default;

// Must run once, from the subclass constructor: until then filter() and table() return null, and
// the slots would use widgets that do not exist.
void BatchFirmwareDialog::setUp(const Texts &texts, BatchFirmwareFilterModel::Choosable choosable)
{
    const ZanGui::Scaler scaler(this);
    setWindowTitle(texts.title);
    // Qt honours the removal of a single title bar button only together with CustomizeWindowHint.
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint) & ~Qt::WindowCloseButtonHint);
    setFixedWidth(scaler.px(670));
    setMinimumHeight(scaler.px(370));
    m_filter = new BatchFirmwareFilterModel(m_model, std::move(choosable), this);

    m_introStack = new QStackedWidget(this);
    m_introStack->setObjectName(QStringLiteral("introStack"));
    auto *introPage = new QWidget;
    introPage->setObjectName(QStringLiteral("introPage"));
    auto *intro = new QLabel(texts.introduction, introPage);
    intro->setObjectName(texts.introductionName);
    intro->setWordWrap(true);
    auto *selectAllButton = new QPushButton(texts.selectAll, introPage);
    selectAllButton->setObjectName(QStringLiteral("selectAllButton"));
    auto *unselectAllButton = new QPushButton(tr("Unselect All"), introPage);
    unselectAllButton->setObjectName(QStringLiteral("unselectAllButton"));
    auto *introLayout = new QVBoxLayout(introPage);
    introLayout->addWidget(intro);
    auto *selectRow = new QHBoxLayout;
    selectRow->addStretch();
    selectRow->addWidget(selectAllButton);
    selectRow->addWidget(unselectAllButton);
    introLayout->addLayout(selectRow);
    auto *reportPage = new QWidget;
    reportPage->setObjectName(QStringLiteral("reportPage"));
    m_errorIcon = new QLabel(reportPage);
    m_errorIcon->setObjectName(QStringLiteral("errorIcon"));
    const int iconSide = scaler.px(90);
    m_errorIcon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(iconSide, iconSide));
    m_errorIcon->hide();
    m_reportLabel = new QLabel(tr("Update worked nicely everywhere..."), reportPage);
    m_reportLabel->setObjectName(QStringLiteral("reportLabel"));
    m_reportLabel->setWordWrap(true);
    auto *reportLayout = new QHBoxLayout(reportPage);
    reportLayout->addWidget(m_errorIcon);
    reportLayout->addWidget(m_reportLabel, 1);
    // The order fixes the page numbers: 0 is the introduction and 1 the report, which
    // triggerUpdates and showFinalReport select by index.
    m_introStack->addWidget(introPage);
    m_introStack->addWidget(reportPage);

    m_table = new ZanGui::RowWiseHoverTableView(this);
    m_table->setObjectName(QStringLiteral("devicesTable"));
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    // With MultiSelection a plain click toggles one row and leaves the others selected, so no
    // modifier key is needed.
    m_table->setSelectionMode(QAbstractItemView::MultiSelection);
    m_table->setSortingEnabled(true);
    m_table->setProperty("hasHeader", true);
    m_table->verticalHeader()->hide();
    // The model has to be set before the lines below: a resize mode for a single column needs that
    // column to exist, and setModel also creates the selection model that is connected further
    // down.
    m_table->setModel(m_filter);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setSectionResizeMode(DeviceFirmwareOverviewModel::NameColumn, QHeaderView::Stretch);
    m_table->setItemDelegate(new ZanGui::RowWiseHoverDelegateDecorator(new QStyledItemDelegate(m_table), m_table));
    // A delegate set for a column takes precedence over the table's general one, so only the
    // status cells are drawn as progress bars.
    m_table->setItemDelegateForColumn(
        DeviceFirmwareOverviewModel::StatusColumn,
        new ZanGui::RowWiseHoverDelegateDecorator(new ZanGui::ProgressBarDelegate(m_table), m_table));

    m_buttonStack = new QStackedWidget(this);
    m_buttonStack->setObjectName(QStringLiteral("buttonStack"));
    auto *initPage = new QWidget;
    initPage->setObjectName(QStringLiteral("initButtonPage"));
    m_nDevicesLabel = new QLabel(tr("N Devices selected"), initPage);
    m_nDevicesLabel->setObjectName(QStringLiteral("nDevicesLabel"));
    m_okayButton = new QPushButton(texts.okay, initPage);
    m_okayButton->setObjectName(QStringLiteral("okayButton"));
    m_cancelButton = new QPushButton(tr("Cancel"), initPage);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    auto *initLayout = new QHBoxLayout(initPage);
    initLayout->addWidget(m_nDevicesLabel);
    initLayout->addStretch();
    initLayout->addWidget(m_cancelButton);
    initLayout->addWidget(m_okayButton);
    auto *closePage = new QWidget;
    closePage->setObjectName(QStringLiteral("closeButtonPage"));
    auto *closeButton = new QPushButton(tr("Close"), closePage);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    auto *closeLayout = new QHBoxLayout(closePage);
    closeLayout->addStretch();
    closeLayout->addWidget(closeButton);
    // Page 0 holds the choice buttons, page 1 the Close button that showFinalReport brings up.
    m_buttonStack->addWidget(initPage);
    m_buttonStack->addWidget(closePage);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_introStack);
    layout->addWidget(m_table, 1);
    layout->addWidget(m_buttonStack);

    connect(selectAllButton, &QPushButton::clicked, this, [this] { selectAll(); });
    connect(unselectAllButton, &QPushButton::clicked, m_table, &QAbstractItemView::clearSelection);
    connect(m_okayButton, &QPushButton::clicked, this, &BatchFirmwareDialog::triggerUpdates);
    connect(m_cancelButton, &QPushButton::clicked, this, &BatchFirmwareDialog::reject);
    connect(closeButton, &QPushButton::clicked, this, &BatchFirmwareDialog::accept);
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &BatchFirmwareDialog::updateButtonState);
    connect(m_filter, &QAbstractItemModel::dataChanged, this, &BatchFirmwareDialog::updateButtonState);
    // A signal that comes while other uploads still run is passed over, and the last one brings
    // the report. The stage test holds back uploads that end while triggerUpdates is still handing
    // out files, which would otherwise report on half a batch.
    connect(m_model, &DeviceFirmwareOverviewModel::fwUpdateFinished, this, [this] {
        if (m_filter->stage() > 0 && !m_model->anyUploadsInProgress())
            showFinalReport();
    });
    updateButtonState();
}

void BatchFirmwareDialog::updateButtonState()
{
    const int n = m_table->selectionModel()->selectedRows().size();
    const bool busy = m_model->anyUploadsInProgress();
    m_nDevicesLabel->setText(tr("%n device(s) selected", nullptr, n));
    m_nDevicesLabel->setVisible(!busy);
    // With 3 rows selected at stage 0 and nothing running, both buttons are enabled; with 0 rows
    // only Cancel is. After the start the stage stays at 1, so neither comes back even when the
    // uploads have ended.
    m_okayButton->setEnabled(n > 0 && !busy && m_filter->stage() == 0);
    m_cancelButton->setEnabled(!busy && m_filter->stage() == 0);
}

void BatchFirmwareDialog::triggerUpdates()
{
    const QModelIndexList rows = m_table->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return;
    // The files are handed out while the filter is still at stage 0, because mapToSource needs the
    // proxy indexes as they were when selected.
    for (const QModelIndex &row : rows)
        m_model->setData(m_filter->mapToSource(row), uploadFile(), DeviceFirmwareOverviewModel::FirmwareFileRole);
    m_table->clearSelection();
    m_filter->setStage(1);
    m_introStack->setCurrentIndex(1);
    // rows is a separate list, so its size is still the number of chosen devices after the
    // selection was cleared.
    m_reportLabel->setText(progressText(rows.size()));
    updateButtonState();
    // If no upload is running by now, there may be no further fwUpdateFinished to wait for, so the
    // report is shown directly.
    if (!m_model->anyUploadsInProgress())
        showFinalReport();
}

void BatchFirmwareDialog::showFinalReport()
{
    m_introStack->setCurrentIndex(1);
    m_buttonStack->setCurrentIndex(1);
    QHash<int, int> counts;
    // At stage 1 the filter holds just the rows with an upload, so untouched devices do not enter
    // the counts. A status seen for the first time starts at 0.
    for (int row = 0; row < m_filter->rowCount(); ++row)
        ++counts[m_filter->index(row, 0).data(DeviceFirmwareOverviewModel::UpdateStatusRole).toInt()];
    const int succeeded = counts.value(DeviceFirmwareOverviewModel::UploadSucceeded);
    const int failed = counts.value(DeviceFirmwareOverviewModel::UploadFailed);
    m_errorIcon->setVisible(failed > 0);
    // With 2 failed and 3 succeeded uploads the text says 2 of 5; with none failed the subclass
    // words the success.
    m_reportLabel->setText(failed == 0 ? successText(succeeded)
                                       : tr("<b>Update failed on %1 of %2 devices:</b>").arg(failed).arg(failed + succeeded));
}

// Cancel, the Escape key and a request to close the window all arrive here. The Close button calls
// accept instead.
void BatchFirmwareDialog::reject()
{
    // Closing would destroy the running uploaders with the model.
    if (m_model->anyUploadsInProgress())
        return;
    QDialog::reject();
}

QString BatchFirmwareDialog::reportText() const
{
    return m_reportLabel->text();
}

bool BatchFirmwareDialog::errorIconShown() const
{
    // isVisible would also be false while the dialog or the report page is not on screen; isHidden
    // tells only whether the icon itself was hidden.
    return !m_errorIcon->isHidden();
}
