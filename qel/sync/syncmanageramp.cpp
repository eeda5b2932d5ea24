/*
 * Keeps a mirrored preset and the device data of one amplifier in step with the device and reports
 * a link state per category. Reading the active preset chains two requests, the live preset and
 * then its base preset, which updateBasePreset merges into the mirror before the live syncer is
 * switched on. Transfers of a whole preset are bracketed: notifyPresetSyncBegin switches the live
 * syncer off, and a finish or a fail has to follow, or the category stays at Syncing. Gain, input
 * and name writes share the DeviceData state, which returns to InSync through
 * maybeSetDevDataLinkStateInSync once none of them is outstanding.
 */
#include "qel/sync/syncmanageramp.h"

#include "qel/errors.h"
#include "qel/logging.h"
#include "qel/preset/devicemastergain.h"
#include "qel/preset/pup.h"
#include "qel/preset/safepresetname.h"
#include "qel/preset/userpresetcontext.h"
#include "qel/sync/requestguards_p.h"
#include "qel/sync/submituserpresetrequest.h"
#include "zan/common/lebytes.h"
#include "zan/devices/activepresetidrequest.h"
#include "zan/devices/deviceidentity.h"
#include "zan/devices/directlyconnecteddevice.h"
#include "zan/devices/presetlistsyncer.h"
#include "zan/devices/retrievedevicedatarequest.h"
#include "zan/devices/retrievepresetrequest.h"
#include "zan/devices/simplecommandrequest.h"
#include "zan/devices/submitdevicedatarequest.h"
#include "zan/devices/submitpresetrequest.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/treeitemdescription.h"
#include "zan/preset/treetags.h"

#include <QTimer>

#include <cmath>

