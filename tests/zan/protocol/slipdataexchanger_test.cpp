#include "zan/protocol/slipdataexchanger.h"

#include "support/logcapture.h"
#include "support/serialtestports.h"
#include "support/waitfor.h"
#include "zan/protocol/basicheader.h"
#include "zan/protocol/connectioninfo.h"
#include "zan/protocol/slipport.h"
#include "zan/protocol/slipudpport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>
#include <QSerialPort>
#include <QStringList>
#include <QTest>
#include <QtEndian>

#include <functional>

using Zan::BasicHeader;
using Zan::DeviceCommand;
using Zan::SlipDataExchanger;
using Zan::SlipPort;
using Zan::SlipUdpPort;

namespace {

constexpr quint32 DeviceId = 0x00C0FFEE;

// The exchanger with its port objects made over lines the test controls. Serial ports the system
// does not list (pseudo-terminals, in-memory lines) have null port descriptions, so every command
// of these tests goes to the one port with the empty system location.
class LineExchanger : public SlipDataExchanger
{
public:
    std::function<QIODevice *()> makeLine;
    int portsCreated = 0;

protected:
    SlipUdpPort *createPort(const QSerialPortInfo &port) override
    {
        ++portsCreated;
        return makeLine ? new SlipUdpPort(new SlipPort(makeLine()), LocalPort) : SlipDataExchanger::createPort(port);
    }
};

// Everything the exchanger reports, in order, as short texts ("sent 12", "timedOut 12", "busy",
// "response 12", "nonResponse 10", "glitch 10"; numbers are sequence numbers or message types).
struct Reports
{
    explicit Reports(SlipDataExchanger &x)
    {
        QObject::connect(&x, &SlipDataExchanger::cmdSent, [this](DeviceCommand c) { add("sent", c); });
        QObject::connect(&x, &SlipDataExchanger::cmdTimedOut, [this](DeviceCommand c) { add("timedOut", c); });
        QObject::connect(&x, &SlipDataExchanger::portBusyChanged, [this](const QSerialPortInfo &) { events << "busy"; });
        QObject::connect(&x, &SlipDataExchanger::receivedResponse,
                         [this](DeviceCommand c, Zan::AbstractHeaderPtr h, QByteArray) {
                             add("response", c);
                             responseHeaders << h;
                         });
        QObject::connect(&x, &SlipDataExchanger::receivedNonResponse,
                         [this](BasicHeader h) { events << QStringLiteral("nonResponse %1").arg(h.msgType()); });
        QObject::connect(&x, &SlipDataExchanger::actionGlitch,
                         [this](BasicHeader h) { events << QStringLiteral("glitch %1").arg(h.msgType()); });
    }
    void add(const char *what, const DeviceCommand &c)
    {
        events << QStringLiteral("%1 %2").arg(QLatin1String(what)).arg(c.header ? c.header->seqNo() : -1);
    }
    int count(const QString &event) const { return events.count(event); }

    QStringList events;
    QList<Zan::AbstractHeaderPtr> responseHeaders;
};

DeviceCommand command(quint16 seqNo, BasicHeader::MsgType type = BasicHeader::MsgDeviceData)
{
    auto header = QSharedPointer<BasicHeader>::create();
    header->setMsgType(type);
    header->setFlag(BasicHeader::EXP, true);
    header->setFlag(BasicHeader::REQ, true);
    header->setSeqNo(seqNo);
    header->addData("\0\0\0\0", 4);
    return DeviceCommand(Zan::ConnectionInfo(QSerialPortInfo()), header, {});
}

// A device message: the given type and sequence number, RES set unless told otherwise.
BasicHeader deviceMessage(quint16 seqNo, quint8 type, bool res = true, quint32 uniqueId = DeviceId)
{
    BasicHeader h;
    h.setMsgType(BasicHeader::MsgType(type));
    h.setSeqNo(seqNo);
    h.setUniqueId(uniqueId);
    h.setFlag(BasicHeader::RES, res);
    return h;
}

// The SLIP frame of a datagram from the device (port 5001) to the program, without checksum.
QByteArray deviceFrame(const QByteArray &data)
{
    QByteArray datagram(8, '\0');
    qToBigEndian<quint16>(5001, datagram.data());
    qToBigEndian<quint16>(5002, datagram.data() + 2);
    qToBigEndian<quint16>(quint16(8 + data.size()), datagram.data() + 4);
    datagram += data;
    QByteArray frame = bytes({0xC0});
    for (char c : datagram) {
        if (quint8(c) == 0xC0)
            frame += bytes({0xDB, 0xDC});
        else if (quint8(c) == 0xDB)
            frame += bytes({0xDB, 0xDD});
        else
            frame += c;
    }
    return frame + bytes({0xC0});
}

// The exchanger over an in-memory line; the test plays the device by feeding frames.
class SlipDataExchangerMemoryTest : public ::testing::Test
{
protected:
    SlipDataExchangerMemoryTest()
    {
        exchanger.makeLine = [this] {
            line = new MemoryPort;
            return line.data();
        };
    }
    void fromDevice(const BasicHeader &h) { line->feed(deviceFrame(h.data())); }
    // Datagrams the program sent since the last call, as the device-side port receives them.
    QList<QByteArray> toDevice()
    {
        QList<QByteArray> received;
        MemoryPort *deviceLine = new MemoryPort;
        SlipUdpPort device(new SlipPort(deviceLine), 5001);
        QObject::connect(&device, &SlipUdpPort::packetReceived,
                         [&](const QByteArray &data, unsigned short) { received << data; });
        deviceLine->feed(line->takeWritten());
        return received;
    }

