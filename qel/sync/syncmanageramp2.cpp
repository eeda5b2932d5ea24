/*
 * Keeps a mirrored preset, the preset and crossover lists and the uptime of one amplifier in step
 * with the device. The active preset is read in one request and accepted only if its type fits the
 * device; otherwise it is marked unreadable. notifyPresetSyncBegin switches the live syncer off
 * for a whole-preset transfer, and a finish or one of the two failure methods must end it. The
 * link state of the active preset is computed in one place from the transfer flag, the live syncer
 * and the unreadable flag. Uptimes are extrapolated between device reports with an exchangeable
 * clock.
 */
#include "qel/sync/syncmanageramp2.h"

#include "qel/sync/requestguards_p.h"

#include "qel/logging.h"
#include "qel/preset/dcruniversal.h"
#include "qel/preset/globalpresetcontext.h"
#include "qel/preset/pup.h"
#include "zan/common/lebytes.h"
#include "zan/devices/basicrequest.h"
#include "zan/devices/deviceidentity.h"
#include "zan/devices/presetlistsynceramp2.h"
#include "zan/devices/retrievedevicedatarequest.h"
#include "zan/devices/retrievepresetrequest.h"
#include "zan/devices/retrievexoverpresetinfolistrequest.h"
#include "zan/devices/simplecommandrequest.h"
#include "zan/devices/submitdevicedatarequest.h"
#include "zan/devices/submitpresetrequest.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/treetags.h"


