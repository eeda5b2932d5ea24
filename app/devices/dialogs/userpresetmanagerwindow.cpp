#include "app/devices/dialogs/userpresetmanagerwindow.h"

#include "qel/preset/dcruniversal.h"
#include "qel/preset/userpresetnamevalidator.h"
#include "qel/presetstore/userpresetlistmodel.h"
#include "qel/sync/abstractsyncmanager.h"
#include "zan/devices/device.h"
#include "zan/devices/presetlistsyncer.h"
#include "zangui/delegates/fancytabledelegate.h"
#include "zangui/delegates/userpresettableview.h"
#include "zangui/delegates/validatingdelegate.h"
#include "zangui/style/globalstyleparams.h"
#include "zangui/widgets/extendedbusyanimation.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// User presets patched over a factory base preset: the base column means something only there.
constexpr int PatchedUserPresets = 1;

QIcon plusIcon()
{
    const ZanGui::GlobalStyleParams *style = ZanGui::GlobalStyleParams::instance();
    return style ? style->icon(QStringLiteral("plus32"), Zan::IconColourScheme::Button) : QIcon();
}

} // namespace

UserPresetManagerWindow::UserPresetManagerWindow(Qel::AbstractSyncManager *syncManager, Qel::UserPresetListModel *model,
                                                 QWidget *parent)
    : QDialog(parent)
    , m_syncManager(syncManager)
    , m_syncer(syncManager->presetListSyncer())
    , m_model(model)
    , m_validator(new Qel::UserPresetNameValidator(this))
    // The styled animation of the program's look is not among the resources: its plain busy animation.
    , m_busy(new ZanGui::ExtendedBusyAnimation(QStringLiteral(":/resources/busy.gif"), this))
    , m_freeSpace(new QLabel(this))
    , m_table(new ZanGui::UserPresetTableView(this))
    , m_newPreset(new QPushButton(plusIcon(), tr("Save Current Device State to New Preset"), this))
    , m_status(new QLabel(this))
{
    Q_ASSERT(syncManager && model && m_syncer);
    setObjectName(QStringLiteral("UserPresetManagerWindow"));
    resize(465, 328);
    m_validator->setDevice(m_syncer);
    m_freeSpace->setObjectName(QStringLiteral("freeSpaceLabel"));
    m_table->setObjectName(QStringLiteral("userPresetTable"));
    m_table->setAcceptDrops(true);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setDragEnabled(true);
    m_table->setDragDropOverwriteMode(false);
    m_table->setDragDropMode(QAbstractItemView::DragDrop);
    m_table->setDefaultDropAction(Qt::MoveAction);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setShowGrid(false);
    m_table->setCornerButtonEnabled(false);
    m_table->setProperty("joinWithBelow", true);
    m_table->horizontalHeader()->hide();
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setMinimumSectionSize(23);
    m_table->verticalHeader()->setDefaultSectionSize(30);
    m_newPreset->setObjectName(QStringLiteral("newPresetButton"));
    m_newPreset->setProperty("joinWithAbove", true);
    m_status->setObjectName(QStringLiteral("statusLabel"));
    m_status->setWordWrap(true);
    m_status->setTextFormat(Qt::RichText);
    m_status->setProperty("isAlert", true);

    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    auto *block = new QVBoxLayout;
    block->setObjectName(QStringLiteral("verticalLayout_2"));
    block->setSpacing(0);
    QMargins margins = block->contentsMargins();
    margins.setBottom(0);
    block->setContentsMargins(margins);
    block->addWidget(m_table);
    block->addWidget(m_newPreset);
    layout->addWidget(m_freeSpace);
    layout->addLayout(block);
    layout->addWidget(m_status);

    m_table->setModel(model);
    if (model->isCopySupported())
        m_table->setCopyEnabled(true);
    m_table->setItemDelegate(new ZanGui::FancyTableDelegate(m_table));
    m_nameDelegate = new ZanGui::ValidatingDelegate(m_validator, m_table);
    m_table->setItemDelegateForColumn(Qel::UserPresetListModel::ColName, m_nameDelegate);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setSectionResizeMode(Qel::UserPresetListModel::ColName, QHeaderView::Stretch);
    const bool patched =
        Qel::DCRUniversal::presetStructure(syncManager->device()->deviceData()) == PatchedUserPresets;
    m_table->setColumnHidden(Qel::UserPresetListModel::ColBase, !patched);

    connect(syncManager->device(), &Zan::Device::deviceDataChanged, this, &UserPresetManagerWindow::updateTitle);
    connect(syncManager, &Qel::AbstractSyncManager::linkStateChanged, this, &UserPresetManagerWindow::updateEnabledState);
    connect(m_syncer, &Zan::PresetListSyncer::retrievedPresetList, this, &UserPresetManagerWindow::updateFreeSpace);
    connect(model, &Qel::UserPresetListModel::startedSending, this, [this](const QString &what) {
        m_busy->setExplanation(what);
        m_busy->setBusy(true);
    });
    connect(model, &Qel::UserPresetListModel::finishedSending, this, [this] {
        m_status->hide();
        m_busy->setBusy(false);
    });
    connect(model, &Qel::UserPresetListModel::failedSending, this, [this](const QString &explanation) {
        m_status->setText(explanation);
        m_status->show();
        m_busy->setBusy(false);
    });
    connect(model, &Qel::UserPresetListModel::presetRenameRequested, this,
            [this](const Zan::PresetInfoList::Index &index) { startRename(m_model->rowByIdx(index)); });
    connect(m_nameDelegate, &QAbstractItemDelegate::closeEditor, model, &Qel::UserPresetListModel::endInsertion);
    connect(m_newPreset, &QPushButton::clicked, this, &UserPresetManagerWindow::startNewPreset);
    connect(m_status, &QLabel::linkActivated, this, [this] { emit deviceDoctorRequested(m_syncManager->device()); });
    m_status->hide();
    updateTitle();
    updateFreeSpace();
    updateEnabledState();
}

