/*
 * Builds the preset menu and widgets and keeps them in step with the device, its preset list and
 * the preset being edited. The constructor makes the actions, then the widgets, and calls init
 * last, which fills the selectors before it connects their signals. After that, signals from the
 * syncer, the sync manager and the preset refresh the widgets, while user input goes to the sync
 * manager, to the syncer for a deletion, or into the preset followed by a sync. Two flags guard
 * against handling a change twice: m_insertMode while a new preset is named, m_samplerateUpdating
 * while the sample rate box is set by code.
 */
#include "app/devices/krel/toolbar.h"

#include "app/common/deviceselectors.h"
#include "app/common/prompter.h"
#include "app/common/sampleratedisplayname.h"
#include "app/devices/krel/filechoosers.h"
#include "app/devices/krel/themedicon.h"
#include "app/logging.h"
#include "qel/preset/devicestringvalidator.h"
#include "qel/preset/logicalchannels.h"
#include "qel/preset/safepresetname.h"
#include "qel/preset/userpresetnamevalidator.h"
#include "qel/preset/xoverpresetids.h"
#include "qel/sync/syncmanageramp2.h"
#include "zan/binary/binaryfileimportexport.h"
#include "zan/binary/daglobal/familyconstants.h"
#include "zan/binary/mappertreehelpers.h"
#include "zan/common/exception.h"
#include "zan/devices/device.h"
#include "zan/devices/presetlistsyncer.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/filenames.h"
#include "zan/preset/presetfilters.h"
#include "zan/preset/presetxmlreader.h"
#include "zan/preset/treeitem.h"
#include "zangui/connector/uipresetconnector.h"
#include "zangui/input/lineedit.h"
#include "zangui/scaling/scaler.h"
#include "zangui/scaling/widgethelpers.h"
#include "zangui/style/globalstyleparams.h"
#include "zan/preset/treetags.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QStandardPaths>

namespace KrelCon {

// A const array at namespace scope would be private to this source; the extern declaration in
// toolbar.h is what lets other sources link to it. It holds no dot, so the file filters add one.
const char UserPresetSuffix[] = "cvdp";

namespace {

// importUserPreset refuses a file whose preset reports another type id.
constexpr int UserPresetTypeId = 4001;
constexpr int MaxPresetNameLength = 23;
const QString pathKey = QStringLiteral("userPresetPath");

// Until an export has succeeded this is the documents folder, afterwards the full name of the last
// exported file, not just its folder. Import starts from the same place but does not change it.
QString lastUserPresetPath()
{
    return QSettings().value(pathKey, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).toString();
}

QLabel *caption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setProperty("vid4_style", QStringLiteral("secondary"));
    return label;
}

// The test for an empty address has to come first, since last() needs an element.
bool endsWithTag(const Zan::TIAddr &address, const char *tag)
{
    return !address.isEmpty() && address.last().first == QLatin1String(tag);
}

} // namespace

// Pure function of its arguments, so the rules hold without a device. For example, in sync, not
// naming, 0 free slots, modified, stored but not a user preset: only revert and exportPreset come
// out true. With -1 free slots, saveNew and importPreset would be true as well.
PresetActionStates presetActionStates(bool inSync, bool insertMode, int freeSlots, bool modified, bool stored,
                                      bool user)
{
    const bool ready = inSync && !insertMode;
    const bool room = freeSlots != 0;
    PresetActionStates s;
    s.saveNew = ready && room;
    s.revert = ready && modified && stored;
    s.overwrite = ready && user && modified;
    s.remove = ready && user;
    s.exportPreset = ready;
    s.importPreset = ready && room;
    return s;
}

// Plain pointers only: the widgets, actions and validator belong to their Qt parents, and m_form
// owns just this struct. They are null until the constructor has made the actions and run setupUi.
struct Toolbar::Form
{
    QLabel *deviceNameLabel = nullptr;
    ZanGui::LineEdit *deviceNameEdit = nullptr;
    QLabel *presetLabel = nullptr;
    QStackedWidget *presetStack = nullptr;
    QComboBox *presetSelector = nullptr;
    ZanGui::LineEdit *presetNameEdit = nullptr;
    QPushButton *presetMenuButton = nullptr;
    QComboBox *srSelector = nullptr;
    Qel::UserPresetNameValidator *presetNameValidator = nullptr;
    QAction *saveNew = nullptr;
    QAction *revert = nullptr;
    QAction *overwrite = nullptr;
    QAction *remove = nullptr;
    QAction *exportPreset = nullptr;
    QAction *importPreset = nullptr;