namespace Qel {

namespace {

constexpr quint8 UptimeTag = 9;
// Two leading bytes and two 32-bit counters, read at offsets 2 and 6: 2 + 4 + 4 = 10.
constexpr int UptimeRecordSize = 10;
constexpr quint8 DeviceComponent = 255;

using RequestGuards::isRunning;
using RequestGuards::stateName;
using RequestGuards::drop;

qint64 monotonicMs()
{
    // Starts on the first call and is shared by all managers. Its values serve only as
    // differences, and changes to the system's date and time do not disturb them.
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return timer.elapsed();
}

} // namespace

SyncManagerAmp2::SyncManagerAmp2(Zan::DPreset *preset, Zan::Device *device, const Zan::ModelConfigRepo *repo,
                                 QObject *parent)
    : SyncManagerBase(device, preset, parent)
    , m_device(device)
    , m_syncer(qobject_cast<Zan::PresetListSyncerAmp2 *>(device->presetListSyncer()))
    , m_liveSyncer(new LiveSyncer(preset, device, this))
    , m_context(std::make_shared<GlobalPresetContext>(repo))
    , m_clock(&monotonicMs)
{
    // Gives uptime() a starting point before the first report. The clock has to be set by then, as
    // now() calls it.
    m_reportAtMs = now();
    m_context->setDeviceSpecMini(Zan::deviceSpecMini(device));
    preset->setContext(m_context);

    connect(device, &Zan::Device::onlineStateChanged, this, &SyncManagerAmp2::onOnlineStateChanged);
    connect(device, &Zan::Device::deviceDataChanged, this, &SyncManagerAmp2::updateBufferFromDeviceData);
    connect(device, &Zan::Device::receivedDeviceData, this, &SyncManagerAmp2::updateUptimes);
    if (m_syncer) {
        connect(m_syncer, &Zan::PresetListSyncer::activePresetChanged, this,
                &SyncManagerAmp2::notifyCurrentPresetChange);
        connect(m_syncer, &Zan::PresetListSyncerAmp2::xoverListSyncStateChanged, this,
                &SyncManagerAmp2::updateXoverListSyncState);
        connect(m_syncer, &Zan::PresetListSyncerAmp2::retrievedXoverList, this,
                &SyncManagerAmp2::xoverPresetInfoListChanged);
        connect(m_syncer, &Zan::PresetListSyncer::presetListRetrievalFailed, this,
                [this] { setLinkState(PresetList, LinkState::OutOfSync); });
        connect(m_syncer, &Zan::PresetListSyncer::retrievedPresetList, this,
                [this] { setLinkState(PresetList, LinkState::InSync); });
    }
    connect(m_liveSyncer, &LiveSyncer::syncStateChanged, this, &SyncManagerAmp2::onSyncerStateChanged);
    // The device may have received its data before the signals above were connected, so both are
    // evaluated once here.
    updateBufferFromDeviceData();
    updateUptimes();
}

SyncManagerAmp2::~SyncManagerAmp2() = default;

void SyncManagerAmp2::setClock(Clock clock)
{
    m_clock = std::move(clock);
    // Times taken with the old clock cannot be compared with the new one, so the reference is
    // taken anew and a recorded offline time is discarded.
    m_reportAtMs = now();
    m_offlineAtMs.reset();
}

qint64 SyncManagerAmp2::now() const
{
    return m_clock();
}

const Zan::PresetDescription *SyncManagerAmp2::userPresetDescription() const
{
    return preset()->presetDescription();
}

QVector<AbstractSyncManager::LinkCategory> SyncManagerAmp2::supportedCategories() const
{
    return {Connection, DeviceData, PresetList, XoverPresetInfoList, ActivePreset, Monitoring};
}

QString SyncManagerAmp2::presetNamingSuggestion() const
{
    return Pup::dateTimeBasedPresetNamingSuggestion();
}

Zan::AbstractRequest *SyncManagerAmp2::submitUserInput(std::variant<Zan::UserInputType, Zan::InputSelectPlus>)
{
    // Nothing is sent for either kind of input, so callers have to expect null.
    return nullptr;
}

const Zan::XoverPresetInfoList &SyncManagerAmp2::xoverPresetInfoList() const
{
    // A static empty list, so that the returned reference stays valid when there is no suitable
    // syncer.
    static const Zan::XoverPresetInfoList none;
    return m_syncer ? m_syncer->xoverPresetInfoList() : none;
}

const Zan::TreeItemDescription *SyncManagerAmp2::itemDescriptionByTag(const QString &tag) const
{
    return preset()->itemDescriptionByTag(tag);
}

void SyncManagerAmp2::registerExternalSyncRequest(Zan::AbstractRequest *request, double weight)
{
    prRegisterRequest(request, weight);
}

// --- device data, name, uptime ---

void SyncManagerAmp2::updateBufferFromDeviceData()
{
    // While a name write is running, changed device data must not set the state to InSync, because
    // the write has not been confirmed yet.
    if (isRunning(m_nameRequest)) {
        qCDebug(lcSync) << "Ignoring deviceDataChanged, as our nameRequestSubmit is in state"
                        << stateName(m_nameRequest);
        return;
    }
    updateContextMini();
    setLinkState(DeviceData, LinkState::InSync);
}

void SyncManagerAmp2::updateContextMini()
{
    m_context->setDeviceSpecMini(Zan::deviceSpecMini(m_device));
}

void SyncManagerAmp2::updateUptimes()
{
    const Zan::DeviceDataExtension extension = m_device->deviceDataExtension();
    // Without an uptime record the previous report stays in force, and uptime() continues counting
    // from it.
    if (extension.isEmpty() || !extension.hasRecord(UptimeTag))
        return;
    const std::optional<QByteArray> record =
        Zan::DeviceDataExtension::readRecord(extension.first(), UptimeTag, UptimeRecordSize);
    if (!record)
        return;
    // The time is stored together with the two counters; uptime() is right only if all three
    // belong to the same report.
    m_reportAtMs = now();
    m_uptimeAtReport = Zan::LeBytes::readU32(*record, 2);
    m_totalAtReport = Zan::LeBytes::readU32(*record, 6);
}

SyncManagerAmp2::Uptime SyncManagerAmp2::uptime() const
{
    // Counts on from the last report and stands still while the device is offline. For a report at
    // 10000 ms, a call at 14700 ms adds 4700 / 1000 = 4 whole seconds; if the device went offline
    // at 12500 ms, it adds 2 from then on.
    const qint64 elapsedMs = m_offlineAtMs.value_or(now()) - m_reportAtMs;
    return Uptime{std::chrono::seconds(m_uptimeAtReport), std::chrono::seconds(m_totalAtReport)}
           + std::chrono::seconds(elapsedMs / 1000);
}

void SyncManagerAmp2::onOnlineStateChanged()
{
    if (m_device->isOnline())
        m_offlineAtMs.reset();
    else if (!m_offlineAtMs)
        m_offlineAtMs = now();
}

// --- lists ---

void SyncManagerAmp2::updateXoverListSyncState()
{
    if (!m_syncer)
        return;
    const int state = m_syncer->xlSyncState();
    // The syncer delivers a plain number. Only values from InSync to OutOfSync are taken over as a
    // link state; others leave the current state unchanged.
    if (state >= int(LinkState::InSync) && state <= int(LinkState::OutOfSync))
        setLinkState(XoverPresetInfoList, LinkState(state));
}

void SyncManagerAmp2::updateSyncLevelHook()
{
    // Ties the automatic reading of the crossover list to demand: on with the first interest, off
    // when the last one is gone.
    if (m_syncer)
        m_syncer->setXoverListAutoSync(interestCount(XoverPresetInfoList) > 0);
}

void SyncManagerAmp2::resyncXoverPresetInfoList()
{
    if (m_syncer)
        m_syncer->resyncXoverList();
}

void SyncManagerAmp2::resyncPresetList()
{
    // The final state comes from the list syncer's signals connected in the constructor, not from
    // this request.
    drop(m_presetListRequest, this);
    setLinkState(PresetList, LinkState::Syncing);
    if (Zan::PresetListSyncer *syncer = presetListSyncer())
        m_presetListRequest = syncer->resyncPresetList();
}

void SyncManagerAmp2::deleteXovers(const QVector<Zan::PresetInfoList::Index> &indices, std::function<void()> onSuccess,
                                   std::function<void()> onFailure)
{
    setLinkState(XoverPresetInfoList, LinkState::Syncing);
    if (!m_syncer) {
        setLinkState(XoverPresetInfoList, LinkState::OutOfSync);
        onFailure();
        return;
    }
    // One erase request per index, all collected in m_eraseRequests. With three indices, the first
    // two to finish just shorten the list, and the third starts a single re-read.
    for (const Zan::PresetInfoList::Index &index : indices) {
        Zan::SimpleCommandRequest *erase = m_syncer->erasePresetByIdx(index, true, DeviceComponent);
        updateXoverListSyncState();
        m_eraseRequests.append(erase);
        connect(erase, &Zan::AbstractRequest::finished, this, [this, erase, onSuccess, onFailure] {
            m_eraseRequests.removeAll(erase);
            // Entries whose request has been deleted have turned null; left in, they would keep
            // the list from ever becoming empty.
            m_eraseRequests.removeAll(nullptr);
            if (!m_eraseRequests.isEmpty())
                return;
            Zan::AbstractRequest *reread = m_syncer->resyncXoverList();
            // Success is reported only after the re-read, when the crossover list reflects the
            // deletions.
            connect(reread, &Zan::AbstractRequest::finished, this, onSuccess);
            connect(reread, &Zan::AbstractRequest::failed, this, onFailure);
        });
        connect(erase, &Zan::AbstractRequest::failed, this,
                [this, erase, index, onFailure](Zan::AbstractRequest::FailureReason reason) {
                    qCDebug(lcSync) << "Erasing xover preset" << index << "failed:"
                                    << Zan::AbstractRequest::reasonToString(reason);
                    m_eraseRequests.removeAll(erase);
                    // One failure ends the whole deletion. The requests are copied and the member
                    // cleared before they are dropped, so a handler that runs meanwhile finds no
                    // leftover entries.
                    const QVector<QPointer<Zan::AbstractRequest>> others = m_eraseRequests;
                    m_eraseRequests.clear();
                    for (QPointer<Zan::AbstractRequest> other : others)
                        drop(other, this);
                    setLinkState(XoverPresetInfoList, LinkState::OutOfSync);
                    onFailure();
                });
    }
}

// --- active preset ---

AbstractSyncManager::LinkState SyncManagerAmp2::activePresetStateFromSyncer() const
{
    // Order matters: a transfer outranks the live syncer, which is switched off during it, and the
    // unreadable flag counts only when the live syncer is inactive.
    if (m_presetSyncing)
        return LinkState::Syncing;
    switch (m_liveSyncer->state()) {
    case LiveSyncer::Syncing: return LinkState::Syncing;
    case LiveSyncer::InSync: return LinkState::InSync;
    case LiveSyncer::Inactive: break;
    }
    return m_presetUnreadable ? LinkState::Unreadable : LinkState::OutOfSync;
}

void SyncManagerAmp2::setActivePresetFromSyncer()
{
    setLinkState(ActivePreset, activePresetStateFromSyncer());
}

void SyncManagerAmp2::updatePresetSyncState()
{
    setActivePresetFromSyncer();
}

void SyncManagerAmp2::notifyPresetSyncBegin()
{
    // Set before the live syncer is switched off, so that a state change it signals in response is
    // still shown as Syncing.
    m_presetSyncing = true;
    m_liveSyncer->setActive(false);
    setActivePresetFromSyncer();
    emit presetSyncStarted();
}

void SyncManagerAmp2::notifyPresetSyncFinish()
{
    m_presetSyncing = false;
    // A completed transfer proves the preset usable, so an earlier unreadable mark is lifted
    // before the state is computed.
    m_presetUnreadable = false;
    m_liveSyncer->setActive(true);
    setActivePresetFromSyncer();
}

void SyncManagerAmp2::notifyPresetSyncFail(bool unreadable)
{
    m_presetSyncing = false;
    // Separates a preset that arrived or was refused as unreadable from an ordinary failure: the
    // state becomes Unreadable or OutOfSync. The live syncer stays off in both cases.
    m_presetUnreadable = unreadable;
    setActivePresetFromSyncer();
}

void SyncManagerAmp2::plainTransferFailure()
{
    m_presetSyncing = false;
    // Used for writes: a failed upload says nothing about whether the device's preset can be read,
    // so the mark is cleared and the state becomes OutOfSync.
    m_presetUnreadable = false;
    setActivePresetFromSyncer();
}

void SyncManagerAmp2::onSyncerStateChanged(LiveSyncer::State state, LiveSyncer::Reason reason)
{
    // The live syncer has given up and asks for a complete read. This is done only while someone
    // is interested in the active preset; otherwise the inactive syncer just shows in the state.
    // The early return leaves the state to resyncPreset.
    if (state == LiveSyncer::Inactive && reason == LiveSyncer::ResyncRequired && interestCount(ActivePreset) > 0) {
        resyncPreset([] {}, [] {});
        return;
    }
    setActivePresetFromSyncer();
}

void SyncManagerAmp2::resyncPreset(std::function<void()> onSuccess, std::function<void()> onFailure)
{
    // With a retrieval or upload already under way the callbacks are handed to that transfer, and
    // no second one is started.
    if (joinRunningPresetTransfer(m_presetRetrieveRequest, m_presetSubmitRequest, onSuccess, onFailure))
        return;
    Zan::PresetListSyncer *syncer = presetListSyncer();
    if (!syncer) {
        notifyPresetSyncFail(false);
        onFailure();
        return;
    }
    notifyPresetSyncBegin();
    Zan::RetrievePresetRequest *request = syncer->retrieveActiveMultiPreset();
    prRegisterRequest(request, 1.0);
    m_presetRetrieveRequest = request;
    connect(request, &Zan::AbstractRequest::finished, this, [this, request, onSuccess, onFailure] {
        // The mirror takes the received state before the type is checked. A preset of the wrong
        // type is therefore visible in the mirror, but the live syncer stays off and the state
        // becomes Unreadable; an answer without a preset ends the same way.
        if (const Zan::DPreset *received = request->preset())
            preset()->copyStateFrom(received, true);
        // The type an active preset must have follows from the device's type.
        const Zan::PresetTypeId expected = DCRUniversal::kepPresetIdByDeviceId(m_device->typeId());
        if (request->preset() && preset()->presetTypeId() == expected) {
            notifyPresetSyncFinish();
            onSuccess();
            return;
        }
        qCDebug(lcSync) << "Got Preset PTI" << preset()->presetTypeId() << ", expected" << expected;
        notifyPresetSyncFail(true);
        onFailure();
    });
    connect(request, &Zan::AbstractRequest::failed, this,
            [this, request, onFailure](Zan::AbstractRequest::FailureReason reason) {
                // A failure can also mean that the device answered with something unreadable; the
                // reason and the request decide which state is shown.
                notifyPresetSyncFail(RequestGuards::failedAsUnreadable(*request, reason));
                onFailure();
            });
}

Zan::AbstractRequest *SyncManagerAmp2::syncPresetToDevice()
{
    // The mirror is now the source. A retrieval still running could otherwise overwrite it while
    // it is being sent.
    cancelOngoingPresetSync();
    Zan::PresetListSyncer *syncer = presetListSyncer();
    if (!syncer)
        return nullptr;
    Zan::SubmitPresetRequest *request = syncer->submitActivePreset(preset(), true);
    notifyPresetSyncBegin();
    connect(request, &Zan::AbstractRequest::finished, this, [this] { notifyPresetSyncFinish(); });
    connect(request, &Zan::AbstractRequest::failed, this, [this] { plainTransferFailure(); });
    prRegisterRequest(request, 1.0);
    // Remembered so that a resyncPreset during the upload joins it instead of reading the preset
    // back halfway.
    m_presetSubmitRequest = request;
    return request;
}

AbstractSyncManager::LinkCategory SyncManagerAmp2::rawPresetCategory(bool userPreset) const
{
    // Presets not for a user slot are crossover presets.
    return userPreset ? PresetList : XoverPresetInfoList;
}

Zan::AbstractRequest *SyncManagerAmp2::submitNewPreset(std::unique_ptr<Zan::DPreset> preset)
{
    return submitNewPresetInternal(std::move(preset));
}

Zan::AbstractRequest *SyncManagerAmp2::submitNewPresetInternal(std::unique_ptr<Zan::DPreset> preset)
{
    Zan::PresetListSyncer *syncer = presetListSyncer();
    if (!syncer)
        return nullptr;
    setLinkState(PresetList, LinkState::Syncing);
    // The preset is lent, not handed over: the unique_ptr deletes it when this method returns, so
    // the request must not depend on it later.
    Zan::SubmitPresetRequest *request = syncer->submitNewPreset(preset.get(), true, false);
    prRegisterRequest(request, 1.0);
    return request;
}

void SyncManagerAmp2::submitNewPresetAndRecall(std::unique_ptr<Zan::DPreset> preset)
{
    Zan::PresetListSyncer *syncer = presetListSyncer();
    if (!syncer)
        return;
    setLinkState(PresetList, LinkState::Syncing);
    Zan::SubmitPresetRequest *request = syncer->submitNewPreset(preset.get(), true, false);
    prRegisterRequest(request, 1.0);
    connect(request, &Zan::AbstractRequest::finished, this, [this, request, syncer] {
        // The slot is taken from the finished request. Only a failed recall is handled here; a
        // successful one leads to notifyCurrentPresetChange through activePresetChanged.
        Zan::SimpleCommandRequest *recall = syncer->recallPresetByIdx(request->slot(), {});
        setLinkState(ActivePreset, LinkState::Syncing);
        connect(recall, &Zan::AbstractRequest::failed, this,
                [this] { setLinkState(ActivePreset, LinkState::OutOfSync); });
    });
}

void SyncManagerAmp2::overwriteCurrentPreset()
{
    Zan::PresetListSyncer *syncer = presetListSyncer();
    // The upload goes to the slot of the active preset, so one must be known.
    if (!syncer || !syncer->activePreset())
        return;
    notifyPresetSyncBegin();
    connectToSilentRecall(syncer->submitPresetToIdx(preset(), *syncer->activePreset(), false));
}

void SyncManagerAmp2::connectToSilentRecall(Zan::SubmitPresetRequest *request)
{
    m_recallAfterSubmit = true;
    connect(request, &Zan::AbstractRequest::finished, this, [this, request] {
        Zan::PresetListSyncer *syncer = presetListSyncer();
        // Evaluated when the upload finishes, so a flag cleared in the meantime still prevents the
        // recall.
        if (!m_recallAfterSubmit || !syncer)
            return;
        Zan::SimpleCommandRequest *recall = syncer->recallPresetByIdx(request->slot(), Zan::PresetRecallQuiet);
        // The transfer ends with the request that follows the recall. Until then the live syncer
        // stays off, as the device is still loading the slot.
        Zan::AbstractRequest *followUp = recall ? recall->followUpRequest() : nullptr;
        m_recallStateRequest = followUp;
        if (!followUp)
            return;
        connect(followUp, &Zan::AbstractRequest::finished, this, [this] { notifyPresetSyncFinish(); });
        connect(followUp, &Zan::AbstractRequest::failed, this, [this] { plainTransferFailure(); });
    });
    connect(request, &Zan::AbstractRequest::failed, this, [this](Zan::AbstractRequest::FailureReason reason) {
        qCDebug(lcSync) << "Failed uploading preset to" << m_device->technicalName() << ":" << int(reason);
        plainTransferFailure();
    });
}

} // namespace Qel
