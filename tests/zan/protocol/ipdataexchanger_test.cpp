/*
 * Runs the UDP exchanger on loopback against a scripted device and checks how it finds devices,
 * chooses an engine by protocol version, routes commands and limits its warnings. In a typical
 * test a short poll interval and a watchlist make the exchanger ping, and the answer gives the
 * address a link with an engine. Pinging is then stopped, so that the next datagrams belong to the
 * command under test. Results come as signals or as datagrams at the device, so spies and cleared
 * buffers have to be in place before the step they watch. Datagram parsing and route choice are
 * also tested directly, without a device.
 */
#include "zan/protocol/ipdataexchanger.h"

#include "zan/protocol/abstractdeprotocol.h"
#include "zan/protocol/basicheader.h"
#include "zan/protocol/dataexchangerprotocol.h"
#include "zan/protocol/tdevparheader.h"
#include "zan/protocol/v1commandheader.h"
#include "zan/protocol/v2dataexchangerprotocol.h"

#include "support/scriptedudpdevice.h"
#include "support/waitfor.h"

#include "support/logcapture.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QUdpSocket>
#include <QtEndian>

#include <algorithm>
#include <memory>
#include <vector>

using Zan::AbstractDEProtocol;
using Zan::BasicHeader;
using Zan::DeviceCommand;
using Zan::IpDataExchanger;

// Tests bind only to loopback: the exchanger's interface address is 127.0.0.1, so it opens no
// interface socket and never broadcasts; the scripted device listens on port 5001 of a loopback
// address of its own.
namespace {

const QHostAddress LocalIp(QStringLiteral("127.0.0.1"));
const QHostAddress DeviceIp = loopbackAddressOfThisProcess();

// Engine stand-in: reads version-2 headers, answers every message as final.
class LoopbackEngine : public AbstractDEProtocol
{
public:
    LoopbackEngine(int version, Zan::AbstractDataExchanger *exchanger, QObject *parent)
        : AbstractDEProtocol(exchanger, parent), m_version(version)
    {
        // Eight poll intervals of 50 ms: one late answer doesn't take a link off-line, and tests
        // that wait for the timeout still end soon.
        setConnectionTimeoutMs(400);
    }
    int protocolVersion() const override { return m_version; }
    void initiateBlockTransfer(const DeviceCommand &) override {}
    void resetBlockTransfer() override {}
    QSharedPointer<Zan::AbstractHeader> processIncomingDataInternal(const QByteArray &data) override
    {
        // Data without a version-2 header gives null instead of a header made from foreign bytes.
        return Zan::hasBasicHeader(data) ? QSharedPointer<BasicHeader>::create(data) : nullptr;
    }
    QByteArray blockTransferData(unsigned short) const override { return {}; }
    bool resendLastBlockIfApplicable() override { return false; }
    bool readyToReport(QSharedPointer<Zan::AbstractHeader>) const override { return true; }
    int currentTimeout_ms() const override { return 40; }
    int currentActionNo() const override { return -1; }

private:
    int m_version;
};

// Replaces the engine factory, so the tests of the exchanger don't depend on the behaviour of the
// real engines. EachVersionGetsItsOwnEngine covers the real factory.
class LoopbackExchanger : public IpDataExchanger
{
public:
    using IpDataExchanger::IpDataExchanger;

protected:
    // The exchanger passes itself twice, as the partner the engine works with and as its parent.
    AbstractDEProtocol *createProtocol(int version) override { return new LoopbackEngine(version, this, this); }
};

// Each call makes a new header object. Tests compare a signal's command with a freshly built one,
// so they rely on equality by content, not by header pointer.
DeviceCommand v2Command(quint16 seqNo)
{
    auto h = QSharedPointer<BasicHeader>::create();
    h->setMsgType(BasicHeader::MsgDeviceData);
    h->setSeqNo(seqNo);
    h->setFlag(BasicHeader::EXP, true);
    return DeviceCommand(Zan::ConnectionInfo(DeviceIp), h, QByteArray());
}

// The device is declared first, so it exists before the exchanger and outlives it.
class IpDataExchangerTest : public ::testing::Test
{
protected:
    // Interval and watchlist are set before init(), so that they are in place when the exchanger
    // starts. Spies that should see the first link have to be created before this call.
    void startPinging()
    {
        exchanger.setPollIntervalMs(50);
        exchanger.setWatchlist({DeviceIp});
        exchanger.init();
    }

