/*
 * Puts a device's preset table above a local preset table and moves presets between them by
 * handing one model's mime data to the other. init() builds the local side once, while setDevice()
 * attaches the mapped device, whose signals then swap the device model or change the library
 * state. That state decides what is visible and enabled, and together with the selections and any
 * unfinished new row it decides whether the transfer buttons work. The models report progress and
 * failure through signals, which drive a busy animation on each side and the error messages.
 */
#include "app/system/sync/kepdevicepresetlibrarywidget.h"

#include "app/common/prompter.h"
#include "qel/mapping/abstractmappeddevice.h"
#include "qel/mapping/devicemapper.h"
#include "qel/preset/dcruniversal.h"
#include "qel/preset/userpresetnamevalidator.h"
#include "qel/presetlibrary/localpresetlibrarymodel.h"
#include "qel/presetlibrary/userpresetlocalnamevalidator.h"
#include "qel/presetstore/presetobject.h"
#include "qel/sync/abstractsyncmanager.h"
#include "qel/presetstore/userpresetlistmodel.h"
#include "qel/scenario/deviceobject.h"
#include "zan/common/iconcolourscheme.h"
#include "zangui/delegates/fancytabledelegate.h"
#include "zangui/delegates/userpresettableview.h"
#include "zangui/delegates/validatingdelegate.h"
#include "zangui/scaling/scaler.h"
#include "zangui/style/globalstyleparams.h"
#include "zangui/widgets/extendedbusyanimation.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace {

using State = Qel::Kep::SyncState;

QIcon icon(const QString &name)
{
    // Without a style instance the result is an empty icon, so the buttons show just their text.
    const ZanGui::GlobalStyleParams *style = ZanGui::GlobalStyleParams::instance();
    return style ? style->icon(name, Zan::IconColourScheme::Button) : QIcon();
}

ZanGui::UserPresetTableView *presetTable(QWidget *parent, const char *name, Qt::DropAction dropAction)
{
    auto *table = new ZanGui::UserPresetTableView(parent);
    table->setObjectName(QLatin1String(name));
    // User input alone opens no editor; editing begins where this class calls edit(), after a
    // rename request or when a new preset is started.
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setDragEnabled(true);
    table->setDragDropMode(QAbstractItemView::DragDrop);
    table->setDefaultDropAction(dropAction);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setShowGrid(false);
    table->setProperty("joinWithBelow", true);
    table->horizontalHeader()->hide();
    table->verticalHeader()->hide();
    return table;
}

QVBoxLayout *groupLayout(QGroupBox *group, const char *name)
{
    auto *layout = new QVBoxLayout(group);
    layout->setObjectName(QLatin1String(name));
    layout->setSpacing(0);
    // Keeps the layout's default top margin and narrows the other three sides to 3.
    const QMargins defaults = layout->contentsMargins();
    layout->setContentsMargins(3, defaults.top(), 3, 3);
    return layout;
}

void stretchFirstColumn(QHeaderView *header)
{
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Needs a header that already has a section 0, so call this after the table has been given its
    // model.
    header->setSectionResizeMode(0, QHeaderView::Stretch);
}

// A template because the local and the device model are separate classes that both offer
// refersToInsertion(). True while a placeholder row for a new preset is present.
template <class Model>
bool insertionPending(const Model *model)
{
    for (int row = 0; row < model->rowCount(); ++row)
        if (model->refersToInsertion(model->index(row, 0)))
            return true;
    return false;
}

// Packs the selected rows of one model and drops them, copied, at the end of the other.
void copyRows(const QItemSelectionModel *selection, QAbstractItemModel *from, QAbstractItemModel *to)
{
    const QModelIndexList rows = selection->selectedRows(0);
    if (rows.isEmpty())
        return;
    // mimeData() hands ownership to the caller, hence the unique_ptr; it may also return null, for
    // which nothing is dropped.
    const std::unique_ptr<QMimeData> data(from->mimeData(rows));
    if (data)
        to->dropMimeData(data.get(), Qt::CopyAction, -1, -1, QModelIndex());
}

} // namespace

