#include "zan/protocol/slipudpport.h"

#include "support/logcapture.h"
#include "support/serialtestports.h"
#include "support/waitfor.h"
#include "zan/protocol/basicheader.h"
#include "zan/protocol/slipport.h"

#include <gtest/gtest.h>

#include <QSerialPort>
#include <QSignalSpy>

using Zan::SlipPort;
using Zan::SlipUdpPort;

namespace {

QByteArray framed(const QByteArray &datagram)
{
    return bytes({0xC0}) + datagram + bytes({0xC0});
}

// The default version-2 header sent from port 5002 to port 5001.
const QByteArray GoldenDatagram =
    bytes({0x13, 0x8A, 0x13, 0x89, 0x00, 0x14, 0xD8, 0xD7, 0x00, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});

// A UDP port over an in-memory line, with what it hands up collected.
struct MemoryUdp
{
    explicit MemoryUdp(unsigned short localPort)
        : line(new MemoryPort)
        , port(new SlipPort(line), localPort)
    {
        QObject::connect(&port, &SlipUdpPort::packetReceived, [this](const QByteArray &data, unsigned short source) {
            received << data;
            sources << source;
        });
    }
    MemoryPort *line; // owned by port
    SlipUdpPort port;
    QList<QByteArray> received;
    QList<unsigned short> sources;
};

} // namespace

TEST(SlipUdpPortTest, DefaultHeaderToDevicePortGivesGoldenDatagram)
{
    MemoryUdp udp(5002);
    udp.port.sendPacket(Zan::BasicHeader().data(), 5001);
    EXPECT_EQ(udp.line->takeWritten().toHex(' '), framed(GoldenDatagram).toHex(' '));
}

TEST(SlipUdpPortTest, OddLengthDatagramCountsLastByteAsHighByte)
{
    MemoryUdp udp(5002);
    udp.port.sendPacket(bytes({0xAB}), 5001);
    EXPECT_EQ(udp.line->takeWritten().toHex(' '),
              framed(bytes({0x13, 0x8A, 0x13, 0x89, 0x00, 0x09, 0x2D, 0xE3, 0xAB})).toHex(' '));
}

// The receiving side checks the checksum the sending side computed: the whole datagram sums to
// 0xFFFF. SLIP's special bytes in the data survive the trip.
TEST(SlipUdpPortTest, DatagramsTravelBetweenTwoPortsUnchanged)
{
    MemoryUdp program(5002);
    MemoryUdp device(5001);
    const QList<QByteArray> payloads = {Zan::BasicHeader().data(), bytes({0xC0, 0xDB, 0xC0, 0x00, 0xDB}),
                                        QByteArray(3000, char(0xC0)), QByteArray()};
    for (const QByteArray &payload : payloads) {
        program.port.sendPacket(payload, 5001);
        device.line->feed(program.line->takeWritten());
    }
    EXPECT_EQ(device.received, payloads);
    EXPECT_EQ(device.sources, QList<unsigned short>({5002, 5002, 5002, 5002}));

    device.port.sendPacket(bytes({1, 2, 3}), 5002);
    program.line->feed(device.line->takeWritten());
    EXPECT_EQ(program.received, QList<QByteArray>({bytes({1, 2, 3})}));
    EXPECT_EQ(program.sources, QList<unsigned short>({5001}));
}

namespace {

struct ReceiveCase
{
    const char *name;
    QByteArray datagram;
    bool accepted;
    std::initializer_list<const char *> logPieces;
};

QByteArray with(QByteArray d, int offset, std::initializer_list<int> values)
{
    for (int v : values)
        d[offset++] = char(v);
    return d;
}

// The golden datagram as the device would send it back: from 5001 to 5002, same checksum.
QByteArray answer()
{
    return with(GoldenDatagram, 0, {0x13, 0x89, 0x13, 0x8A});
}

const ReceiveCase ReceiveCases[] = {
    {"ValidChecksum", answer(), true, {}},
    {"ZeroChecksumAcceptsAnyData", with(answer(), 6, {0, 0, 0x55, 0x66}), true, {}},
    {"OtherDestinationPort", GoldenDatagram, false, {"Ignoring packet on port", "5001"}},
    {"LengthFieldTooLarge", with(answer(), 4, {0x00, 0x15}), false,
     {"Ignoring packet with wrong length header:", "21", ", actual size is", "20"}},
    {"LengthFieldTooSmall", with(answer(), 4, {0x00, 0x13}), false, {"Ignoring packet with wrong length header:", "19"}},
    // One more in the low byte of a word turns the sum 0xFFFF into 0x0001, logged byte-swapped.
    {"BadChecksum", with(answer(), 19, {0x01}), false, {"Bad UDP checksum (", "100", "), dropping packet."}},
};

class SlipUdpPortReceiveTest : public ::testing::TestWithParam<ReceiveCase>
{
};

} // namespace

