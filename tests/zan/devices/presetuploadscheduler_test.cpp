/*
 * Checks which bank 0 preset positions the scheduler hands out. The fixture feeds the syncer a
 * scripted preset list, and the scheduler, built on that same syncer, must skip the listed entries
 * as well as the slots it has already handed out. A handed-out slot comes free again only after
 * its submission is reported finished and a cleanup runs, in that order.
 */
#include "zan/devices/presetuploadscheduler.h"

#include "zan/common/exception.h"

#include "presetlistsyncerfixture.h"

namespace {

class PresetUploadSchedulerTest : public PresetListSyncerFixture
{
protected:
    void setList(const QList<Index> &entries)
    {
        // The resync's command must be queued before it can be answered; clearing the queue
        // afterwards leaves no old command for a test to trip over.
        syncer.resyncPresetList();
        waitQueued(1);
        answer(0, v2Answer(), listAnswer(entries, 1));
        communicator.queued.clear();
    }

    Zan::PresetUploadSchedulerBank0 scheduler{&syncer};
};

} // namespace

TEST_F(PresetUploadSchedulerTest, Bank0TakesTheFirstFreePositionOfTheRequestedKind)
{
    // Entries with the other user flag or in another bank do not block a position.
    setList({Index(0, true, 0), Index(1, true, 0), Index(3, true, 0), Index(2, false, 0), Index(2, true, 1)});
    // User positions 0, 1 and 3 are taken in bank 0, so the gap at 2 wins over 4.
    EXPECT_EQ(scheduler.findIdx(true), Index(2, true, 0));
    EXPECT_EQ(scheduler.findIdx(false), Index(0, false, 0));
}

TEST_F(PresetUploadSchedulerTest, ScheduledSlotsStayTakenUntilAListAfterTheirUpload)
{
    const Index first = scheduler.scheduleNewIdx(true);
    const Index second = scheduler.scheduleNewIdx(true);
    EXPECT_EQ(first, Index(0, true, 0));
    EXPECT_EQ(second, Index(1, true, 0));

    // A cleanup releases only entries whose upload has ended; an unknown slot is ignored.
    scheduler.notifySubmissionFinished(first);
    scheduler.notifySubmissionFinished(Index(7, true, 0));
    scheduler.cleanUpScheduledIdxs();
    EXPECT_FALSE(scheduler.isScheduled(first));
    EXPECT_TRUE(scheduler.isScheduled(second));
    EXPECT_FALSE(scheduler.isScheduled(Index(7, true, 0)));
    EXPECT_EQ(scheduler.scheduleNewIdx(true), first);
}

TEST_F(PresetUploadSchedulerTest, Bank0NeverHandsOutTheLivePosition)
{
    QList<Index> full;
    // Positions 0 to 254 are taken, so 255 is the only quint8 value left, and it must be refused.
    for (int pos = 0; pos < 255; ++pos)
        full << Index(quint8(pos), false, 0);
    setList(full);
    try {
        scheduler.findIdx(false);
        FAIL() << "a full bank gave a slot";
    } catch (const Zan::SchedulePresetIdxFailed &e) {
        EXPECT_EQ(e.message(), QStringLiteral("PresetUploadSchedulerBank0 failed to find free PresetIndex"));
    }
    EXPECT_EQ(scheduler.findIdx(true), Index(0, true, 0));
}