    ScriptedUdpDevice device{DeviceIp, LocalIp};
    LoopbackExchanger exchanger{LocalIp, Zan::AbstractHeader::V2};
};

} // namespace

TEST_F(IpDataExchangerTest, WatchlistPingFindsDeviceAndCommandsRoundTrip)
{
    QSignalSpy started(&exchanger, &IpDataExchanger::newProtocolStarted);
    QSignalSpy responses(&exchanger, &Zan::DeviceCommunicator::receivedResponse);
    QSignalSpy sent(&exchanger, &Zan::DeviceCommunicator::cmdSent);
    startPinging();
    ASSERT_TRUE(waitFor([&] { return started.count() == 1; }));
    EXPECT_EQ(started.at(0).at(0).value<QHostAddress>(), DeviceIp);
    EXPECT_EQ(started.at(0).at(1).toUInt(), 0x1234u);
    // Versions count from zero: 1 stands for a device that answers with version-2 headers, 0 for
    // one that speaks version 1.
    EXPECT_EQ(started.at(0).at(2).toInt(), 1);
    const BasicHeader ping(device.received.first());
    EXPECT_EQ(ping.msgType(), 0);
    EXPECT_TRUE(ping.isFlagSet(BasicHeader::EXP));
    EXPECT_TRUE(ping.isFlagSet(BasicHeader::REQ));
    EXPECT_EQ(ping.componentId(), 254);
    EXPECT_EQ(ping.seqNo(), 0);
    ASSERT_TRUE(waitFor([&] { return device.received.size() >= 2; }));
    EXPECT_EQ(BasicHeader(device.received.at(1)).seqNo(), 1) << "the ping counter advances per cycle";
    EXPECT_EQ(exchanger.localIpForIpAddr(DeviceIp), LocalIp);

    // With pinging stopped and the buffer cleared, the first datagram the device gets next is the
    // command.
    exchanger.stopSendingPing();
    device.answerPings = false;
    device.received.clear();
    exchanger.queueCmd(v2Command(0x77));
    ASSERT_TRUE(waitFor([&] { return !device.received.isEmpty(); }));
    EXPECT_EQ(BasicHeader(device.received.first()).seqNo(), 0x77);
    EXPECT_EQ(sent.count(), 1);
    // The link stays busy from sending until the answer arrives; the check after the reply shows
    // it free again.
    EXPECT_TRUE(exchanger.isProtocolBusyForIp(DeviceIp));
    // The reply repeats the command's sequence number, which ties it to the waiting command. The
    // signal then hands back the original command as its first argument.
    device.reply(0x77, 2, true);
    ASSERT_TRUE(waitFor([&] { return responses.count() == 1; }));
    EXPECT_EQ(responses.at(0).at(0).value<DeviceCommand>(), v2Command(0x77));
    EXPECT_FALSE(exchanger.isProtocolBusyForIp(DeviceIp));
}

// No ping was sent, so there is no link for this address. The timeout is reported from within
// queueCmd(), which is why its count is checked without waiting.
TEST_F(IpDataExchangerTest, CommandForUnknownHostTimesOutUnsent)
{
    QSignalSpy timedOut(&exchanger, &Zan::DeviceCommunicator::cmdTimedOut);
    QSignalSpy sent(&exchanger, &Zan::DeviceCommunicator::cmdSent);
    LogCapture log;
    exchanger.queueCmd(v2Command(1));
    ASSERT_EQ(timedOut.count(), 1);
    EXPECT_EQ(timedOut.at(0).at(0).value<DeviceCommand>(), v2Command(1));
    // Leaves time for a late datagram, so the checks below also rule out that the command goes out
    // after its timeout was reported.
    QTest::qWait(100);
    EXPECT_EQ(sent.count(), 0);
    EXPECT_TRUE(device.received.isEmpty());
    EXPECT_TRUE(log.has(QtCriticalMsg, {"Command goes to unknown host."}));
}