TEST_P(SlipUdpPortReceiveTest, ChecksPortLengthAndChecksum)
{
    const ReceiveCase &c = GetParam();
    MemoryUdp udp(5002);
    LogCapture log;
    udp.line->feed(framed(c.datagram));
    if (c.accepted) {
        ASSERT_EQ(udp.received.size(), 1);
        EXPECT_EQ(udp.received.first(), c.datagram.mid(8));
        EXPECT_EQ(udp.sources.first(), 5001);
    } else {
        EXPECT_TRUE(udp.received.isEmpty());
        EXPECT_TRUE(log.has(QtDebugMsg, c.logPieces)) << qPrintable(log.text());
    }
}

INSTANTIATE_TEST_SUITE_P(SlipUdpPort, SlipUdpPortReceiveTest, ::testing::ValuesIn(ReceiveCases),
                         [](const ::testing::TestParamInfo<ReceiveCase> &info) { return std::string(info.param.name); });

TEST(SlipUdpPortTest, ShortFrameHandedInDirectlyIsDropped)
{
    MemoryUdp udp(5002);
    udp.port.onSlipPacketReceived(answer().left(7));
    udp.port.onSlipPacketReceived(QByteArray());
    EXPECT_TRUE(udp.received.isEmpty());
}

TEST(SlipUdpPortTest, DatagramTooLargeForLengthFieldIsNotSent)
{
    MemoryUdp udp(5002);
    LogCapture log;
    udp.port.sendPacket(QByteArray(0xFFFF - 8 + 1, 'x'), 5001);
    EXPECT_TRUE(udp.line->takeWritten().isEmpty());
    EXPECT_TRUE(log.has(QtWarningMsg, {"does not fit a UDP header"}));
    udp.port.sendPacket(QByteArray(0xFFFF - 8, 'x'), 5001);
    EXPECT_FALSE(udp.line->takeWritten().isEmpty());
}

TEST(SlipUdpPortTest, ExchangesDatagramsOverPseudoTerminal)
{
    PtyPair pty;
    REQUIRE_PTY_PAIR(pty);
    auto *serial = new QSerialPort;
    serial->setPortName(pty.first());
    SlipUdpPort port(new SlipPort(serial), 5002);
    ASSERT_TRUE(port.slipPort()->ready());
    QSerialPort device;
    device.setPortName(pty.second());
    ASSERT_TRUE(device.open(QIODevice::ReadWrite)) << qPrintable(device.errorString());

    port.sendPacket(Zan::BasicHeader().data(), 5001);
    QByteArray wire;
    ASSERT_TRUE(waitFor([&] {
        wire += device.readAll();
        return wire.size() >= GoldenDatagram.size() + 2;
    }));
    EXPECT_EQ(wire.toHex(' '), framed(GoldenDatagram).toHex(' '));

    QSignalSpy spy(&port, &SlipUdpPort::packetReceived);
    device.write(framed(answer()));
    ASSERT_TRUE(waitFor([&] { return spy.size() == 1; }));
    EXPECT_EQ(spy.first().at(0).toByteArray(), Zan::BasicHeader().data());
    EXPECT_EQ(spy.first().at(1).value<unsigned short>(), 5001);
}

TEST(SlipUdpPortTest, SerialPortErrorsArePassedUp)
{
    auto *serial = new QSerialPort; // no name: opening fails, which does not matter here
    SlipUdpPort port(new SlipPort(serial), 5002);
    QSignalSpy slipSpy(port.slipPort(), &SlipPort::error);
    QSignalSpy udpSpy(&port, &SlipUdpPort::error);
    emit serial->errorOccurred(QSerialPort::ResourceError);
    ASSERT_EQ(udpSpy.size(), 1);
    EXPECT_EQ(slipSpy.size(), 1);
    EXPECT_EQ(udpSpy.first().first().value<QSerialPort::SerialPortError>(), QSerialPort::ResourceError);
}