void UserPresetManagerWindow::updateTitle()
{
    setWindowTitle(tr("User Presets on \"%1\"").arg(m_syncer->deviceName()));
}

void UserPresetManagerWindow::updateFreeSpace()
{
    const int free = m_syncer->presetList().nFreeSlots();
    m_newPreset->setEnabled(free != 0);
    if (free < 0) {
        m_freeSpace->hide();
        return;
    }
    m_freeSpace->setText(free > 0 ? tr("Space left for %n more preset(s)", nullptr, free)
                                  : tr("No space left on device"));
    m_freeSpace->show();
}

void UserPresetManagerWindow::updateEnabledState()
{
    using LinkState = Qel::AbstractSyncManager::LinkState;
    const LinkState state = m_syncManager->currentLinkStateForCategory(Qel::AbstractSyncManager::PresetList);
    if (state == LinkState::OutOfSync || state == LinkState::Unreadable) {
        setEnabled(false);
        return;
    }
    setEnabled(true);
    if (state == LinkState::Syncing) {
        m_newPreset->setEnabled(false);
        m_table->setEnabled(false);
        return;
    }
    const Zan::PresetInfoList &list = m_syncer->presetList();
    if (list.componentCount() > 0 && list.isConsistent()) {
        m_newPreset->setEnabled(true);
        m_table->setEnabled(true);
        if (m_inconsistencyShown) {
            m_status->hide();
            m_inconsistencyShown = false;
        }
        return;
    }
    m_status->setText(tr("Preset list on device is inconsistent among components. <a href=\"#\">Repair</a>"));
    m_status->show();
    m_inconsistencyShown = true;
    m_newPreset->setEnabled(false);
    m_table->setEnabled(false);
}

void UserPresetManagerWindow::startNewPreset()
{
    const QModelIndex index = m_model->startInsertion();
    if (!index.isValid())
        return;
    m_table->setCurrentIndex(index);
    m_table->edit(index);
}

void UserPresetManagerWindow::startRename(int row)
{
    const QModelIndex index = m_model->index(row, Qel::UserPresetListModel::ColName);
    if (!index.isValid())
        return;
    m_table->setCurrentIndex(index);
    m_table->edit(index);
}