    void setupUi(QWidget *form)
    {
        form->setObjectName(QStringLiteral("Form"));
        auto *grid = new QGridLayout(form);
        grid->setSpacing(3);
        grid->setContentsMargins(0, 0, 0, 0);
        // Rows 0 and 3 are empty and share the spare height, which centres the captions in row 1
        // and the fields in row 2. Column 3 does the same for the width and pushes the sample rate
        // box to the right edge.
        grid->setRowStretch(0, 1);
        grid->setRowStretch(3, 1);
        deviceNameLabel = caption(Toolbar::tr("Device Name"), form);
        deviceNameEdit = new ZanGui::LineEdit(form);
        deviceNameEdit->setObjectName(QStringLiteral("deviceNameEdit"));
        presetLabel = caption(Toolbar::tr("Device preset"), form);
        presetStack = new QStackedWidget(form);
        presetStack->setObjectName(QStringLiteral("presetStack"));
        presetSelector = new QComboBox(presetStack);
        presetSelector->setObjectName(QStringLiteral("presetSelector"));
        presetNameEdit = new ZanGui::LineEdit(presetStack);
        presetNameEdit->setObjectName(QStringLiteral("presetNameEdit"));
        presetNameEdit->setMaxLength(MaxPresetNameLength);
        // The order fixes the page numbers: 0 is the selector, 1 the name field. setInsertMode and
        // the constructor switch pages by these numbers.
        presetStack->addWidget(presetSelector);
        presetStack->addWidget(presetNameEdit);
        presetMenuButton = new QPushButton(form);
        presetMenuButton->setObjectName(QStringLiteral("presetMenuButton"));
        presetMenuButton->setProperty("vid4_style", QStringLiteral("text"));
        presetMenuButton->setIcon(themedIcon("gear32"));
        srSelector = new QComboBox(form);
        srSelector->setObjectName(QStringLiteral("srSelector"));
        grid->addWidget(deviceNameLabel, 1, 0);
        grid->addWidget(deviceNameEdit, 2, 0);
        grid->addWidget(presetLabel, 1, 1);
        grid->addWidget(presetStack, 2, 1);
        grid->addWidget(presetMenuButton, 2, 2);
        grid->setColumnStretch(3, 1);
        grid->addWidget(srSelector, 2, 4);
    }

    // The parent owns the action. A null icon name gives an action without an icon, as the two
    // file actions have.
    QAction *action(QObject *parent, const char *name, const char *icon, const QString &text)
    {
        auto *a = new QAction(text, parent);
        a->setObjectName(QLatin1String(name));
        if (icon)
            a->setIcon(themedIcon(icon));
        return a;
    }
};

