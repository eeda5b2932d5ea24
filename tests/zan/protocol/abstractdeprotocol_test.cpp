/*
 * Drives the send queue, resend timer and on-line watchdog of AbstractDEProtocol against an
 * exchanger that records instead of talking to a device. Tests hand commands in through enqueue(),
 * feed replies through processIncomingData() and signs of life through notifyPing(), then read the
 * outcome from the exchanger's lists and the engine's signals. TestEngine answers the virtual
 * hooks from plain fields, so a test can change a time-out or provoke a failure between two
 * commands. Time is real here, so a test has to set its time-outs before the enqueue() or ping
 * that relies on them.
 */
#include "zan/protocol/abstractdeprotocol.h"

#include "zan/common/exception.h"
#include "zan/protocol/abstractdataexchanger.h"
#include "zan/protocol/basicheader.h"

#include "support/recordingexchanger.h"
#include "support/waitfor.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <functional>

using Zan::AbstractDEProtocol;
using Zan::BasicHeader;
using Zan::DeviceCommand;

namespace {

const QHostAddress DeviceIp(QStringLiteral("127.0.0.2"));

// A version-neutral engine reading version-2 headers, with a settable command time-out.
class TestEngine : public AbstractDEProtocol
{
public:
    using AbstractDEProtocol::AbstractDEProtocol;

    int protocolVersion() const override { return 1; }
    void initiateBlockTransfer(const DeviceCommand &) override { ++blockStarts; }
    void resetBlockTransfer() override { ++blockResets; }
    // Gives back the header alone, or null when the data holds no basic header; a payload is not
    // looked at.
    QSharedPointer<Zan::AbstractHeader> processIncomingDataInternal(const QByteArray &data) override
    {
        if (!Zan::hasBasicHeader(data))
            return {};
        return QSharedPointer<BasicHeader>::create(data);
    }
    QByteArray blockTransferData(unsigned short) const override { return {}; }
    // Decides what cancelCmd() does to the command in flight: true ends it at once, false leaves
    // it until its next expiry.
    bool abortCmdInProgress() override { return abortable; }
    // True tells the engine that blocks went out again, so it does not resend the command itself.
    // The exception stands for a transfer that cannot go on.
    bool resendLastBlockIfApplicable() override
    {
        if (failBlock)
            throw Zan::BlockTransferFailed(QStringLiteral("block gone"));
        return true;
    }
    bool readyToReport(QSharedPointer<Zan::AbstractHeader>) const override { return true; }
    int currentTimeout_ms() const override { return timeoutMs; }
    int currentActionNo() const override { return actionNo; }

    int timeoutMs = 40;
    int actionNo = -1;
    bool abortable = false;
    bool failBlock = false;
    int blockStarts = 0;
    int blockResets = 0;
};

// Tests compare a reported command with a freshly built one, so equality has to go by content and
// not by header pointer. With block set, BLS makes the engine start a block transfer when it sends
// the command.
DeviceCommand command(quint16 seqNo, bool block = false)
{
    auto h = QSharedPointer<BasicHeader>::create();
    h->setSeqNo(seqNo);
    h->setFlag(BasicHeader::EXP, true);
    h->setFlag(BasicHeader::BLS, block);
    return DeviceCommand(Zan::ConnectionInfo(DeviceIp), h, QByteArray());
}

// The sequence number has to match the command in flight and the unique id the link's device;
// tests vary one of them to get an answer dropped.
QByteArray answer(quint16 seqNo, quint32 uniqueId, quint8 msgType = 2)
{
    BasicHeader h;
    h.setSeqNo(seqNo);
    h.setUniqueId(uniqueId);
    h.setMsgType(BasicHeader::MsgType(msgType));
    h.setFlag(BasicHeader::RES, true);
    return h.data();
}

class AbstractDEProtocolTest : public ::testing::Test
{
protected:
    // The clock has to run before the first send, because the resend test subtracts recorded send
    // times.
    AbstractDEProtocolTest() { exchanger.clock.start(); }

    // Declared before the engine, which keeps working with its address: members are destroyed in
    // reverse order, so the exchanger outlives the engine.
    RecordingExchanger exchanger;
    TestEngine engine{&exchanger};
};

} // namespace

