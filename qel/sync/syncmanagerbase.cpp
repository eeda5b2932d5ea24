/*
 * Turns resync wishes, connection changes and store or rename orders into device requests, and
 * records their progress as link states per category. The pulser's state signal sets Connection,
 * and Monitoring is derived from Connection after each such change. Operations on the other
 * categories usually set Syncing themselves, and handlers on the request's finished or failed
 * signals settle the state later. The tracked request members let a new operation notice, join or
 * drop one still under way, so a request has to be dropped before a conflicting one starts. Family
 * hooks are called at fixed points in these sequences.
 */
#include "qel/sync/syncmanagerbase.h"

#include "qel/logging.h"
#include "qel/sync/livesyncer.h"
#include "qel/sync/requestguards_p.h"
#include "zan/device/devicedata.h"
#include "zan/devices/device.h"
#include "zan/devices/directlyconnecteddevice.h"
#include "zan/devices/retrievedevicedatarequest.h"
#include "zan/devices/presetlistsyncer.h"
#include "zan/devices/simplecommandrequest.h"
#include "zan/devices/submitdevicedatarequest.h"
#include "zan/devices/submitpresetrequest.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/treetags.h"
#include "zan/preset/treeaddresses.h"

namespace Qel {

namespace {

constexpr quint8 AllComponents = 255;

} // namespace

SyncManagerBase::SyncManagerBase(Zan::Device *device, Zan::DPreset *preset, QObject *parent)
    : AbstractSyncManager(parent), m_device(device), m_preset(preset), m_pulser(new Zan::ConnectionPulser(device, device))
{
    // Using this manager as the context object ends the connection with the manager, so the lambda
    // cannot run on a destroyed one.
    connect(m_pulser, &Zan::ConnectionPulser::connectionStateChanged, this,
            [this](Zan::ConnectionPulser::ConnectionState state) { updatePulserLinkState(state); });
    // Fires for both directions of the change; resyncPulser itself ignores the offline case.
    connect(m_device, &Zan::Device::onlineStateChanged, this, &SyncManagerBase::resyncPulser);
}

SyncManagerBase::~SyncManagerBase() = default;

void SyncManagerBase::updateSyncLevelHook() {}

void SyncManagerBase::resyncXoverPresetInfoList() {}

void SyncManagerBase::resyncDeviceData()
{
    auto *direct = qobject_cast<Zan::DirectlyConnectedDevice *>(m_device);
    if (!direct) {
        qCDebug(lcSync) << "Omitting device data reload for" << m_device->name();
        // With nothing to reload, the category is settled at once; leaving it unchanged would keep
        // it looking stale after each resync.
        setLinkState(DeviceData, LinkState::InSync);
        return;
    }
    // A name write also puts DeviceData into Syncing, so this turns a reload away during a rename
    // as well as during another reload.
    if (currentLinkStateForCategory(DeviceData) == LinkState::Syncing) {
        qCDebug(lcSync) << "Ignoring resyncDeviceData, a device data sync is ongoing:" << m_reloadRequest.data()
                        << m_nameRequest.data();
        return;
    }
    setLinkState(DeviceData, LinkState::Syncing);
    m_reloadRequest = direct->reloadDeviceData();
    // Only a failure is handled here; this function does not set InSync when the reload succeeds.
    if (m_reloadRequest)
        connect(m_reloadRequest, &Zan::AbstractRequest::failed, this,
                [this] { setLinkState(DeviceData, LinkState::OutOfSync); });
}

Zan::AbstractRequest *SyncManagerBase::selectPresetInternal(Zan::PresetInfoList::Index idx)
{
    Zan::PresetListSyncer *syncer = presetListSyncer();
    if (!syncer)
        return nullptr;
    setLinkState(ActivePreset, LinkState::Syncing);
    Zan::SimpleCommandRequest *recall = syncer->recallPresetByIdx(idx, {});
    // A failed recall leaves it open which preset is active, so the mirror is no longer counted as
    // in sync.
    connect(recall, &Zan::AbstractRequest::failed, this, [this] { setLinkState(ActivePreset, LinkState::OutOfSync); });
    return recall;
}

void SyncManagerBase::notifyCurrentPresetChange()
{
    m_recallAfterSubmit = false;
    // Transfers of the previous preset go before the new read starts; otherwise a resync using
    // joinRunningPresetTransfer could attach itself to one of them and report on the wrong preset.
    cancelOngoingPresetSync();
    if (interestCount(ActivePreset) > 0)
        resyncPreset([] {}, [] {});
    else if (LiveSyncer *live = presetLiveSyncer())
        live->setActive(false);
    else
        setLinkState(ActivePreset, LinkState::OutOfSync);
}

void SyncManagerBase::cancelOngoingPresetSync()
{
    RequestGuards::drop(m_presetSubmitRequest, this);
    RequestGuards::drop(m_presetRetrieveRequest, this);
}

bool SyncManagerBase::mayTakeOver() const
{
    return m_pulser->mayTakeOver();
}

void SyncManagerBase::stopConnection()
{
    m_pulser->stopPulsing();
}

void SyncManagerBase::updateSyncLevel()
{
    // With at least one interest the period is 10 units of 10 ms, that is 100 ms; without any it
    // is 0.
    m_monitoringPeriod = interestCount(Monitoring) > 0 ? MonitoringPeriodWanted : 0;
    m_pulser->setMonitoringPeriod(Zan::ConnectionPulser::Hundredths(quint32(m_monitoringPeriod)));
    // The hook runs once the pulser has its new period but before the Monitoring state is
    // recomputed, so an override may still read the old state.
    updateSyncLevelHook();
    updateMonitoringLinkState();
}

Zan::AbstractRequest *SyncManagerBase::takeOver()
{
    // Differs from resyncPulser in the last argument and in starting the pulses without first
    // checking whether the device is online or already connected.
    return m_pulser->startPulsing(m_pulsePeriod, m_connectionModeTimeout, true);
}

void SyncManagerBase::resyncCategory(LinkCategory category)
{
    switch (category) {
    case Connection: resyncPulser(); break;
    case PresetList: resyncPresetList(); break;
    case DeviceData: resyncDeviceData(); break;
    case XoverPresetInfoList: resyncXoverPresetInfoList(); break;
    case ActivePreset: resyncActivePreset(); break;
    case Monitoring: break; // follows Connection
    }
}

// A window opening (a new interest) or a takeover must not read the device's preset over edits the
// device has not got: those that could not go live are written with the whole preset instead, and those
// still queued go out ahead of the read, which then gives them back.
void SyncManagerBase::resyncActivePreset()
{
    LiveSyncer *live = presetLiveSyncer();
    if (hasUnsentPresetEdits()) {
        qCDebug(lcSync) << "Writing the preset with its unsent edits to" << m_device->technicalName()
                        << "instead of reading it";
        // A null result means that no write was started, as in the base implementation; control
        // then falls through to the ordinary read.
        if (writeMirroredPreset())
            return;
    }
    // Must precede the resync: the read would otherwise fetch a preset that lacks the queued edits
    // and put it over them.
    if (live)
        live->syncAllDirtyAddrs();
    resyncPreset([] {}, [] {});
}

LiveSyncer *SyncManagerBase::presetLiveSyncer() const
{
    return nullptr;
}

Zan::AbstractRequest *SyncManagerBase::writeMirroredPreset()
{
    return nullptr;
}

bool SyncManagerBase::hasUnsentPresetEdits() const
{
    const LiveSyncer *live = presetLiveSyncer();
    // Without a live syncer this is false, so resyncActivePreset goes straight to the read.
    return live && live->hasUnsentEdits();
}

Zan::AbstractRequest *SyncManagerBase::submitCurrentAsNewPreset(const QString &name)
{
    Zan::PresetListSyncer *syncer = presetListSyncer();
    if (!syncer)
        return nullptr;
    notifyPresetSyncBegin();
    setLinkState(PresetList, LinkState::Syncing);
    // The name goes into the mirrored preset itself before the submission, so the stored copy
    // carries it and the mirror keeps it afterwards. This needs a non-null preset whenever the
    // family supplies a list syncer.
    m_preset->writeValue(Zan::deviceNameAddress(), name, false);
    Zan::SubmitPresetRequest *request = syncer->submitNewPreset(m_preset, storesUserPresets(), false);
    // The family attaches its follow-up to the request before it is registered and handed to the
    // caller.
    connectToSilentRecall(request);
    prRegisterRequest(request, 1.0);
    return request;
}

Zan::AbstractRequest *SyncManagerBase::submitNewRawPreset(const QVector<QByteArray> &blocks, bool userPreset)
{
    Zan::PresetListSyncer *syncer = presetListSyncer();
    if (!syncer)
        return nullptr;
    setLinkState(rawPresetCategory(userPreset), LinkState::Syncing);
    Zan::SubmitPresetRequest *request = syncer->submitNewRawPreset(blocks, userPreset);
    prRegisterRequest(request, 1.0);
    return request;
}

void SyncManagerBase::submitName(const QString &name)
{
    // Validated first: a refused name must leave the running requests alone.
    Zan::DeviceData data = m_device->deviceData();
    data.setName(name);
    // An earlier rename or a running reload could otherwise still report its result and overwrite
    // the state of this write.
    RequestGuards::drop(m_nameRequest, this);
    RequestGuards::drop(m_reloadRequest, this);
    Zan::SubmitDeviceDataRequest *request = m_device->submitDeviceData(data, AllComponents);
    m_nameRequest = request;
    setLinkState(DeviceData, LinkState::Syncing);
    if (!request)
        return;
    connect(request, &Zan::AbstractRequest::finished, this, [this, request] {
        // The write finishing is not the end if a verification request follows it: then just its
        // failure is handled here, and onNameWritten is called only when there is none.
        if (Zan::BasicRequest *verification = request->followUpRequest()) {
            connect(verification, &Zan::AbstractRequest::failed, this,
                    [this](Zan::AbstractRequest::FailureReason reason) {
                        qCDebug(lcSync) << "submitName verification failed:"
                                        << Zan::AbstractRequest::reasonToString(reason);
                        setLinkState(DeviceData, LinkState::OutOfSync);
                    });
        } else {
            onNameWritten();
        }
    });
    connect(request, &Zan::AbstractRequest::failed, this, [this](Zan::AbstractRequest::FailureReason reason) {
        qCDebug(lcSync) << "submitName failed:" << Zan::AbstractRequest::reasonToString(reason);
        setLinkState(DeviceData, LinkState::OutOfSync);
    });
}

void SyncManagerBase::notifyPresetSyncBegin() {}

void SyncManagerBase::connectToSilentRecall(Zan::SubmitPresetRequest *) {}

bool SyncManagerBase::storesUserPresets() const
{
    return true;
}

AbstractSyncManager::LinkCategory SyncManagerBase::rawPresetCategory(bool) const
{
    return PresetList;
}

void SyncManagerBase::onNameWritten()
{
    setLinkState(DeviceData, LinkState::InSync);
}

int SyncManagerBase::monitoringPeriod() const
{
    return m_monitoringPeriod;
}

void SyncManagerBase::setPulseTimings(std::chrono::milliseconds period, std::chrono::milliseconds connectionModeTimeout)
{
    // Stored for the next startPulsing call; pulses already running are not restarted with the new
    // values.
    m_pulsePeriod = period;
    m_connectionModeTimeout = connectionModeTimeout;
}

void SyncManagerBase::updatePulserLinkState(Zan::ConnectionPulser::ConnectionState state)
{
    switch (state) {
    case Zan::ConnectionPulser::Connected: setLinkState(Connection, LinkState::InSync); break;
    case Zan::ConnectionPulser::Connecting: setLinkState(Connection, LinkState::Syncing); break;
    // Losing the connection invalidates more than Connection: what was known about the other
    // categories can no longer be relied on.
    default: resetAllLinkStates(); break;
    }
    updateMonitoringLinkState();
}

void SyncManagerBase::resyncPulser()
{
    // Skipping a connected pulser makes repeated resyncs harmless, and an offline device waits for
    // its next online state change.
    if (m_device->isOnline() && !m_pulser->isConnected())
        m_pulser->startPulsing(m_pulsePeriod, m_connectionModeTimeout, false);
}

void SyncManagerBase::updateMonitoringLinkState()
{
    // Monitoring has no request of its own, so with an interest it copies Connection: Syncing
    // while connecting, InSync once connected. Callers therefore update Connection first.
    if (interestCount(Monitoring) > 0)
        setLinkState(Monitoring, currentLinkStateForCategory(Connection));
    else
        setLinkState(Monitoring, LinkState::OutOfSync);
}

bool SyncManagerBase::joinRunningPresetTransfer(Zan::AbstractRequest *retrieval, Zan::AbstractRequest *submission,
                                                const std::function<void()> &onSuccess,
                                                const std::function<void()> &onFailure)
{
    using RequestGuards::isRunning;
    using RequestGuards::stateName;
    // The retrieval is checked first, so if both transfers run, the callbacks follow the retrieval
    // alone.
    if (isRunning(retrieval)) {
        qCDebug(lcSync) << "resyncPreset is ongoing in state" << stateName(retrieval);
        // The callbacks are captured by copy because the references end with this call. Finishing
        // alone does not count as success: the link state is read when the signal arrives, and
        // since Qt calls direct slots in connection order, the handler that sets the state has to
        // be connected before this one.
        connect(retrieval, &Zan::AbstractRequest::finished, this, [this, onSuccess, onFailure] {
            if (currentLinkStateForCategory(ActivePreset) == LinkState::InSync)
                onSuccess();
            else
                onFailure();
        });
        connect(retrieval, &Zan::AbstractRequest::failed, this, onFailure);
        return true;
    }
    if (isRunning(submission)) {
        qCDebug(lcSync) << "presetSubmit is ongoing in state" << stateName(submission);
        connect(submission, &Zan::AbstractRequest::finished, this, onSuccess);
        connect(submission, &Zan::AbstractRequest::failed, this, onFailure);
        return true;
    }
    // No callback has been attached or called at this point; the caller has to start its own
    // transfer and serve them.
    return false;
}

} // namespace Qel