Toolbar::Toolbar(Zan::DPreset *preset, Qel::SyncManagerAmp2 *syncManager, const Zan::DeviceConfigRepo *repository,
                 QAction *extraAction, QWidget *parent)
    : QWidget(parent),
      m_form(std::make_unique<Form>()),
      m_syncManager(syncManager),
      m_preset(preset),
      m_repository(repository)
{
    Q_ASSERT(m_preset && m_syncManager && m_repository);
    Form &f = *m_form;
    // The actions must exist before initPresetMenu puts them into the menu and before init sets
    // their enabled state.
    f.saveNew = f.action(this, "saveNewAction", "plus32", tr("Save to New User Preset"));
    f.revert = f.action(this, "revertAction", "download32", tr("Revert to this Preset"));
    f.overwrite = f.action(this, "overwriteAction", "upload32", tr("Overwrite this User Preset"));
    f.remove = f.action(this, "deleteAction", "minus32", tr("Delete this User Preset"));
    f.exportPreset = f.action(this, "exportAction", nullptr, tr("Export Current Preset to File..."));
    f.importPreset = f.action(this, "importAction", nullptr, tr("Import Preset from File..."));
    f.presetNameValidator = new Qel::UserPresetNameValidator(this);
    f.setupUi(this);

    f.presetNameEdit->setValidator(f.presetNameValidator);
    auto *nameValidator = new Qel::DeviceStringValidator(this);
    nameValidator->setValidationStrategy(DAGlobalBin::SpecVYK260K, Qel::DeviceStringValidator::DeviceName);
    f.deviceNameEdit->setValidator(nameValidator);
    ZanGui::registerLineEditForStyleUpdate(f.deviceNameEdit);
    ZanGui::registerLineEditForStyleUpdate(f.presetNameEdit);
    f.presetStack->setCurrentIndex(0);

    const ZanGui::Scaler scaler;
    setFixedHeight(scaler.px(53));
    // The selector and the name field get the width of the stack that holds them, so switching to
    // insert mode does not move the rest of the strip.
    for (QWidget *w : std::initializer_list<QWidget *>{f.presetSelector, f.presetNameEdit, f.deviceNameEdit, f.presetStack})
        w->setFixedWidth(scaler.px(200));

    connect(f.saveNew, &QAction::triggered, this, &Toolbar::startPresetInsertMode);
    connect(f.revert, &QAction::triggered, this, &Toolbar::recallCurrentPreset);
    // Goes straight to the sync manager without a question; the only guard here is the action's
    // enabled state, which needs a modified user preset and a link in sync.
    connect(f.overwrite, &QAction::triggered, m_syncManager, &Qel::SyncManagerAmp2::overwriteCurrentPreset);
    connect(f.remove, &QAction::triggered, this, &Toolbar::deleteCurrentPreset);
    connect(f.exportPreset, &QAction::triggered, this, &Toolbar::exportUserPreset);
    connect(f.importPreset, &QAction::triggered, this, &Toolbar::importUserPreset);
    initPresetMenu(extraAction);
    init(m_syncManager->device());
}

// Defined here, where Form is complete; unique_ptr could not delete the incomplete type that the
// header shows.
Toolbar::~Toolbar() = default;

// Runs once, at the end of the constructor, because it connects signals without disconnecting
// earlier ones. The device must have a preset list syncer, as later methods use both without a
// check.
void Toolbar::init(Zan::Device *device)
{
    Q_ASSERT(device && device->presetListSyncer());
    m_device = device;
    Form &f = *m_form;
    Zan::PresetListSyncer *syncer = device->presetListSyncer();
    f.presetNameValidator->setDevice(syncer);
    // Both boxes are filled before their currentIndexChanged is connected below. The other way
    // round, the first fill could pass for a choice by the user and recall a preset or write a
    // sample rate.
    initSamplerateSelector();
    updatePresetSelector();

    connect(device, &Zan::Device::deviceDataChanged, this, &Toolbar::resetDeviceNameEdit);
    connect(syncer, &Zan::PresetListSyncer::activePresetReferenceChanged, this, &Toolbar::onActivePresetChanged);
    connect(syncer, &Zan::PresetListSyncer::retrievedPresetList, this, &Toolbar::updatePresetSelector);
    connect(f.presetSelector, qOverload<int>(&QComboBox::currentIndexChanged), this, &Toolbar::onPresetSelected);
    connect(m_syncManager, &Qel::AbstractSyncManager::linkStateChanged, this, &Toolbar::onLinkStateChanged);
    connect(f.presetNameEdit, &QLineEdit::editingFinished, this, &Toolbar::prepareAndUploadNewUserPreset);
    connect(f.presetNameEdit, &ZanGui::LineEdit::editingCancelled, this, [this] { setInsertMode(false); });
    connect(f.deviceNameEdit, &QLineEdit::editingFinished, this, &Toolbar::onDevNameEditingFinished);
    connect(f.deviceNameEdit, &ZanGui::LineEdit::editingCancelled, this, &Toolbar::resetDeviceNameEdit);
    connect(f.srSelector, qOverload<int>(&QComboBox::currentIndexChanged), this, &Toolbar::onSamplerateEdited);
    // Items added or removed directly under the device can change which channels are in use, and
    // so whether the sample rate may be edited. Changes deeper in the tree are ignored here.
    connect(m_preset, &Zan::DPreset::structureChanged, this, [this](const Zan::TIAddr &parent) {
        if (endsWithTag(parent, "device"))
            updateSrSelector();
    });
    connect(m_preset, &Zan::DPreset::presetChanged, this, &Toolbar::updateSrSelector);
    // A changed rate affects only the value shown, so the enabled state is not worked out again.
    connect(m_preset, &Zan::DPreset::valueChanged, this, [this](const Zan::TIAddr &address) {
        if (endsWithTag(address, "samplerate"))
            updateSrSelectorValue();
    });

    resetDeviceNameEdit();
    updatePresetActionsEnabledState();
    updateSrSelector();
}

