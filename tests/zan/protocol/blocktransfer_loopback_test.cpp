#include "zan/protocol/dataexchangerprotocol.h"
#include "zan/protocol/ipdataexchanger.h"
#include "zan/protocol/slipdataexchanger.h"
#include "zan/protocol/slipport.h"
#include "zan/protocol/slipudpport.h"
#include "zan/protocol/v1commandheader.h"
#include "zan/protocol/v2devicecommandfactory.h"

#include "support/loopback.h"
#include "support/scriptedblockdevice.h"
#include "support/serialtestports.h"
#include "support/waitfor.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSerialPort>
#include <QSignalSpy>
#include <QUdpSocket>

#include <memory>

using Zan::DeviceCommand;
using Version = BlockTransferDevice::Version;

// Block transfers of both protocol versions through the real transports to a scripted device:
// UDP on loopback (the device on this process's own address, port 5001) and SLIP over a socat
// pseudo-terminal pair. Nothing leaves loopback.
namespace {

const QHostAddress LocalIp(QStringLiteral("127.0.0.1"));

QByteArray image(int size, int seed)
{
    QByteArray d(size, '\0');
    for (int i = 0; i < size; ++i)
        d[i] = char((i * seed + i / 251) & 0xFF);
    return d;
}

// What a transfer ended with: the answered command's collected data, or a time-out.
struct Outcome
{
    explicit Outcome(Zan::DeviceCommunicator &c)
    {
        QObject::connect(&c, &Zan::DeviceCommunicator::receivedResponse,
                         [this](DeviceCommand, Zan::AbstractHeaderPtr, const QByteArray &data) {
                             answered = true;
                             this->data = data;
                         });
        QObject::connect(&c, &Zan::DeviceCommunicator::cmdTimedOut, [this](DeviceCommand) { timedOut = true; });
        QObject::connect(&c, &Zan::DeviceCommunicator::cmdProgressed,
                         [this](DeviceCommand, double p) { progress << p; });
    }
    bool ended() const { return answered || timedOut; }

    bool answered = false;
    bool timedOut = false;
    QByteArray data;
    QList<double> progress;
};

constexpr int AnswerTimeoutMs = 100;

struct LoopbackCase
{
    const char *label;
    Version version;
    bool upload;
    LinkFaults faults; // the same in both directions
    unsigned seed;
};

class BlockTransferLoopbackTest : public ::testing::TestWithParam<LoopbackCase>
{
protected:
    // The exchanger finds the device by its watchlist ping and makes the engine of its version.
    void connectTo(UdpBlockDevice &device)
    {
        findByWatchlistPing(exchanger, device);
        if (auto *v2 = qobject_cast<Zan::V2DataExchangerProtocol *>(
                exchanger.protocolForIp(loopbackAddressOfThisProcess()).data()))
            v2->setAnswerTimeoutMs(AnswerTimeoutMs);
        device.fromHost.clear();
    }

    static DeviceCommand command(Version v, bool upload, const QByteArray &payload)
    {
        const Zan::ConnectionInfo to(loopbackAddressOfThisProcess());
        const Zan::PresetInfoList::Index slot(2, true, 0);
        if (v == Version::V2) {
            const Zan::V2DeviceCommandFactory f(to, 1, 0x300);
            return upload ? f.sendPresetCmd(slot, payload, 0) : f.retrievePresetCmds(slot, quint8(0)).first();
        }
        const Zan::tDevParHeader h = upload ? Zan::tDevParHeader::createSendPresetHeader(3, quint16(payload.size()))
                                            : Zan::tDevParHeader::createRetrievePresetHeader(3);
        DeviceCommand cmd(to, QSharedPointer<Zan::V1CommandHeader>::create(h, 254), payload);
        cmd.timeout_ms = AnswerTimeoutMs;
        cmd.blockTimeout_ms = AnswerTimeoutMs;
        return cmd;
    }

    Zan::IpDataExchanger exchanger{LocalIp, Zan::AbstractHeader::V2};
};

} // namespace

// Both directions, both versions, over a clean link and over one that loses, duplicates and
// reorders datagrams both ways: the bytes arrive whole.
TEST_P(BlockTransferLoopbackTest, ImageArrivesWhole)
{
    const LoopbackCase &c = GetParam();
    UdpBlockDevice device(c.version, LocalIp, c.faults, c.faults, c.seed);
    connectTo(device);
    // Version 1 carries at most 64 blocks of 504 bytes.
    const QByteArray data = image(c.version == Version::V1 ? 9000 : 12000, int(c.seed % 13) + 3);
    device.logic.stored = c.upload ? QByteArray() : data;
    device.faulty = true;
    Outcome outcome(exchanger);
    exchanger.queueCmd(command(c.version, c.upload, c.upload ? data : QByteArray()));
    ASSERT_TRUE(waitFor([&] { return outcome.ended(); }, 20000));
    ASSERT_TRUE(outcome.answered) << "timed out";
    if (c.upload)
        EXPECT_EQ(device.logic.received, data);
    else
        EXPECT_EQ(outcome.data, data);
    ASSERT_FALSE(outcome.progress.isEmpty());
    EXPECT_DOUBLE_EQ(outcome.progress.last(), 1.0);
    EXPECT_TRUE(std::is_sorted(outcome.progress.begin(), outcome.progress.end()));
}

