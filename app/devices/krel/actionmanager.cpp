/*
 * Gives each logical channel of an amplifier preset its menu actions and carries them out.
 * Settings come from another preset, be it on the clipboard, in a file or the live one itself.
 * Edits are made on a clone, which is copied back into the live preset and synced to the device at
 * the very end, so a cancel or a refused value leaves the live preset unchanged. Assigning a
 * speaker preset can reorder the channels, so the steps after it must use the address it returns,
 * where an empty address means cancelled.
 */
#include "app/devices/krel/actionmanager.h"

#include "app/common/prompter.h"
#include "app/devices/krel/filechoosers.h"
#include "app/devices/krel/logicalchannelpastedialog.h"
#include "app/devices/krel/outputsettingsdialog.h"
#include "app/devices/krel/trivialpresetprovider.h"
#include "app/logging.h"
#include "qel/preset/channelconsistency.h"
#include "qel/preset/logicalchannelmimedata.h"
#include "qel/preset/logicalchannels.h"
#include "qel/preset/xoverpresetids.h"
#include "qel/project/dbmanager.h"
#include "qel/project/xoverpresetlistmodel.h"
#include "qel/speakers/speakerlibrary.h"
#include "qel/sync/projectdeviceuploader.h"
#include "qel/sync/syncmanageramp2.h"
#include "zan/binary/mappertreehelpers.h"
#include "zan/common/exception.h"
#include "zan/devices/device.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/filenames.h"
#include "zan/preset/presetxmlreader.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treeitemdescription.h"
#include "zan/preset/treetags.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace KrelCon {

const char ChannelPresetSuffix[] = "cvch";

namespace {

// getChannelPresetFile() turns down a file whose preset carries another type id.
constexpr int ChannelPresetTypeId = 4003;
const QString pathKey = QStringLiteral("channelPresetPath");

// Loading and saving share this one setting, so each dialog starts from the file last used by
// either. Before the first use it is the user's documents folder.
QString lastChannelPresetPath()
{
    return QSettings().value(pathKey, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).toString();
}

QString filter()
{
    return ActionManager::tr("Channel Presets (*.%1)").arg(QLatin1String(ChannelPresetSuffix));
}

// Writes into the working copy, so the mute reaches the live preset together with the new settings
// and not after them.
void muteOutputsOf(Zan::DPreset *work, const Zan::TIAddr &channel)
{
    for (const Zan::TIAddr &output : Qel::Amp2::outputMapForLogicalChannel(work, channel))
        work->writeValue(output.child(Zan::MuteTag), true, false);
}

} // namespace

void ActionManager::setOpenFileChooser(FileChooser chooser)
{
    KrelCon::setOpenFileChooser(std::move(chooser));
}

void ActionManager::setSaveFileChooser(FileChooser chooser)
{
    KrelCon::setSaveFileChooser(std::move(chooser));
}

ActionManager::ActionManager(Qel::SyncManagerAmp2 *syncManager, const Zan::DeviceConfigRepo *repository,
                             const Qel::XoverPresetListModel *xoverPresetModel,
                             const Qel::SpeakerLibrary *speakerLibrary, QWidget *parent)
    : QObject(parent),
      m_syncManager(syncManager),
      m_preset(syncManager->preset()),
      m_repository(repository),
      m_xoverPresetModel(xoverPresetModel),
      m_speakerLibrary(speakerLibrary),
      m_parent(parent)
{
    // The speaker library is left out of the check because it may be null;
    // uploadSpeakerPresetIfNeeded() then does nothing.
    Q_ASSERT(m_preset && m_repository && m_xoverPresetModel);
    const Zan::TreeItem *device = m_preset->itemForAddress(Zan::TIAddr{Zan::DeviceTag});
    // Actions are built for the highest number of inputs the device description allows, not for
    // those present now. A channel added later thus finds its actions ready, and the map needs no
    // rebuilding when the structure changes.
    const int nChannels = device->description()->connectionTo(Zan::InputTag).maxElements;
    for (int n = 0; n < nChannels; ++n) {
        const Zan::TIAddr channel = Zan::inputItemAddress(n);
        m_actions.insert(channel, buildActionsForChannel(channel));
    }
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &ActionManager::updatePasteEnabled);
    connect(m_preset, &Zan::DPreset::presetChanged, this, &ActionManager::updateDuplicateEnabled);
    connect(m_preset, &Zan::DPreset::structureChanged, this, &ActionManager::updateDuplicateEnabled);
    // The signals report later changes only, so the starting state is set by hand.
    updatePasteEnabled();
    updateDuplicateEnabled();
}