void Toolbar::initPresetMenu(QAction *extraAction)
{
    Form &f = *m_form;
    // QPushButton::setMenu does not take ownership, so the menu is made a child of the button.
    auto *menu = new QMenu(f.presetMenuButton);
    menu->addActions({f.saveNew, f.revert, f.overwrite, f.remove});
    menu->addSeparator();
    menu->addActions({f.exportPreset, f.importPreset});
    // Without an extra action this separator ends the menu; QMenu hides a trailing separator by
    // default.
    menu->addSeparator();
    if (extraAction)
        menu->addAction(extraAction);
    f.presetMenuButton->setMenu(menu);
}

void Toolbar::initSamplerateSelector()
{
    QComboBox *box = m_form->srSelector;
    // Adding the first item to an empty box selects it and emits currentIndexChanged, which
    // onSamplerateEdited would take for an edit. The blocker keeps that quiet even if the box is
    // filled again later.
    const QSignalBlocker blocker(box);
    box->clear();
    // The item data is the rate as a double, and it is what matters: onSamplerateEdited writes it
    // into the preset, and updateSrSelectorValue selects the item by it. The text is for display
    // only.
    box->addItem(samplerateDisplayName(Zan::Samplerate48000), 48000.0);
    box->addItem(samplerateDisplayName(Zan::Samplerate96000), 96000.0);
    ZanGui::dataBox(box);
}

void Toolbar::updatePresetSelector()
{
    JovSharedUi::updatePresetSelector(m_device, m_form->presetSelector);
}

void Toolbar::resetDeviceNameEdit()
{
    m_form->deviceNameEdit->setText(m_device->name());
}

// Gathers the current state afresh on each call and leaves the rules to presetActionStates. It has
// to run after anything that feeds them has changed, such as m_insertMode, the link state or the
// active preset.
void Toolbar::updatePresetActionsEnabledState()
{
    const Zan::PresetListSyncer *syncer = m_device->presetListSyncer();
    const std::optional<Zan::PresetInfoList::Index> active = syncer->activePreset();
    // The live slot, or a slot the list does not hold (yet), is no stored user preset to delete or
    // overwrite.
    const bool stored = active && syncer->presetList().position(*active) >= 0;
    // Testing stored first also protects the dereference, as stored is false when no preset is
    // active. A stored preset that is not a user preset can be reverted, but not overwritten or
    // deleted.
    const bool user = stored && Qel::Amp2::isUserPreset(*active);
    const PresetActionStates s =
        presetActionStates(m_syncManager->currentLinkState() == Qel::AbstractSyncManager::LinkState::InSync,
                           m_insertMode, syncer->presetList().nFreeSlots(), syncer->isDirty(), stored, user);
    Form &f = *m_form;
    f.saveNew->setEnabled(s.saveNew);
    f.revert->setEnabled(s.revert);
    f.overwrite->setEnabled(s.overwrite);
    f.remove->setEnabled(s.remove);
    f.exportPreset->setEnabled(s.exportPreset);
    f.importPreset->setEnabled(s.importPreset);
}

// The actions follow every change of the link, whereas the selector is refreshed only when the
// device has gone out of sync.
void Toolbar::onLinkStateChanged()
{
    updatePresetActionsEnabledState();
    if (m_syncManager->currentLinkState() == Qel::AbstractSyncManager::LinkState::OutOfSync)
        updatePresetSelector();
}

void Toolbar::onActivePresetChanged()
{
    updatePresetSelector();
    updatePresetActionsEnabledState();
}

// The box reports -1 when nothing is selected, for example after it was cleared; that is no choice
// to act on.
void Toolbar::onPresetSelected(int pos)
{
    if (pos < 0)
        return;
    if (m_device->presetListSyncer()->isDirty()) {
        Prompter::Box box;
        box.icon = Prompter::Icon::Question;
        box.title = tr("Discard Changes to Current Preset?");
        box.text = tr("Switching Preset will irrevocably discard the unsaved changes made to the current preset.");
        box.buttons = {{tr("Switch Preset and Discard Changes"), Prompter::Role::Destructive},
                       {tr("Cancel"), Prompter::Role::Reject}};
        // 0 is the first button, the one that discards the changes. With any other answer nothing
        // is recalled, and the selector, which already shows the new choice, is set back from the
        // device.
        if (Prompter::current().show(this, box) != 0) {
            updatePresetSelector();
            return;
        }
    }
    qCDebug(lcApp) << "Recalling preset" << pos << "...";
    m_syncManager->selectPresetByPos(pos);
}

