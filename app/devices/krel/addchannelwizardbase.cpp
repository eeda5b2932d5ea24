/*
 * Clones the provider's preset, lets two wizard pages edit one channel in the clone, and writes
 * the result back on acceptance. init() has to run first: it strips the clone, settles the
 * channel's address and builds the pages, unless there is no room for a new channel. The pages and
 * this class share the clone and that address. accept() takes the final address from the routing
 * page, has the variant upload the speaker preset where needed, then copies the clone over and
 * pushes it. Drops are sorted by kind here and handed to the variant's virtual handlers.
 */
#include "app/devices/krel/addchannelwizardbase.h"

#include "app/common/prompter.h"
#include "app/devices/krel/wizardpagepreset.h"
#include "app/devices/krel/wizardpagerouting.h"
#include "app/devices/krel/xoverpresetfinder.h"
#include "app/logging.h"
#include "qel/preset/channelconsistency.h"
#include "qel/preset/xoverpresetids.h"
#include "qel/project/xoverpresetlistmodel.h"
#include "qel/project/xoverpresetmimedata.h"
#include "qel/sync/presetprovider.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treeitemaddresshelper.h"
#include "zan/preset/treetags.h"
#include "zangui/scaling/scaler.h"
#include "zangui/widgets/extendedbusyanimation.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPushButton>
#include <QScopeGuard>
#include <QUrl>

