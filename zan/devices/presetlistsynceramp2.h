#pragma once

#include "zan/device/xoverpresetinfolist.h"
#include "zan/devices/abstractrequest.h"
#include "zan/devices/presetlistsyncer.h"

#include <functional>
#include <memory>

namespace Zan {

class PresetUploadSchedulerBank0;
class PresetUploadSchedulerXover;
class RetrieveXoverPresetInfoListRequest;

// The syncer of the logical-channel amplifiers: next to the preset list (user presets) the device
// keeps a catalogue of crossover presets, with its own resync, sync state and optional automatic
// resync. User presets get bank-0 positions, crossover presets free catalogue indices.
class PresetListSyncerAmp2 : public PresetListSyncer
{
    Q_OBJECT
public:
    enum State { InSync = 0, Syncing = 1, OutOfSync = 2 };
    Q_ENUM(State)

    explicit PresetListSyncerAmp2(Device *device, QObject *parent = nullptr);
    ~PresetListSyncerAmp2() override;

    // Both resyncs at once, as one request with weights 0.5 each.
    AbstractRequest *resyncAllPresetLists() override;
    PresetInfoList::Index startupIdx(const DeviceData &data) const override;
    PresetInfoList::Index scheduleNewIdx(bool userPreset) override;
    void registerEraseReq(SimpleCommandRequest *request, const PresetInfoList::Index &slot,
                          bool skipResync) override;
    void registerReorderReq(SimpleCommandRequest *request) override;
    void registerSubmitReq(SubmitPresetRequest *request, bool skipResync) override;
    void notifyFlashReset() override;

    // Only the newest resync's answer is applied: an overtaken one may carry an older catalogue.
    RetrieveXoverPresetInfoListRequest *resyncXoverList();
    void setXoverListAutoSync(bool on);
    bool xoverListAutoSync() const { return m_autoSync; }
    void setXlSyncState(State state);
    State xlSyncState() const { return m_state; }
    // onSuccess once the catalogue is in sync (now, or after the running or a new resync);
    // onFailure with the reason when that resync fails.
    void ensureXoverListInSync(std::function<void()> onSuccess,
                               std::function<void(AbstractRequest::FailureReason)> onFailure);
    // Null without auto sync.
    RetrieveXoverPresetInfoListRequest *notifyXoverListChangeOnDevice();
    const XoverPresetInfoList &xoverPresetInfoList() const { return m_catalogue; }

public slots:
    // The sender is the upload that ended (finished or failed alike).
    void handlePresetUploaded(bool skipResync);

signals:
    void xoverListSyncStateChanged();
    void retrievedXoverList();

private:
    void uploadEnded(const PresetInfoList::Index &slot, bool skipResync);
    void onXoverListFinished(RetrieveXoverPresetInfoListRequest *request);
    // A resync when auto sync is on, else the catalogue is marked stale; null without resync.
    RetrieveXoverPresetInfoListRequest *resyncOrMarkStale();

    XoverPresetInfoList m_catalogue;
    QPointer<RetrieveXoverPresetInfoListRequest> m_ongoingXoverReq;
    bool m_autoSync = false;
    State m_state = OutOfSync;
    std::unique_ptr<PresetUploadSchedulerBank0> m_bank0Scheduler;
    std::unique_ptr<PresetUploadSchedulerXover> m_xoverScheduler;
};

} // namespace Zan
