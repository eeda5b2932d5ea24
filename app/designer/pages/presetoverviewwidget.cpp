/*
 * Ties the project's controls to the settings row and the preset manager in both directions. A
 * user's choice goes through the switch methods or the selection handler into settings or manager,
 * and their signals lead back to the update methods. Those refill the controls with signals
 * blocked, because a refill would otherwise count as a new choice. A new preset starts as a
 * pending last row of the list model, is named in the list's own editor and is stored from a later
 * turn of the event loop; m_adding and m_storing tell the selection handler which of these phases
 * is running.
 */
#include "app/designer/pages/presetoverviewwidget.h"

#include "app/common/prompter.h"
#include "app/common/readablecolour.h"
#include "app/designer/document/devicetypechanger.h"
#include "app/designer/document/presetmanager.h"
#include "app/designer/document/projectmanagementui.h"
#include "app/designer/document/projectstore.h"
#include "app/designer/document/vendorprefixes.h"
#include "app/designer/widgets/devicetypeselector.h"
#include "app/designer/widgets/jovpresetlistview.h"
#include "app/designer/widgets/palette.h"
#include "app/logging.h"

#include "qel/preset/dcruniversal.h"
#include "qel/project/presetlistsqlmodel.h"
#include "qel/project/projectdefaults.h"
#include "qel/project/projectsettings.h"
#include "zan/binary/jov/dddnonexportable.h"
#include "zan/common/iconcolourscheme.h"
#include "zan/devices/device.h"
#include "zangui/style/globalstyleparams.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QSqlError>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr Zan::PresetTypeId KrelPresetTypeId = 4000;
// One bit of a larger feature mask; reading and writing must leave the other bits as they are.
constexpr quint64 HwVersionBit = 0x100;
// Also the top of the model id box's range, so a user can reach it by hand;
// updateModelIdSelector() then colours it.
constexpr quint16 GenericModelId = 0xFFFF;
// Lies just above the range 0 to 254 that updateModelIdentUi() treats as a known vendor.
const Zan::VendorId NotSet = Zan::VendorId(255);

bool isDddNonExportable(Zan::DeviceTypeId type)
{
    return std::find(Jov::DddNonExportable.begin(), Jov::DddNonExportable.end(), type) != Jov::DddNonExportable.end();
}

// Types listed here hide the bridging box altogether. A type missing both here and in
// updateBridgingBoxState() still gets a visible box, with "Single Ended" as its one entry.
bool hasNoBridgingChoice(Zan::DeviceTypeId type)
{
    static const QVector<quint16> types{140, 146, 141, 147, 142, 148, 130, 131, 134, 64, 138, 176, 65, 135, 154};
    return types.contains(type.value());
}

// Keeps an edit at least as wide as its placeholder needs, at the font and frame its style gives it: a
// narrow column then puts the field below its label rather than cutting the hint.
class PlaceholderWidth : public QObject
{
public:
    using QObject::QObject;

protected:
    // The width is measured again whenever style or font may have changed. The event is passed on
    // to the base class and not consumed, so the edit still handles it itself.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *edit = qobject_cast<QLineEdit *>(watched);
        if (edit && (event->type() == QEvent::Polish || event->type() == QEvent::FontChange
                     || event->type() == QEvent::StyleChange))
            edit->setMinimumWidth(placeholderWidth(edit));
        return QObject::eventFilter(watched, event);
    }

private:
    static int placeholderWidth(const QLineEdit *edit)
    {
        QStyleOptionFrame option;
        option.initFrom(edit);
        // A trial rectangle: the style is asked what it leaves for the contents of a 1000 px wide
        // field, and the difference is the frame and padding of both sides, whatever the edit's
        // present width.
        option.rect = QRect(0, 0, 1000, edit->sizeHint().height());
        option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
        const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
        const QMargins margins = edit->textMargins();
        // The edit keeps 2 px either side of its text and room for the cursor.
        constexpr int TextMargins = 2 * 2 + 1;
        // With 994 px left of the 1000, no text margins and a hint 100 px wide, the result is 6 +
        // 0 + 5 + 100 = 111 px.
        return option.rect.width() - contents.width() + margins.left() + margins.right() + TextMargins
               + edit->fontMetrics().horizontalAdvance(edit->placeholderText());
    }
};

