/*
 * Sends recall and erase requests through the real transport to a scripted UDP device on the
 * loopback and checks how each one ends. The script maps a message type to an answer, and a test
 * replaces an entry before it sends. Ended records a request's outcomes, -1 for finished and
 * otherwise the failure reason, while the device counts what actually arrived. Since results come
 * through the event loop, a test has to wait before it compares.
 */
#include "zan/devices/simplecommandrequest.h"

#include "loopbackfixture.h"

#include <gtest/gtest.h>

#include <QPointer>

using Zan::AbstractRequest;
using Zan::BasicHeader;
using Answer = ScriptedUdpDevice::Answer;

// Requests over the real network transport.
namespace {

class RequestsLoopbackTest : public LoopbackDeviceTest
{
protected:
    void SetUp() override
    {
        LoopbackDeviceTest::SetUp();
        // A default Answer is a plain success, so a test only scripts the cases that should go
        // wrong.
        scripted.answers.insert(BasicHeader::MsgPresetRecall, Answer{});
        scripted.answers.insert(BasicHeader::MsgEraseFlash, Answer{});
    }
};

} // namespace

TEST_F(RequestsLoopbackTest, AnsweredRecallFinishes)
{
    Ended ended(device.sendRecallRequest({2, false, 0}, {}));
    ASSERT_TRUE(waitFor([&] { return !ended.outcomes.isEmpty(); }));
    EXPECT_EQ(ended.outcomes, QList<int>{-1});
    EXPECT_EQ(scripted.receivedOfType(BasicHeader::MsgPresetRecall), 1);
}

TEST_F(RequestsLoopbackTest, OutcomeByTheDevicesAnswer)
{
    struct Case
    {
        const char *name;
        Answer answer;
        int outcome;
        quint16 errorCode;
    };
    const Case cases[] = {
        {"busy", Answer{Answer::Error, Zan::DeviceError(Zan::DeviceError::Busy), {}}, AbstractRequest::Rejected, 3},
        {"silent", Answer{Answer::Silent, {}, {}}, AbstractRequest::TimedOut, 0},
        {"answered", Answer{}, -1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        scripted.answers.insert(BasicHeader::MsgPresetRecall, c.answer);
        Ended ended(device.sendRecallRequest({2, false, 0}, {}));
        ASSERT_TRUE(waitFor([&] { return !ended.outcomes.isEmpty(); }));
        // Time for a second outcome to show up: the list must hold exactly one entry, so a request
        // that ended twice would fail here.
        QTest::qWait(20);
        EXPECT_EQ(ended.outcomes, QList<int>{c.outcome});
        // Code 0 in the table means that no device error is expected, and the recorded code is
        // then left unchecked.
        if (c.errorCode) {
            EXPECT_EQ(ended.errorCode, c.errorCode);
        }
    }
}

// An erase the caller gave up on while it waited behind another command never reaches the device.
TEST_F(RequestsLoopbackTest, AbortedEraseNeverReachesTheDevice)
{
    // An unanswered recall stays pending until it times out, which keeps the erase waiting behind
    // it.
    scripted.answers.insert(BasicHeader::MsgPresetRecall, Answer{Answer::Silent, {}, {}});
    Ended recall(device.sendRecallRequest({2, false, 0}, {}));
    Ended erase(device.eraseFlashMemory(Zan::EraseFlashFlags(8)));
    // The abort must come after the recall has reached the device and before its time-out, or the
    // erase would not be a waiting command.
    ASSERT_TRUE(waitFor([&] { return scripted.receivedOfType(BasicHeader::MsgPresetRecall) == 1; }));
    erase.request->abort();
    ASSERT_TRUE(waitFor([&] { return !recall.outcomes.isEmpty(); }));
    // The recall's time-out lets the next command go out; this wait gives a wrongly kept erase the
    // chance to arrive before the count is checked.
    QTest::qWait(150);
    EXPECT_EQ(erase.outcomes, QList<int>{int(AbstractRequest::Aborted)});
    EXPECT_EQ(recall.outcomes, QList<int>{int(AbstractRequest::TimedOut)});
    EXPECT_EQ(scripted.receivedOfType(BasicHeader::MsgEraseFlash), 0);
}

// A device the transport does not know (moved, or never found): its requests end in a time-out
// instead of waiting for ever.
TEST_F(RequestsLoopbackTest, RequestToAnUnknownHostTimesOut)
{
    TestDevice moved{&exchanger, Zan::ConnectionInfo(QHostAddress(QStringLiteral("127.0.0.254")))};
    Ended ended(moved.sendRecallRequest({2, false, 0}, {}));
    ASSERT_TRUE(waitFor([&] { return !ended.outcomes.isEmpty(); }));
    QTest::qWait(20);
    EXPECT_EQ(ended.outcomes, QList<int>{int(AbstractRequest::TimedOut)});
    EXPECT_EQ(scripted.receivedOfType(BasicHeader::MsgPresetRecall), 0);
}
