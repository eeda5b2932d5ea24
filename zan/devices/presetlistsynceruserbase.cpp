#include "zan/devices/presetlistsynceruserbase.h"

#include "zan/devices/activepresetidrequest.h"
#include "zan/devices/device.h"
#include "zan/devices/presetuploadscheduler.h"
#include "zan/devices/simplecommandrequest.h"
#include "zan/devices/submitpresetrequest.h"
#include "zan/protocol/abstractdevicecommandfactory.h"

namespace Zan {

PresetListSyncerUserBase::PresetListSyncerUserBase(Device *device, QObject *parent)
    : PresetListSyncer(device, parent)
    , m_bank0Scheduler(std::make_unique<PresetUploadSchedulerBank0>(this))
{
    connect(this, &PresetListSyncer::retrievedPresetList, this,
            [this] { m_bank0Scheduler->cleanUpScheduledIdxs(); });
}

PresetListSyncerUserBase::~PresetListSyncerUserBase() = default;

PresetInfoList::Index PresetListSyncerUserBase::startupIdx(const DeviceData &data) const
{
    return PresetInfoList::Index(data.startupPreset(), false, 0);
}

PresetInfoList::Index PresetListSyncerUserBase::scheduleNewIdx(bool userPreset)
{
    return m_bank0Scheduler->scheduleNewIdx(userPreset);
}

void PresetListSyncerUserBase::registerEraseReq(SimpleCommandRequest *request, const PresetInfoList::Index &,
                                                bool skipResync)
{
    if (!skipResync)
        request->setFollowUpRequest(resyncPresetList());
}

void PresetListSyncerUserBase::registerReorderReq(SimpleCommandRequest *request)
{
    request->setFollowUpRequest(resyncPresetList());
}

void PresetListSyncerUserBase::registerSubmitReq(SubmitPresetRequest *request, bool skipResync)
{
    // A failed upload releases its slot too, and the resync shows what the device really holds.
    onUploadEnded(request, [this, skipResync](const PresetInfoList::Index &slot) { uploadEnded(slot, skipResync); });
}

void PresetListSyncerUserBase::handlePresetUploaded(bool skipResync)
{
    if (auto *request = qobject_cast<SubmitPresetRequest *>(sender()))
        uploadEnded(request->slot(), skipResync);
}

void PresetListSyncerUserBase::uploadEnded(const PresetInfoList::Index &slot, bool skipResync)
{
    m_bank0Scheduler->notifySubmissionFinished(slot);
    if (!skipResync)
        resyncPresetList();
}

void PresetListSyncerUserBase::notifyFlashReset()
{
    resyncPresetList();
    emit activePresetChanged();
}

SimpleCommandRequest *PresetListSyncerUserBase::returnToEncoderSetting()
{
    auto *request = new SimpleCommandRequest(device(), [](const AbstractDeviceCommandFactory *f) {
        return QList<DeviceCommand>{f->returnToEncoderSettingCmd()};
    });
    request->send();
    request->setFollowUpRequest(resyncActivePresetState());
    emit activePresetChanged();
    return request;
}

} // namespace Zan