// The special-value colour as text of the widget, readable on the dark look's fields; the widget polished
// first, so that its palette is the style sheet's rather than the application's.
QColor specialValueColour(QWidget *widget)
{
    QList<QColor> backgrounds;
    QList<QWidget *> drawnOn{widget};
    // A choice's entry is drawn in its open list too.
    if (auto *box = qobject_cast<QComboBox *>(widget))
        drawnOn.append(box->view()->viewport());
    for (QWidget *w : qAsConst(drawnOn)) {
        w->ensurePolished();
        const QPalette &palette = w->palette();
        // A combo box contributes six backgrounds, three of its own and three of its list, and the
        // one colour returned is chosen against all of them.
        backgrounds << palette.color(QPalette::Base) << palette.color(QPalette::Button) << palette.color(QPalette::Window);
    }
    return ReadableColour::on(Palette::SpecialValueColor, backgrounds);
}

QString specialValueStyleSheet(QWidget *widget)
{
    return QStringLiteral("color: %1;").arg(specialValueColour(widget).name());
}

QIcon styleIcon(const QString &name)
{
    return ZanGui::GlobalStyleParams::instance()->icon(name, Zan::IconColourScheme::Button);
}

} // namespace

// Members are initialised in the order the header declares them, not in the order of this list:
// m_modelUi must stay declared ahead of the labels and fields that take it as their parent.
PresetOverviewWidget::PresetOverviewWidget(PresetManager *manager, Qel::ProjectSettings *settings,
                                           ProjectManagementUI *projectUi, QWidget *parent)
    : QWidget(parent), m_manager(manager), m_settings(settings), m_presets(manager->presetListModel()),
      m_projectUi(projectUi), m_deviceType(new DeviceTypeSelector(this)), m_hardwareVersion(new QComboBox(this)),
      m_modelUi(new QWidget(this)), m_vendorBox(new QComboBox(m_modelUi)), m_idLabel(new QLabel(tr("Model Id"), m_modelUi)),
      m_modelId(new QSpinBox(m_modelUi)), m_modelLabel(new QLabel(tr("Model Name"), m_modelUi)),
      m_modelName(new QLineEdit(m_modelUi)), m_bridgingMode(new QComboBox(this)), m_presetList(new JovPresetListView(this)),
      m_newButton(new QPushButton(tr("New"), this)), m_modelIdTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("PresetOverviewWidget"));
    resize(250, 498);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    // Its width is the project column's (which a high scale on a small screen narrows); its rows decide
    // how narrow it can be.
    setMinimumHeight(220);
    auto *column = new QVBoxLayout(this);
    column->setObjectName(QStringLiteral("vboxLayout"));
    const QMargins margins = column->contentsMargins();
    column->setContentsMargins(6, margins.top(), 6, margins.bottom());

    m_deviceType->setObjectName(QStringLiteral("deviceTypeSelector"));
    m_deviceType->setToolTip(tr("Device Type"));
    m_deviceType->init(manager, projectUi);
    m_hardwareVersion->setObjectName(QStringLiteral("hardwareVersionBox"));
    m_hardwareVersion->addItems({tr("Any DSP Version"), tr("Requires DSP v4")});
    m_hardwareVersion->setToolTip(tr("Required Hardware Version"));

    m_modelUi->setObjectName(QStringLiteral("modelUi"));
    auto *form = new QFormLayout(m_modelUi);
    form->setObjectName(QStringLiteral("formLayout_2"));
    form->setContentsMargins(0, 0, 0, 0);
    // In a narrow column (a high scale on a small screen) a field goes below its label rather than being cut.
    form->setRowWrapPolicy(QFormLayout::WrapLongRows);
    auto *vendorLabel = new QLabel(tr("Vendor"), m_modelUi);
    vendorLabel->setObjectName(QStringLiteral("vendorLabel"));
    m_vendorBox->setObjectName(QStringLiteral("vendorComboBox"));
    m_idLabel->setObjectName(QStringLiteral("idLabel"));
    m_modelId->setObjectName(QStringLiteral("modelIdSpinBox"));
    // The spin box clamps what it is given to this range, so a stored id of 0 would be shown as 1.
    m_modelId->setRange(1, 0xFFFF);
    m_modelId->setDisplayIntegerBase(16);
    m_modelId->setPrefix(QStringLiteral("0x"));
    m_modelId->setToolTip(tr("Vendor Id : Type Id : Product Id"));
    m_modelLabel->setObjectName(QStringLiteral("modelLabel"));
    m_modelName->setObjectName(QStringLiteral("modelNameEdit"));
    m_modelName->setMaxLength(23);
    m_modelName->setToolTip(tr("Name of the product"));
    m_modelName->setPlaceholderText(tr("Enter a name here"));
    // Installed before the edit is first shown, so that the filter sees its Polish event; the edit
    // owns the filter and deletes it with itself.
    m_modelName->installEventFilter(new PlaceholderWidth(m_modelName));
    form->addRow(vendorLabel, m_vendorBox);
    form->addRow(m_idLabel, m_modelId);
    form->addRow(m_modelLabel, m_modelName);

    m_bridgingMode->setObjectName(QStringLiteral("bridgingModeBox"));
    m_bridgingMode->setToolTip(tr("Bridging Mode"));
    m_presetList->setObjectName(QStringLiteral("presetList"));
    m_presetList->setModel(m_presets);
    // The list shows column 1, so indexes made for selecting or editing a row must use that column
    // too.
    m_presetList->setModelColumn(1);
    m_newButton->setObjectName(QStringLiteral("newButton"));
    m_newButton->setIcon(styleIcon(QStringLiteral("plus32")));
    auto *menu = new QMenu(m_newButton);
    m_defaultAction = menu->addAction(styleIcon(QStringLiteral("paperplus32")), tr("Default Preset"));
    m_cloneAction = menu->addAction(styleIcon(QStringLiteral("linedpaperplus32")), tr("Clone Current Preset"));
    m_newButton->setMenu(menu);
    connect(m_defaultAction, &QAction::triggered, this, &PresetOverviewWidget::startAddingNewDefaultPreset);
    connect(m_cloneAction, &QAction::triggered, this, &PresetOverviewWidget::startAddingNewClonedPreset);

    // The order here is the order from top to bottom in the panel.
    for (QWidget *widget : {static_cast<QWidget *>(m_deviceType), static_cast<QWidget *>(m_hardwareVersion), m_modelUi,
                            static_cast<QWidget *>(m_bridgingMode), static_cast<QWidget *>(m_presetList),
                            static_cast<QWidget *>(m_newButton)})
        column->addWidget(widget);

    m_modelIdTimer->setSingleShot(true);
    m_modelIdTimer->setInterval(ModelIdDelayMs);
    // Each change starts the timer again, so a run of quick steps ends in one write: changes at 0,
    // 50 and 100 ms store the last value at about 190 ms.
    connect(m_modelId, qOverload<int>(&QSpinBox::valueChanged), m_modelIdTimer, qOverload<>(&QTimer::start));
    connect(m_modelIdTimer, &QTimer::timeout, this, [this] { m_settings->setModelId(quint16(m_modelId->value())); });
    connect(m_modelName, &QLineEdit::editingFinished, this, [this] { m_settings->setModelName(m_modelName->text()); });
    connect(m_vendorBox, qOverload<int>(&QComboBox::currentIndexChanged), this, &PresetOverviewWidget::switchVendorId);
    connect(m_presetList, &JovPresetListView::sigCurrentChanged, this, &PresetOverviewWidget::onCurrentChanged);
    connect(m_presetList->itemDelegate(), &QAbstractItemDelegate::commitData, this, &PresetOverviewWidget::onEditingFinished);
    connect(m_presetList, &JovPresetListView::deleteRequested, this, &PresetOverviewWidget::deletePreset);
    connect(m_presetList, &JovPresetListView::presetSwapRequested, this, &PresetOverviewWidget::swapPresets);
    connect(m_bridgingMode, qOverload<int>(&QComboBox::currentIndexChanged), this, &PresetOverviewWidget::switchBridgingMode);
    connect(m_hardwareVersion, qOverload<int>(&QComboBox::currentIndexChanged), this, &PresetOverviewWidget::switchHwVersion);
    connect(manager, &PresetManager::projectLoaded, this, &PresetOverviewWidget::onProjectLoaded);
    connect(manager, &PresetManager::workingPresetAddrChanged, this, &PresetOverviewWidget::onWorkingPresetAddrChanged);
    connect(manager, &PresetManager::finishedImportingPresets, this, &PresetOverviewWidget::restoreSelection);
    // What the bridging box offers, whether the version box shows and whether there is a model
    // identity at all depend on the device type, so a change refreshes all three.
    connect(manager, &PresetManager::deviceTypeChanged, this, [this] {
        updateBridgingBoxState();
        updateHwVersionBoxState();
        updateModelUiVisibility();
    });
    connect(settings, &Qel::ProjectSettings::somethingChanged, this, [this](const QString &key) {
        // These three values make up the text of the model id box, two in its prefix and one in
        // its digits; the vendor box follows the first as well.
        if (key == QLatin1String("vendor_id") || key == QLatin1String("device_type_id") || key == QLatin1String("model_id"))
            updateModelIdentUi();
    });

    // Comes after the connections, so that this selection can reach onCurrentChanged(). The vendor
    // list must be filled before updateModelIdentUi(), which looks the stored vendor up in it.
    selectFirstPreset();
    updateAvailableVendorIds();
    updateButtonState();
    updateBridgingBoxState();
    updateHwVersionBoxState();
    updateModelUiVisibility();
    updateModelIdentUi();
}