ActionManager::~ActionManager() = default;

ActionManager::ChannelActions ActionManager::buildActionsForChannel(const Zan::TIAddr &channel)
{
    ChannelActions a;
    const auto make = [this, &channel](const QString &text, void (ActionManager::*operation)(const Zan::TIAddr &)) {
        auto *action = new QAction(text, this);
        // The channel is captured by value here because the action outlives this call, whereas the
        // outer lambda may hold a reference as it is used only within it.
        connect(action, &QAction::triggered, this, [this, channel, operation] { (this->*operation)(channel); });
        return action;
    };
    const auto separator = [this] {
        auto *action = new QAction(this);
        action->setSeparator(true);
        return action;
    };
    a.deleteAction = make(tr("Delete Channel"), &ActionManager::onDeleteLogicalChannelTriggered);
    a.copyAction = make(tr("Copy Settings"), &ActionManager::copySettingsToClipboard);
    a.pasteAction = make(tr("Paste Settings..."), &ActionManager::pasteSettingsFromClipboard);
    a.saveAction = make(tr("Save Channel as file..."), &ActionManager::saveSettingsToFile);
    a.loadAction = make(tr("Load channel from file..."), &ActionManager::loadSettingsFromFile);
    a.duplicateAction = make(tr("Duplicate Channel"), &ActionManager::onDuplicateTriggered);
    a.actions = {a.copyAction,   a.pasteAction,  separator(),       a.saveAction,
                 a.loadAction,   separator(),    a.deleteAction,    a.duplicateAction};
    return a;
}

QList<QAction *> ActionManager::actionsForAddr(const Zan::TIAddr &channel) const
{
    // An address without an entry gives an empty list.
    return m_actions.value(channel).actions;
}

QAction *ActionManager::copyActionForAddr(const Zan::TIAddr &channel) const
{
    return m_actions.value(channel).copyAction;
}

QAction *ActionManager::pasteActionForAddr(const Zan::TIAddr &channel) const
{
    return m_actions.value(channel).pasteAction;
}

QAction *ActionManager::duplicateActionForAddr(const Zan::TIAddr &channel) const
{
    return m_actions.value(channel).duplicateAction;
}

void ActionManager::updatePasteEnabled()
{
    // The cast succeeds only for the program's own mime type, so ordinary text on the clipboard
    // leaves pasting disabled.
    const bool enabled = qobject_cast<const Qel::LogicalChannelMimeData *>(QApplication::clipboard()->mimeData());
    for (const ChannelActions &a : qAsConst(m_actions))
        a.pasteAction->setEnabled(enabled);
}

void ActionManager::updateDuplicateEnabled()
{
    const int unused = Qel::Amp2::nOutputsUnused(m_preset);
    // A duplicate needs as many free outputs as the channel itself uses: with two unused, a
    // two-output channel can be duplicated and a three-output one cannot.
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it)
        it->duplicateAction->setEnabled(Qel::Amp2::nOutputsUsedByLogicalChannel(m_preset, it.key()) <= unused);
}

void ActionManager::critical(const QString &title, const QString &text) const
{
    Prompter::current().tell(m_parent, Prompter::Icon::Critical, title, text);
}