TEST_F(AbstractDEProtocolTest, SilentDeviceGetsThreeResendsThenTimeOut)
{
    engine.enqueue(command(1));
    engine.enqueue(command(2));
    EXPECT_EQ(exchanger.sent.size(), 1) << "an idle engine sends at once, a busy one queues";
    ASSERT_TRUE(waitFor([&] { return exchanger.timedOut.size() == 1; }));
    EXPECT_EQ(exchanger.timedOut.first(), command(1));
    // An assertion that stops the test, since the checks below read entries up to index 4.
    ASSERT_GE(exchanger.sent.size(), 5);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(BasicHeader(exchanger.sent.at(i)).seqNo(), 1) << i;
    // Gaps are measured from one send to the next. The 5 ms of slack accepts 35 ms for a time-out
    // of 40 ms, as timer and clock need not agree to the millisecond.
    for (int i = 1; i < 4; ++i)
        EXPECT_GE(exchanger.sentAtMs.at(i) - exchanger.sentAtMs.at(i - 1), engine.timeoutMs - 5);
    EXPECT_EQ(BasicHeader(exchanger.sent.at(4)).seqNo(), 2) << "the next command goes right after";
    EXPECT_EQ(exchanger.sentCmds.size(), 5);
    // The route is chosen once per command and kept for its resends: five sends, two choices.
    EXPECT_EQ(exchanger.routeChoices, 2);
}

TEST_F(AbstractDEProtocolTest, AnswerEndsCommandAndIsReportedAgainUntilNextTaken)
{
    QSignalSpy responses(&engine, &AbstractDEProtocol::receivedResponse);
    QSignalSpy started(&engine, &AbstractDEProtocol::newProtocolStarted);
    QSignalSpy online(&engine, &AbstractDEProtocol::onlineStateChanged);
    engine.enqueue(command(5));
    engine.processIncomingData(answer(6, 0x1234));
    EXPECT_EQ(responses.count(), 0) << "another sequence number is dropped";
    EXPECT_TRUE(engine.isBusy());
    engine.processIncomingData(answer(5, 0x1234));
    ASSERT_EQ(responses.count(), 1);
    EXPECT_EQ(responses.at(0).at(0).value<DeviceCommand>(), command(5));
    EXPECT_FALSE(engine.isBusy());
    // No later command has been taken yet, so the same answer is reported a second time even
    // though the engine is already idle.
    engine.processIncomingData(answer(5, 0x1234));
    EXPECT_EQ(responses.count(), 2);
    // One start for three datagrams, as they all carry the same unique id.
    ASSERT_EQ(started.count(), 1);
    EXPECT_EQ(started.at(0).at(1).toUInt(), 0x1234u);
    EXPECT_EQ(online.count(), 0) << "a new engine counts as on-line";
    QTest::qWait(3 * engine.timeoutMs);
    EXPECT_EQ(exchanger.sent.size(), 1) << "no resend after the answer";
}

TEST_F(AbstractDEProtocolTest, WatchdogReportsOfflineAndBackOnline)
{
    engine.setConnectionTimeoutMs(80);
    QSignalSpy online(&engine, &AbstractDEProtocol::onlineStateChanged);
    engine.notifyPing(Zan::DeviceUniqueId(0x1234));
    // Far above the 1000 ms wait below, so the time-outs counted there can come only from the
    // watchdog and not from an expired command.
    engine.timeoutMs = 10000;
    engine.enqueue(command(1));
    engine.enqueue(command(2));
    // The long command extended the window; the next message cuts it back.
    engine.processIncomingData(answer(9, 0x1234));
    ASSERT_TRUE(waitFor([&] { return online.count() == 1; }, 1000));
    // Argument 3 of the signal is the new on-line state; argument 1, read in a later test, is the
    // unique id.
    EXPECT_FALSE(online.at(0).at(3).toBool());
    EXPECT_EQ(exchanger.timedOut.size(), 2) << "in-flight and queued commands time out";
    EXPECT_FALSE(engine.isBusy());
    engine.notifyPing(Zan::DeviceUniqueId(0x1234));
    ASSERT_EQ(online.count(), 2);
    EXPECT_TRUE(online.at(1).at(3).toBool());
}