TEST_F(IpDataExchangerTest, VersionAnnouncedInV1PingAnswerAndMismatchTimesOut)
{
    QSignalSpy started(&exchanger, &IpDataExchanger::newProtocolStarted);
    QSignalSpy timedOut(&exchanger, &Zan::DeviceCommunicator::cmdTimedOut);
    // Without this the device's own version-2 answer would create the link before the handmade
    // version-1 answer does.
    device.answerPings = false;
    startPinging();
    // A known peer port means that a ping has arrived, so the device has an address to send its
    // handmade answer to.
    ASSERT_TRUE(waitFor([&] { return device.peerPort != 0; }));
    exchanger.stopSendingPing();
    // Version-1 ping answer: type 0, response flag, unique id, sequence number, version byte 1.
    QByteArray answer(12, '\0');
    qToLittleEndian<quint16>(0x8000, answer.data() + 2);
    qToLittleEndian<quint32>(0xABCD, answer.data() + 4);
    answer[10] = 1;
    device.sendRaw(answer);
    ASSERT_TRUE(waitFor([&] { return started.count() == 1; }));
    EXPECT_EQ(started.at(0).at(2).toInt(), 1) << "byte 10 names the version the device speaks";

    // The header is version 1, but the link was set up for version 1 counted from zero, which is
    // the version-2 protocol. The command must not reach the device and is reported as timed out
    // at once.
    auto v1 = QSharedPointer<Zan::V1CommandHeader>::create(Zan::tDevParHeader::createRetrieveDeviceDataHeader(), 0);
    const DeviceCommand cmd(Zan::ConnectionInfo(DeviceIp), v1, QByteArray());
    device.received.clear();
    exchanger.queueCmd(cmd);
    ASSERT_EQ(timedOut.count(), 1);
    EXPECT_EQ(timedOut.at(0).at(0).value<DeviceCommand>(), cmd);
    QTest::qWait(50);
    EXPECT_TRUE(device.received.isEmpty());
}

// Pinging goes on throughout, because the same pings that show the device as gone also find it
// again. The fourth signal argument is the new on-line state.
TEST_F(IpDataExchangerTest, WatchdogReportsOfflineAndOnlineAgain)
{
    QSignalSpy online(&exchanger, &IpDataExchanger::onlineStateChanged);
    startPinging();
    ASSERT_TRUE(waitFor([&] { return exchanger.protocolForIp(DeviceIp) != nullptr; }));
    QTest::qWait(300);
    // Setting up a link is no state change either, so the first signal to arrive is the one for
    // going off-line.
    EXPECT_EQ(online.count(), 0) << "answered pings keep the link on-line";
    device.answerPings = false;
    ASSERT_TRUE(waitFor([&] { return online.count() == 1; }));
    EXPECT_EQ(online.at(0).at(0).value<QHostAddress>(), DeviceIp);
    EXPECT_FALSE(online.at(0).at(3).toBool());
    device.answerPings = true;
    ASSERT_TRUE(waitFor([&] { return online.count() == 2; }));
    EXPECT_TRUE(online.at(1).at(3).toBool());
}

TEST_F(IpDataExchangerTest, NotificationsAndUnexpectedMessages)
{
    QSignalSpy nonResponses(&exchanger, &Zan::DeviceCommunicator::receivedNonResponse);
    startPinging();
    ASSERT_TRUE(waitFor([&] { return exchanger.protocolForIp(DeviceIp) != nullptr; }));
    // The last argument clears the response flag, so the message is reported as a notification and
    // not matched with a command.
    device.reply(5, 10, false);
    ASSERT_TRUE(waitFor([&] { return nonResponses.count() == 1; }));
    EXPECT_EQ(nonResponses.at(0).at(0).value<BasicHeader>().msgType(), 10);
    // This value stands for "no unique id"; parseEssentials() yields the same one for a datagram
    // it can't read.
    device.uniqueId = Zan::DeviceUniqueId(0xFFFFFFFF);
    device.reply(6, 10, false);
    QTest::qWait(60);
    EXPECT_EQ(nonResponses.count(), 1) << "a message without unique id is dropped";
}