KepDevicePresetLibraryWidget::KepDevicePresetLibraryWidget(QWidget *parent)
    : QWidget(parent)
    , m_deviceValidator(new Qel::UserPresetNameValidator(this))
    , m_groupDevice(new QGroupBox(tr("Device"), this))
    , m_newPresetDeviceButton(new QPushButton(tr("Save Current Device State to New Preset"), m_groupDevice))
    , m_gap(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed))
    , m_devErrorLabel(new QLabel(tr("Preset list on device is inconsistent among components. <a href=\"#\">Repair</a>"),
                                 m_groupDevice))
    , m_buttonUpload(new QPushButton(tr("Upload"), this))
    , m_buttonDownload(new QPushButton(tr("Download"), this))
    , m_groupLocal(new QGroupBox(tr("Local"), this))
    , m_newPresetButton(new QPushButton(tr("Save UI State to Local Preset"), m_groupLocal))
{
    setObjectName(QStringLiteral("KepDevicePresetLibraryWidget"));
    m_groupDevice->setObjectName(QStringLiteral("groupDevice"));
    m_tableDevice = presetTable(m_groupDevice, "tableDevice", Qt::MoveAction);
    m_tableDevice->setAcceptDrops(true);
    m_tableDevice->setDragDropOverwriteMode(false);
    m_tableDevice->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_tableDevice->setCornerButtonEnabled(false);
    m_tableDevice->horizontalHeader()->setMinimumSectionSize(23);
    m_tableDevice->horizontalHeader()->setDefaultSectionSize(30);
    m_newPresetDeviceButton->setObjectName(QStringLiteral("newPresetDeviceButton"));
    m_newPresetDeviceButton->setProperty("joinWithAbove", true);
    m_newPresetDeviceButton->setIcon(icon(QStringLiteral("plus32")));
    m_devErrorLabel->setObjectName(QStringLiteral("devErrorLabel"));
    m_devErrorLabel->setWordWrap(true);
    m_devErrorLabel->setProperty("isAlert", true);
    // m_state starts as LibReady and setDeviceLibState() ignores an unchanged state, so the
    // constructor itself must leave the widgets as LibReady would: label hidden, gap empty, group
    // enabled.
    m_devErrorLabel->hide();
    QVBoxLayout *deviceLayout = groupLayout(m_groupDevice, "verticalLayout_3");
    deviceLayout->addWidget(m_tableDevice);
    deviceLayout->addWidget(m_newPresetDeviceButton);
    // The layout takes ownership of the spacer; m_gap is kept so that setDeviceLibState() can
    // resize it.
    deviceLayout->addSpacerItem(m_gap);
    deviceLayout->addWidget(m_devErrorLabel);

    m_buttonUpload->setObjectName(QStringLiteral("buttonUpload"));
    m_buttonUpload->setIcon(icon(QStringLiteral("arrowup")));
    m_buttonDownload->setObjectName(QStringLiteral("buttonDownload"));
    m_buttonDownload->setIcon(icon(QStringLiteral("arrowdown")));
    auto *transfer = new QHBoxLayout;
    transfer->setObjectName(QStringLiteral("horizontalLayout"));
    QMargins margins = transfer->contentsMargins();
    margins.setBottom(0);
    transfer->setContentsMargins(margins);
    transfer->addWidget(m_buttonUpload);
    transfer->addWidget(m_buttonDownload);

    m_groupLocal->setObjectName(QStringLiteral("groupLocal"));
    m_tableLocal = presetTable(m_groupLocal, "tableLocal", Qt::CopyAction);
    m_tableLocal->setCopyEnabled(true);
    m_newPresetButton->setObjectName(QStringLiteral("newPresetButton"));
    m_newPresetButton->setProperty("joinWithAbove", true);
    m_newPresetButton->setIcon(icon(QStringLiteral("plus32")));
    QVBoxLayout *localLayout = groupLayout(m_groupLocal, "verticalLayout_2");
    localLayout->addWidget(m_tableLocal);
    localLayout->addWidget(m_newPresetButton);

    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_groupDevice);
    layout->addLayout(transfer);
    layout->addWidget(m_groupLocal);

    m_localBusy = new ZanGui::ExtendedBusyAnimation(QStringLiteral("://styled-busy.gif"), m_groupLocal);
    m_deviceBusy = new ZanGui::ExtendedBusyAnimation(QStringLiteral("://styled-busy.gif"), m_groupDevice);
    // There are no models yet; updateButtonState() enables the buttons once there is something to
    // transfer.
    m_buttonUpload->setEnabled(false);
    m_buttonDownload->setEnabled(false);
}

KepDevicePresetLibraryWidget::~KepDevicePresetLibraryWidget() = default;