    LineExchanger exchanger;
    Reports reports{exchanger};
    QPointer<MemoryPort> line;
};

} // namespace

TEST(SlipDataExchangerTest, PortThatCannotBeOpenedTimesOutAtOnceWithoutProtocol)
{
    LineExchanger exchanger;
    Reports reports(exchanger);
    LogCapture log;
    exchanger.queueCmd(command(7));
    EXPECT_EQ(reports.events, QStringList({"timedOut 7"})); // before any event-loop turn
    EXPECT_TRUE(log.has(QtWarningMsg, {"Open failed:"}));
    EXPECT_TRUE(log.has(QtDebugMsg, {"Unable to connect to"}));
    EXPECT_FALSE(log.has(QtDebugMsg, {"Creating protocol for port"}));
    EXPECT_FALSE(exchanger.isProtocolBusyOnPort(QSerialPortInfo()));

    // Each later command tries again.
    exchanger.queueCmd(command(8));
    EXPECT_EQ(exchanger.portsCreated, 2);
    QCoreApplication::processEvents();
    EXPECT_EQ(reports.events, QStringList({"timedOut 7", "timedOut 8"}));
}

TEST(SlipDataExchangerTest, EngineLessQueriesAnswerNothing)
{
    SlipDataExchanger exchanger;
    EXPECT_FALSE(exchanger.sendDataForProtocol(nullptr, QByteArray("x")));
    EXPECT_FALSE(exchanger.isReadyForComm(nullptr));
    EXPECT_EQ(exchanger.portForProtocol(nullptr), nullptr);
    exchanger.cancelCmd(command(1)); // no protocol: nothing to do
    LogCapture log;
    exchanger.onPacketReceived(deviceMessage(1, 2).data()); // not from a port object
    EXPECT_TRUE(log.has(QtCriticalMsg, {"Received packet (size=", "12", ") from port which shouldn't even exist."}));
}

TEST_F(SlipDataExchangerMemoryTest, CommandIsSentToDevicePortAndItsAnswerReported)
{
    const DeviceCommand cmd = command(0x1234);
    exchanger.queueCmd(cmd);
    EXPECT_EQ(reports.events, QStringList({"sent 4660", "busy"}));
    EXPECT_TRUE(exchanger.isProtocolBusyOnPort(QSerialPortInfo()));
    EXPECT_EQ(toDevice(), QList<QByteArray>({cmd.header->data()}));

    fromDevice(deviceMessage(0x1234, 2));
    EXPECT_EQ(reports.events, QStringList({"sent 4660", "busy", "response 4660", "busy"}));
    ASSERT_EQ(reports.responseHeaders.size(), 1);
    EXPECT_EQ(reports.responseHeaders.first()->uniqueId(), Zan::DeviceUniqueId(DeviceId));
    EXPECT_FALSE(exchanger.isProtocolBusyOnPort(QSerialPortInfo()));
}

TEST_F(SlipDataExchangerMemoryTest, SecondCommandWaitsForFirstAndBusyIsReportedOnlyWhenIdle)
{
    exchanger.queueCmd(command(1));
    exchanger.queueCmd(command(2));
    EXPECT_EQ(reports.events, QStringList({"sent 1", "busy"}));
    fromDevice(deviceMessage(1, 2));
    // The answer starts the next command at once, so the port stays busy.
    EXPECT_EQ(reports.events, QStringList({"sent 1", "busy", "response 1", "sent 2"}));
    fromDevice(deviceMessage(2, 2));
    EXPECT_EQ(reports.events.mid(4), QStringList({"response 2", "busy"}));
    EXPECT_EQ(exchanger.portsCreated, 1);
}

