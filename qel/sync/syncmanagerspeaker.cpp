#include "qel/sync/syncmanagerspeaker.h"

#include "qel/logging.h"
#include "qel/preset/dcruniversal.h"
#include "qel/preset/pup.h"
#include "qel/sync/requestguards_p.h"
#include "zan/devices/deviceidentity.h"
#include "zan/devices/presetlistsyncer.h"
#include "zan/devices/retrievedevicedatarequest.h"
#include "zan/devices/retrievepresetrequest.h"
#include "zan/devices/simplecommandrequest.h"
#include "zan/devices/submitdevicedatarequest.h"
#include "zan/devices/submitpresetrequest.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/treetags.h"

namespace Qel {

namespace {

using RequestGuards::drop;
using RequestGuards::isRunning;
using RequestGuards::stateName;

constexpr quint8 AllComponents = 255;

const Zan::TIAddr &deviceNameAddress()
{
    static const Zan::TIAddr address{Zan::DeviceTag, Zan::NameTag};
    return address;
}

} // namespace

SyncManagerSpeaker::SyncManagerSpeaker(Zan::DPreset *preset, Zan::Device *device, QObject *parent)
    : SyncManagerBase(device, preset, parent)
    , m_device(device)
    , m_syncer(device->presetListSyncer())
    , m_spec(Zan::deviceSpecMini(device->deviceData(), device->deviceDataExtension()))
{
    connect(preset, &Zan::DPreset::valueChanged, this, [this](const Zan::TIAddr &addr) {
        // An edit makes the mirrored preset differ from the device; the name alone does not.
        if (addr != deviceNameAddress())
            noteLocalEdit();
    });
    connect(preset, &Zan::DPreset::structureChanged, this, [this] { noteLocalEdit(); });
    connect(device, &Zan::Device::deviceDataChanged, this, &SyncManagerSpeaker::onDeviceDataChanged);
    if (m_syncer) {
        connect(m_syncer, &Zan::PresetListSyncer::activePresetChanged, this,
                &SyncManagerSpeaker::notifyCurrentPresetChange);
        connect(m_syncer, &Zan::PresetListSyncer::presetListRetrievalFailed, this,
                [this] { setLinkState(PresetList, LinkState::OutOfSync); });
        connect(m_syncer, &Zan::PresetListSyncer::retrievedPresetList, this,
                [this] { setLinkState(PresetList, LinkState::InSync); });
    }
}

SyncManagerSpeaker::~SyncManagerSpeaker() = default;

void SyncManagerSpeaker::noteLocalEdit()
{
    // Until the mirror holds the device's preset (read or written once), an edit is no reason to write it
    // over the device's own.
    m_unsentEdits = m_mirrorsDevice;
    setLinkState(ActivePreset, LinkState::OutOfSync);
}

const Zan::PresetDescription *SyncManagerSpeaker::userPresetDescription() const
{
    return preset()->presetDescription();
}

QVector<AbstractSyncManager::LinkCategory> SyncManagerSpeaker::supportedCategories() const
{
    return {Connection, DeviceData, PresetList, ActivePreset, Monitoring};
}

QString SyncManagerSpeaker::presetNamingSuggestion() const
{
    return Pup::dateTimeBasedPresetNamingSuggestion();
}

// --- device data ---

void SyncManagerSpeaker::onDeviceDataChanged()
{
    const Zan::DeviceSpecMini spec = Zan::deviceSpecMini(m_device->deviceData(), m_device->deviceDataExtension());
    if (!(spec == m_spec)) {
        m_spec = spec;
        const auto *waiting = qobject_cast<const Zan::BasicRequest *>(m_presetListRequest.data());
        const bool notYetSent = waiting && !waiting->isFinished()
            && (waiting->state() == Zan::BasicRequest::Init || waiting->state() == Zan::BasicRequest::Queued);
        if (!notYetSent)
            resyncPresetList();
    }
    maybeSetDevDataLinkStateInSync();
}

void SyncManagerSpeaker::onNameWritten()
{
    maybeSetDevDataLinkStateInSync();
}

void SyncManagerSpeaker::maybeSetDevDataLinkStateInSync()
{
    if (currentLinkStateForCategory(DeviceData) == LinkState::OutOfSync)
        return;
    if (isRunning(m_nameRequest) || isRunning(m_inputRequest) || isRunning(m_reloadRequest))
        return;
    setLinkState(DeviceData, LinkState::InSync);
}

Zan::AbstractRequest *SyncManagerSpeaker::submitUserInput(std::variant<Zan::UserInputType, Zan::InputSelectPlus> input)
{
    const Zan::InputSelectPlus *levels = std::get_if<Zan::InputSelectPlus>(&input);
    if (!levels)
        return nullptr;
    drop(m_inputRequest, this);
    Zan::SubmitDeviceDataRequest *request = m_device->submitDeviceDataExtension(levels->buildDeviceDataExt(), AllComponents);
    m_inputRequest = request;
    setLinkState(DeviceData, LinkState::Syncing);
    if (!request)
        return nullptr;
    connect(request, &Zan::AbstractRequest::finished, this, [this] { maybeSetDevDataLinkStateInSync(); });
    connect(request, &Zan::AbstractRequest::failed, this, [this](Zan::AbstractRequest::FailureReason reason) {
        qCDebug(lcSync) << "submitUserInput failed:" << Zan::AbstractRequest::reasonToString(reason);
        setLinkState(DeviceData, LinkState::OutOfSync);
    });
    return request;
}

// --- preset list ---

void SyncManagerSpeaker::resyncPresetList()
{
    drop(m_presetListRequest, this);
    setLinkState(PresetList, LinkState::Syncing);
    if (!m_syncer)
        return;
    m_presetListRequest = m_syncer->resyncPresetList();
    if (!m_presetListRequest)
        return;
    connect(m_presetListRequest, &Zan::AbstractRequest::finished, this,
            [this] { setLinkState(PresetList, LinkState::InSync); });
    connect(m_presetListRequest, &Zan::AbstractRequest::failed, this,
            [this] { setLinkState(PresetList, LinkState::OutOfSync); });
}

Zan::AbstractRequest *SyncManagerSpeaker::submitNewPreset(std::unique_ptr<Zan::DPreset> preset)
{
    if (!m_syncer)
        return nullptr;
    setLinkState(PresetList, LinkState::Syncing);
    Zan::SubmitPresetRequest *request = m_syncer->submitNewPreset(preset.get(), false, false);
    prRegisterRequest(request, 1.0);
    return request;
}

bool SyncManagerSpeaker::storesUserPresets() const
{
    return false;
}

void SyncManagerSpeaker::connectToSilentRecall(Zan::SubmitPresetRequest *request)
{
    m_recallAfterSubmit = true;
    connect(request, &Zan::AbstractRequest::finished, this, [this, request] {
        if (m_recallAfterSubmit && m_syncer)
            m_syncer->recallPresetByIdx(request->slot(), Zan::PresetRecallQuiet);
    });
    connect(request, &Zan::AbstractRequest::failed, this, [this](Zan::AbstractRequest::FailureReason reason) {
        qCDebug(lcSync) << "Failed uploading preset to" << m_device->technicalName() << ":" << int(reason);
        setLinkState(ActivePreset, LinkState::OutOfSync);
    });
}

// --- active preset ---

Zan::AbstractRequest *SyncManagerSpeaker::syncPresetToDevice()
{
    cancelOngoingPresetSync();
    if (!m_syncer)
        return nullptr;
    Zan::SubmitPresetRequest *request = m_syncer->submitActivePreset(preset(), false);
    // The image holds every edit made so far; one made meanwhile is unsent again.
    const bool editsBefore = m_unsentEdits;
    m_unsentEdits = false;
    setLinkState(ActivePreset, LinkState::Syncing);
    connect(request, &Zan::AbstractRequest::finished, this, [this] {
        m_mirrorsDevice = true;
        // An edit made meanwhile has set OutOfSync, which stays.
        if (currentLinkStateForCategory(ActivePreset) == LinkState::Syncing)
            setLinkState(ActivePreset, LinkState::InSync);
    });
    connect(request, &Zan::AbstractRequest::failed, this, [this, editsBefore] {
        m_unsentEdits = m_unsentEdits || editsBefore;
        setLinkState(ActivePreset, LinkState::OutOfSync);
    });
    prRegisterRequest(request, 1.0);
    m_presetSubmitRequest = request;
    return request;
}

void SyncManagerSpeaker::resyncPreset(std::function<void()> onSuccess, std::function<void()> onFailure)
{
    if (joinRunningPresetTransfer(m_presetRetrieveRequest, m_presetSubmitRequest, onSuccess, onFailure))
        return;
    if (!m_syncer) {
        setLinkState(ActivePreset, LinkState::OutOfSync);
        onFailure();
        return;
    }
    setLinkState(ActivePreset, LinkState::Syncing);
    Zan::RetrievePresetRequest *request = m_syncer->retrieveActiveMultiPreset();
    connect(request, &Zan::AbstractRequest::finished, this, [this, request, onSuccess, onFailure] {
        if (const Zan::DPreset *received = request->preset()) {
            preset()->copyStateFrom(received, false);
            m_unsentEdits = false; // the device's preset replaced them
        }
        const Zan::PresetTypeId expected = DCRUniversal::kepPresetIdByDeviceId(m_device->typeId());
        m_mirrorsDevice = request->preset() && preset()->presetTypeId() == expected;
        if (m_mirrorsDevice) {
            setLinkState(ActivePreset, LinkState::InSync);
            onSuccess();
            return;
        }
        qCDebug(lcSync) << "Got Preset PTI" << preset()->presetTypeId() << ", expected" << expected;
        setLinkState(ActivePreset, LinkState::Unreadable);
        onFailure();
    });
    connect(request, &Zan::AbstractRequest::failed, this,
            [this, request, onFailure](Zan::AbstractRequest::FailureReason reason) {
                const bool unreadable = RequestGuards::failedAsUnreadable(*request, reason);
                setLinkState(ActivePreset, unreadable ? LinkState::Unreadable : LinkState::OutOfSync);
                onFailure();
            });
    prRegisterRequest(request, 1.0);
    m_presetRetrieveRequest = request;
}

} // namespace Qel