PresetOverviewWidget::~PresetOverviewWidget() = default;

int PresetOverviewWidget::currentPresetRow() const
{
    const QModelIndex current = m_presetList->currentIndex();
    return current.isValid() ? current.row() : -1;
}

// A negative row clears the current index, which is how the list shows that no project preset is
// being worked on.
void PresetOverviewWidget::setCurrentRow(int row)
{
    m_presetList->setCurrentIndex(row < 0 ? QModelIndex() : m_presets->index(row, 1));
}

void PresetOverviewWidget::selectFirstPreset()
{
    setCurrentRow(0);
}

void PresetOverviewWidget::startAddingNewDefaultPreset()
{
    startAdding(true);
}

void PresetOverviewWidget::startAddingNewClonedPreset()
{
    startAdding(false);
}

void PresetOverviewWidget::startAdding(bool withDefaultPreset)
{
    // The row is added inside the callback, once the manager has dealt with unsaved changes of the
    // preset being left; if the callback is not run, nothing is added.
    m_manager->writeWorkingPresetChangesToDbIfNeeded([this, withDefaultPreset] {
        m_adding = true;
        // While this is set, onCurrentChanged() passes true on to setWorkingPresetAddr() for the
        // new row. The guard clears it however the callback is left.
        const auto done = qScopeGuard([this] { m_adding = false; });
        m_presets->addNewRow();
        // The pending row is the last one. Opening its editor leads to onEditingFinished(), which
        // gets the preset stored under the typed name.
        const QModelIndex index = m_presets->index(m_presets->rowCount() - 1, 1);
        m_presetList->setCurrentIndex(index);
        m_presetList->edit(index);
        // A clone needs no counterpart to this step: the working preset stays as it is and is what
        // storeName() later writes into the new row.
        if (withDefaultPreset)
            m_manager->loadDefaultPreset();
    });
}

