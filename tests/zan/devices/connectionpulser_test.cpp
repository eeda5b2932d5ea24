#include "zan/devices/connectionpulser.h"

#include "zan/devices/simplecommandrequest.h"

#include "loopbackfixture.h"

#include "support/logcapture.h"

#include <QSignalSpy>

using Zan::BasicHeader;
using Zan::ConnectionPulser;
using Answer = ScriptedUdpDevice::Answer;
using namespace std::chrono_literals;

namespace {

// What one pulse told the device.
struct Pulse
{
    bool force;
    int timeout_ms;
    int monitoringPeriod;
    bool operator==(const Pulse &o) const
    {
        return force == o.force && timeout_ms == o.timeout_ms && monitoringPeriod == o.monitoringPeriod;
    }
};

std::ostream &operator<<(std::ostream &os, const Pulse &p)
{
    return os << "{force " << p.force << ", " << p.timeout_ms << " ms, period " << p.monitoringPeriod << "}";
}

Answer errorAnswer(quint32 errorWord)
{
    return Answer{Answer::Error, Zan::DeviceError(Zan::DeviceError(quint16(errorWord)).toBytes().left(2)
                                                      + QByteArray(1, char(errorWord >> 16)) + QByteArray(1, '\0')),
                  {}};
}

class ConnectionPulserTest : public LoopbackDeviceTest
{
protected:
    void SetUp() override
    {
        LoopbackDeviceTest::SetUp();
        scripted.answers.insert(BasicHeader::MsgLiveModePulse, Answer{});
    }

    QList<Pulse> pulses() const
    {
        QList<Pulse> list;
        for (const QByteArray &d : receivedMsgData(BasicHeader::MsgLiveModePulse))
            list << Pulse{d.at(1) != 0, quint8(d.at(2)) | quint8(d.at(3)) << 8, quint8(d.at(4))};
        return list;
    }
    // The command that leaves live mode is a pulse with nothing in it.
    int leaveCommands() const { return pulses().count(Pulse{false, 0, 0}); }

    // The state changes the pulser reported, as (state, error code) pairs.
    QList<QPair<int, int>> changes() const
    {
        QList<QPair<int, int>> list;
        for (const auto &args : stateChanges)
            list << qMakePair(args.at(0).toInt(), args.at(1).toInt());
        return list;
    }

    ConnectionPulser pulser{&device};
    QSignalSpy stateChanges{&pulser, &ConnectionPulser::connectionStateChanged};
};

} // namespace

TEST_F(ConnectionPulserTest, PulsesAtOnceThenEveryPeriodAndConnects)
{
    pulser.setMonitoringPeriod(ConnectionPulser::Hundredths(50));
    QPointer<Zan::SimpleCommandRequest> first = pulser.startPulsing(300ms, 7000ms, false);
    EXPECT_FALSE(first.isNull());
    EXPECT_EQ(pulser.connectionState(), ConnectionPulser::Connecting);
    ASSERT_TRUE(waitFor([&] { return pulser.isConnected(); }));
    EXPECT_EQ(pulses().size(), 1);
    ASSERT_TRUE(waitFor([&] { return pulses().size() >= 3; }, 3000));
    EXPECT_EQ(pulses().first(), (Pulse{false, 7000, 50}));
    EXPECT_EQ(changes(), (QList<QPair<int, int>>{{ConnectionPulser::Connecting, ConnectionPulser::NoError},
                                                  {ConnectionPulser::Connected, ConnectionPulser::NoError}}));
    pulser.stopPulsing();
    EXPECT_EQ(changes().last(), qMakePair(int(ConnectionPulser::Disconnected), int(ConnectionPulser::NoError)));
    ASSERT_TRUE(waitFor([&] { return leaveCommands() == 1; }));
    const int sent = pulses().size();
    QTest::qWait(250);
    EXPECT_EQ(pulses().size(), sent) << "pulsing went on after the stop";
}

