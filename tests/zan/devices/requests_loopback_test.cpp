#include "zan/devices/simplecommandrequest.h"

#include "zan/protocol/ipdataexchanger.h"

#include "quickexchanger.h"
#include "testdevice.h"

#include "support/scriptedudpdevice.h"
#include "support/waitfor.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QSignalSpy>

using Zan::AbstractRequest;
using Zan::BasicHeader;
using Zan::IpDataExchanger;
using Answer = ScriptedUdpDevice::Answer;

// Requests over the real network transport: the exchanger on 127.0.0.1, a scripted device on this
// process's own loopback address at port 5001. Nothing leaves loopback.
namespace {

const QHostAddress LocalIp(QStringLiteral("127.0.0.1"));
const QHostAddress DeviceIp = loopbackAddressOfThisProcess();

class RequestsLoopbackTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QSignalSpy started(&exchanger, &IpDataExchanger::newProtocolStarted);
        exchanger.setPollIntervalMs(50);
        exchanger.setWatchlist({DeviceIp});
        exchanger.init();
        ASSERT_TRUE(waitFor([&] { return started.count() == 1; }));
        exchanger.stopSendingPing();
        scripted.answers.insert(BasicHeader::MsgPresetRecall, Answer{});
        scripted.answers.insert(BasicHeader::MsgEraseFlash, Answer{});
    }

    ScriptedUdpDevice scripted{DeviceIp, LocalIp};
    QuickExchanger exchanger{LocalIp, Zan::AbstractHeader::V2};
    TestDevice device{&exchanger, Zan::ConnectionInfo(DeviceIp)};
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
        QTest::qWait(20);
        EXPECT_EQ(ended.outcomes, QList<int>{c.outcome});
        if (c.errorCode) {
            EXPECT_EQ(ended.errorCode, c.errorCode);
        }
    }
}

// An erase the caller gave up on while it waited behind another command never reaches the device.
TEST_F(RequestsLoopbackTest, AbortedEraseNeverReachesTheDevice)
{
    scripted.answers.insert(BasicHeader::MsgPresetRecall, Answer{Answer::Silent, {}, {}});
    Ended recall(device.sendRecallRequest({2, false, 0}, {}));
    Ended erase(device.eraseFlashMemory(Zan::EraseFlashFlags(8)));
    ASSERT_TRUE(waitFor([&] { return scripted.receivedOfType(BasicHeader::MsgPresetRecall) == 1; }));
    erase.request->abort();
    ASSERT_TRUE(waitFor([&] { return !recall.outcomes.isEmpty(); }));
    QTest::qWait(150);
    EXPECT_EQ(erase.outcomes, QList<int>{int(AbstractRequest::Aborted)});
    EXPECT_EQ(recall.outcomes, QList<int>{int(AbstractRequest::TimedOut)});
    EXPECT_EQ(scripted.receivedOfType(BasicHeader::MsgEraseFlash), 0);
}