void PresetOverviewWidget::tellStoreFailed(const QString &text)
{
    Prompter::current().tell(this, Prompter::Icon::Critical, tr("Preset List"), text);
}

void PresetOverviewWidget::onEditingFinished(QWidget *editor)
{
    auto *field = qobject_cast<QLineEdit *>(editor);
    const QString typed = field ? field->text() : QString();
    // Row and text are taken now, since the editor may be gone and the selection moved by the time
    // the name is stored.
    const int row = currentPresetRow();
    // Stored once the view has finished with its editor: dropping the placeholder row while the view
    // still commits into it would corrupt the model's edit cache.
    QTimer::singleShot(0, this, [this, row, typed] { storeName(row, typed); });
}

void PresetOverviewWidget::storeName(int row, const QString &typed)
{
    // Tells a new preset from a rename. With three stored presets and a pending one rowCount() is
    // 4, so row 3 is inserted and rows 0 to 2 are renamed.
    if (m_presets->hasPendingNewRow() && row == m_presets->rowCount() - 1) {
        // The model drops its placeholder row and selects again: the selection moves meanwhile, which
        // must neither switch the working preset nor touch the model.
        m_adding = true;
        m_storing = true;
        const auto done = qScopeGuard([this] {
            m_adding = false;
            m_storing = false;
        });
        const QString trimmed = typed.trimmed();
        // "  Main " is stored as "Main"; a name of nothing but spaces, or an empty one, becomes
        // the placeholder name.
        const QString name = trimmed.isEmpty() ? tr("<Unnamed Preset>") : trimmed;
        // A refused row is dropped with one message; the edits stay in the working preset.
        if (!m_presets->savePresetToNewRow(name, m_manager->workingPreset())) {
            // Read before the row is cancelled and the table selected again, as those steps can
            // replace the model's last error.
            const QString error = m_presets->lastError().text();
            qCCritical(lcApp) << "onEditingFinished: setRecord failed:" << error;
            m_presets->cancelNewRow();
            m_presets->select();
            tellStoreFailed(tr("The new preset \"%1\" could not be stored: %2").arg(name, error));
            return;
        }
        if (!m_presets->select()) {
            const QString error = m_presets->lastError().text();
            qCCritical(lcApp) << "onEditingFinished: select failed:" << error;
            tellStoreFailed(tr("The preset list could not be read again: %1").arg(error));
            return;
        }
        // Set by hand, because onCurrentChanged() returns at once while m_storing is set and so
        // would not make the stored row the working preset.
        m_manager->setWorkingPresetAddr({nullptr, row}, true);
        const QSignalBlocker blocker(m_presetList);
        setCurrentRow(row);
        return;
    }
    // Without a current row there is nothing the typed text could belong to.
    if (row < 0)
        return;
    const bool renamed = m_presets->renamePresetInRow(row, typed);
    // Kept before the select() below, which sets the model's last error anew.
    const QString error = m_presets->lastError().text();
    if (!renamed) {
        qCCritical(lcApp) << "Setting name in database failed:" << error;
        // Show the name the database holds, not the refused one.
        m_presets->select();
    }
    // The model selected again: the list keeps the row it showed.
    setCurrentRow(row);
    // Told last, so that the list already shows the stored name and its old selection behind the
    // message.
    if (!renamed)
        tellStoreFailed(tr("The preset could not be renamed: %1").arg(error));
}

