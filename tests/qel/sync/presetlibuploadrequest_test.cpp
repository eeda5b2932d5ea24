/*
 * Drives a preset library upload request against a device whose commands wait in a transport
 * double, so the test decides when each step succeeds or times out. One test acknowledges the
 * steps in turn and watches phase and progress follow; the other lets the erasure time out and
 * checks how the whole request ends.
 */
#include "qel/sync/presetlibuploadrequest.h"

#include "queueddevice.h"
#include "support/deviceids.h"
#include "zan/devices/presetlistsynceramp2.h"

#include <QSignalSpy>

namespace {

class PresetLibUploadRequestTest : public ::testing::Test
{
protected:
    PresetLibUploadRequestTest() { device.setPresetListSyncer(syncer); }

    // The device takes the communicator's address and the syncer takes the device's, so each must
    // be declared after what it points to.
    FakeCommunicator communicator;
    QueuedDevice device{&communicator, 176_dti};
    Zan::PresetListSyncerAmp2 *syncer = new Zan::PresetListSyncerAmp2(&device);
};

} // namespace

TEST_F(PresetLibUploadRequestTest, StepsGoOutAtOnceAndThePhaseFollowsThem)
{
    auto *request = new Qel::PresetLibUploadRequest({}, {Index(3, false, 20)}, QByteArray(675 * 6, '\0'), {}, &device);
    QSignalSpy phases(request, &Qel::PresetLibUploadRequest::uploadPhaseChanged);
    // Erase flash, one purge, the mapping and the list rereads are all queued.
    ASSERT_TRUE(waitFor([&] { return communicator.queued.size() >= 4; }));
    EXPECT_EQ(request->uploadPhase(), Qel::PresetLibUploadRequest::EraseFlash);
    // No upload is passed in, so that part counts as finished before any answer arrives.
    EXPECT_TRUE(request->areUploadsFinished());
    EXPECT_FALSE(request->isPurgeFinished());
    acknowledge(communicator, 0);
    EXPECT_EQ(phases.count(), 1);
    EXPECT_EQ(request->uploadPhase(), Qel::PresetLibUploadRequest::Purging);
    // With two further steps weighing a quarter each, one finished step of four is a quarter.
    EXPECT_NEAR(request->progress(), 0.25, 1e-9);
    acknowledge(communicator, 1);
    EXPECT_TRUE(request->isPurgeFinished());
    EXPECT_EQ(request->uploadPhase(), Qel::PresetLibUploadRequest::SendingMapping);
    // The mapping is still unanswered here, so the request would otherwise keep waiting.
    request->abort();
}

TEST_F(PresetLibUploadRequestTest, FailingEraseFailsTheWholeRequest)
{
    auto *request = new Qel::PresetLibUploadRequest({}, {}, QByteArray(675 * 6, '\0'), {}, &device);
    Ended ended(request);
    ASSERT_TRUE(waitFor([&] { return !communicator.queued.isEmpty(); }));
    emit communicator.cmdTimedOut(communicator.queued.at(0));
    ASSERT_TRUE(waitFor([&] { return !ended.outcomes.isEmpty(); }));
    EXPECT_EQ(ended.outcomes, QList<int>{Zan::AbstractRequest::TimedOut});
}