void ActionManager::copySettingsToClipboard(const Zan::TIAddr &channel)
{
    qCDebug(lcApp) << "copying" << channel.toString();
    auto *data = new Qel::LogicalChannelMimeData(m_preset, channel);
    // The plain text gives other programs something readable to paste; pasting a channel here
    // relies on the object's type and not on this text.
    data->setText(QStringLiteral("<Channel %1: %2>")
                      .arg(Qel::Amp2::channelFormula(m_preset, channel),
                           m_preset->readValue(channel.child(Zan::NameTag)).toString()));
    // The clipboard takes ownership of the data, so it must not be deleted or kept here.
    QApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
}

void ActionManager::pasteSettingsFromClipboard(const Zan::TIAddr &channel)
{
    qCDebug(lcApp) << "pasting" << channel.toString();
    const QMimeData *data = QApplication::clipboard()->mimeData();
    // The clipboard is checked again at the moment of use, and its data may be null; a mismatch is
    // logged and changes nothing.
    if (const auto *channelData = qobject_cast<const Qel::LogicalChannelMimeData *>(data)) {
        applySettings(tr("Paste Settings..."), channelData->preset(), channelData->channel(), channel,
                      QStringLiteral("clipboard"));
        return;
    }
    qCDebug(lcApp) << "Erroneous paste, formats:" << (data ? data->formats() : QStringList());
}

void ActionManager::loadSettingsFromFile(const Zan::TIAddr &channel)
{
    const auto file = getChannelPresetFile();
    if (!file.first)
        return;
    // A channel preset file keeps its channel at input 0, whichever channel it was saved from. The
    // local pair owns the loaded preset, which stays alive until applySettings() has returned.
    applySettings(tr("Load Settings from %1...").arg(QFileInfo(file.second).fileName()), file.first.get(),
                  Zan::inputItemAddress(0), channel, file.second);
}

int ActionManager::nSpeakerChannels(const Zan::DPreset *source, const Zan::TIAddr &sourceChannel) const
{
    // The number of channel categories tells how many outputs the channel's speaker needs. Callers
    // take 0 to mean that the speaker preset is not available.
    return Qel::Amp2::infoForChannel(source, sourceChannel, *m_xoverPresetModel).channelCategories.size();
}

// Shared by paste and load. The dialog decides which parts are copied, and nothing is written to
// the live preset until each chosen part has gone into the clone.
void ActionManager::applySettings(const QString &title, const Zan::DPreset *source, const Zan::TIAddr &sourceChannel,
                                  const Zan::TIAddr &target, const QString &sourceText)
{
    const int n = nSpeakerChannels(source, sourceChannel);
    // The mode tells the dialog whether a speaker preset can be offered: a speaker needing 2
    // outputs gives Ok if the target can get 2, otherwise OutputsUnavailable, and a need of 0
    // gives NotAvailable.
    const LogicalChannelPasteDialog::SpeakerPresetState mode =
        n == 0 ? LogicalChannelPasteDialog::NotAvailable
               : (Qel::Amp2::isSpaceAvailableForChannel(m_preset, target, n) ? LogicalChannelPasteDialog::Ok
                                                                             : LogicalChannelPasteDialog::OutputsUnavailable);
    LogicalChannelPasteDialog dialog(title, mode, m_parent);
    if (dialog.exec() != QDialog::Accepted)
        return;

    std::unique_ptr<Zan::DPreset> work(m_preset->clone());
    // Stays the target unless a speaker preset is applied, which may move the channel or return an
    // empty address.
    Zan::TIAddr result = target;
    try {
        if (dialog.isCopyEqChecked()) {
            qCDebug(lcApp) << "Copying EQs" << target.toString() << "from" << sourceText;
            Qel::Amp2::copyEqs(source, sourceChannel, work.get(), target);
        }
        const Zan::TagList tags = dialog.copiedTags();
        qCDebug(lcApp) << "Copying" << target.toString() << "///" << tags << "from" << sourceText;
        Qel::Amp2::copyChildValues(source, sourceChannel, work.get(), target, tags);
        if (dialog.isCopySpeakerChecked()) {
            qCDebug(lcApp) << "Copying Speaker Preset to" << target.toString() << "from" << sourceText;
            result = applySpeakerPresetSettings(source, sourceChannel, work.get(), target);
        }
    } catch (const Zan::Exception &e) {
        // A file's values are written as read: one the amplifier's rules refuse ends the whole apply.
        qCWarning(lcApp) << "Applying channel settings failed:" << e.what();
        critical(tr("Error Loading Channel Preset"),
                 tr("The settings from %1 could not be applied: %2").arg(sourceText, e.message()));
        return;
    }
    // Not an error but a cancelled output dialog or a channel that dropped out of the order; the
    // clone is discarded without a message.
    if (result.isEmpty()) {
        qCDebug(lcApp) << "applySettings cancelled";
        return;
    }
    // The outputs are looked up from the new address, since after a reordering the old one may
    // belong to another channel.
    if (dialog.isMuteAfterPastingChecked())
        muteOutputsOf(work.get(), result);
    m_preset->copyStateFrom(work.get(), true);
    m_syncManager->syncPresetToDevice();
}