// Every faulty datagram wrote a warning: 15,000 in a second added 17,604 lines to the day log. Per sender
// and kind a few a minute reach the log now, as the engines keep their own; the first line of a later
// minute tells how many were held back. A second sender has its own allowance.
TEST_F(IpDataExchangerTest, WarningsAboutWhatASenderSentAreLimitedPerSenderAndKind)
{
    // Serves as the clock of the warning limiter. It stands still while the datagrams are sent, so
    // none of them can fall into a later minute on a slow machine.
    qint64 nowMs = 0;
    exchanger.inputWarnings().setClock([&] { return nowMs; });
    device.answerPings = false;
    startPinging();
    ASSERT_TRUE(waitFor([&] { return device.peerPort != 0; }));
    exchanger.stopSendingPing();
    QTest::qWait(60); // the last pings drain
    QUdpSocket other;
    const QHostAddress otherIp(DeviceIp.toIPv4Address() + (1u << 16));
    ASSERT_TRUE(other.bind(otherIp, 0)) << other.errorString().toStdString();

    // A version-1 ping answer naming version 7: no engine speaks it.
    QByteArray unknownVersion(12, '\0');
    qToLittleEndian<quint16>(0x8000, unknownVersion.data() + 2);
    qToLittleEndian<quint32>(0xABCD, unknownVersion.data() + 4);
    unknownVersion[10] = 7;
    // One datagram can cause several warnings. Each text is counted by itself and has the full
    // allowance.
    const struct
    {
        const char *kind;
        QByteArray datagram;
        std::vector<const char *> warnings;
    } kinds[] = {
        {"five bytes", QByteArray("\x01\x02\x03\x04\x05", 5), {"Received unexpected message"}},
        {"unknown version", unknownVersion, {"Unknown Protocol version", "Unsupported protocol version"}},
    };
    // Has to be above the allowance, or no line would be held back and the count below would be
    // zero.
    constexpr int Sent = 50;
    const int allowed = AbstractDEProtocol::InputWarningsPerMinute;
    for (const auto &k : kinds) {
        SCOPED_TRACE(k.kind);
        LogCapture log;
        // Counts the lines that hold both the warning text and the sender's address, so the two
        // senders are kept apart.
        const auto lines = [&](const char *warning, const QHostAddress &from) {
            int n = 0;
            for (const QString &m : log.messages({QtWarningMsg}))
                n += m.contains(QLatin1String(warning)) && m.contains(from.toString()) ? 1 : 0;
            return n;
        };
        for (int i = 0; i < Sent; ++i) {
            device.sendRaw(k.datagram);
            // Goes to the port the pings came from, so both senders reach the same socket of the
            // exchanger.
            other.writeDatagram(k.datagram, LocalIp, device.peerPort);
        }
        for (const char *warning : k.warnings) {
            EXPECT_TRUE(waitFor([&] { return lines(warning, DeviceIp) >= allowed && lines(warning, otherIp) >= allowed; }))
                << warning << "\n" << log.text().toStdString();
        }
        // The wait above ends as soon as the allowance is reached. Only after this pause can the
        // exact comparison reveal a line too many.
        QTest::qWait(200); // every datagram read
        for (const char *warning : k.warnings) {
            EXPECT_EQ(lines(warning, DeviceIp), allowed) << warning;
            EXPECT_EQ(lines(warning, otherIp), allowed) << warning;
        }

        // A minute later: one line again, with the count of those held back.
        nowMs += 61 * 1000;
        device.sendRaw(k.datagram);
        // If the allowance were 5, for example, 45 of the 50 would have been held back and the
        // line would end in "(45 more suppressed)".
        const QString held = QStringLiteral("(%1 more suppressed)").arg(Sent - allowed);
        for (const char *warning : k.warnings) {
            EXPECT_TRUE(waitFor([&] { return lines(warning, DeviceIp) == allowed + 1; })) << warning;
            EXPECT_TRUE(log.has(QtWarningMsg, {warning, held.toLatin1().constData()})) << log.text().toStdString();
        }
    }
}

