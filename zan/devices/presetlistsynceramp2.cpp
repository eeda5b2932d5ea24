#include "zan/devices/presetlistsynceramp2.h"

#include "zan/devices/activepresetidrequest.h"
#include "zan/devices/device.h"
#include "zan/devices/presetuploadscheduler.h"
#include "zan/devices/retrievexoverpresetinfolistrequest.h"
#include "zan/devices/sequentialrequest.h"
#include "zan/devices/simplecommandrequest.h"
#include "zan/devices/submitpresetrequest.h"

namespace Zan {

PresetListSyncerAmp2::PresetListSyncerAmp2(Device *device, QObject *parent)
    : PresetListSyncer(device, parent)
    , m_bank0Scheduler(std::make_unique<PresetUploadSchedulerBank0>(this))
    , m_xoverScheduler(std::make_unique<PresetUploadSchedulerXover>(this))
{
    connect(this, &PresetListSyncer::retrievedPresetList, this,
            [this] { m_bank0Scheduler->cleanUpScheduledIdxs(); });
}

PresetListSyncerAmp2::~PresetListSyncerAmp2() = default;

AbstractRequest *PresetListSyncerAmp2::resyncAllPresetLists()
{
    AbstractRequest *xover = resyncXoverList();
    AbstractRequest *list = resyncPresetList();
    return new SimpleSequentialRequest({xover, list});
}

PresetInfoList::Index PresetListSyncerAmp2::startupIdx(const DeviceData &data) const
{
    return PresetInfoList::Index(data.startupPreset(), true, 0);
}

PresetInfoList::Index PresetListSyncerAmp2::scheduleNewIdx(bool userPreset)
{
    return userPreset ? m_bank0Scheduler->scheduleNewIdx(true) : m_xoverScheduler->scheduleNewIdx(false);
}

RetrieveXoverPresetInfoListRequest *PresetListSyncerAmp2::resyncOrMarkStale()
{
    if (m_autoSync)
        return resyncXoverList();
    setXlSyncState(OutOfSync);
    return nullptr;
}

void PresetListSyncerAmp2::registerEraseReq(SimpleCommandRequest *request, const PresetInfoList::Index &slot,
                                            bool skipResync)
{
    if (skipResync) {
        if (!slot.up)
            setXlSyncState(OutOfSync);
        return;
    }
    request->setFollowUpRequest(slot.up ? resyncPresetList() : resyncOrMarkStale());
}

void PresetListSyncerAmp2::registerReorderReq(SimpleCommandRequest *request)
{
    request->setFollowUpRequest(resyncPresetList());
}

void PresetListSyncerAmp2::registerSubmitReq(SubmitPresetRequest *request, bool skipResync)
{
    onUploadEnded(request, [this, skipResync](const PresetInfoList::Index &slot) { uploadEnded(slot, skipResync); });
}

void PresetListSyncerAmp2::handlePresetUploaded(bool skipResync)
{
    if (auto *request = qobject_cast<SubmitPresetRequest *>(sender()))
        uploadEnded(request->slot(), skipResync);
}

void PresetListSyncerAmp2::uploadEnded(const PresetInfoList::Index &slot, bool skipResync)
{
    if (slot.up) {
        m_bank0Scheduler->notifySubmissionFinished(slot);
        if (!skipResync)
            resyncPresetList();
        return;
    }
    m_xoverScheduler->notifySubmissionFinished(slot);
    if (skipResync)
        setXlSyncState(m_autoSync ? Syncing : OutOfSync);
    else
        resyncOrMarkStale();
}

void PresetListSyncerAmp2::notifyFlashReset()
{
    resyncPresetList();
    resyncOrMarkStale();
    emit activePresetChanged();
}

RetrieveXoverPresetInfoListRequest *PresetListSyncerAmp2::resyncXoverList()
{
    auto *request = new RetrieveXoverPresetInfoListRequest(device());
    m_ongoingXoverReq = request;
    connect(request, &AbstractRequest::finished, this, [this, request] { onXoverListFinished(request); });
    connect(request, &AbstractRequest::failed, this, [this, request] {
        if (request == m_ongoingXoverReq)
            setXlSyncState(OutOfSync);
    });
    setXlSyncState(Syncing);
    request->send();
    return request;
}

void PresetListSyncerAmp2::onXoverListFinished(RetrieveXoverPresetInfoListRequest *request)
{
    // An overtaken resync may have been answered before an upload or erase the newer one sees:
    // its catalogue would undo that change and release slots the device does not show yet.
    if (request != m_ongoingXoverReq)
        return;
    m_catalogue = request->xoverPresetInfoList();
    m_xoverScheduler->cleanUpScheduledIdxs();
    setXlSyncState(InSync);
    emit retrievedXoverList();
}

void PresetListSyncerAmp2::setXoverListAutoSync(bool on)
{
    if (m_autoSync == on)
        return;
    m_autoSync = on;
    if (on && m_state == OutOfSync)
        resyncXoverList();
}

void PresetListSyncerAmp2::setXlSyncState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit xoverListSyncStateChanged();
}

void PresetListSyncerAmp2::ensureXoverListInSync(std::function<void()> onSuccess,
                                                 std::function<void(AbstractRequest::FailureReason)> onFailure)
{
    if (m_state == InSync) {
        onSuccess();
        return;
    }
    RetrieveXoverPresetInfoListRequest *request =
        m_ongoingXoverReq && !m_ongoingXoverReq->isFinished() ? m_ongoingXoverReq.data() : resyncXoverList();
    connect(request, &AbstractRequest::finished, this,
            [this, onSuccess, onFailure] { ensureXoverListInSync(onSuccess, onFailure); });
    connect(request, &AbstractRequest::failed, this, [onFailure](AbstractRequest::FailureReason reason) { onFailure(reason); });
}

RetrieveXoverPresetInfoListRequest *PresetListSyncerAmp2::notifyXoverListChangeOnDevice()
{
    return resyncOrMarkStale();
}

} // namespace Zan