// Puts the source's speaker preset on the target within the working copy and returns the channel's
// address afterwards. It first tries to assign the outputs by itself and asks the user to arrange
// them only if that fails.
Zan::TIAddr ActionManager::applySpeakerPresetSettings(const Zan::DPreset *source, const Zan::TIAddr &sourceChannel,
                                                      Zan::DPreset *work, const Zan::TIAddr &target)
{
    if (const Zan::TreeItem *ref =
            source->itemForAddressOrNull(sourceChannel.child(Zan::SpeakerPresetRefTag))) {
        // Known only from the local library: the amplifier needs it first.
        if (const auto origin = m_xoverPresetModel->findDsdOrigin(Qel::Amp2::readFullId(ref), false))
            uploadSpeakerPresetIfNeeded(origin->first, origin->second);
    }
    if (Qel::Amp2::copySpeakerPresetAssociation(source, sourceChannel, work, target, *m_xoverPresetModel)) {
        const QVector<int> order = Qel::Amp2::completeAndOrderChannelsByOutput(work);
        // The order lists old channel numbers by their new position. With an order of 2, 0, 1, old
        // channel 2 is found at 0 and now lives at input 0; a number that is not listed yields the
        // empty address.
        const int k = order.indexOf(target.last().second);
        return k < 0 ? Zan::TIAddr() : Zan::inputItemAddress(k);
    }
    OutputSettingsDialog dialog(std::make_unique<TrivialPresetProvider>(work), *m_xoverPresetModel, target, m_parent);
    dialog.setWindowTitle(tr("Please Arrange Outputs..."));
    if (dialog.exec() != QDialog::Accepted)
        return Zan::TIAddr();
    // The user may have rearranged the channels in the dialog, so it is asked where the target
    // ended up.
    return dialog.newAddress(target);
}

void ActionManager::uploadSpeakerPresetIfNeeded(const DsdId::IdType<DsdId::DsdPhantom> &definition, int presetId)
{
    if (!m_speakerLibrary)
        return;
    // The shared pointer keeps the database alive for the duration of the upload.
    std::shared_ptr<const Qel::AbstractPresetDb> db = m_speakerLibrary->sharedPresetDbForDsd(definition);
    if (!db)
        return;
    qCDebug(lcApp) << "Uploading to" << m_syncManager->device()->technicalName() << ":" << definition.toString()
                   << presetId;
    Qel::ProjectDeviceUploader::tryUploadSelectedXovers(db, {presetId}, m_syncManager->device(), m_parent);
}