// Ever new senders, each answering pings under one id and then another, made a link each, and the two lines
// about ids kept only a link's own allowance: 15,000 senders wrote over 1,000 lines a second under a second id,
// as many again under a third once their links had timed out. Both lines take the kinds' allowance that all
// links share.
TEST_F(IpDataExchangerTest, IdWarningsOfManySendersStayWithinTheKindsAllowance)
{
    device.answerPings = false;
    startPinging();
    ASSERT_TRUE(waitFor([&] { return device.peerPort != 0; }));
    exchanger.stopSendingPing();
    QTest::qWait(60); // the last pings drain

    // Three times the shared allowance, so a limit kept per link would show up as three times too
    // many lines.
    constexpr int Senders = 3 * Zan::LogThrottle::DefaultLinesPerKind;
    std::vector<std::unique_ptr<QUdpSocket>> senders;
    for (quint32 i = 0; i < Senders; ++i) {
        senders.push_back(std::make_unique<QUdpSocket>());
        const QHostAddress address((127u << 24) | (5u << 16) | (i + 1));
        ASSERT_TRUE(senders.back()->bind(address, 0)) << senders.back()->errorString().toStdString();
    }
    // Each sender answers with firstId plus its own index. The three rounds start at 0x1000,
    // 0x2000 and 0x3000, so a sender shows a new id in each round and shares none with another
    // sender.
    const auto answerPings = [&](quint32 firstId) {
        for (quint32 i = 0; i < Senders; ++i) {
            BasicHeader h;
            h.setMsgType(BasicHeader::MsgPing);
            h.setUniqueId(firstId + i);
            h.setFlag(BasicHeader::RES, true);
            senders[i]->writeDatagram(h.data(), LocalIp, device.peerPort);
        }
    };
    LogCapture log;
    const auto lines = [&](const char *text) {
        const QStringList messages = log.messages({QtWarningMsg});
        return int(std::count_if(messages.begin(), messages.end(), [text](const QString &m) { return m.contains(QLatin1String(text)); }));
    };
    QSignalSpy states(&exchanger, &IpDataExchanger::onlineStateChanged);
    // Counts off-line signals since the spy was made, not the links that are off-line now.
    const auto offline = [&] {
        return int(std::count_if(states.begin(), states.end(), [](const QList<QVariant> &s) { return !s.at(3).toBool(); }));
    };
    answerPings(0x1000);
    QTest::qWait(50);
    // While the links' devices answer (the watchdog waits 400 ms), another id is someone else's.
    answerPings(0x2000);
    QTest::qWait(150); // every datagram read
    // If a link had already timed out, the second id would take it over instead of being ignored,
    // and the count below would be about the wrong line.
    ASSERT_EQ(offline(), 0);
    EXPECT_EQ(lines("Ignoring a datagram with uniqueId"), Zan::LogThrottle::DefaultLinesPerKind);

    // Once they have timed out, a third id takes each link over.
    ASSERT_TRUE(waitFor([&] { return offline() >= Senders; })) << offline();
    answerPings(0x3000);
    QTest::qWait(150);
    // The second text has an allowance of its own, so the lines already used up by the ignored ids
    // don't reduce it.
    EXPECT_EQ(lines("uniqueId changed from"), Zan::LogThrottle::DefaultLinesPerKind);
}

TEST_F(IpDataExchangerTest, LockWithoutBestSocketMakesLinkNotReady)
{
    QSignalSpy timedOut(&exchanger, &Zan::DeviceCommunicator::cmdTimedOut);
    startPinging();
    ASSERT_TRUE(waitFor([&] { return exchanger.protocolForIp(DeviceIp) != nullptr; }));
    exchanger.stopSendingPing();
    const QHostAddress unknown(QStringLiteral("127.0.0.9"));
    // Nothing was ever received from this address, so there is no socket to pin. Locking and
    // unlocking it must leave the address without a route.
    exchanger.lockIp(unknown);
    EXPECT_TRUE(exchanger.localIpForIpAddr(unknown).isNull());
    exchanger.unlockIp(unknown);

    exchanger.lockIp(DeviceIp);
    EXPECT_EQ(exchanger.localIpForIpAddr(DeviceIp), LocalIp) << "the lock pins the current best socket";
    exchanger.unlockIp(DeviceIp);
    EXPECT_EQ(exchanger.localIpForIpAddr(DeviceIp), LocalIp);

    DeviceCommand viaMissingLocal = v2Command(3);
    // No socket is bound to this address. The command has to time out rather than leave through
    // the best socket of the host.
    viaMissingLocal.localAddress = QHostAddress(QStringLiteral("127.0.0.77"));
    exchanger.queueCmd(viaMissingLocal);
    EXPECT_TRUE(waitFor([&] { return timedOut.count() == 1; }, 500)) << "no socket for that local address";
}

