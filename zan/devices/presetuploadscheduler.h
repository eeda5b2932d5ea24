#pragma once

#include "zan/device/presetinfolist.h"

#include <QSet>

namespace Zan {

class PresetListSyncer;
class PresetListSyncerAmp2;

// Hands out slots for new presets and remembers them until a list retrieved after their upload
// shows them, so two uploads started back to back never get the same slot.
class PresetUploadScheduler
{
public:
    explicit PresetUploadScheduler(const PresetListSyncer *syncer) : m_syncer(syncer) {}
    virtual ~PresetUploadScheduler();
    PresetUploadScheduler(const PresetUploadScheduler &) = delete;
    PresetUploadScheduler &operator=(const PresetUploadScheduler &) = delete;

    // Throws Zan::SchedulePresetIdxFailed when no slot is free.
    virtual PresetInfoList::Index findIdx(bool userPreset) const = 0;

    PresetInfoList::Index scheduleNewIdx(bool userPreset);
    void notifySubmissionFinished(const PresetInfoList::Index &slot);
    // After a list retrieval: slots whose upload has ended are in the list now (or failed).
    void cleanUpScheduledIdxs();
    bool isScheduled(const PresetInfoList::Index &slot) const { return m_scheduled.contains(slot); }

protected:
    const PresetListSyncer *syncer() const { return m_syncer; }

private:
    QSet<PresetInfoList::Index> m_scheduled;
    QSet<PresetInfoList::Index> m_submitted;
    const PresetListSyncer *m_syncer;
};

// A free position in bank 0 of the syncer's preset list (first component).
class PresetUploadSchedulerBank0 : public PresetUploadScheduler
{
public:
    using PresetUploadScheduler::PresetUploadScheduler;
    PresetInfoList::Index findIdx(bool userPreset) const override;
};

// A free index in the crossover catalogue of a logical-channel amplifier: banks 0..255, positions
// 0..255 within each, always factory slots (the user flag is not used); never position 255 of bank 0,
// the live preset's address.
class PresetUploadSchedulerXover : public PresetUploadScheduler
{
public:
    explicit PresetUploadSchedulerXover(const PresetListSyncerAmp2 *syncer);
    PresetInfoList::Index findIdx(bool userPreset) const override;

private:
    const PresetListSyncerAmp2 *m_amp2;
};

} // namespace Zan