TEST_F(AbstractDEProtocolTest, LongCommandExtendsWindowOnlyAboveIt)
{
    engine.setConnectionTimeoutMs(50);
    QSignalSpy online(&engine, &AbstractDEProtocol::onlineStateChanged);
    engine.notifyPing(Zan::DeviceUniqueId(0x1));
    // The boundary case: 50 ms against a window of 50 ms must leave the window as it is.
    engine.timeoutMs = 50;
    engine.enqueue(command(1));
    ASSERT_TRUE(waitFor([&] { return online.count() == 1; }, 1000)) << "equal to the window: no extension";
    // Brings the link back on-line, which is the second signal; the final count of 2 therefore
    // means that no third one followed.
    engine.notifyPing(Zan::DeviceUniqueId(0x1));
    engine.timeoutMs = 300;
    engine.enqueue(command(2));
    // Three plain windows of 50 ms, but only half of the 300 ms command time-out.
    QTest::qWait(150);
    EXPECT_EQ(online.count(), 2) << "the extended window keeps the link on-line";
}

// While the link's device answers, a datagram under another id is someone else's: ignored, the device
// stays on-line and keeps its commands. Once its watchdog has run out, the new id takes the link.
TEST_F(AbstractDEProtocolTest, ChangedUniqueIdIsIgnoredWhileTheDeviceAnswersAndAdoptedAfterItsTimeout)
{
    engine.setConnectionTimeoutMs(80);
    QSignalSpy online(&engine, &AbstractDEProtocol::onlineStateChanged);
    QSignalSpy started(&engine, &AbstractDEProtocol::newProtocolStarted);
    QSignalSpy responses(&engine, &AbstractDEProtocol::receivedResponse);
    engine.notifyPing(Zan::DeviceUniqueId(0x1234));
    engine.enqueue(command(3));
    // The sequence number fits the command in flight, so the foreign id alone must be what gets
    // the answer dropped.
    engine.processIncomingData(answer(3, 0x5678));
    engine.notifyPing(Zan::DeviceUniqueId(0x5678));
    EXPECT_EQ(responses.count(), 0);
    EXPECT_TRUE(exchanger.timedOut.isEmpty());
    EXPECT_TRUE(online.isEmpty()) << "a new link starts on-line";
    EXPECT_EQ(engine.uniqueId(), Zan::DeviceUniqueId(0x1234));
    // The sum accepts the command either in the queue or in flight, as long as it exists exactly
    // once.
    EXPECT_EQ(engine.queuedCount() + int(engine.isBusy()), 1) << "the command waits for its own device";

    // The device falls silent: its link goes offline, and then the other id is taken.
    ASSERT_TRUE(waitFor([&] { return online.count() == 1; }, 1000));
    EXPECT_FALSE(online.at(0).at(3).toBool());
    EXPECT_EQ(online.at(0).at(1).toUInt(), 0x1234u);
    engine.processIncomingData(answer(4, 0x5678));
    ASSERT_EQ(online.count(), 2);
    EXPECT_TRUE(online.at(1).at(3).toBool());
    EXPECT_EQ(online.at(1).at(1).toUInt(), 0x5678u);
    EXPECT_EQ(started.count(), 1);
    EXPECT_EQ(engine.uniqueId(), Zan::DeviceUniqueId(0x5678));
}

TEST_F(AbstractDEProtocolTest, CancelQueuedSilentlyAndInFlightGivesUpAtNextExpiry)
{
    engine.timeoutMs = 60;
    engine.enqueue(command(1));
    engine.enqueue(command(2));
    engine.cancelCmd(command(2));
    // A queued command just disappears; the time-out list later holds command 1 alone.
    EXPECT_EQ(engine.queuedCount(), 0);
    engine.cancelCmd(command(1));
    EXPECT_TRUE(engine.isBusy()) << "not abortable: runs to the next expiry";
    ASSERT_TRUE(waitFor([&] { return exchanger.timedOut.size() == 1; }));
    EXPECT_EQ(exchanger.sent.size(), 1) << "no resend after cancelling";
    EXPECT_EQ(exchanger.timedOut.first(), command(1));

    // Now the hook allows the abort, so the cancelled command ends at once and is never reported
    // as timed out.
    engine.abortable = true;
    engine.enqueue(command(3));
    engine.cancelCmd(command(3));
    EXPECT_FALSE(engine.isBusy());
    QTest::qWait(2 * engine.timeoutMs);
    EXPECT_EQ(exchanger.timedOut.size(), 1);
}