namespace KrelCon {
namespace {

// The settings a prototype channel hands on besides its EQ bands and speaker preset.
const Zan::TagList &prototypeValueTags()
{
    // Built on the first call and kept, so the returned reference stays valid.
    static const Zan::TagList tags = {Zan::NameTag,        Zan::ColourTag,   Zan::GainTag,          Zan::Delay192Tag,
                                     Zan::BypassDelayTag, Zan::BypassEqTag, Zan::PhaseInversionTag};
    return tags;
}

// Gives a new channel three active EQ bands, at 200, 1000 and 5000 Hz, and sets its input type.
// The channel must already exist in the preset, so init() creates it before calling this.
void writeDefaultChannel(Zan::DPreset *working, const Zan::TIAddr &channel)
{
    Zan::TreeItem *item = working->itemForAddress(channel);
    for (double frequencyHz : {200.0, 1000.0, 5000.0}) {
        Zan::TreeItem *band = item->createChild(Zan::EqTag);
        band->setChildData(Zan::FrequencyTag, frequencyHz);
        band->setChildData(Zan::ActiveTag, true);
    }
    item->child(Zan::InputTypeTag, 0)->setDataFromBinaryImported(16); // "Off"
}

// Source and target belong to different presets. EQ bands and the speaker preset reference go over
// as items, the rest as single values; routing is not among the copied tags.
void copyPrototype(const Qel::SpPrSel::ModePrototype &prototype, Zan::DPreset *working, const Zan::TIAddr &channel)
{
    Zan::TreeItemAddressHelper::copyItems(prototype.preset, prototype.channel, working, channel, Zan::EqTag);
    Zan::TreeItemAddressHelper::copyItems(prototype.preset, prototype.channel, working, channel,
                                          Zan::SpeakerPresetRefTag);
    Qel::Amp2::copyChildValues(prototype.preset, prototype.channel, working, channel, prototypeValueTags());
}

} // namespace

AddChannelWizardBase::AddChannelWizardBase(std::unique_ptr<Qel::PresetProvider> provider,
                                           Qel::XoverPresetListModel *model, QWidget *parent)
    : QWizard(parent),
      m_provider(std::move(provider)),
      m_model(model),
      m_busy(new ZanGui::ExtendedBusyAnimation(QStringLiteral("://styled-busy.gif"), this))
{
    setWizardStyle(QWizard::ClassicStyle);
    setAcceptDrops(true);
    // The pages may show rows that a model reset has replaced, so the wizard goes back to its
    // first page.
    connect(m_model, &QAbstractItemModel::modelReset, this, &QWizard::restart);
}

// The pages go before the working copy they edit.
AddChannelWizardBase::~AddChannelWizardBase()
{
    // A model reset during teardown would otherwise call restart() on a wizard that is losing its
    // pages.
    disconnect(m_model, nullptr, this, nullptr);
    for (int id : pageIds()) {
        // Members such as m_working die before the QWidget base deletes its children, so pages
        // left to Qt would outlive the clone they point to. removePage() only takes a page out of
        // the wizard, hence the separate delete.
        QWizardPage *gone = page(id);
        removePage(id);
        delete gone;
    }
}

void AddChannelWizardBase::init(XoverPresetFinder *finder, const Qel::SpPrSel::Mode &mode)
{
    finder->init();
    m_working.reset(m_provider->preset()->clone());
    finder->setFilterForSamplerate(Zan::TreeItemAddressHelper::readSamplerateEnum(m_working.get()));

    const auto *replace = std::get_if<Qel::SpPrSel::ModeReplace>(&mode);
    // The target of a replacement stays even when no output plays it.
    const Zan::TIAddr kept = Qel::Amp2::stripUnusedChannels(m_working.get(), replace ? replace->channel : Zan::TIAddr());
    Zan::TreeItem *device = m_working->deviceItem();
    if (replace) {
        // The address returned by the strip counts from here on, not the one that came with the
        // mode.
        m_channelAddr = kept;
        const Zan::TreeItem *name = m_working->itemForAddress(kept)->childOrNull(Zan::NameTag, 0);
        setWindowTitle(tr("Set Speaker on \"%1\"...").arg(name ? name->data().toString() : QString()));
    } else {
        setWindowTitle(tr("Add Channel..."));
        // Asked after the strip, so it judges the room left once unused channels are gone.
        if (!device->mayAdd(Zan::InputTag)) {
            // Both page pointers stay null after this return; accept() tests for that.
            m_refused = true;
            Prompter::current().tell(parentWidget(), Prompter::Icon::Warning, tr("Add Channel..."),
                                     tr("Every logical channel of this amplifier is in use."));
            return;
        }
        m_channelAddr = m_working->addressForItem(device->createChild(Zan::InputTag));
    }
    // A replacement matches neither branch, so its channel keeps its present settings. The values
    // are written before the pages are built on the clone.
    if (std::holds_alternative<Qel::SpPrSel::ModeDefault>(mode))
        writeDefaultChannel(m_working.get(), m_channelAddr);
    else if (const auto *prototype = std::get_if<Qel::SpPrSel::ModePrototype>(&mode))
        copyPrototype(*prototype, m_working.get(), m_channelAddr);

    m_presetPage = new WizardPagePreset(m_working.get(), m_channelAddr, finder);
    m_routingPage = new WizardPageRouting(m_working.get(), m_channelAddr, m_model,
                                          std::holds_alternative<Qel::SpPrSel::ModeDefault>(mode),
                                          m_provider->hasDante());
    addPage(m_presetPage);
    addPage(m_routingPage);
    connect(m_routingPage, &WizardPageRouting::presetChangeRequested, this, &QWizard::back);

    auto *finish = new QPushButton(replace ? tr("Finish") : tr("Create Channel"));
    auto *next = new QPushButton(tr("Next"));
    for (QPushButton *button : {finish, next})
        button->setProperty("vid4_style", QStringLiteral("accent"));
    setButton(QWizard::FinishButton, finish);
    setButton(QWizard::NextButton, next);

    // The preset page sets the fixed width, the routing page the least height, with 60 scaled
    // pixels added to it.
    setFixedWidth(m_presetPage->sizeHint().width());
    setMinimumHeight(m_routingPage->minimumSizeHint().height() + ZanGui::Scaler().px(60));
}

void AddChannelWizardBase::accept()
{
    // The null test covers a wizard whose init() refused.
    if (!m_routingPage || !m_routingPage->isComplete()) // Enter on a disabled Finish
        return;
    m_accepting = true;
    // isAccepting() has to stay true through the upload and the push, so that a variant can tell
    // its own changes from outside ones. The guard clears the flag on every way out, exceptions
    // included.
    const auto done = qScopeGuard([this] { m_accepting = false; });
    m_channelAddr = m_routingPage->commit();
    const Zan::TreeItem *ref = m_working->itemForAddressOrNull(m_channelAddr.child(Zan::SpeakerPresetRefTag));
    if (ref) {
        // Known only from the local library: the amplifier needs it first.
        if (const auto origin = m_model->findDsdOrigin(Qel::Amp2::readFullId(ref), false))
            uploadSpeakerPresetsIfNeeded(origin->first, origin->second);
    }
    // Comes after the upload, so the pushed channel does not refer to a preset the amplifier has
    // yet to receive.
    m_provider->preset()->copyStateFrom(m_working.get(), false);
    m_provider->push();
    QDialog::accept();
}

void AddChannelWizardBase::setBusy(bool busy, const QString &explanation)
{
    setEnabled(!busy);
    m_busy->setExplanation(explanation);
    m_busy->setBusy(busy);
}

void AddChannelWizardBase::dragEnterEvent(QDragEnterEvent *event)
{
    const QMimeData *data = event->mimeData();
    // Presets are tried first, then files. Exactly one local file is accepted: two dropped files
    // give a URL count of 2 and are turned down.
    bool accepted = false;
    if (isXpmdDropSupported() && qobject_cast<const Qel::XoverPresetMimeData *>(data)) {
        accepted = true;
    } else if (data->hasUrls() && data->urls().size() == 1) {
        const QUrl url = data->urls().first();
        accepted = url.isLocalFile() && isFileDropSupported(url.toLocalFile());
    }
    if (accepted)
        event->acceptProposedAction();
}

void AddChannelWizardBase::dropEvent(QDropEvent *event)
{
    // Looks only at the kind of data, because Qt delivers a drop only where the drag was accepted,
    // and dragEnterEvent() has asked the variant by then.
    const QMimeData *data = event->mimeData();
    if (const auto *presets = qobject_cast<const Qel::XoverPresetMimeData *>(data)) {
        event->acceptProposedAction();
        onXpmdDropped(presets);
    } else if (data->hasUrls() && data->urls().size() == 1) {
        event->acceptProposedAction();
        onFileDropped(data->urls().first().toLocalFile());
    } else {
        qCWarning(lcApp) << "Unexpected drop event" << event;
        event->ignore();
    }
}

} // namespace KrelCon