TEST_F(IpDataExchangerTest, CommandPinnedToTheReportedLocalAddressGoesOut)
{
    // A bootloader switch pins the local address the exchanger reported for the device; the socket
    // behind it must be found again, also when it is the extra socket of an interface without broadcast.
    QSignalSpy timedOut(&exchanger, &Zan::DeviceCommunicator::cmdTimedOut);
    startPinging();
    ASSERT_TRUE(waitFor([&] { return exchanger.protocolForIp(DeviceIp) != nullptr; }));
    exchanger.stopSendingPing();
    device.answerPings = false;
    device.received.clear();
    DeviceCommand pinned = v2Command(0x99);
    pinned.localAddress = exchanger.localIpForIpAddr(DeviceIp);
    // A null address would pin the command to nothing, and the test would pass without looking for
    // the socket.
    ASSERT_FALSE(pinned.localAddress.isNull());
    exchanger.queueCmd(pinned);
    // Ends on either outcome, so a timeout is reported as such and not as a wait that ran out.
    ASSERT_TRUE(waitFor([&] { return !device.received.isEmpty() || timedOut.count() > 0; }));
    ASSERT_FALSE(device.received.isEmpty()) << "timed out: no socket for the pinned local address";
    EXPECT_EQ(BasicHeader(device.received.first()).seqNo(), 0x99);
}

// One datagram and the fields expected from it. A uniqueId of 0xFFFFFFFF marks a datagram that
// can't be read; its version is then not compared.
struct EssentialsCase
{
    // Becomes part of the test's name, so it has to be unique and may hold only letters, digits
    // and underscores.
    const char *label;
    QByteArray datagram;
    quint32 uniqueId;
    quint16 seqNo;
    bool isPing;
    int version;
};

class IpDataExchangerEssentialsTest : public ::testing::TestWithParam<EssentialsCase>
{
};

TEST_P(IpDataExchangerEssentialsTest, Parse)
{
    const EssentialsCase c = GetParam();
    const IpDataExchanger::IncomingEssentials e = IpDataExchanger::parseEssentials(c.datagram, DeviceIp);
    EXPECT_EQ(e.uniqueId, Zan::DeviceUniqueId(c.uniqueId));
    EXPECT_EQ(e.seqNo, c.seqNo);
    EXPECT_EQ(e.isPing, c.isPing);
    if (c.uniqueId != 0xFFFFFFFF) {
        EXPECT_EQ(e.version, c.version);
    }
}

// The id is at bytes 4 to 7 and the sequence number at 8 and 9, low byte first: in v1PingVersion0,
// cdab0000 is 0xABCD and 0900 is 9. Byte 10 names the version only in a version-1 ping answer:
// v1Answer has 1 there, yet version 0 is expected as it is no ping. Eleven bytes are one too few
// for a header.
INSTANTIATE_TEST_SUITE_P(
    Datagrams, IpDataExchangerEssentialsTest,
    ::testing::Values(
        EssentialsCase{"v2Ping", QByteArray::fromHex("000101003412000005000000"), 0x1234, 5, true, 1},
        EssentialsCase{"v2Answer", QByteArray::fromHex("020101003412000005000000"), 0x1234, 5, false, 1},
        EssentialsCase{"elevenBytesNotV2", QByteArray::fromHex("0001010034120000050000"), 0xFFFFFFFF, 0xFFFF, false, -1},
        EssentialsCase{"v1PingVersion0", QByteArray::fromHex("00000080cdab000009000000"), 0xABCD, 9, true, 0},
        EssentialsCase{"v1Answer", QByteArray::fromHex("07000080cdab000009000100"), 0xABCD, 9, false, 0}),
    [](const ::testing::TestParamInfo<EssentialsCase> &info) { return std::string(info.param.label); });

namespace {

// Drives the route bookkeeping directly with two sockets, as two interfaces on one network would.
class RouteExchanger : public IpDataExchanger
{
public:
    // Tests using this class don't call init(), so the routes change only through their own calls.
    RouteExchanger() : IpDataExchanger(LocalIp, Zan::AbstractHeader::V2) {}
    using IpDataExchanger::notifyResponseOnSocket;
    using IpDataExchanger::udpSocketForIpAddr;
};

} // namespace

