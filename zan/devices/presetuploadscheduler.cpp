#include "zan/devices/presetuploadscheduler.h"

#include "zan/common/exception.h"
#include "zan/devices/presetlistsynceramp2.h"

namespace Zan {

namespace {
// Position 255 addresses the live preset and is never handed out.
constexpr int StoredPositions = 255;
} // namespace

PresetUploadScheduler::~PresetUploadScheduler() = default;

PresetInfoList::Index PresetUploadScheduler::scheduleNewIdx(bool userPreset)
{
    const PresetInfoList::Index slot = findIdx(userPreset);
    m_scheduled.insert(slot);
    return slot;
}

void PresetUploadScheduler::notifySubmissionFinished(const PresetInfoList::Index &slot)
{
    if (m_scheduled.contains(slot))
        m_submitted.insert(slot);
}

void PresetUploadScheduler::cleanUpScheduledIdxs()
{
    m_scheduled.subtract(m_submitted);
    m_submitted.clear();
}

PresetInfoList::Index PresetUploadSchedulerBank0::findIdx(bool userPreset) const
{
    const PresetInfoList &list = syncer()->presetList();
    QSet<int> used;
    for (int row = 0; row < list.sizeOnComponent(0); ++row) {
        const PresetInfoList::Index idx = list.presetIdxOnComponent(row, 0);
        if (idx.up == userPreset && idx.bank == 0)
            used.insert(idx.position);
    }
    for (int pos = 0; pos < StoredPositions; ++pos) {
        const PresetInfoList::Index slot(quint8(pos), userPreset, 0);
        if (!used.contains(pos) && !isScheduled(slot))
            return slot;
    }
    throw SchedulePresetIdxFailed(QStringLiteral("PresetUploadSchedulerBank0"));
}

PresetUploadSchedulerXover::PresetUploadSchedulerXover(const PresetListSyncerAmp2 *syncer)
    : PresetUploadScheduler(syncer), m_amp2(syncer)
{
}

PresetInfoList::Index PresetUploadSchedulerXover::findIdx(bool) const
{
    const QSet<PresetInfoList::Index> used = m_amp2->xoverPresetInfoList().usedPresetIdxs();
    for (int bank = 0; bank <= 255; ++bank) {
        for (int pos = 0; pos <= 255; ++pos) {
            const PresetInfoList::Index slot(quint8(pos), false, quint8(bank));
            // The live preset's address is no catalogue slot.
            if (slot != PresetInfoList::ActiveIndex && !used.contains(slot) && !isScheduled(slot))
                return slot;
        }
    }
    throw SchedulePresetIdxFailed(QStringLiteral("PresetUploadSchedulerXover"));
}

} // namespace Zan