namespace Qel {

namespace {

using RequestGuards::drop;
using RequestGuards::isRunning;

constexpr quint8 AllComponents = 255;
// Passed for both the live preset and its base preset in resyncPreset, so that the two are
// retrieved for the same component.
constexpr quint8 BasePresetComponent = 254;
// A base preset must have this type. A live preset may have this or UserType, and updateBasePreset
// merges the two kinds differently.
constexpr Zan::PresetTypeId DeveloperType = 6500;
constexpr Zan::PresetTypeId UserType = 6501;

const Zan::TIAddr &deviceNameAddress()
{
    static const Zan::TIAddr address{Zan::DeviceTag, Zan::NameTag};
    return address;
}

// Where a user preset keeps the name of its base preset. updateBasePreset fills it from the base
// preset's own name, found at deviceNameAddress, and presetNamingSuggestion reads it back.
const Zan::TIAddr &baseNameAddress()
{
    static const Zan::TIAddr address{Zan::DeviceTag, Zan::BaseTag, Zan::NameTag};
    return address;
}

QByteArray userInputRecord(Zan::UserInputType input)
{
    // The second byte equals the record's whole length, here 4, as 0x06 does in the six-byte gain
    // record. The explicit size of 2 bounds the raw data, and the concatenation builds a new array
    // that no longer refers to the literal.
    return QByteArray::fromRawData("\x01\x04", 2) + QByteArray(1, char(input)) + QByteArray(1, '\0');
}

// The gain is brought into the item's range first: its code is cut to 16 bits on the wire, and a
// gain below the range would otherwise wrap around to a loud value.
QByteArray masterGainRecord(const Zan::TreeItemDescription *gainItem, double gainDb, bool mute)
{
    QByteArray record(6, '\0');
    record[0] = 0x03;
    record[1] = 0x06;
    int code = 0;
    if (gainItem) {
        // NaN is handled before the clamp, because std::clamp compares and would pass NaN through.
        // With a range of -80 to 0, a gain of 12 is sent as 0 and NaN as -80, the quietest value.
        const double clamped = std::isnan(gainDb) ? gainItem->min() : std::clamp(gainDb, gainItem->min(), gainItem->max());
        code = gainItem->binaryValueFromVariant(clamped);
    }
    // Without a gain item the code stays 0, and the mute flag is still written. The code takes
    // bytes 2 and 3, low byte first: 300 is 0x012C and goes out as 2C 01, and a negative code is
    // sent as its 16-bit two's complement.
    Zan::LeBytes::writeU16(record, 2, quint16(code));
    Zan::LeBytes::writeU16(record, 4, mute ? 1 : 0);
    return record;
}

bool sameIndex(const std::optional<Zan::PresetInfoList::Index> &a, const std::optional<Zan::PresetInfoList::Index> &b)
{
    // Two empty indices count as equal, and an empty one differs from a set one. The has_value
    // comparison comes first, so b is dereferenced only when both hold a value.
    return a.has_value() == b.has_value() && (!a || *a == *b);
}

} // namespace

SyncManagerAmp::SyncManagerAmp(Zan::DPreset *preset, Zan::Device *device, QObject *parent)
    : SyncManagerBase(device, preset, parent)
    , m_device(device)
    , m_syncer(device->presetListSyncer())
    , m_context(std::make_shared<UserPresetContext>())
    , m_liveSyncer(new LiveSyncer(preset, device, this))
    , m_masterGainTimer(new QTimer(this))
{
    // Fills gain, mute and input from what the device object already holds. This runs before
    // deviceDataChanged is connected, so it relies on the context, live syncer and timer created
    // in the initialiser list.
    updateBufferFromDeviceData();
    // Nothing of the device's list is known yet: the first interest (the device manager's, at
    // discovery) reads it. Starting in sync left the list empty and recall by position failing.
    setLinkState(PresetList, LinkState::OutOfSync);
    m_context->setDeviceSpecMini(Zan::deviceSpecMini(device));
    // The context is shared with the mirrored preset. A base preset that updateBasePreset later
    // puts into m_context is thereby available to the preset without setting the context again.
    preset->setContext(m_context);
    // Single shot: one window ends in one write, and the next submitMasterGainMute opens a new
    // window.
    m_masterGainTimer->setSingleShot(true);
    m_masterGainTimer->setInterval(DefaultMasterGainInterval);
    connect(m_masterGainTimer, &QTimer::timeout, this, &SyncManagerAmp::sendMasterGainNow);
    connect(m_liveSyncer, &LiveSyncer::syncStateChanged, this, &SyncManagerAmp::updatePresetSyncState);
    connect(device, &Zan::Device::deviceDataChanged, this, &SyncManagerAmp::updateBufferFromDeviceData);
    // The device may have no preset list syncer. Methods that need one check for null and return
    // or report failure.
    if (m_syncer) {
        connect(m_syncer, &Zan::PresetListSyncer::retrievedPresetList, this, &SyncManagerAmp::updatePresetIndex);
        connect(m_syncer, &Zan::PresetListSyncer::activePresetChanged, this, &SyncManagerAmp::notifyCurrentPresetChange);
        connect(m_syncer, &Zan::PresetListSyncer::presetListRetrievalFailed, this,
                [this] { setLinkState(PresetList, LinkState::OutOfSync); });
    }
}

SyncManagerAmp::~SyncManagerAmp() = default;

void SyncManagerAmp::setMasterGainInterval(std::chrono::milliseconds interval)
{
    m_masterGainTimer->setInterval(interval);
}

const Zan::PresetDescription *SyncManagerAmp::userPresetDescription() const
{
    return preset()->presetDescription();
}

QVector<AbstractSyncManager::LinkCategory> SyncManagerAmp::supportedCategories() const
{
    return {Connection, PresetList, DeviceData, ActivePreset, Monitoring};
}

QString SyncManagerAmp::presetNamingSuggestion() const
{
    // The mirror's base name is used only while the mirror matches the device. A base called
    // "Rock" suggests "My Rock", and out of sync the suggestion is "My Preset", before
    // makeSafePresetName adjusts it.
    const QString base = currentLinkStateForCategory(ActivePreset) == LinkState::InSync
                             ? preset()->readValue(baseNameAddress()).toString()
                             : tr("Preset");
    return makeSafePresetName(tr("My %1").arg(base));
}

void SyncManagerAmp::updateContextMini()
{
    m_context->setDeviceSpecMini(Zan::deviceSpecMini(m_device));
}

void SyncManagerAmp::sendBrokenMsg()
{
    m_liveSyncer->sendBrokenMsg();
}

// --- link state bookkeeping ---

AbstractSyncManager::LinkState SyncManagerAmp::mappedSyncerState() const
{
    // Inactive has no link state of its own and maps to OutOfSync, since nothing then keeps the
    // mirror and the device together.
    switch (m_liveSyncer->state()) {
    case LiveSyncer::InSync: return LinkState::InSync;
    case LiveSyncer::Syncing: return LinkState::Syncing;
    case LiveSyncer::Inactive: break;
    }
    return LinkState::OutOfSync;
}

void SyncManagerAmp::updatePresetSyncState()
{
    // A running transfer of the whole preset outranks the live syncer. The live syncer is switched
    // off during it, and its own state would show as OutOfSync.
    setLinkState(ActivePreset, m_presetSyncing ? LinkState::Syncing : mappedSyncerState());
}

void SyncManagerAmp::notifyPresetSyncBegin()
{
    // Repeated calls within one transfer do nothing, so presetSyncStarted is emitted once per
    // transfer. This matters because notifyCurrentPresetChange may begin the transfer while it
    // waits, and resyncPreset then begins it again.
    if (m_presetSyncing)
        return;
    // Set before the live syncer is switched off: a syncStateChanged caused by that reaches
    // updatePresetSyncState, which then still yields Syncing.
    m_presetSyncing = true;
    m_liveSyncer->setActive(false);
    setLinkState(ActivePreset, LinkState::Syncing);
    emit presetSyncStarted();
}

void SyncManagerAmp::notifyPresetSyncFinish()
{
    // Cleared before the live syncer is switched on, so that state changes it signals from here on
    // are shown as they are.
    m_presetSyncing = false;
    m_liveSyncer->setActive(true);
    updatePresetSyncState();
}

void SyncManagerAmp::notifyPresetSyncFail()
{
    // The live syncer is not switched on again: the mirror may not match the device, and edits
    // must not be sent on top of an unknown preset. A later successful transfer activates it.
    m_presetSyncing = false;
    setLinkState(ActivePreset, mappedSyncerState());
}

void SyncManagerAmp::updatePresetIndex()
{
    setLinkState(PresetList, LinkState::InSync);
}

// --- device data ---

void SyncManagerAmp::maybeSetDevDataLinkStateInSync()
{
    // OutOfSync is sticky. If a name write has failed, a gain write that finishes later must not
    // hide it; a new write or resyncDeviceData has to set Syncing first.
    if (currentLinkStateForCategory(DeviceData) == LinkState::OutOfSync)
        return;
    // The state covers all device data writes together, so the first one to finish leaves it at
    // Syncing while another is still running.
    for (const QPointer<Zan::AbstractRequest> *request : {&m_nameRequest, &m_inputRequest, &m_masterGainRequest, &m_reloadRequest}) {
        if (isRunning(*request))
            return;
    }
    // A gain waiting for its timer has not been sent yet, so the device still holds the old value.
    if (m_masterGainTimer->isActive())
        return;
    setLinkState(DeviceData, LinkState::InSync);
}

void SyncManagerAmp::updateBufferFromDeviceData()
{
    // Device data that arrives while a local gain is waiting or its request object still exists
    // may carry the old value and would undo the user's change. The pointer is a QPointer, so the
    // guard ends when the request object is gone, not at its finished signal.
    if (!m_masterGainTimer->isActive() && !m_masterGainRequest) {
        const auto [mute, gain] = gainAndMuteForDevice(m_device, preset()->presetDescription());
        // A NaN on either side counts as a change, since NaN equals nothing. As long as the device
        // reports NaN, masterGainChanged is emitted on each update that passes the guard.
        const bool gainDiffers = std::isnan(gain) || std::isnan(m_gainDb) || gain != m_gainDb;
        if (gainDiffers || mute != m_mute) {
            m_gainDb = gain;
            m_mute = mute;
            emit masterGainChanged(gain, mute);
        }
    }
    // The input has its own guard, so a pending gain does not hold back an input change, or the
    // other way round.
    if (!m_inputRequest) {
        const auto input = Zan::UserInputType(activeInputIdForDevice(m_device));
        if (input != m_userInput) {
            m_userInput = input;
            emit userInputChanged(input);
        }
    }
    updateContextMini();
    maybeSetDevDataLinkStateInSync();
}

void SyncManagerAmp::submitMasterGainMute(double gainDb, bool mute)
{
    m_gainDb = gainDb;
    m_mute = mute;
    // A running timer is left alone and not restarted, so a steadily moved control still sends at
    // regular intervals. With the default 100 ms, calls at 0, 30 and 90 ms give one write at about
    // 100 ms with the values of the last call.
    if (m_masterGainTimer->isActive())
        return;
    setLinkState(DeviceData, LinkState::Syncing);
    m_masterGainTimer->start();
}

void SyncManagerAmp::sendMasterGainNow()
{
    // Just the latest gain write is tracked; an older one still under way is dropped in favour of
    // the newer values.
    drop(m_masterGainRequest, this);
    const QByteArray record = masterGainRecord(preset()->itemDescriptionByTag(Zan::GainTag), m_gainDb, m_mute);
    Zan::SubmitDeviceDataRequest *request = m_device->submitDeviceDataExtension(record, AllComponents);
    m_masterGainRequest = request;
    setLinkState(DeviceData, LinkState::Syncing);
    if (!request)
        return;
    // The members are read when the request finishes. If the user has moved the control meanwhile,
    // the signal carries the newer values, and the active timer keeps the state at Syncing.
    connect(request, &Zan::AbstractRequest::finished, this, [this] {
        maybeSetDevDataLinkStateInSync();
        emit masterGainChanged(m_gainDb, m_mute);
    });
    connect(request, &Zan::AbstractRequest::failed, this, [this](Zan::AbstractRequest::FailureReason reason) {
        emit syncFailed(SyncFail::MasterGain, reason);
        setLinkState(DeviceData, LinkState::OutOfSync);
    });
}

Zan::AbstractRequest *SyncManagerAmp::submitUserInput(std::variant<Zan::UserInputType, Zan::InputSelectPlus> input)
{
    const Zan::UserInputType *type = std::get_if<Zan::UserInputType>(&input);
    if (!type)
        return nullptr;
    // Stored before the answer arrives, so userInput() returns the requested input at once. While
    // m_inputRequest exists, updateBufferFromDeviceData does not replace it with the device's
    // older value.
    m_userInput = *type;
    drop(m_inputRequest, this);
    Zan::SubmitDeviceDataRequest *request = m_device->submitDeviceDataExtension(userInputRecord(*type), AllComponents);
    m_inputRequest = request;
    setLinkState(DeviceData, LinkState::Syncing);
    if (!request)
        return nullptr;
    connect(request, &Zan::AbstractRequest::finished, this, [this] {
        maybeSetDevDataLinkStateInSync();
        emit userInputChanged(m_userInput);
    });
    connect(request, &Zan::AbstractRequest::failed, this, [this](Zan::AbstractRequest::FailureReason reason) {
        emit syncFailed(SyncFail::UserInput, reason);
        setLinkState(DeviceData, LinkState::OutOfSync);
    });
    return request;
}

void SyncManagerAmp::submitName(const QString &name)
{
    // Validated first: a refused name must leave the running request alone.
    Zan::DeviceData data = m_device->deviceData();
    // Changes a local copy, so the name in the device object stays as it was if setName throws.
    data.setName(name);
    drop(m_nameRequest, this);
    Zan::SubmitDeviceDataRequest *request = m_device->submitDeviceData(data, AllComponents);
    m_nameRequest = request;
    setLinkState(DeviceData, LinkState::Syncing);
    if (!request)
        return;
    connect(request, &Zan::AbstractRequest::finished, this, [this] { maybeSetDevDataLinkStateInSync(); });
    connect(request, &Zan::AbstractRequest::failed, this, [this](Zan::AbstractRequest::FailureReason reason) {
        emit syncFailed(SyncFail::DeviceName, reason);
        setLinkState(DeviceData, LinkState::OutOfSync);
    });
}

void SyncManagerAmp::resyncDeviceData()
{
    // Syncing must be set first even when nothing is requested: maybeSetDevDataLinkStateInSync
    // refuses to leave OutOfSync, so the path without a direct connection would otherwise stay
    // there.
    setLinkState(DeviceData, LinkState::Syncing);
    auto *direct = qobject_cast<Zan::DirectlyConnectedDevice *>(m_device);
    // Only a directly connected device offers a reload. For others the data already held by the
    // device object is taken over again.
    if (!direct) {
        qCDebug(lcSync) << "Omitting device data reload for" << m_device->name();
        updateBufferFromDeviceData();
        return;
    }
    drop(m_reloadRequest, this);
    m_reloadRequest = direct->reloadDeviceData();
    // Just the failure is connected. The way back to InSync leads through
    // maybeSetDevDataLinkStateInSync, which updateBufferFromDeviceData calls on deviceDataChanged.
    if (m_reloadRequest)
        connect(m_reloadRequest, &Zan::AbstractRequest::failed, this,
                [this] { setLinkState(DeviceData, LinkState::OutOfSync); });
}

void SyncManagerAmp::resyncPresetList()
{
    // The result is not taken from this request: the list syncer's retrievedPresetList and
    // presetListRetrievalFailed signals, connected in the constructor, set the final state.
    drop(m_presetListRequest, this);
    setLinkState(PresetList, LinkState::Syncing);
    if (m_syncer)
        m_presetListRequest = m_syncer->resyncPresetList();
}

// --- active preset ---

void SyncManagerAmp::notifyCurrentPresetChange()
{
    // Another preset has become active, so an overwrite still being uploaded must not recall its
    // slot when it finishes and switch the device back.
    m_recallAfterSubmit = false;
    // With nobody interested the new preset is not read. The mirror then belongs to the previous
    // preset, so the live syncer has to stop.
    if (interestCount(ActivePreset) <= 0) {
        m_liveSyncer->setActive(false);
        return;
    }
    Zan::ActivePresetIdRequest *state = m_syncer ? m_syncer->ongoingActivePresetStateReq() : nullptr;
    // resyncPreset relies on the active base preset, which is settled only when this state request
    // is done. The method therefore runs again on finished and then passes this check. Unique
    // connections keep several notifications during one request from starting several resyncs; Qt
    // supports them for member functions but not for lambdas.
    if (state && !state->isFinished()) {
        notifyPresetSyncBegin();
        connect(state, &Zan::AbstractRequest::finished, this, &SyncManagerAmp::notifyCurrentPresetChange,
                Qt::UniqueConnection);
        connect(state, &Zan::AbstractRequest::failed, this, &SyncManagerAmp::notifyPresetSyncFail, Qt::UniqueConnection);
        return;
    }
    // Empty lambdas rather than empty functions: resyncPreset calls them unchecked, and an empty
    // std::function would throw.
    resyncPreset([] {}, [] {});
}

void SyncManagerAmp::resyncPreset(std::function<void()> onSuccess, std::function<void()> onFailure)
{
    notifyPresetSyncBegin();
    if (!m_syncer) {
        notifyPresetSyncFail();
        onFailure();
        return;
    }
    // First of two chained retrievals. The base index and dirty flag are noted as the live request
    // starts, so that the answer can be checked against them.
    Zan::RetrievePresetRequest *live = m_syncer->retrieveActivePreset(BasePresetComponent);
    const std::optional<Zan::PresetInfoList::Index> capturedBase = m_syncer->activeBasePreset();
    const bool capturedSmudged = m_syncer->isDirty();
    // The base request can be created only after the live preset has arrived. The placeholder
    // reserves its share, equal to the live request's 1.0, until prFillPlaceholder replaces it or
    // a failure cancels it.
    const Token token = prRegisterPlaceholder(1.0);

    // Common exit for every failure from here on: ends the transfer, releases the placeholder and
    // tells the caller.
    const auto failed = [this, token, onFailure] {
        notifyPresetSyncFail();
        prCancelPlaceholder(token);
        onFailure();
    };
    if (!capturedBase) {
        qCCritical(lcSync) << "Broken state: No active base preset set";
        failed();
        return;
    }
    // A user preset is itself defined over a base preset, so a user slot cannot serve as the base
    // here.
    if (capturedBase->up) {
        qCWarning(lcSync) << "Broken state: active base preset points to a user preset";
        failed();
        return;
    }
    connect(live, &Zan::AbstractRequest::failed, this, failed);
    connect(live, &Zan::AbstractRequest::finished, this,
            [this, live, capturedBase, capturedSmudged, token, failed, onSuccess] {
                const std::optional<Zan::PresetInfoList::Index> currentBase = m_syncer->activeBasePreset();
                // The live preset may belong to either state if the base changed during the
                // transfer. Captured position 3 and current position 5, for example, would merge a
                // preset with a foreign base, so the attempt fails instead.
                if (!sameIndex(currentBase, capturedBase)) {
                    qCWarning(lcSync) << "Active preset state has changed during synchronisation process:"
                                      << *capturedBase << (capturedSmudged ? "true" : "false") << "->"
                                      << (currentBase ? *currentBase : Zan::PresetInfoList::ActiveIndex)
                                      << (m_syncer->isDirty() ? "true" : "false")
                                      << ". Considering synchronization failed!";
                    failed();
                    return;
                }
                qCDebug(lcSync) << "Getting base preset" << *capturedBase << "...";
                Zan::RetrievePresetRequest *baseRequest =
                    m_syncer->retrievePresetByIdx(*capturedBase, BasePresetComponent);
                Zan::DPreset *livePreset = live->preset();
                if (livePreset)
                    livePreset->setParent(baseRequest);
                connect(baseRequest, &Zan::AbstractRequest::failed, this, failed);
                connect(baseRequest, &Zan::AbstractRequest::finished, this,
                        [this, baseRequest, livePreset, failed, onSuccess] {
                            Zan::DPreset *base = baseRequest->preset();
                            if (!base || !livePreset || base->presetTypeId() != DeveloperType) {
                                qCWarning(lcSync) << "Base Preset has unrecognised PTI"
                                                  << (base ? base->presetTypeId() : Zan::PresetTypeId(0));
                                failed();
                                return;
                            }
                            // Detached from the request before the unique_ptr takes it; with both
                            // as owners it would be deleted twice.
                            base->setParent(nullptr);
                            std::unique_ptr<Zan::DPreset> owned(base);
                            // If the active base is no longer known, ActiveIndex is passed on,
                            // which updateBasePreset does not accept as a preset reference.
                            const Zan::PresetInfoList::Index index =
                                m_syncer->activeBasePreset().value_or(Zan::PresetInfoList::ActiveIndex);
                            // The exceptions have to be turned into a failure here, because Qt
                            // does not support letting them leave a slot.
                            try {
                                updateBasePreset(std::move(owned), livePreset, index);
                            } catch (const Zan::ChildNotFoundError &e) {
                                qCWarning(lcSync) << "Updating base preset failed:" << e.message();
                                failed();
                                return;
                            } catch (const Pup::UserPresetError &e) {
                                qCWarning(lcSync) << "Preparing user preset failed:" << e.message();
                                failed();
                                return;
                            }
                            m_presetSyncing = false;
                            m_liveSyncer->setActive(true);
                            updatePresetSyncState();
                            onSuccess();
                        });
                prFillPlaceholder(token, baseRequest);
            });
    prRegisterRequest(live, 1.0);
}

void SyncManagerAmp::updateBasePreset(std::unique_ptr<Zan::DPreset> basePreset, const Zan::DPreset *livePreset,
                                      Zan::PresetInfoList::Index baseIdx)
{
    // Commands still queued refer to the state that is about to be replaced.
    m_liveSyncer->abortAllPendingCmds();
    qCDebug(lcSync) << "Updating from live preset, pti=" << livePreset->presetTypeId() << "...";
    if (livePreset->presetTypeId() == DeveloperType) {
        // An unmodified base preset is active, so the mirror has to be turned into a user preset
        // over it: reference, structure, then the live values. The work is done on a clone, so a
        // throw on the way leaves the mirror as it was.
        std::unique_ptr<Zan::DPreset> clone(preset()->clone());
        if (baseIdx.up || baseIdx == Zan::PresetInfoList::ActiveIndex)
            qCWarning(lcSync) << "Illegal base preset:" << baseIdx;
        else
            Pup::setPresetReference(clone.get(), basePreset->readValue(deviceNameAddress()).toString(),
                                    baseIdx.position);
        Pup::adaptStructureToBasePreset(clone.get(), basePreset.get());
        Pup::restoreDefaultValues(clone.get(), livePreset);
        preset()->copyStateFrom(clone.get(), true);
    } else if (livePreset->presetTypeId() == UserType) {
        // The live preset already is a user preset and is taken over whole. Its base name is then
        // set from the retrieved base, and the structure check runs on the mirror itself, so the
        // new state is already in place when a mismatch throws.
        preset()->copyStateFrom(livePreset, true);
        preset()->writeValue(baseNameAddress(), basePreset->readValue(deviceNameAddress()), false);
        const QString problems = Pup::verifyStructureCompatible(preset(), basePreset.get());
        if (!problems.isEmpty())
            throw Pup::UserPresetError(problems);
    } else {
        throw Pup::UserPresetError(QStringLiteral("Unsupported PTI for live preset"));
    }
    // Last, because the steps above still read the base preset and may throw. The context thus
    // receives only a base that fits the mirror.
    m_context->setBasePreset(std::move(basePreset));
}

Zan::AbstractRequest *SyncManagerAmp::resyncPresetToDevice()
{
    if (!m_syncer)
        return nullptr;
    // The opposite direction of resyncPreset: the mirror is the source, so no base preset is
    // fetched and the live syncer resumes once the device has taken it.
    notifyPresetSyncBegin();
    Zan::SubmitPresetRequest *request = m_syncer->submitActivePreset(preset(), true);
    connect(request, &Zan::AbstractRequest::finished, this, &SyncManagerAmp::notifyPresetSyncFinish);
    connect(request, &Zan::AbstractRequest::failed, this, &SyncManagerAmp::notifyPresetSyncFail);
    prRegisterRequest(request, 1.0);
    return request;
}

Zan::AbstractRequest *SyncManagerAmp::selectPresetInternal(Zan::PresetInfoList::Index idx)
{
    if (!m_syncer)
        return nullptr;
    setLinkState(ActivePreset, LinkState::Syncing);
    Zan::SimpleCommandRequest *recall = m_syncer->recallPresetByIdx(idx, {});
    // Success needs no handler: a recall that changes the active preset is announced by
    // activePresetChanged, and notifyCurrentPresetChange then reads the preset.
    connect(recall, &Zan::AbstractRequest::failed, this, [this](Zan::AbstractRequest::FailureReason reason) {
        emit syncFailed(SyncFail::PresetRecall, reason);
        setLinkState(ActivePreset, LinkState::OutOfSync);
    });
    return recall;
}

// --- new presets ---

Zan::AbstractRequest *SyncManagerAmp::submitNewPreset(std::unique_ptr<Zan::DPreset> preset)
{
    if (!m_syncer)
        return nullptr;
    setLinkState(PresetList, LinkState::Syncing);
    auto *request = new SubmitUserPresetRequest(std::move(preset), m_syncer);
    prRegisterRequest(request, 1.0);
    connect(request, &Zan::AbstractRequest::failed, this, [this, request](Zan::AbstractRequest::FailureReason reason) {
        // Tells the two phases apart. Without the base preset nothing was uploaded, and the known
        // list may be outdated, so it is read again after the error is reported.
        if (request->isSubmitting()) {
            qCDebug(lcSync) << "Failed uploading new preset to" << m_device->technicalName() << ":" << int(reason);
            emit syncFailed(SyncFail::NewPresetUpload, reason);
        } else {
            qCDebug(lcSync) << "Failed obtaining base preset from" << m_device->technicalName() << ":" << int(reason);
            emit syncFailed(SyncFail::BasePresetFetch, reason);
            resyncPresetList();
        }
    });
    return request;
}

void SyncManagerAmp::submitNewPresetAndRecall(std::unique_ptr<Zan::DPreset> preset)
{
    // Null when there is no list syncer, which also makes m_syncer usable in the handler below.
    // Upload failures are already reported by submitNewPreset.
    auto *request = qobject_cast<SubmitUserPresetRequest *>(submitNewPreset(std::move(preset)));
    if (!request)
        return;
    connect(request, &Zan::AbstractRequest::finished, this, [this, request] {
        // The slot is asked for only now, since presetIndex is valid once the submission has
        // started.
        Zan::SimpleCommandRequest *recall = m_syncer->recallPresetByIdx(request->presetIndex(), {});
        setLinkState(ActivePreset, LinkState::Syncing);
        connect(recall, &Zan::AbstractRequest::failed, this, [this](Zan::AbstractRequest::FailureReason reason) {
            emit syncFailed(SyncFail::NewPresetRecall, reason);
            setLinkState(ActivePreset, LinkState::OutOfSync);
        });
    });
}

void SyncManagerAmp::overwriteCurrentPreset()
{
    // The target is the active preset's own slot; without a known active preset there is nothing
    // to overwrite.
    if (!m_syncer || !m_syncer->activePreset())
        return;
    notifyPresetSyncBegin();
    connectToSilentRecall(m_syncer->submitPresetToIdx(preset(), *m_syncer->activePreset(), false));
}

void SyncManagerAmp::connectToSilentRecall(Zan::SubmitPresetRequest *request)
{
    m_recallAfterSubmit = true;
    connect(request, &Zan::AbstractRequest::finished, this, [this, request] {
        // Checked on completion, not when connecting: notifyCurrentPresetChange may have cleared
        // the flag during the upload, and the preset state is then its concern.
        if (!m_recallAfterSubmit || !m_syncer)
            return;
        Zan::SimpleCommandRequest *recall = m_syncer->recallPresetByIdx(request->slot(), Zan::PresetRecallQuiet);
        // The recall's follow-up request, not the recall itself, ends the transfer, so the live
        // syncer stays off until that has finished.
        Zan::AbstractRequest *followUp = recall ? recall->followUpRequest() : nullptr;
        m_recallStateRequest = followUp;
        if (!followUp)
            return;
        connect(followUp, &Zan::AbstractRequest::finished, this, &SyncManagerAmp::notifyPresetSyncFinish);
        connect(followUp, &Zan::AbstractRequest::failed, this, &SyncManagerAmp::notifyPresetSyncFail);
    });
    connect(request, &Zan::AbstractRequest::failed, this, [this](Zan::AbstractRequest::FailureReason reason) {
        qCDebug(lcSync) << "Failed uploading preset to" << m_device->technicalName() << ":" << int(reason);
        notifyPresetSyncFail();
    });
}

} // namespace Qel