// Reverting means recalling the position that the selector shows. It has to call the sync manager
// itself, since choosing the same entry again would not emit currentIndexChanged. There is no
// question about unsaved changes, because discarding them is the purpose.
void Toolbar::recallCurrentPreset()
{
    m_syncManager->selectPresetByPos(m_form->presetSelector->currentIndex());
}

void Toolbar::deleteCurrentPreset()
{
    Zan::PresetListSyncer *syncer = m_device->presetListSyncer();
    const std::optional<Zan::PresetInfoList::Index> active = syncer->activePreset();
    // Repeats the conditions of the menu action because this method is public and can be called
    // while the action is disabled.
    if (!active || syncer->presetList().position(*active) < 0 || !Qel::Amp2::isUserPreset(*active))
        return;
    const QString name = syncer->presetList().nameByPresetIdx(*active);
    if (!Prompter::current().confirmDestructive(
            this, tr("Delete User Preset?"),
            tr("The user preset \"%1\" will be deleted from \"%2\". This cannot be undone.").arg(name, m_device->name()),
            tr("Delete")))
        return;
    // The preset may have changed while the question was open.
    if (syncer->activePreset() != active)
        return;
    syncer->erasePresetByIdx(*active, false, 255);
}

void Toolbar::setInsertMode(bool on)
{
    // The flag must change before the two calls below. Switching the page hides the name field,
    // which can end its editing, and the enabled states are computed from the flag.
    m_insertMode = on;
    m_form->presetStack->setCurrentIndex(on ? 1 : 0);
    updatePresetActionsEnabledState();
}

void Toolbar::startPresetInsertMode()
{
    // The page has to be switched first, so that the name field is visible when it is given the
    // focus.
    setInsertMode(true);
    ZanGui::LineEdit *edit = m_form->presetNameEdit;
    edit->setText(m_syncManager->presetNamingSuggestion());
    edit->setFocus();
    edit->selectAll();
}

// QLineEdit emits editingFinished on Return and again when the focus leaves. The flag lets the
// first one through and drops the rest, including one caused by hiding the field here or after a
// cancel, so a name is submitted once and a cancelled one not at all.
void Toolbar::prepareAndUploadNewUserPreset()
{
    if (!m_insertMode)
        return;
    setInsertMode(false);
    m_syncManager->submitCurrentAsNewPreset(m_form->presetNameEdit->text());
}

void Toolbar::onDevNameEditingFinished()
{
    const QString text = m_form->deviceNameEdit->text();
    // Leaving the field also ends editing, so an unchanged name is common; it must not be sent to
    // the device.
    if (text == m_device->name()) {
        resetDeviceNameEdit();
        return;
    }
    try {
        m_syncManager->submitName(text);
    } catch (const Zan::Exception &e) {
        // The validator keeps such names out; should one come through, the device keeps its name.
        qCWarning(lcApp) << "Device name refused:" << e.message();
        resetDeviceNameEdit();
    }
}

void Toolbar::updateSrSelector()
{
    // Channel items stay in the preset when their channel is deleted: a channel counts while an output
    // plays it.
    m_form->srSelector->setEnabled(Qel::Amp2::unusedChannelAddrs(m_preset).size() == Zan::nInputs(m_preset));
    updateSrSelectorValue();
}

void Toolbar::updateSrSelectorValue()
{
    // Selecting the item emits currentIndexChanged at once, within the call. Without the flag,
    // onSamplerateEdited would write the value just read back into the preset and start a sync.
    m_samplerateUpdating = true;
    ZanGui::setDataOnBox(m_form->srSelector, Zan::readSamplerate(m_preset));
    m_samplerateUpdating = false;
}

void Toolbar::onSamplerateEdited()
{
    if (m_samplerateUpdating)
        return;
    // The preset is written before the sync, which would otherwise send the old rate.
    m_preset->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::SampleRateTag},
                         m_form->srSelector->currentData(), false);
    m_syncManager->syncPresetToDevice();
}

void Toolbar::showImportError(const QString &text)
{
    Prompter::current().tell(this, Prompter::Icon::Critical, tr("Error Importing Preset"), text);
}