void KepDevicePresetLibraryWidget::init(Qel::PresetsSystemModel *presets, Qel::DeviceMapper *mapper)
{
    // A second call would build a second model and connect everything twice. setDevice() uses the
    // local model and validator without a null check, so it depends on this having run.
    Q_ASSERT(presets && !m_localModel);
    m_mapper = mapper;
    m_localModel = new Qel::LocalPresetLibraryModel(presets, mapper, this);
    m_localValidator = new Qel::UserPresetLocalNameValidator(presets, this);
    m_tableLocal->setModel(m_localModel);
    m_tableLocal->setItemDelegate(new ZanGui::FancyTableDelegate(m_tableLocal));
    auto *localNames = new ZanGui::ValidatingDelegate(m_localValidator, m_tableLocal);
    // A delegate set for a column takes precedence over the table's general one, so names in
    // column 0 are validated while other columns keep the general delegate.
    m_tableLocal->setItemDelegateForColumn(0, localNames);
    m_tableDevice->setItemDelegate(new ZanGui::FancyTableDelegate(m_tableDevice));
    m_deviceNameDelegate = new ZanGui::ValidatingDelegate(m_deviceValidator, m_tableDevice);
    m_tableDevice->setItemDelegateForColumn(0, m_deviceNameDelegate);
    stretchFirstColumn(m_tableLocal->horizontalHeader());

    connect(m_newPresetButton, &QPushButton::clicked, this, &KepDevicePresetLibraryWidget::startLocalPreset);
    connect(m_newPresetDeviceButton, &QPushButton::clicked, this, &KepDevicePresetLibraryWidget::startDevicePreset);
    connect(m_buttonUpload, &QPushButton::clicked, this, &KepDevicePresetLibraryWidget::onUploadClicked);
    connect(m_buttonDownload, &QPushButton::clicked, this, &KepDevicePresetLibraryWidget::onDownloadClicked);
    connect(m_localModel, &Qel::LocalPresetLibraryModel::presetRenameRequested, this,
            [this](const Qel::PresetObject *preset) {
                const QModelIndex index = m_localModel->index(m_localModel->rowForPreset(preset), 0);
                m_tableLocal->selectRow(index.row());
                // Set before the editor opens, so that the validator knows which preset's name is
                // being edited when it checks the input.
                m_localValidator->setCurrentlyEdited(preset);
                if (index.isValid())
                    m_tableLocal->edit(index);
            });
    connect(m_localModel, &Qel::LocalPresetLibraryModel::downloadStarted, this, [this](const QString &text) {
        m_localBusy->setExplanation(text);
        m_localBusy->setBusy(true);
    });
    connect(m_localModel, &Qel::LocalPresetLibraryModel::downloadFinished, this, [this] { m_localBusy->setBusy(false); });
    connect(m_localModel, &Qel::LocalPresetLibraryModel::downloadFailed, this, [this](const QString &text) {
        // A failure ends the busy state itself and does not count on downloadFinished arriving as
        // well.
        m_localBusy->setBusy(false);
        tell(tr("Preset Download Failed"), tr("<h3>Failed to download presets from device:</h3> %1").arg(text));
    });
    connect(m_localModel, &Qel::LocalPresetLibraryModel::loadingPresetFailed, this,
            [this](const QString &name, const QString &text) {
                tell(tr("Failed Loading Preset to Scenario"),
                     tr("<h3>Failed to load \"%1\" to this scenario:</h3> %2").arg(name.toHtmlEscaped(), text));
            });
    // The placeholder row goes with the editor, and so does its hold on the transfer buttons.
    connect(localNames, &QAbstractItemDelegate::closeEditor, this, [this] {
        // Ends the insertion before the buttons are updated, because updateButtonState() looks for
        // the placeholder row.
        m_localModel->endInsertion();
        updateButtonState();
    });
    connect(m_deviceNameDelegate, &QAbstractItemDelegate::closeEditor, this, [this] {
        // The delegate is connected once and serves whichever device model is current, so the
        // model is looked up when the editor closes and may be null by then.
        if (m_deviceModel)
            m_deviceModel->endInsertion();
        updateButtonState();
    });
    connect(m_tableLocal->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &KepDevicePresetLibraryWidget::updateButtonState);
    // A reset clears the selection without a selectionChanged signal, so it has to be watched
    // separately or the buttons would stay enabled with nothing selected.
    connect(m_localModel, &QAbstractItemModel::modelReset, this, &KepDevicePresetLibraryWidget::updateButtonState);
    connect(m_devErrorLabel, &QLabel::linkActivated, this,
            [this] { emit deviceDoctorRequested(m_mapped ? m_mapped->physicalDevice() : nullptr); });
}