void PresetOverviewWidget::onCurrentChanged(const QModelIndex &index)
{
    // The model's own reselecting during storeName() is not a user's choice; that method sets
    // address and row itself once it is done.
    if (m_storing)
        return;
    const int row = index.isValid() ? index.row() : -1;
    const PresetManager::Address working = m_manager->workingPresetAddr();
    // Worked out before the working address changes below, since it compares the old address with
    // the new row. With rowCount() 4 and the pending row 3 as working preset, a move to row 1
    // abandons it, and so does losing the selection. When a row has just been added the working
    // address still names the old row, so the new one is not dropped.
    const bool abandonPending = m_presets->hasPendingNewRow() && working.first == nullptr
                                && working.second == m_presets->rowCount() - 1 && row != working.second;
    // A cleared selection leaves the working address alone; it may name a preset on a device,
    // which has no row in this list.
    if (row >= 0)
        m_manager->setWorkingPresetAddr({nullptr, row}, m_adding);
    // Dropped after the working address has moved, so that a switch to another row is made while
    // the row numbers are still valid.
    if (abandonPending) {
        m_presets->cancelNewRow();
        m_presets->select();
    }
    updateButtonState();
}

// Changes no control: it logs an error when the list has no current row.
void PresetOverviewWidget::updateButtonState()
{
    if (!m_presetList->currentIndex().isValid())
        qCCritical(lcApp) << "No reference preset selected. The UI state may be inconsistent.";
}

void PresetOverviewWidget::deletePreset(int row)
{
    // Read before the deletion, which can make the list lose its current index.
    const int current = currentPresetRow();
    m_manager->project()->deletePreset(row);
    // Keeps the same preset selected where possible. With row 2 current, deleting row 0 selects
    // row 1, deleting row 2 selects row 1 and deleting row 3 keeps row 2. Deleting a current row 0
    // selects the new row 0.
    setCurrentRow(current < row ? current : qMax(current - 1, 0));
    updateButtonState();
}