void Toolbar::exportUserPreset()
{
    // The name is kept only for an unmodified preset with an entry in the selector. Anything else
    // differs from what is stored under that name, so the suggestion is built from the device's
    // name and the exported copy is renamed after the file.
    const bool keepName = !m_device->presetListSyncer()->isDirty() && !m_form->presetSelector->currentText().isEmpty();
    const QString suggestedName =
        keepName ? m_form->presetSelector->currentText() : tr("Export from %1").arg(m_form->deviceNameEdit->text());
    const QString suffix = QLatin1String(UserPresetSuffix);
    const QString fileName = chooseFileToSave(
        this, tr("Export User Preset..."), Zan::makePathSuggestion(lastUserPresetPath(), suggestedName, suffix),
        tr("User Presets (*.%1);;Binary for Debugging (*.bin)").arg(suffix));
    if (fileName.isEmpty())
        return;
    // Works on a copy, so that renaming it leaves the preset being edited untouched.
    const std::unique_ptr<Zan::DPreset> clone(m_preset->clone());
    if (!keepName)
        clone->writeValue(Zan::deviceNameAddress(),
                          Qel::makeSafePresetName(QFileInfo(fileName).completeBaseName()), false);
    try {
        // The ending of the file name decides the format, not the filter picked in the dialog.
        if (fileName.endsWith(QLatin1String(".bin")))
            Zan::BinaryFileImportExport(m_repository).exportToFile(clone.get(), fileName);
        else
            clone->saveFile(fileName);
    } catch (const Zan::Exception &e) {
        // Unwritable files and, on the binary path, presets the converter refuses alike.
        qCWarning(lcApp) << "Exporting the preset to" << fileName << "failed:" << e.message();
        Prompter::current().tell(this, Prompter::Icon::Critical, tr("Error Exporting Preset"),
                                 tr("The preset could not be exported to %1.").arg(fileName));
        return;
    }
    // Reached only after a successful export, so a path that failed is not remembered.
    QSettings().setValue(pathKey, fileName);
}

// All checks run before the device is involved: the file must be readable, of the right type, and
// refer only to speaker presets the device knows. Any failure shows one message and leaves the
// device as it was.
void Toolbar::importUserPreset()
{
    const QString fileName = chooseFileToOpen(this, tr("Import User Preset..."), lastUserPresetPath(),
                                              tr("User Presets (*.%1)").arg(QLatin1String(UserPresetSuffix)));
    if (fileName.isEmpty())
        return;
    QString reason;
    std::unique_ptr<Zan::DPreset> preset = Zan::PresetXmlReader::buildPresetUP(fileName, m_repository, &reason);
    if (!preset) {
        showImportError(tr("The preset file %1 could not be read:\n%2").arg(fileName, reason));
        return;
    }
    const QString presetName = preset->readValue(Zan::deviceNameAddress()).toString();
    if (preset->presetTypeId() != UserPresetTypeId) {
        showImportError(tr("The preset \"%1\" is not of a supported type.").arg(presetName));
        return;
    }
    const Zan::TreeItem *device = preset->itemForAddressOrNull(Zan::TIAddr{Zan::DeviceTag});
    // A preset without a device item yields an empty list and passes this check.
    for (const Zan::TreeItem *channel : device ? device->childrenByXmlTag(Zan::InputTag) : QList<Zan::TreeItem *>()) {
        const Zan::TreeItem *ref = channel->childOrNull(Zan::SpeakerPresetRefTag, 0);
        const Zan::TreeItem *id = ref ? ref->childOrNull(Zan::PresetIdTag, 0) : nullptr;
        // A channel without a speaker preset reference, or with an empty id, has nothing to look
        // up. Past this line ref cannot be null, because id was found through it.
        if (!id || id->data().toString().isEmpty())
            continue;
        // An entry without channel categories counts as not found in the device's list. One such
        // channel is enough to refuse the whole file.
        if (Qel::Amp2::infoForItem(ref, m_syncManager->xoverPresetInfoList()).channelCategories.isEmpty()) {
            showImportError(tr("The preset \"%1\" refers to a speaker preset that is not found on the device \"%2\".")
                                .arg(presetName, m_device->name()));
            return;
        }
    }
    m_syncManager->submitNewPresetAndRecall(std::move(preset));
}

} // namespace KrelCon