void KepDevicePresetLibraryWidget::setDevice(Qel::DeviceObject *object)
{
    if (object == m_object)
        return;
    // Drops all connections from the previous mapping; otherwise its state changes would still
    // alter this page.
    if (m_mapped)
        disconnect(m_mapped, nullptr, this, nullptr);
    m_object = object;
    // Null without a mapper, without an object or when the mapper has no entry; the rest of the
    // class treats each case as unmapped.
    m_mapped = m_mapper && object ? m_mapper->mappedDevice(object) : nullptr;
    m_localModel->setDevice(object);
    m_localValidator->setDevice(object);
    // Column 1 is shown just for device types whose preset structure is 1. The null test comes
    // first, so deviceTypeId() is not called without an object.
    m_tableLocal->setColumnHidden(1, !object || Qel::DCRUniversal::presetStructureForDti(object->deviceTypeId()) != 1);
    if (m_mapped) {
        connect(m_mapped, &Qel::AbstractMappedDevice::deviceMappingChanged, this,
                &KepDevicePresetLibraryWidget::updateDeviceGroupMapping);
        connect(m_mapped, &Qel::AbstractMappedDevice::stateChanged, this,
                &KepDevicePresetLibraryWidget::updateDeviceGroupStatus);
    }
    // The model is swapped first, so that the button update made by a state change already sees
    // the new one. If the state stays the same, setDeviceLibState() returns early and the update
    // made during the swap is the one that counts.
    updateDeviceGroupMapping();
    setDeviceLibState(stateFromMappedDevice());
}

KepDevicePresetLibraryWidget::DeviceLibState KepDevicePresetLibraryWidget::stateFromMappedDevice() const
{
    if (!m_mapped)
        return LibUnmapped;
    // Presets are reachable just in the last two states, and there the device's list must also be
    // good. InSync with a bad list gives LibInconsistent, while Syncing gives LibUnavailable
    // whatever the list is like.
    switch (m_mapped->state()) {
    case State::Unmapped:
        return LibUnmapped;
    case State::Offline:
    case State::Inconsistent:
    case State::FetchingState:
    case State::Syncing:
    case State::SyncLost:
        return LibUnavailable;
    case State::ReadyToSync:
    case State::InSync:
        return m_mapped->isDevicePresetListGood() ? LibReady : LibInconsistent;
    }
    // Reached for a value outside the cases above; the page then keeps its present state.
    return m_state;
}

void KepDevicePresetLibraryWidget::updateDeviceGroupStatus()
{
    setDeviceLibState(stateFromMappedDevice());
}

void KepDevicePresetLibraryWidget::setDeviceLibState(DeviceLibState state)
{
    if (state == m_state)
        return;
    m_state = state;
    switch (state) {
    case LibReady:
        m_groupDevice->show();
        // All three are set because the previous state may have disabled either the group or the
        // table and button separately.
        m_groupDevice->setEnabled(true);
        m_tableDevice->setEnabled(true);
        m_newPresetDeviceButton->setEnabled(true);
        break;
    case LibUnavailable:
        m_groupDevice->show();
        m_groupDevice->setEnabled(false);
        break;
    case LibInconsistent:
        m_groupDevice->show();
        // The group stays enabled because the error label with its repair link lies inside it;
        // just the table and the new preset button are blocked.
        m_groupDevice->setEnabled(true);
        m_tableDevice->setEnabled(false);
        m_newPresetDeviceButton->setEnabled(false);
        break;
    case LibUnmapped:
        m_groupDevice->hide();
        break;
    }
    m_buttonUpload->setVisible(state != LibUnmapped);
    m_buttonDownload->setVisible(state != LibUnmapped);
    m_devErrorLabel->setVisible(state == LibInconsistent);
    // The space above the error label exists only while the label is shown. Changing a spacer's
    // size does not make the layout recalculate, hence the invalidate() that follows.
    m_gap->changeSize(0, state == LibInconsistent ? ZanGui::Scaler(this).px(3) : 0, QSizePolicy::Minimum,
                      QSizePolicy::Fixed);
    m_groupDevice->layout()->invalidate();
    // Runs after m_state has been stored, since the transfer buttons depend on it.
    updateButtonState();
}