void ActionManager::onDeleteLogicalChannelTriggered(const Zan::TIAddr &channel)
{
    Prompter::Box box;
    box.icon = Prompter::Icon::Question;
    box.title = tr("Apply Changes?");
    box.text = tr("Delete Channel \"%1\"?").arg(m_preset->readValue(channel.child(Zan::NameTag)).toString());
    box.buttons = {{tr("Delete"), Prompter::Role::Destructive}, {tr("Cancel"), Prompter::Role::Reject}};
    // The answer is the position of the pressed button in the list above, so Delete has to stay
    // first.
    if (Prompter::current().show(m_parent, box) == 0)
        deleteLogicalChannel(channel);
}

void ActionManager::deleteLogicalChannel(const Zan::TIAddr &channel)
{
    std::unique_ptr<Zan::DPreset> work(m_preset->clone());
    Qel::Amp2::setChannelToNull(work.get(), channel);
    // Ordering must follow the clearing, so that the remaining channels are arranged without the
    // deleted one. Their addresses may change by this.
    Qel::Amp2::completeAndOrderChannelsByOutput(work.get());
    m_preset->copyStateFrom(work.get(), false);
    m_syncManager->syncPresetToDevice();
}

// Returns an empty pair when the user cancels or the file is refused; callers test the preset
// pointer. A refusal has already been shown to the user here, so they need not report it again.
QPair<std::unique_ptr<Zan::DPreset>, QString> ActionManager::getChannelPresetFile() const
{
    const QString caption = tr("Load Channel Preset...");
    const QString fileName = chooseFileToOpen(m_parent, caption, lastChannelPresetPath(), filter());
    if (fileName.isEmpty())
        return {};
    QString reason;
    std::unique_ptr<Zan::DPreset> preset = Zan::PresetXmlReader::buildPresetUP(fileName, m_repository, &reason);
    if (!preset) {
        critical(tr("Error Loading Channel Preset"), tr("The preset file %1 could not be read:\n%2").arg(fileName, reason));
        return {};
    }
    // Being readable is not enough: the preset must have a channel at input 0, where the callers
    // look for it, and carry the channel preset type.
    if (!preset->hasAddress(Zan::inputItemAddress(0)) || int(preset->presetTypeId()) != ChannelPresetTypeId) {
        critical(tr("Error Loading Channel Preset"), tr("The preset file %1 is not a Channel Preset.").arg(fileName));
        return {};
    }
    // Remembered only once the file has been accepted, so a refused one does not change where the
    // next dialog starts.
    QSettings().setValue(pathKey, fileName);
    QPair<std::unique_ptr<Zan::DPreset>, QString> result;
    result.first = std::move(preset);
    result.second = fileName;
    return result;
}

void ActionManager::saveSettingsToFile(const Zan::TIAddr &channel)
{
    const Zan::TIAddr nameAddr = channel.child(Zan::NameTag);
    // Without a name item the suggestion counts from 1: input 0 becomes "Channel 1".
    const QString baseName = m_preset->hasAddress(nameAddr) ? m_preset->readValue(nameAddr).toString()
                                                            : tr("Channel %1").arg(channel.last().second + 1);
    const QString suggestion =
        Zan::makePathSuggestion(lastChannelPresetPath(), baseName, QLatin1String(ChannelPresetSuffix));
    const QString caption = tr("Save Channel Preset...");
    const QString fileName = chooseFileToSave(m_parent, caption, suggestion, filter());
    if (fileName.isEmpty())
        return;
    qCDebug(lcApp) << "Saving channel" << channel.toString() << "to" << fileName;
    const std::unique_ptr<Zan::DPreset> channelPreset(Qel::Amp2::extractChannelPreset(m_preset, channel, m_repository));
    try {
        channelPreset->saveFile(fileName);
    } catch (const Zan::PresetSaveFailed &e) {
        critical(tr("Error Saving Channel Preset"), tr("The preset could not be exported to %1.").arg(fileName));
        qCWarning(lcApp) << "Failed saving channel:" << e.what();
        return;
    }
    // Reached only after a successful save, so a failed target is not suggested next time.
    QSettings().setValue(pathKey, fileName);
}

Zan::TIAddr ActionManager::createChannelFromChannelPreset(const Zan::DPreset *channelPreset)
{
    return createChannelFromPreset(channelPreset, Zan::inputItemAddress(0));
}