void PresetOverviewWidget::swapPresets(int rowA, int rowB)
{
    const int current = currentPresetRow();
    m_manager->project()->swapPresets(rowA, rowB);
    // The selection follows the preset, not the position: with row 1 current, swapping rows 1 and
    // 2 selects row 2, while swapping 2 and 3 changes nothing.
    setCurrentRow(current == rowA ? rowB : current == rowB ? rowA : current);
    updateButtonState();
}

// The return path of a selection. An address with a device clears the list and disables cloning;
// otherwise the list moves to the given row. The row is compared first, because onCurrentChanged()
// causes address changes itself and selecting the same row again would be needless.
void PresetOverviewWidget::onWorkingPresetAddrChanged(const QPair<Zan::Device *, int> &addr)
{
    m_cloneAction->setEnabled(addr.first == nullptr);
    if (addr.first)
        setCurrentRow(-1);
    else if (addr.second != currentPresetRow())
        setCurrentRow(addr.second);
}

// An import can leave the list without its current row, so the row of the working preset is
// selected again; a working preset on a device has none.
void PresetOverviewWidget::restoreSelection()
{
    const PresetManager::Address working = m_manager->workingPresetAddr();
    if (working.first == nullptr)
        setCurrentRow(working.second);
}

void PresetOverviewWidget::onProjectLoaded()
{
    setCurrentRow(0);
    updateBridgingBoxState();
    updateModelIdentUi();
}

void PresetOverviewWidget::updateAvailableVendorIds()
{
    // Clearing and filling move the current index, which would run switchVendorId() and overwrite
    // the stored vendor.
    const QSignalBlocker blocker(m_vendorBox);
    m_vendorBox->clear();
    m_vendorBox->addItem(tr("NOT SET"), int(NotSet));
    m_vendorBox->setItemData(0, specialValueColour(m_vendorBox), Qt::ForegroundRole);
    // The brands of the prefix table besides the special vendors: without them every project of the
    // program would have the generic model id, which no definition file may carry.
    QVector<int> ids = prefixedVendorIds();
    for (Zan::VendorId id : Qel::SpecialVendorIds) {
        if (id != NotSet && !ids.contains(int(id)))
            ids.append(int(id));
    }
    // Sorted by id, not by name; "NOT SET" was added beforehand and so stays at the top.
    std::sort(ids.begin(), ids.end());
    for (int id : qAsConst(ids))
        m_vendorBox->addItem(Zan::vendorIdToString(Zan::VendorId(quint8(id))), id);
    // A stored vendor that is not in the list gives -1, which leaves the box without a current
    // entry.
    m_vendorBox->setCurrentIndex(m_vendorBox->findData(int(m_settings->vendorId())));
}

void PresetOverviewWidget::switchVendorId()
{
    // Taken into a variable first: writing the model id below can run updateModelIdentUi(), which
    // puts the box back to the vendor still stored.
    const auto vendor = Zan::VendorId(quint8(m_vendorBox->currentData().toInt()));
    const bool krel = m_manager->currentPresetTypeId() == KrelPresetTypeId;
    // An ordinary vendor keeps the project's model id unless the preset type calls for a default
    // one. The id is written ahead of the vendor, so the refresh that follows the vendor change
    // finds the two matching.
    if (Qel::isSpecialVendorId(vendor) || krel)
        m_settings->setModelId(Qel::defaultModelIdForVendor(vendor));
    m_settings->setVendorId(vendor);
    // Comes after the vendor is stored, so that the presets are adapted to the new vendor and not
    // the previous one.
    if (krel)
        m_manager->deviceType()->adaptPresetsToContext();
}

void PresetOverviewWidget::updateModelIdentUi()
{
    // A delayed write still waiting is given up, as the box is about to take the stored id again.
    m_modelIdTimer->stop();
    {
        // valueChanged would start the timer and write back what was just read. The selector is
        // updated after the value, because its padding and colour depend on it.
        const QSignalBlocker blocker(m_modelId);
        m_modelId->setValue(m_settings->modelId());
        updateModelIdSelector();
    }
    {
        const QSignalBlocker blocker(m_modelName);
        m_modelName->setText(m_settings->modelName());
    }
    const QSignalBlocker blocker(m_vendorBox);
    const int vendor = m_settings->vendorId();
    m_vendorBox->setCurrentIndex(m_vendorBox->findData(vendor));
    // Vendor 255, or settings without vendor columns, gives the box the special-value colour.
    const bool known = m_settings->hasVendorColumns() && vendor >= 0 && vendor <= 254;
    m_vendorBox->setStyleSheet(known ? QString() : specialValueStyleSheet(m_vendorBox));
}