void KepDevicePresetLibraryWidget::updateDeviceGroupMapping()
{
    Qel::UserPresetListModel *model = m_mapped ? m_mapped->userPresetListModel() : nullptr;
    // Also keeps a repeated mapping signal from connecting the same model twice.
    if (model == m_deviceModel)
        return;
    if (m_deviceModel)
        disconnect(m_deviceModel, nullptr, this, nullptr);
    // The view creates a new selection model in setModel() but does not delete the old one, so it
    // is remembered here and released afterwards.
    QItemSelectionModel *previous = m_tableDevice->selectionModel();
    m_deviceModel = model;
    m_tableDevice->setModel(model);
    if (previous)
        previous->deleteLater();
    if (!model) {
        // The old model's signals are disconnected, so nothing else would end a busy state it had
        // started.
        m_deviceBusy->setBusy(false);
        updateButtonState();
        return;
    }
    // Connected anew for each model, because the selection model is new as well.
    connect(m_tableDevice->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &KepDevicePresetLibraryWidget::updateButtonState);
    connect(model, &QAbstractItemModel::modelReset, this, &KepDevicePresetLibraryWidget::updateButtonState);
    m_tableDevice->setCopyEnabled(model->isCopySupported());
    // m_mapped cannot be null here, since the model was obtained from it.
    m_deviceValidator->setDevice(m_mapped->physicalPls());
    connect(model, &Qel::UserPresetListModel::startedSending, this, [this](const QString &text) {
        m_deviceBusy->setExplanation(text);
        m_deviceBusy->setBusy(true);
    });
    connect(model, &Qel::UserPresetListModel::finishedSending, this, [this] { m_deviceBusy->setBusy(false); });
    connect(model, &Qel::UserPresetListModel::failedSending, this, [this](const QString &text) {
        m_deviceBusy->setBusy(false);
        tell(tr("Preset Upload Failed"), tr("<h3>Failed to upload presets to device:</h3> %1").arg(text));
    });
    connect(model, &Qel::UserPresetListModel::presetRenameRequested, this,
            [this](const Zan::PresetInfoList::Index &index) {
                if (!m_deviceModel)
                    return;
                const QModelIndex cell = m_deviceModel->index(m_deviceModel->rowByIdx(index), 0);
                m_tableDevice->selectRow(cell.row());
                if (cell.isValid())
                    m_tableDevice->edit(cell);
            });
    // Repeated per model, as the header has no sections to configure until one is set.
    stretchFirstColumn(m_tableDevice->horizontalHeader());
    // A transfer may have begun before this page connected, and its start signal is then missed.
    // The model's current text stands in for it: a non-empty one turns the animation on, an empty
    // one turns it off.
    m_deviceBusy->setExplanation(model->busyText());
    m_deviceBusy->setBusy(!model->busyText().isEmpty());
    updateButtonState();
}

void KepDevicePresetLibraryWidget::updateButtonState()
{
    const bool models = m_localModel && m_deviceModel && m_tableLocal->selectionModel() && m_tableDevice->selectionModel();
    const bool ready = models && m_state == LibReady;
    // Each direction depends on its own source table: an unfinished new row in the device table
    // blocks download but not upload. Outside LibReady both are off, whatever is selected.
    m_buttonDownload->setEnabled(ready && m_tableDevice->selectionModel()->hasSelection()
                                 && !insertionPending(m_deviceModel.data()));
    m_buttonUpload->setEnabled(ready && m_tableLocal->selectionModel()->hasSelection()
                               && !insertionPending(m_localModel));
}

void KepDevicePresetLibraryWidget::onUploadClicked()
{
    if (m_deviceModel)
        copyRows(m_tableLocal->selectionModel(), m_localModel, m_deviceModel);
}

void KepDevicePresetLibraryWidget::onDownloadClicked()
{
    if (m_deviceModel)
        copyRows(m_tableDevice->selectionModel(), m_deviceModel, m_localModel);
}

void KepDevicePresetLibraryWidget::startLocalPreset()
{
    // Adds the placeholder row that the editor works on; the closeEditor handler set up in init()
    // ends the insertion.
    const QModelIndex index = m_localModel->startInsertion();
    // No existing preset is being renamed, so one left over from an earlier rename must be cleared
    // before the name is checked.
    m_localValidator->setCurrentlyEdited(nullptr);
    m_tableLocal->setCurrentIndex(index);
    m_tableLocal->edit(index);
}

void KepDevicePresetLibraryWidget::startDevicePreset()
{
    // The button can be clicked only with the device group visible, but the model is a QPointer
    // and may have gone in the meantime.
    if (!m_deviceModel)
        return;
    const QModelIndex index = m_deviceModel->startInsertion();
    m_tableDevice->setCurrentIndex(index);
    m_tableDevice->edit(index);
}

void KepDevicePresetLibraryWidget::tell(const QString &title, const QString &text)
{
    Prompter::current().tell(this, Prompter::Icon::Critical, title, text);
}