// Adds a copy of the source channel to the live preset and returns its address, or an empty one on
// refusal or cancel. The source may be the live preset itself, as when duplicating; that works
// because it is only read until the finished clone is copied back.
Zan::TIAddr ActionManager::createChannelFromPreset(const Zan::DPreset *source, const Zan::TIAddr &sourceChannel)
{
    const QVector<Zan::TIAddr> unused = Qel::Amp2::unusedChannelAddrs(m_preset);
    Zan::TreeItem *device = m_preset->itemForAddress(Zan::TIAddr{Zan::DeviceTag});
    // An unused channel is enough even at the maximum count; creation is refused only when there
    // is neither one to reuse nor room for another.
    if (unused.isEmpty() && !device->mayAdd(Zan::InputTag)) {
        // The preset holds as many channels as the amplifier allows, each of them playing.
        critical(tr("Add Channel..."), tr("Every logical channel of this amplifier is in use."));
        return {};
    }
    std::unique_ptr<Zan::DPreset> work(m_preset->clone());
    Zan::TIAddr target;
    Zan::TreeItem *workDevice = work->itemForAddress(Zan::TIAddr{Zan::DeviceTag});
    if (!unused.isEmpty()) {
        target = unused.first();
        // A reused channel is reset first, so settings left in it do not mix with the copied ones.
        workDevice->resetChild(Zan::InputTag, target.last().second);
    } else {
        // The new child gets its number on creation, so the address is read back from the item.
        target = work->addressForItem(workDevice->createChild(Zan::InputTag));
    }
    try {
        Qel::Amp2::copyEqs(source, sourceChannel, work.get(), target);
        Zan::TreeItem *ref = work->itemForAddress(target.child(Zan::SpeakerPresetRefTag));
        // The speaker reference is written before the space check and the output assignment below,
        // which both work on this clone.
        Qel::Amp2::writeFullId(work.get(), work->addressForItem(ref),
                               Qel::Amp2::readFullId(source->itemForAddress(sourceChannel.child(Zan::SpeakerPresetRefTag))));
        Qel::Amp2::copyChildValues(source, sourceChannel, work.get(), target,
                                   {Zan::NameTag, Zan::ColourTag, Zan::GainTag,
                                    Zan::Delay192Tag, Zan::BypassDelayTag, Zan::BypassEqTag,
                                    Zan::PhaseInversionTag, Zan::InputTypeTag});
    } catch (const Zan::Exception &e) {
        qCWarning(lcApp) << "Creating a channel failed:" << e.what();
        critical(tr("Error Loading Channel Preset"), tr("The channel could not be created: %1").arg(e.message()));
        return {};
    }
    const int n = nSpeakerChannels(source, sourceChannel);
    if (n == 0) {
        critical(tr("Speaker Preset Not Available"),
                 tr("The channel preset you are trying to load uses a speaker that is not available."));
        return {};
    }
    // The check runs on the clone because a newly created target does not exist in the live preset
    // yet.
    if (!Qel::Amp2::isSpaceAvailableForChannel(work.get(), target, n)) {
        critical(tr("Not Enough Outputs"), tr("There are not enough outputs available to load this channel preset."));
        return {};
    }
    const Zan::TIAddr result = applySpeakerPresetSettings(source, sourceChannel, work.get(), target);
    if (result.isEmpty())
        return result;
    // New channels start muted without asking, unlike pasted settings, where the dialog offers the
    // choice.
    muteOutputsOf(work.get(), result);
    m_preset->copyStateFrom(work.get(), true);
    m_syncManager->syncPresetToDevice();
    return result;
}

void ActionManager::onDuplicateTriggered(const Zan::TIAddr &channel)
{
    // Passes the live preset as its own source; messages and syncing are handled inside, so the
    // returned address is not needed.
    createChannelFromPreset(m_preset, channel);
}

} // namespace KrelCon