void PresetOverviewWidget::updateModelIdSelector()
{
    // The spin box shows no leading zeros, so the prefix supplies them. Vendor 0x0a, device type
    // 128 and model id 0x2f have two digits, hence two zeros: the prefix "0x0a:0080:00" makes the
    // box read "0x0a:0080:002f".
    const int digits = m_modelId->cleanText().size();
    m_modelId->setPrefix(QStringLiteral("0x%1:%2:%3")
                             .arg(int(m_settings->vendorId()), 2, 16, QLatin1Char('0'))
                             .arg(int(m_settings->deviceTypeId().value()), 4, 16, QLatin1Char('0'))
                             .arg(QString(qMax(4 - digits, 0), QLatin1Char('0'))));
    // Without a settings row or vendor columns there is nowhere to keep a vendor, so the box
    // behaves as for "NOT SET" and is disabled.
    const Zan::VendorId effective =
        m_settings->isRowPresent() && m_settings->hasVendorColumns() ? m_settings->vendorId() : NotSet;
    // Those vendors carry no model id: the box takes no input and shows it as a disabled field does (the
    // special-value colour of its own style sheet drew it as an editable field in error).
    const bool takesInput = !Qel::isSpecialVendorId(effective);
    m_modelId->setEnabled(takesInput);
    if (!takesInput) {
        m_modelId->setStyleSheet(QString());
        m_modelId->setToolTip(tr("Takes no input while the vendor is \"NOT SET\" or 0x01: choose another vendor "
                                 "to give the model an id."));
    } else if (m_modelId->value() == GenericModelId) {
        m_modelId->setStyleSheet(specialValueStyleSheet(m_modelId));
        m_modelId->setToolTip(tr("Generic Model ID for device type,\nchange for DDD export."));
    } else {
        m_modelId->setStyleSheet(QString());
        m_modelId->setToolTip(tr("Vendor Id : Type Id : Product Id"));
    }
}

void PresetOverviewWidget::updateModelUiVisibility()
{
    const Zan::DeviceTypeId type = m_manager->currentDeviceTypeId();
    const bool krel = m_manager->currentPresetTypeId() == KrelPresetTypeId;
    const bool exportable = !isDddNonExportable(type);
    m_modelUi->setVisible(exportable);
    // Not a mere matter of display: for a device type that cannot be exported the stored vendor is
    // reset as well, since the controls for changing it are hidden.
    if (!exportable)
        m_settings->setVendorId(NotSet);
    // This preset type has no model id to show but keeps the name field, under another label.
    m_modelId->setVisible(!krel);
    m_idLabel->setVisible(!krel);
    m_modelLabel->setText(krel ? tr("Packet Name") : tr("Model Name"));
}

void PresetOverviewWidget::updateHwVersionBoxState()
{
    const bool shown = Qel::DCRUniversal::hasHwVersions(m_manager->currentDeviceTypeId());
    m_hardwareVersion->setVisible(shown);
    if (!shown)
        return;
    const QSignalBlocker blocker(m_hardwareVersion);
    // A mask of 0x105 contains the bit and selects entry 1, 0x005 selects entry 0. The blocker
    // keeps this from being written back through switchHwVersion().
    m_hardwareVersion->setCurrentIndex(m_settings->requiredHwFeatures() & HwVersionBit ? 1 : 0);
}

void PresetOverviewWidget::switchHwVersion(int index)
{
    // The bit is cleared first and set again for entry 1, so the other features survive: 0x105
    // becomes 0x005 for entry 0 and stays 0x105 for entry 1.
    quint64 features = m_settings->requiredHwFeatures() & ~HwVersionBit;
    if (index == 1)
        features |= HwVersionBit;
    m_settings->setRequiredHwFeatures(features);
}

