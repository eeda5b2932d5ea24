/*
 * The test queues one read and four preset writes on a mock device and has its answers held after
 * a chosen number of writes. While held, it waits longer than a command's time-out and checks that
 * neither outcomes nor stored slots move on. It then releases the hold, in one case with the
 * device switched offline first, and compares how each write ended.
 */
#include "qel/virtualdevices/answerhold.h"

#include "support/jovdevicefixture.h"
#include "support/testdevice.h"
#include "support/waitfor.h"
#include "zan/devices/mockcommunicator.h"
#include "zan/devices/retrievepresetrequest.h"
#include "zan/devices/submitpresetrequest.h"

#include <gtest/gtest.h>

#include <QTest>

#include <chrono>
#include <memory>
#include <vector>

using Zan::AbstractRequest;
using Zan::PresetInfoList;
using namespace JovDeviceFixture;

namespace {

constexpr int Writes = 4;
// Marks success in lists whose other values are failure reasons.
constexpr int Finished = -1;

struct HoldCase
{
    const char *name;
    // Writes answered before the hold sets in; a value equal to Writes means it never does.
    int answered;
    bool dropsOffWhileHeld;
    // Each write's outcome after the release: Finished or a failure reason.
    std::vector<int> outcomes;
};

// Counts the filled target slots, positions 1 to 4 in bank 0, so that the device's storage can be
// compared with the outcomes reported.
int storedSlots(const Qel::JovMockDevice &dev)
{
    int n = 0;
    for (int i = 0; i < Writes; ++i)
        n += dev.responsePreset({quint8(1 + i), false, 0}).isEmpty() ? 0 : 1;
    return n;
}

} // namespace

// A transfer of four presets (a read of the live preset queued first) held after some of its writes:
// held past the command time-out it neither fails nor goes on, and once released it ends as it would have.
TEST(AnswerHoldTest, HeldTransferStaysAtItsPointAndEndsOnceReleased)
{
    const int TimedOut = int(AbstractRequest::TimedOut);
    const HoldCase cases[] = {
        {"before the first write", 0, false, {Finished, Finished, Finished, Finished}},
        {"halfway", 2, false, {Finished, Finished, Finished, Finished}},
        {"after the last write: never held", Writes, false, {Finished, Finished, Finished, Finished}},
        {"the link drops while held", 1, true, {Finished, TimedOut, TimedOut, TimedOut}},
    };
    for (const HoldCase &c : cases) {
        SCOPED_TRACE(c.name);
        auto dev = device();
        dev->setAnswerDelay(std::chrono::milliseconds(2));
        // Set before anything is queued, so that the count starts with the first write.
        Qel::holdAfterWrites(dev.get(), Zan::BasicHeader::MsgPreset, c.answered);
        const QByteArray alpha = image(factoryPreset(QStringLiteral("Alpha")).get());
        Ended read(dev->sendRetrievePresetRequest(PresetInfoList::ActiveIndex, 0));
        // Held through pointers, so each Ended object keeps its address while the vector grows.
        std::vector<std::unique_ptr<Ended>> writes;
        for (int i = 0; i < Writes; ++i)
            writes.push_back(std::make_unique<Ended>(dev->submitRawPresetToPresetIdx({alpha}, {quint8(1 + i), false, 0})));
        // Adds up outcomes, not finished requests: a write that reported twice would count twice,
        // and the comparison with one-element lists below would show it.
        const auto ended = [&] {
            int n = 0;
            for (const auto &w : writes)
                n += w->outcomes.size();
            return n;
        };

        const bool held = c.answered < Writes;
        if (held) {
            ASSERT_TRUE(waitFor([&] { return dev->mockCommunicator()->isHolding(); }));
            // Longer than a command's time-out.
            QTest::qWait(Zan::DeviceCommand::DefaultTimeout_ms + 100);
            EXPECT_EQ(read.outcomes, QList<int>{Finished}) << "a read of the held kind is no write";
            EXPECT_EQ(ended(), c.answered);
            EXPECT_EQ(storedSlots(*dev), c.answered);
            // The link has to go before the release, so that the remaining writes meet a dead
            // link. With one write answered, the other three then time out.
            if (c.dropsOffWhileHeld)
                dev->setOnline(false);
            dev->mockCommunicator()->releaseHold();
        }
        ASSERT_TRUE(waitFor([&] { return ended() == Writes; }));
        EXPECT_FALSE(dev->mockCommunicator()->isHolding());
        for (int i = 0; i < Writes; ++i)
            EXPECT_EQ(writes[size_t(i)]->outcomes, QList<int>{c.outcomes[size_t(i)]}) << "write " << i;
        // Writes that timed out must not have stored anything: the dropped link leaves 1 slot
        // filled, not 4.
        EXPECT_EQ(storedSlots(*dev), c.dropsOffWhileHeld ? c.answered : Writes);
    }
}
