#pragma once

#include "zan/devices/presetlistsyncer.h"

#include <memory>

namespace Zan {

class PresetUploadSchedulerBank0;

// The syncer of devices that keep their presets in one bank (user presets over factory base
// presets): new presets go to a free bank-0 position, every change is followed by a list resync.
class PresetListSyncerUserBase : public PresetListSyncer
{
    Q_OBJECT
public:
    explicit PresetListSyncerUserBase(Device *device, QObject *parent = nullptr);
    ~PresetListSyncerUserBase() override;

    PresetInfoList::Index startupIdx(const DeviceData &data) const override;
    PresetInfoList::Index scheduleNewIdx(bool userPreset) override;
    void registerEraseReq(SimpleCommandRequest *request, const PresetInfoList::Index &slot,
                          bool skipResync) override;
    void registerReorderReq(SimpleCommandRequest *request) override;
    void registerSubmitReq(SubmitPresetRequest *request, bool skipResync) override;
    void notifyFlashReset() override;

    // Recalls the preset chosen on the device's encoder and reads the active state again.
    SimpleCommandRequest *returnToEncoderSetting();

public slots:
    // The sender is the upload that ended (finished or failed alike).
    void handlePresetUploaded(bool skipResync);

private:
    void uploadEnded(const PresetInfoList::Index &slot, bool skipResync);

    std::unique_ptr<PresetUploadSchedulerBank0> m_bank0Scheduler;
};

} // namespace Zan