// A command that cannot be sent still ends through timedOut, so it gets an outcome although
// nothing left the engine.
TEST_F(AbstractDEProtocolTest, NotReadyTimesOutAtOnceWithoutSending)
{
    exchanger.ready = false;
    engine.enqueue(command(1));
    ASSERT_TRUE(waitFor([&] { return exchanger.timedOut.size() == 1; }, 500));
    EXPECT_TRUE(exchanger.sent.isEmpty());
}

TEST_F(AbstractDEProtocolTest, BlockTransfersResendBlocksAndGiveUpOnFailure)
{
    engine.enqueue(command(1, true));
    EXPECT_EQ(engine.blockStarts, 1);
    // The expiries pass through resendLastBlockIfApplicable(), which reports success each time,
    // until the engine gives up as it does for plain commands.
    ASSERT_TRUE(waitFor([&] { return exchanger.timedOut.size() == 1; }));
    EXPECT_EQ(exchanger.sent.size(), 1) << "the engine resent blocks, not the command";

    engine.failBlock = true;
    engine.timeoutMs = 100;
    engine.enqueue(command(2, true));
    QElapsedTimer t;
    t.start();
    ASSERT_TRUE(waitFor([&] { return exchanger.timedOut.size() == 2; }));
    // Given up 1 ms after the first expiry; resending blocks would take four expiries.
    EXPECT_LT(t.elapsed(), 3 * engine.timeoutMs);
}

TEST_F(AbstractDEProtocolTest, PrepareForDeletionTimesOutEverything)
{
    // Long enough that no command expires by itself during the test.
    engine.timeoutMs = 1000;
    engine.enqueue(command(1));
    engine.enqueue(command(2));
    engine.enqueue(command(3));
    engine.prepareForDeletion();
    // Checked without running the event loop, so all three reports must be made inside
    // prepareForDeletion(), with the last queued command last.
    ASSERT_EQ(exchanger.timedOut.size(), 3);
    EXPECT_EQ(exchanger.timedOut.at(2), command(3));
    EXPECT_FALSE(engine.isBusy());
}

// Commands carry the engine's current action number (with ANS set); requests go out without one.
TEST_F(AbstractDEProtocolTest, ActionNumberOnlyOnNonRequests)
{
    const struct
    {
        const char *what;
        bool request;
        bool stamped;
    } cases[] = {
        {"command", false, true},
        {"request", true, false},
    };
    engine.actionNo = 0x17;
    quint16 seqNo = 1;
    for (const auto &c : cases) {
        DeviceCommand cmd = command(seqNo++);
        // The flag must be set before enqueue(), because an idle engine sends within that call.
        cmd.header.staticCast<BasicHeader>()->setFlag(BasicHeader::REQ, c.request);
        // Leaves only this round's datagram, so first() cannot return the previous one.
        exchanger.sent.clear();
        engine.enqueue(cmd);
        ASSERT_EQ(exchanger.sent.size(), 1) << c.what;
        const BasicHeader sent(exchanger.sent.first());
        EXPECT_EQ(sent.isFlagSet(BasicHeader::ANS), c.stamped) << c.what;
        EXPECT_EQ(sent.actionNo(), c.stamped ? 0x17 : 0) << c.what;
        // Ends the command in flight; otherwise the next round's command would be queued and
        // nothing sent.
        engine.allowToProceed();
    }
}

TEST_F(AbstractDEProtocolTest, DisabledWatchdogNeverGoesOffline)
{
    engine.setConnectionTimeoutMs(30);
    // Called after a window was set, to show that disabling overrides it. The ping would otherwise
    // start a countdown of 30 ms, and the wait covers three of them.
    engine.disableConnectionTimeout();
    QSignalSpy online(&engine, &AbstractDEProtocol::onlineStateChanged);
    engine.notifyPing(Zan::DeviceUniqueId(0x9));
    QTest::qWait(100);
    EXPECT_EQ(online.count(), 0);
}