TEST_F(SlipDataExchangerMemoryTest, PingAnswerChecksUniqueIdAndReportsNoResponse)
{
    exchanger.queueCmd(command(5));
    LogCapture log;
    fromDevice(deviceMessage(5, BasicHeader::MsgPing));
    EXPECT_EQ(reports.count("response 5"), 0);
    EXPECT_TRUE(exchanger.isProtocolBusyOnPort(QSerialPortInfo()));

    // Another device answering on the same line: the link is dropped and its command given up.
    fromDevice(deviceMessage(5, BasicHeader::MsgPing, true, 0x0BADF00D));
    EXPECT_TRUE(log.has(QtCriticalMsg, {"Unexpected onlineStateChanged:", "0xc0ffee"})) << qPrintable(log.text());
    EXPECT_TRUE(log.has(QtDebugMsg, {"Lost connection to"}));
    EXPECT_EQ(reports.count("timedOut 5"), 0); // one event-loop turn later
    ASSERT_TRUE(waitFor([&] { return reports.count("timedOut 5") >= 1; }));
    QTest::qWait(20);
    EXPECT_EQ(reports.count("timedOut 5"), 1) << qPrintable(reports.events.join(", "));
    EXPECT_EQ(reports.events.last(), QStringLiteral("busy"));
    EXPECT_FALSE(exchanger.isProtocolBusyOnPort(QSerialPortInfo()));

    // The next command opens the port again.
    exchanger.queueCmd(command(6));
    EXPECT_EQ(exchanger.portsCreated, 2);
    EXPECT_EQ(reports.count("sent 6"), 1);
}

TEST_F(SlipDataExchangerMemoryTest, MessageWithoutResIsNonResponseAndDoesNotReachEngine)
{
    exchanger.queueCmd(command(9));
    fromDevice(deviceMessage(9, BasicHeader::MsgMonitoringData, false));
    EXPECT_EQ(reports.events, QStringList({"sent 9", "busy", "nonResponse 10"}));
    EXPECT_TRUE(exchanger.isProtocolBusyOnPort(QSerialPortInfo()));
}

TEST_F(SlipDataExchangerMemoryTest, ActionNumberOutOfOrderIsReportedAsGlitch)
{
    exchanger.queueCmd(command(9));
    auto notification = [](quint8 actionNo, bool err) {
        BasicHeader h = deviceMessage(0, BasicHeader::MsgMonitoringData, false);
        h.setFlag(BasicHeader::NTF, true);
        h.setActionNo(actionNo);
        h.setFlag(BasicHeader::ERR, err);
        return h;
    };
    fromDevice(notification(0, false)); // the first number seen is expected
    fromDevice(notification(1, false));
    EXPECT_EQ(reports.count("glitch 10"), 0);
    fromDevice(notification(5, false));
    EXPECT_EQ(reports.count("glitch 10"), 1);
    fromDevice(notification(9, true)); // error answers carry no action number
    fromDevice(notification(6, false));
    EXPECT_EQ(reports.count("glitch 10"), 1);
}

TEST_F(SlipDataExchangerMemoryTest, PacketWithoutVersion2HeaderIsIgnored)
{
    exchanger.queueCmd(command(3));
    LogCapture log;
    line->feed(deviceFrame(QByteArray(11, '\x01')));
    QByteArray v1 = deviceMessage(3, 2).data();
    v1[1] = 0;
    line->feed(deviceFrame(v1));
    EXPECT_TRUE(log.has(QtDebugMsg, {"Received packet (size=", "11", ") has no BasicHeader. Ignoring."}));
    EXPECT_TRUE(log.has(QtDebugMsg, {"Received packet (size=", "12", ") has no BasicHeader. Ignoring."}));
    EXPECT_EQ(reports.events, QStringList({"sent 3", "busy"}));
}