// The device would drop out of live mode at once if a long time-out wrapped round to a short one.
TEST_F(ConnectionPulserTest, TakeOverOnlyInTheFirstPulseAndValuesBeyondThePulseAreClamped)
{
    struct Case
    {
        std::chrono::milliseconds timeout;
        quint32 period;
        Pulse expected;
    };
    const Case cases[] = {
        {70000ms, 300, {true, 0xFFFF, 0xFF}},
        {65535ms, 255, {true, 0xFFFF, 0xFF}},
        {3000ms, 0, {true, 3000, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.timeout.count());
        scripted.received.clear();
        pulser.setMonitoringPeriod(ConnectionPulser::Hundredths(c.period));
        pulser.startPulsing(50ms, c.timeout, true);
        ASSERT_TRUE(waitFor([&] { return pulses().size() >= 2; }));
        pulser.stopPulsing();
        ASSERT_TRUE(waitFor([&] { return leaveCommands() == 1; }));
        const QList<Pulse> sent = pulses();
        EXPECT_EQ(sent.at(0), c.expected);
        Pulse later = c.expected;
        later.force = false;
        EXPECT_EQ(sent.at(1), later);
    }
}

TEST_F(ConnectionPulserTest, TickWhilePulseUnansweredIsSkippedAndSilenceDisconnects)
{
    scripted.answers.insert(BasicHeader::MsgLiveModePulse, Answer{Answer::Silent, {}, {}});
    LogCapture log;
    pulser.startPulsing(10ms, 7000ms, false);
    ASSERT_TRUE(waitFor([&] { return pulser.connectionState() == ConnectionPulser::Disconnected; }));
    EXPECT_TRUE(log.has(QtDebugMsg, {"Skipping LiveModePulse..."})) << log.text().toStdString();
    EXPECT_EQ(changes().last(), qMakePair(int(ConnectionPulser::Disconnected), int(ConnectionPulser::PulseTimedOut)));
    ASSERT_TRUE(waitFor([&] { return leaveCommands() >= 1; }));
    // The pulse and the leave-live-mode command; resends of the pulse repeat its number.
    EXPECT_EQ(receivedSeqNos(BasicHeader::MsgLiveModePulse).size(), 2)
        << "a second pulse went out while the first was pending";
    EXPECT_FALSE(pulser.mayTakeOver());
}

TEST_F(ConnectionPulserTest, RejectionDisconnectsAndTellsWhetherATakeOverIsAllowed)
{
    struct Case
    {
        const char *name;
        quint32 errorWord;
        bool mayTakeOver;
    };
    const Case cases[] = {
        {"busy, take-over allowed", 0x010003, true},
        {"busy, held for good", 0x000003, false},
        {"other error with the flag", 0x010005, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        scripted.received.clear();
        stateChanges.clear();
        scripted.answers.insert(BasicHeader::MsgLiveModePulse, errorAnswer(c.errorWord));
        pulser.startPulsing(1000ms, 7000ms, false);
        ASSERT_TRUE(waitFor([&] { return pulser.connectionState() == ConnectionPulser::Disconnected; }));
        EXPECT_EQ(changes().last(), qMakePair(int(ConnectionPulser::Disconnected), int(ConnectionPulser::PulseRejected)));
        EXPECT_EQ(pulser.mayTakeOver(), c.mayTakeOver);
        ASSERT_TRUE(waitFor([&] { return leaveCommands() == 1; }));
    }
    // A stop for another reason forgets the offer.
    scripted.answers.insert(BasicHeader::MsgLiveModePulse, errorAnswer(0x010003));
    pulser.startPulsing(1000ms, 7000ms, false);
    ASSERT_TRUE(waitFor([&] { return pulser.mayTakeOver(); }));
    scripted.answers.insert(BasicHeader::MsgLiveModePulse, Answer{});
    pulser.startPulsing(1000ms, 7000ms, true);
    pulser.stopPulsing();
    EXPECT_FALSE(pulser.mayTakeOver());
}

TEST_F(ConnectionPulserTest, ActionGlitchDisconnectsOnlyAConnectedPulserAndSendsNoLeaveCommand)
{
    scripted.answers.insert(BasicHeader::MsgLiveModePulse, Answer{Answer::Silent, {}, {}});
    pulser.startPulsing(1000ms, 7000ms, false);
    emit device.actionGlitch();
    EXPECT_EQ(pulser.connectionState(), ConnectionPulser::Connecting);

    scripted.answers.insert(BasicHeader::MsgLiveModePulse, Answer{});
    pulser.stopPulsing();
    ASSERT_TRUE(waitFor([&] { return leaveCommands() == 1; }));
    pulser.startPulsing(1000ms, 7000ms, false);
    ASSERT_TRUE(waitFor([&] { return pulser.isConnected(); }));
    emit device.actionGlitch();
    EXPECT_EQ(changes().last(), qMakePair(int(ConnectionPulser::Disconnected), int(ConnectionPulser::ActionGlitch)));
    QTest::qWait(100);
    EXPECT_EQ(leaveCommands(), 1);
}

TEST_F(ConnectionPulserTest, StopWhileDisconnectedSendsNothing)
{
    pulser.stopPulsing();
    QTest::qWait(100);
    EXPECT_TRUE(pulses().isEmpty());
    EXPECT_EQ(stateChanges.count(), 0);
}

// While pulsing, the device's route is pinned to the socket that reaches it now.
TEST(ConnectionPulserLockTest, ConnectionIsLockedWhilePulsing)
{
    FakeCommunicator communicator;
    const Zan::ConnectionInfo contact(QHostAddress(QStringLiteral("127.0.0.9")));
    TestDevice device(&communicator, contact);
    ConnectionPulser pulser(&device);
    pulser.startPulsing(1000ms, 7000ms, false);
    EXPECT_EQ(communicator.locked, QList<QHostAddress>{contact.hostAddress()});
    EXPECT_TRUE(communicator.unlocked.isEmpty());
    pulser.stopPulsing();
    EXPECT_EQ(communicator.unlocked, QList<QHostAddress>{contact.hostAddress()});
}
