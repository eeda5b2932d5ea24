#include "qel/sync/submituserpresetrequest.h"

#include "qel/preset/pup.h"
#include "qel/preset/userpresetcontext.h"
#include "queueddevice.h"
#include "support/deviceids.h"
#include "support/v2answer.h"
#include "support/waitfor.h"
#include "zan/devices/presetlistsynceruserbase.h"
#include "zan/preset/dpreset.h"

#include <QPointer>

#include <gtest/gtest.h>

using Index = Zan::PresetInfoList::Index;

namespace {

// A Jov module whose commands wait for the test, with the program's binary conversion, and a user
// preset that names base slot 3.
class SubmitUserPresetRequestTest : public ::testing::Test
{
protected:
    SubmitUserPresetRequestTest()
    {
        device.enableConversion();
        device.setPresetListSyncer(syncer);
        Qel::Pup::setPresetReference(user.get(), QStringLiteral("Base"), 3);
    }

    std::unique_ptr<Zan::DPreset> basePreset() const
    {
        return std::unique_ptr<Zan::DPreset>(projectTestRepository()->createEmptyPreset(6500));
    }
    int presetCommands(bool writes) const
    {
        int n = 0;
        for (const Zan::DeviceCommand &cmd : communicator.queued)
            n += cmd.header->msgType() == Zan::BasicHeader::MsgPreset && cmd.payload.isEmpty() != writes;
        return n;
    }

    FakeCommunicator communicator;
    QueuedDevice device{&communicator, 150_dti};
    Zan::PresetListSyncerUserBase *syncer = new Zan::PresetListSyncerUserBase(&device);
    std::unique_ptr<Zan::DPreset> user{projectTestRepository()->createEmptyPreset(6501)};
};

} // namespace

// With its base preset at hand the preset is submitted at once; without, the slot it names is read
// from component 254 first, and the submission follows with that base in a fresh context; a read that
// fails ends the request before any submission.
TEST_F(SubmitUserPresetRequestTest, BasePresetIsFetchedOnlyWhenTheContextLacksIt)
{
    struct Case
    {
        const char *what;
        bool baseAtHand;
        bool readAnswered;
    };
    const Case cases[] = {
        {"base preset at hand", true, false},
        {"base preset read, then submitted", false, true},
        {"base preset read fails", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        communicator.queued.clear();
        std::unique_ptr<Zan::DPreset> preset(user->clone());
        if (c.baseAtHand) {
            auto context = std::make_shared<Qel::UserPresetContext>();
            context->setBasePreset(basePreset());
            preset->setContext(context);
        }
        Zan::DPreset *submitted = preset.get();
        QPointer<Qel::SubmitUserPresetRequest> request = new Qel::SubmitUserPresetRequest(std::move(preset), syncer);
        const Ended ended(request);
        // The next case starts on a quiet line: a request still running would queue commands into it.
        const auto settle = [&] {
            if (request)
                request->abort();
            EXPECT_TRUE(waitFor([&] { return request.isNull(); }));
        };
        // The request queues its first command from the event loop; a loaded machine may take a while.
        ASSERT_TRUE(waitFor([&] { return presetCommands(c.baseAtHand) >= 1; }));
        if (c.baseAtHand) {
            EXPECT_EQ(request->isSubmitting(), 1);
            EXPECT_EQ(presetCommands(false), 0) << "no read";
            EXPECT_GE(presetCommands(true), 1);
            settle();
            continue;
        }
        EXPECT_EQ(request->isSubmitting(), 0);
        ASSERT_EQ(presetCommands(false), 1);
        const Zan::DeviceCommand read = communicator.queued.first();
        EXPECT_EQ(read.header->componentId(), 254);
        EXPECT_EQ(read.header->msgData(), device.cmdFactories().first()->retrievePresetCmds(Index(3, false, 0), 254)
                                              .first().header->msgData());
        if (!c.readAnswered) {
            emit communicator.cmdTimedOut(read);
            ASSERT_TRUE(waitFor([&] { return !ended.outcomes.isEmpty(); }));
            EXPECT_NE(ended.outcomes.first(), -1);
            EXPECT_EQ(presetCommands(true), 0) << "no submission";
            settle();
            continue;
        }
        const QByteArray image = device.binaryConverter()->convertPresetToBinary(basePreset().get());
        emit communicator.receivedResponse(read, v2Answer(), image);
        ASSERT_TRUE(waitFor([&] { return request && request->isSubmitting() == 1; }));
        EXPECT_GE(request->progress(), 0.5);
        EXPECT_TRUE(submitted->hasAddress(Qel::UserPresetContext::basePresetAddress()));
        EXPECT_TRUE(waitFor([&] { return presetCommands(true) >= 1; }));
        settle();
    }
}