void PresetOverviewWidget::updateBridgingBoxState()
{
    const Zan::DeviceTypeId type = m_manager->currentDeviceTypeId();
    if (hasNoBridgingChoice(type)) {
        m_bridgingMode->hide();
        return;
    }
    m_bridgingMode->show();
    // Held to the end of the method, across updateBridgingBoxValue() too: without it, refilling
    // the box would open the question of switchBridgingMode().
    const QSignalBlocker blocker(m_bridgingMode);
    m_bridgingMode->clear();
    // The mode travels as the entry's data, because position and mode can differ.
    const auto add = [this](const QString &text, int mode) { m_bridgingMode->addItem(text, mode); };
    const QVector<quint16> btl12{128, 129, 133, 139, 150, 156, 144, 151, 155};
    const QVector<quint16> fourWays{136, 145, 152, 153, 157};
    if (btl12.contains(type.value())) {
        add(tr("Single Ended"), 0);
        add(tr("Bridge Tied Load 1(+)+2(-)"), 1);
    } else if (type == Zan::DeviceTypeId(132)) {
        add(tr("Single Ended"), 0);
        add(tr("Bridge Tied Load 2(+)+3(-)"), 1);
    } else if (type == Zan::DeviceTypeId(143) || type == Zan::DeviceTypeId(149)) {
        add(tr("Single Ended"), 0);
        add(tr("Bridge Tied Load 3(+)+4(-)"), 1);
    } else if (fourWays.contains(type.value())) {
        add(tr("All Outputs SE"), 0);
        add(tr("1(+)+2(-) BTL, 3+4 SE"), 1);
        add(tr("1+2 SE, 3(+)+4(-) BTL"), 2);
        add(tr("1(+)+2(-) BTL, 3(+)+4(-) BTL"), 3);
    } else if (type == Zan::DeviceTypeId(137)) {
        // Here mode 2 comes first, so entry 0 is not mode 0, and it is the entry shown when the
        // stored mode is not in the list.
        add(tr("%1 Routing").arg(m_manager->deviceConfigRepo()->deviceNameByTypeId(Zan::DeviceTypeId(137))), 2);
        add(tr("Single Ended"), 0);
        add(tr("Bridge Tied Load 2(+)+3(-)"), 1);
    } else {
        // A type the table does not know offers the plain mode only.
        add(tr("Single Ended"), 0);
    }
    updateBridgingBoxValue();
}

// Blocks no signals itself: a caller that does not want the conversion question asked must hold a
// blocker on the box. A stored mode the device type does not offer shows the first entry, without
// changing the settings.
void PresetOverviewWidget::updateBridgingBoxValue()
{
    const int index = m_bridgingMode->findData(m_settings->bridgingMode());
    m_bridgingMode->setCurrentIndex(index < 0 ? 0 : index);
}

void PresetOverviewWidget::switchBridgingMode()
{
    // Read before the question opens, so that the answer applies to the mode chosen even if the
    // box is refilled meanwhile.
    const QJsonObject configuration{{QStringLiteral("bridging_mode"), m_bridgingMode->currentData().toInt()}};
    Prompter::Box box;
    box.icon = Prompter::Icon::Question;
    box.title = tr("Changing Device Configuration");
    box.text = tr("Should I convert the presets in the current project to the new bridging mode?");
    box.buttons = {{tr("Convert to New Configuration"), Prompter::Role::Accept},
                   {tr("Start a New Project"), Prompter::Role::Accept},
                   {tr("Cancel"), Prompter::Role::Reject}};
    const int answer = Prompter::current().show(this, box);
    // The answer is the position in box.buttons, so reordering the buttons means changing these
    // comparisons as well.
    if (answer == 0) {
        m_manager->deviceType()->setDeviceConfiguration(configuration);
        return;
    }
    // With no project interface, or when newProject() returns false, control falls through to the
    // same reset as for Cancel.
    if (answer == 1 && m_projectUi && m_projectUi->newProject(true)) {
        m_manager->deviceType()->setDeviceConfiguration(configuration);
        m_manager->project()->clearProject();
        return;
    }
    // Reached when nothing was applied: the box already shows the new choice, so it is put back to
    // the stored mode, blocked so that the question is not asked again.
    const QSignalBlocker blocker(m_bridgingMode);
    updateBridgingBoxValue();
}
