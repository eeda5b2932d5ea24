#include "zan/protocol/slipport.h"

#include "support/logcapture.h"
#include "support/serialtestports.h"
#include "support/waitfor.h"

#include <gtest/gtest.h>

#include <QSerialPort>
#include <QSerialPortInfo>
#include <QSignalSpy>

#include <memory>

using Zan::SlipPort;

namespace {

// The framing layer over an in-memory line, with everything it emits collected.
struct MemorySlip
{
    MemorySlip()
        : line(new MemoryPort)
        , port(line)
    {
        QObject::connect(&port, &SlipPort::packetReceived, [this](const QByteArray &p) { packets << p; });
    }
    MemoryPort *line; // owned by port
    SlipPort port;
    QList<QByteArray> packets;
};

struct DecodeCase
{
    const char *name;
    QList<QByteArray> chunks;
    QList<QByteArray> expected;
};

class SlipPortDecodeTest : public ::testing::TestWithParam<DecodeCase>
{
};

const QByteArray Eight("ABCDEFGH");

const DecodeCase DecodeCases[] = {
    {"OneFrame", {bytes({0xC0}) + Eight + bytes({0xC0})}, {Eight}},
    {"NoLeadingEnd", {Eight + bytes({0xC0})}, {Eight}},
    {"TwoEndsInARowYieldNothing", {bytes({0xC0, 0xC0})}, {}},
    {"SevenBytesDroppedSilently", {bytes({0xC0}) + Eight.left(7) + bytes({0xC0})}, {}},
    {"EscapedEndAndEsc",
     {bytes({0xC0, 1, 2, 3, 0xDB, 0xDC, 4, 0xDB, 0xDD, 5, 6, 0xC0})},
     {bytes({1, 2, 3, 0xC0, 4, 0xDB, 5, 6})}},
    {"EscFollowedByOtherBytePassesIt", {bytes({0xC0, 0xDB, 0x41, 1, 2, 3, 4, 5, 6, 7, 0xC0})},
     {bytes({0x41, 1, 2, 3, 4, 5, 6, 7})}},
    {"FrameSplitOverReads", {bytes({0xC0}) + Eight.left(3), Eight.mid(3, 2) + bytes({0xDB}), bytes({0xDC}) + Eight.mid(5) + bytes({0xC0})},
     {Eight.left(5) + bytes({0xC0}) + Eight.mid(5)}},
    {"BackToBackFrames", {bytes({0xC0}) + Eight + bytes({0xC0}) + Eight + Eight + bytes({0xC0})}, {Eight, Eight + Eight}},
    {"UnfinishedFrameWaits", {bytes({0xC0}) + Eight}, {}},
};

} // namespace

TEST_P(SlipPortDecodeTest, EmitsCompleteFramesOfEightBytesOrMore)
{
    MemorySlip slip;
    for (const QByteArray &chunk : GetParam().chunks)
        slip.line->feed(chunk);
    EXPECT_EQ(slip.packets, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(SlipPort, SlipPortDecodeTest, ::testing::ValuesIn(DecodeCases),
                         [](const ::testing::TestParamInfo<DecodeCase> &info) { return std::string(info.param.name); });

TEST(SlipPortTest, SendsEscapedFrameThatDecodesBackUnchanged)
{
    MemorySlip slip;
    EXPECT_TRUE(slip.port.ready());
    const QByteArray packet = bytes({0x01, 0xC0, 0x02, 0xDB, 0xDC, 0xDD, 0xC0, 0xDB, 0x03});
    slip.port.sendPacket(packet);
    const QByteArray wire = slip.line->takeWritten();
    EXPECT_EQ(wire, bytes({0xC0, 0x01, 0xDB, 0xDC, 0x02, 0xDB, 0xDD, 0xDC, 0xDD, 0xDB, 0xDC, 0xDB, 0xDD, 0x03, 0xC0}));
    slip.line->feed(wire);
    ASSERT_EQ(slip.packets.size(), 1);
    EXPECT_EQ(slip.packets.first(), packet);
}

// A line that never sends END must not make the frame buffer grow without bound; the frame after
// the next END is received again.
TEST(SlipPortTest, OverlongFrameIsDiscardedUpToItsEndThenReceivingResumes)
{
    MemorySlip slip;
    LogCapture log;
    const QByteArray longest(SlipPort::MaxFrameSize, 'x');
    slip.line->feed(bytes({0xC0}) + longest + bytes({0xC0}));
    ASSERT_EQ(slip.packets.size(), 1);
    EXPECT_EQ(slip.packets.first().size(), SlipPort::MaxFrameSize);
    EXPECT_FALSE(log.has(QtWarningMsg, {"SLIP frame longer than"}));

    slip.packets.clear();
    slip.line->feed(bytes({0xC0}) + longest);
    slip.line->feed(QByteArray(1000, 'y') + bytes({0xDB, 0xDC}));
    slip.line->feed(QByteArray(100000, 'z'));
    slip.line->feed(bytes({0xC0}) + Eight + bytes({0xC0}));
    ASSERT_EQ(slip.packets.size(), 1);
    EXPECT_EQ(slip.packets.first(), Eight);
    EXPECT_TRUE(log.has(QtWarningMsg, {"SLIP frame longer than", "65535"}));
}

TEST(SlipPortTest, PortThatCannotBeOpenedIsNotReady)
{
    LogCapture log;
    SlipPort port{QSerialPortInfo()};
    EXPECT_FALSE(port.ready());
    EXPECT_TRUE(log.has(QtWarningMsg, {"Open failed:", "(", ")"})) << qPrintable(log.text());
}

TEST(SlipPortTest, FramesTravelOverPseudoTerminal)
{
    PtyPair pty;
    REQUIRE_PTY_PAIR(pty);
    auto *serial = new QSerialPort;
    serial->setPortName(pty.first());
    SlipPort port(serial);
    ASSERT_TRUE(port.ready());
    EXPECT_EQ(serial->baudRate(QSerialPort::Input), 115200);
    EXPECT_EQ(serial->baudRate(QSerialPort::Output), 115200);
    EXPECT_EQ(serial->openMode(), QIODevice::ReadWrite);
    EXPECT_EQ(serial->dataBits(), QSerialPort::Data8);
    EXPECT_EQ(serial->parity(), QSerialPort::NoParity);
    EXPECT_EQ(serial->stopBits(), QSerialPort::OneStop);
    EXPECT_EQ(serial->flowControl(), QSerialPort::NoFlowControl);

    QSerialPort device;
    device.setPortName(pty.second());
    ASSERT_TRUE(device.open(QIODevice::ReadWrite)) << qPrintable(device.errorString());

    const QByteArray packet = bytes({0x13, 0x8A, 0xC0, 0xDB, 5, 6, 7, 8, 9});
    port.sendPacket(packet);
    QByteArray received;
    ASSERT_TRUE(waitFor([&] {
        received += device.readAll();
        return received.size() >= 13;
    }));
    EXPECT_EQ(received, bytes({0xC0, 0x13, 0x8A, 0xDB, 0xDC, 0xDB, 0xDD, 5, 6, 7, 8, 9, 0xC0}));

    QSignalSpy spy(&port, &SlipPort::packetReceived);
    device.write(received);
    ASSERT_TRUE(waitFor([&] { return spy.size() == 1; }));
    EXPECT_EQ(spy.first().first().toByteArray(), packet);
}