TEST_F(SlipDataExchangerMemoryTest, LostConnectionGivesUpCommandsOneTurnLater)
{
    exchanger.queueCmd(command(1));
    exchanger.queueCmd(command(2));
    exchanger.notifyConnectionLost(QSerialPortInfo());
    EXPECT_EQ(reports.events, QStringList({"sent 1", "busy"}));
    ASSERT_FALSE(line.isNull()); // deleted later, but the line is let go at once
    EXPECT_FALSE(line->isOpen());
    ASSERT_TRUE(waitFor([&] { return reports.count("timedOut 2") == 1; }));
    EXPECT_EQ(reports.events, QStringList({"sent 1", "busy", "timedOut 1", "busy", "timedOut 2", "busy"}));
    EXPECT_FALSE(exchanger.isProtocolBusyOnPort(QSerialPortInfo()));
    EXPECT_TRUE(waitFor([&] { return line.isNull(); })); // the port object is gone
}

TEST_F(SlipDataExchangerMemoryTest, CancelledQueuedCommandIsNeverSent)
{
    exchanger.queueCmd(command(1));
    exchanger.queueCmd(command(2));
    exchanger.queueCmd(command(3));
    exchanger.cancelCmd(command(2));
    toDevice();
    fromDevice(deviceMessage(1, 2));
    EXPECT_EQ(toDevice(), QList<QByteArray>({command(3).header->data()}));
    EXPECT_EQ(reports.count("sent 2"), 0);
}

TEST_F(SlipDataExchangerMemoryTest, TimeOutIsReportedOneTurnLaterThenPortBusyChanged)
{
    const DeviceCommand cmd = command(4);
    exchanger.notifyTimeout(cmd);
    EXPECT_TRUE(reports.events.isEmpty());
    QCoreApplication::processEvents();
    EXPECT_EQ(reports.events, QStringList({"timedOut 4", "busy"}));
}

// The engine resends three times at 500 ms, then gives the command up.
TEST_F(SlipDataExchangerMemoryTest, UnansweredCommandTimesOutAfterResends)
{
    exchanger.queueCmd(command(4));
    ASSERT_TRUE(waitFor([&] { return reports.count("timedOut 4") == 1; }, 5000));
    EXPECT_EQ(reports.count("sent 4"), 4);
    EXPECT_EQ(toDevice().size(), 4);
    EXPECT_EQ(reports.events.last(), QStringLiteral("busy"));
    EXPECT_FALSE(exchanger.isProtocolBusyOnPort(QSerialPortInfo()));
}

namespace {

// The exchanger's port object on one end of a pseudo-terminal pair.
class SlipDataExchangerPtyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        REQUIRE_PTY_PAIR(pty);
        exchanger.makeLine = [this] {
            auto *serial = new QSerialPort;
            serial->setPortName(pty.first());
            return serial;
        };
    }

    PtyPair pty;
    LineExchanger exchanger;
    Reports reports{exchanger};
};

} // namespace

TEST_F(SlipDataExchangerPtyTest, CommandAnsweredOverPseudoTerminal)
{
    QSerialPort device;
    device.setPortName(pty.second());
    ASSERT_TRUE(device.open(QIODevice::ReadWrite)) << qPrintable(device.errorString());

    const DeviceCommand cmd = command(0x0102);
    exchanger.queueCmd(cmd);
    const QByteArray message = cmd.header->data();
    QByteArray wire;
    ASSERT_TRUE(waitFor([&] {
        wire += device.readAll();
        return wire.size() >= 2 + 8 + message.size();
    }));
    // From 5002 to 5001, length 8 + 16; the checksum is covered by the port tests.
    EXPECT_EQ(wire.left(7), bytes({0xC0, 0x13, 0x8A, 0x13, 0x89, 0x00, 0x18}));
    EXPECT_EQ(wire.mid(9), message + bytes({0xC0}));

    device.write(deviceFrame(deviceMessage(0x0102, 2).data()));
    ASSERT_TRUE(waitFor([&] { return reports.count("response 258") == 1; }));
    EXPECT_EQ(reports.events, QStringList({"sent 258", "busy", "response 258", "busy"}));
}

// A serial line is opened exclusively: the port object of a lost link must let go of the line at
// once, so that the next command can open it again in the same event-loop turn.
TEST_F(SlipDataExchangerPtyTest, LostLinkReleasesSerialLineAtOnce)
{
    exchanger.queueCmd(command(1));
    exchanger.notifyConnectionLost(QSerialPortInfo());
    LogCapture log;
    exchanger.queueCmd(command(2));
    EXPECT_FALSE(log.has(QtWarningMsg, {"Open failed:"})) << qPrintable(log.text());
    EXPECT_EQ(reports.count("sent 2"), 1);
    EXPECT_TRUE(exchanger.isProtocolBusyOnPort(QSerialPortInfo()));
}