INSTANTIATE_TEST_SUITE_P(
    Transfers, BlockTransferLoopbackTest,
    ::testing::Values(LoopbackCase{"V2Upload", Version::V2, true, {}, 1},
                      LoopbackCase{"V2Download", Version::V2, false, {}, 2},
                      LoopbackCase{"V1Upload", Version::V1, true, {}, 3},
                      LoopbackCase{"V1Download", Version::V1, false, {}, 4},
                      LoopbackCase{"V2UploadFaulty", Version::V2, true, {0.05, 0.05, 0.05}, 5},
                      LoopbackCase{"V2DownloadFaulty", Version::V2, false, {0.05, 0.05, 0.05}, 6},
                      LoopbackCase{"V1UploadFaulty", Version::V1, true, {0.05, 0.05, 0.05}, 7},
                      LoopbackCase{"V1DownloadFaulty", Version::V1, false, {0.05, 0.05, 0.05}, 8}),
    [](const auto &info) { return std::string(info.param.label); });

// A device that asks for time (WAI) before its final answer gets it: the command is not sent
// again while the device works, though the answer comes long after the usual time-out.
TEST_F(BlockTransferLoopbackTest, WaitAnnouncedByTheDeviceHoldsOffResends)
{
    UdpBlockDevice device(Version::V2, LocalIp);
    device.logic.waitMs = 1500;
    device.logic.waitAnswerMs = 6 * AnswerTimeoutMs;
    connectTo(device);
    const QByteArray data = image(3000, 5);
    Outcome outcome(exchanger);
    exchanger.queueCmd(command(Version::V2, true, data));
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(waitFor([&] { return outcome.ended(); }, 5000));
    ASSERT_TRUE(outcome.answered);
    EXPECT_GE(clock.elapsed(), device.logic.waitAnswerMs - 20);
    EXPECT_EQ(device.logic.received, data);
    int commandSends = 0;
    for (const QByteArray &d : device.fromHost)
        commandSends += Zan::BasicHeader(d).isFlagSet(Zan::BasicHeader::BLS);
    EXPECT_EQ(commandSends, 1);
}

namespace {

// The exchanger's serial line is one end of a pseudo-terminal pair; the scripted device reads
// SLIP frames from the other.
class SlipOverPty : public Zan::SlipDataExchanger
{
public:
    QString portName;

protected:
    Zan::SlipUdpPort *createPort(const QSerialPortInfo &) override
    {
        auto *serial = new QSerialPort;
        serial->setPortName(portName);
        return new Zan::SlipUdpPort(new Zan::SlipPort(serial), LocalPort);
    }
};

} // namespace

TEST(BlockTransferSlipTest, Version2TransfersBothWaysOverPseudoTerminal)
{
    PtyPair pty;
    REQUIRE_PTY_PAIR(pty);
    SlipOverPty exchanger;
    exchanger.portName = pty.first();
    auto *serial = new QSerialPort;
    serial->setPortName(pty.second());
    ASSERT_TRUE(serial->open(QIODevice::ReadWrite)) << qPrintable(serial->errorString());
    Zan::SlipUdpPort devicePort(new Zan::SlipPort(serial), Zan::IpDataExchanger::DevicePort);
    BlockTransferDevice device(Version::V2);
    QObject::connect(&devicePort, &Zan::SlipUdpPort::packetReceived, [&](const QByteArray &d, unsigned short) {
        QList<QByteArray> later;
        for (const QByteArray &a : device.take(d, later))
            devicePort.sendPacket(a, Zan::SlipDataExchanger::LocalPort);
    });

    const Zan::V2DeviceCommandFactory f(Zan::ConnectionInfo(QSerialPortInfo()), 1, 0x500);
    const Zan::PresetInfoList::Index slot(1, true, 0);
    const QByteArray upload = image(5000, 7);
    Outcome sent(exchanger);
    exchanger.queueCmd(f.sendPresetCmd(slot, upload, 0));
    ASSERT_TRUE(waitFor([&] { return sent.ended(); }, 10000));
    ASSERT_TRUE(sent.answered);
    EXPECT_EQ(device.received, upload);

    device.stored = image(4000, 11);
    Outcome fetched(exchanger);
    exchanger.queueCmd(f.retrievePresetCmds(slot, quint8(0)).first());
    ASSERT_TRUE(waitFor([&] { return fetched.ended(); }, 10000));
    ASSERT_TRUE(fetched.answered);
    EXPECT_EQ(fetched.data, device.stored);
}