TEST(IpDataExchangerRouteTest, FirstCopyWinsAndLockPins)
{
    RouteExchanger exchanger;
    QUdpSocket a;
    QUdpSocket b;
    // Both sockets share the address and differ in the port the system picks, so the route has to
    // be told by the socket pointer.
    ASSERT_TRUE(a.bind(LocalIp, 0));
    ASSERT_TRUE(b.bind(LocalIp, 0));
    // The number is the ping cycle. The first socket to report a new cycle becomes the route: a
    // for 5, b for 6, and b again for 7, where a comes second.
    exchanger.notifyResponseOnSocket(&a, DeviceIp, 5);
    exchanger.notifyResponseOnSocket(&b, DeviceIp, 5);
    EXPECT_EQ(exchanger.udpSocketForIpAddr(DeviceIp), &a) << "the later copy of a cycle changes nothing";
    exchanger.notifyResponseOnSocket(&b, DeviceIp, 6);
    EXPECT_EQ(exchanger.udpSocketForIpAddr(DeviceIp), &b) << "next cycle: the other socket was first";
    exchanger.notifyResponseOnSocket(&b, DeviceIp, 7);
    exchanger.notifyResponseOnSocket(&a, DeviceIp, 7);
    EXPECT_EQ(exchanger.udpSocketForIpAddr(DeviceIp), &b);

    exchanger.lockIp(DeviceIp);
    // Cycle 8 arrives on a while the lock holds b. The exchanger still takes note of it, since a
    // is the route right after unlocking, without another answer.
    exchanger.notifyResponseOnSocket(&a, DeviceIp, 8);
    EXPECT_EQ(exchanger.udpSocketForIpAddr(DeviceIp), &b) << "a locked host keeps its socket";
    exchanger.unlockIp(DeviceIp);
    EXPECT_EQ(exchanger.udpSocketForIpAddr(DeviceIp), &a);
}

// The exchanger itself makes the engine of the version a device speaks.
TEST(IpDataExchangerEngines, EachVersionGetsItsOwnEngine)
{
    ScriptedUdpDevice device(DeviceIp, LocalIp);
    // The plain class is used here, so its own factory chooses the engine. The casts below give
    // null for an engine of another class.
    IpDataExchanger exchanger(LocalIp, Zan::AbstractHeader::V2);
    QSignalSpy responses(&exchanger, &Zan::DeviceCommunicator::receivedResponse);
    exchanger.setPollIntervalMs(50);
    exchanger.setWatchlist({DeviceIp});
    exchanger.init();
    ASSERT_TRUE(waitFor([&] { return exchanger.protocolForIp(DeviceIp) != nullptr; }));
    EXPECT_NE(qobject_cast<Zan::V2DataExchangerProtocol *>(exchanger.protocolForIp(DeviceIp).data()), nullptr);

    exchanger.stopSendingPing();
    device.answerPings = false;
    QTest::qWait(60); // let the last ping answers drain
    device.received.clear();
    exchanger.queueCmd(v2Command(0x77));
    ASSERT_TRUE(waitFor([&] { return !device.received.isEmpty(); }));
    EXPECT_EQ(BasicHeader(device.received.first()).seqNo(), 0x77);
    device.reply(0x77, BasicHeader::MsgDeviceData, true);
    ASSERT_TRUE(waitFor([&] { return responses.count() == 1; }));
    EXPECT_FALSE(exchanger.isProtocolBusyForIp(DeviceIp));

    // A version-1 ping answer (version byte 0) replaces the engine by a version-1 one.
    QByteArray answer(12, '\0');
    qToLittleEndian<quint16>(0x8000, answer.data() + 2);
    // Uses the id the link already knows. An answer with another id would be ignored as long as
    // the device counts as on-line.
    qToLittleEndian<quint32>(device.uniqueId.value(), answer.data() + 4);
    device.sendRaw(answer);
    // The engine is looked up anew on each try, because the old object is replaced, not changed.
    ASSERT_TRUE(waitFor([&] {
        return qobject_cast<Zan::DataExchangerProtocol *>(exchanger.protocolForIp(DeviceIp).data()) != nullptr;
    }));
}
