/*
 * Runs DataExchangerProtocol through whole commands against a device simulated in the same
 * process. What the engine sends reaches the exchanger's onSend hook, where ScriptedV1Device works
 * out its answer and queues it back into processIncomingData. Tests set device.cmd before enqueue,
 * because the device recognises a command by its exact bytes, and then wait for a response or a
 * reported time-out. Where the order of single messages matters, a test clears onSend and feeds
 * the answers in by hand. Throughout, a block mask has one bit for each block still to be
 * transferred.
 */
#include "zan/protocol/dataexchangerprotocol.h"

#include "zan/protocol/basicheader.h"
#include "zan/protocol/blocktransfer.h"
#include "zan/protocol/devicecommunicator.h"
#include "zan/protocol/responseheader.h"
#include "zan/protocol/tblocktxresponse.h"
#include "zan/protocol/tdevparheader.h"
#include "zan/protocol/v1commandheader.h"
#include "zan/protocol/v1headertype.h"

#include "support/logcapture.h"
#include "support/recordingexchanger.h"
#include "support/waitfor.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSignalSpy>

using Zan::BlockTransfer;
using Zan::DataExchangerProtocol;
using Zan::DeviceCommand;
using Zan::tBlockTxResponse;
using Zan::tDevParHeader;

namespace {

const QHostAddress DeviceIp(QStringLiteral("127.0.0.2"));
constexpr quint32 DeviceId = 0x1234;
constexpr int Block = BlockTransfer::BlockSize;

// The step of 13 has no common factor with 256, so the values repeat only after 256 bytes. Blocks
// of 504 bytes therefore start differently: from start 0, block 0 begins with 0 and block 1 with
// 152, and swapped blocks show up in a comparison.
QByteArray counting(int n, int start = 0)
{
    QByteArray bytes(n, '\0');
    for (int i = 0; i < n; ++i)
        bytes[i] = char((start + i * 13) & 0xFF);
    return bytes;
}

DeviceCommand v1Command(const tDevParHeader &record, const QByteArray &payload, int timeoutMs = 500,
                        int blockTimeoutMs = 500)
{
    DeviceCommand cmd(Zan::ConnectionInfo(DeviceIp), QSharedPointer<Zan::V1CommandHeader>::create(record, 254),
                      payload);
    cmd.timeout_ms = timeoutMs;
    cmd.blockTimeout_ms = blockTimeoutMs;
    return cmd;
}

// The record takes the image size as 16 bits, so an image above 65535 bytes would be announced
// with a wrong size. The largest used here has 32257.
DeviceCommand sendPreset(const QByteArray &image, int timeoutMs = 500, int blockTimeoutMs = 500)
{
    return v1Command(tDevParHeader::createSendPresetHeader(3, quint16(image.size())), image, timeoutMs,
                     blockTimeoutMs);
}

DeviceCommand retrievePreset(int timeoutMs = 500, int blockTimeoutMs = 500)
{
    return v1Command(tDevParHeader::createRetrievePresetHeader(3), QByteArray(), timeoutMs, blockTimeoutMs);
}

// The sequence number has to be that of the command being answered. With the default status the
// header reports no error, as the retrieving test checks.
QByteArray responseBytes(quint16 seqNo, quint16 status = 0xC000, quint32 uniqueId = DeviceId)
{
    Zan::tHeaderResponse r;
    r.type = 1;
    r.status = status;
    r.uniqueId = Zan::DeviceUniqueId(uniqueId);
    r.seqNumber = seqNo;
    return r.toByteArray();
}

QByteArray blockTx(quint64 mask)
{
    tBlockTxResponse r;
    r.blockMask = mask;
    r.trailer = 0;
    return r.toByteArray();
}

// Shifting a 64-bit value by 64 is undefined in C++, so a full mask is handled apart. Three blocks
// give 0b111, and no blocks give 0.
quint64 maskOf(int nBlocks)
{
    return nBlocks >= 64 ? ~quint64(0) : (quint64(1) << nBlocks) - 1;
}

// Gives 64 for an empty mask, which is no valid block number; onAck deals with mask 0 before it
// asks.
int lowestBit(quint64 mask)
{
    for (int i = 0; i < 64; ++i)
        if (mask & (quint64(1) << i))
            return i;
    return 64;
}

// A version-1 device on the far side of the recording exchanger. It answers on a later turn of the
// event loop, as a datagram arrives, and can be told to lose some of what it is sent.
class ScriptedV1Device
{
public:
    // The hook captures this device, so it must not be called once the device is gone. Tests that
    // play the device themselves set it to nullptr after the fixture is built.
    ScriptedV1Device(RecordingExchanger &exchanger, DataExchangerProtocol &engine) : m_engine(engine)
    {
        exchanger.onSend = [this](const QByteArray &datagram) { onDatagram(datagram); };
    }

    // The command the device is working on.
    DeviceCommand cmd;
    // What the device sends when asked for data.
    QByteArray image;
    // What the device got in blocks.
    QByteArray received;
    // Each of the three counters says how many coming messages of its kind vanish. A lost message
    // gets no answer and leaves the mask and the received data as they were.
    int loseBlocks = 0;
    int loseAcks = 0;
    int loseCommands = 0;
    // Sent ahead of the first block-transfer response, and ahead of the first block.
    QList<QByteArray> extraBeforeFirstBlock;
    QList<QByteArray> extraBeforeBlocks;

private:
    // Queued, so the engine is not entered again while it is still inside its own send. The bytes
    // are captured by value because the caller's array is gone when the call runs, and answers
    // queued one after the other arrive in that order.
    void answer(const QByteArray &bytes)
    {
        QMetaObject::invokeMethod(
            &m_engine, [this, bytes] { m_engine.processIncomingData(bytes); }, Qt::QueuedConnection);
    }

    // A resent command has the same bytes as the first one and so starts the device's work afresh.
    // A datagram that fits none of the three kinds is ignored.
    void onDatagram(const QByteArray &datagram)
    {
        if (cmd.header && datagram == cmd.header->data())
            onCommand();
        else if (datagram.startsWith(BlockTransfer::BlockTxHeader))
            onBlock(datagram);
        else if (Zan::determineCommandHeaderType(datagram) == Zan::HeaderTypeBlockTxResponse)
            onAck(tBlockTxResponse::fromByteArray(datagram).blockMask);
    }

    void onCommand()
    {
        if (loseCommands > 0) {
            --loseCommands;
            return;
        }
        // For a request the device owns the data and counts the blocks of its image; otherwise it
        // counts those of the announced payload. The division rounds up: 1108 bytes give (1108 +
        // 503) / 504 = 3 blocks and mask 0b111.
        if (cmd.header->isRequest()) {
            m_mask = maskOf((image.size() + Block - 1) / Block);
        } else {
            // Sized in advance, so each block can be written at its own offset, even when it comes
            // twice.
            received = QByteArray(cmd.payload.size(), '\0');
            m_mask = maskOf((cmd.payload.size() + Block - 1) / Block);
        }
        for (const QByteArray &extra : qAsConst(extraBeforeFirstBlock))
            answer(extra);
        extraBeforeFirstBlock.clear();
        answer(blockTx(m_mask));
    }

    void onBlock(const QByteArray &packet)
    {
        if (loseBlocks > 0) {
            --loseBlocks;
            return;
        }
        // Byte 7 holds the block number and the data starts at byte 8, which is why a full block
        // is sent as 8 + Block bytes.
        const int blockNo = quint8(packet.at(7));
        const QByteArray data = packet.mid(8);
        // Replaces as many bytes as it inserts, so the buffer keeps its length: block 1 of a
        // 1000-byte image covers bytes 504 to 999.
        received.replace(blockNo * Block, data.size(), data);
        m_mask &= ~(quint64(1) << blockNo);
        // The mask goes out ahead of the final response, so the engine learns that the transfer is
        // finished before it gets the answer to the command.
        answer(blockTx(m_mask));
        if (m_mask == 0)
            answer(responseBytes(cmd.header->seqNo()));
    }

    // The acknowledgement carries the blocks the engine still lacks. Mask 0 means it has them all
    // and gets the final response; otherwise one block is sent, the lowest missing one, and the
    // device waits for the next acknowledgement.
    void onAck(quint64 mask)
    {
        if (loseAcks > 0) {
            --loseAcks;
            return;
        }
        if (mask == 0) {
            answer(responseBytes(cmd.header->seqNo()));
            return;
        }
        for (const QByteArray &extra : qAsConst(extraBeforeBlocks))
            answer(extra);
        extraBeforeBlocks.clear();
        const int blockNo = lowestBit(mask);
        // mid() stops at the end of the image, so the last block may be short: block 2 of 1108
        // bytes starts at 1008 and has 100 bytes.
        answer(BlockTransfer::BlockTxHeader + char(blockNo) + image.mid(blockNo * Block, Block));
    }

    DataExchangerProtocol &m_engine;
    // While receiving, the blocks the device still lacks. While sending, it keeps the opening
    // mask, since the engine's acknowledgements say what remains.
    quint64 m_mask = 0;
};

class DataExchangerProtocolTest : public ::testing::Test
{
protected:
    DataExchangerProtocolTest() { exchanger.clock.start(); }

    QList<double> progressValues() const
    {
        QList<double> values;
        for (const QList<QVariant> &args : progress)
            values << args.at(1).toDouble();
        return values;
    }

    // The spies copy the header argument, which needs its meta type.
    int headerTypeId = qRegisterMetaType<Zan::AbstractHeaderPtr>("Zan::AbstractHeaderPtr");
    // The order of the members matters: the engine is built on the exchanger, the device on both,
    // and the spies on the engine. Destruction runs the other way, so the spies go before the
    // engine they watch.
    RecordingExchanger exchanger;
    DataExchangerProtocol engine{&exchanger};
    ScriptedV1Device device{exchanger, engine};
    QSignalSpy responses{&engine, &Zan::AbstractDEProtocol::receivedResponse};
    QSignalSpy progress{&engine, &Zan::AbstractDEProtocol::cmdProgressed};
};

} // namespace

TEST_F(DataExchangerProtocolTest, AnswersAsVersionOneEngine)
{
    EXPECT_EQ(engine.protocolVersion(), Zan::AbstractHeader::V1);
    EXPECT_EQ(engine.currentActionNo(), -1);
    EXPECT_FALSE(engine.resendLastBlockIfApplicable()) << "no transfer: the command itself is resent";
    EXPECT_TRUE(engine.blockTransferData(0).isEmpty());
}

TEST_F(DataExchangerProtocolTest, SendsPresetEndToEnd)
{
    const QByteArray image = counting(1000);
    device.cmd = sendPreset(image);
    engine.enqueue(device.cmd);
    ASSERT_TRUE(waitFor([&] { return responses.count() == 1; }));
    EXPECT_EQ(device.received, image);
    EXPECT_EQ(responses.at(0).at(0).value<DeviceCommand>(), device.cmd);
    EXPECT_EQ(responses.at(0).at(2).toByteArray(), image) << "a sending transfer reports its payload";
    // 1000 bytes make two blocks. The masks 0b11, 0b10 and 0 stand for none, one and both of them
    // taken, and the first of these reports no progress.
    EXPECT_EQ(progressValues(), (QList<double>{0.5, 1.0}));
    EXPECT_EQ(engine.blockTransfer(), nullptr) << "the transfer ends with the command";
    EXPECT_FALSE(engine.isBusy());
    // Header, block 0, block 1.
    ASSERT_EQ(exchanger.sent.size(), 3);
    EXPECT_EQ(exchanger.sent.at(1).size(), 8 + Block);
    EXPECT_EQ(exchanger.sent.at(2).size(), 8 + 496);
}

TEST_F(DataExchangerProtocolTest, RetrievesPresetEndToEnd)
{
    device.image = counting(1108, 5);
    device.cmd = retrievePreset();
    engine.enqueue(device.cmd);
    ASSERT_TRUE(waitFor([&] { return responses.count() == 1; }));
    EXPECT_EQ(responses.at(0).at(2).toByteArray(), device.image);
    const auto header = responses.at(0).at(1).value<Zan::AbstractHeaderPtr>();
    ASSERT_TRUE(header);
    EXPECT_FALSE(header->hasError());
    // 1108 bytes make three blocks of 504, 504 and 100 bytes, and each one that arrives adds a
    // third.
    EXPECT_EQ(progressValues().size(), 3);
    EXPECT_DOUBLE_EQ(progressValues().value(0), 1.0 / 3);
    EXPECT_DOUBLE_EQ(progressValues().value(2), 1.0);
    // Header, then acknowledgements with masks 0b111, 0b110, 0b100, 0.
    ASSERT_EQ(exchanger.sent.size(), 5);
    // The mask fills eight bytes from the third byte on, lowest byte first: 0b111 appears as 07
    // and seven zero bytes.
    EXPECT_EQ(exchanger.sent.at(1).toHex(), QByteArray("dcfe07000000000000000080"));
    EXPECT_EQ(exchanger.sent.at(4).toHex(), QByteArray("dcfe00000000000000000080"));
}

TEST_F(DataExchangerProtocolTest, LostBlocksAndAcksAreRepeatedOnTimeOut)
{
    struct Case
    {
        const char *name;
        bool retrieve;
        int loseBlocks;
        int loseAcks;
        int expectedRepeats;
    };
    const Case cases[] = {
        {"sendLosesBlock", false, 1, 0, 1},
        {"sendLosesTwoBlocks", false, 2, 0, 2},
        {"retrieveLosesAck", true, 0, 1, 1},
    };
    for (const Case &c : cases) {
        // Engine, device and spies serve all the rows, so what the previous row recorded has to go
        // before the counts below mean anything.
        exchanger.sent.clear();
        responses.clear();
        device.image = counting(1300, 1);
        // 1300 bytes make three blocks, the last of 292 bytes. The short time-outs let the repeats
        // come soon.
        device.cmd = c.retrieve ? retrievePreset(150, 200) : sendPreset(counting(1300, 2), 150, 200);
        device.loseBlocks = c.loseBlocks;
        device.loseAcks = c.loseAcks;
        engine.enqueue(device.cmd);
        ASSERT_TRUE(waitFor([&] { return responses.count() == 1; })) << c.name;
        const QByteArray expected = c.retrieve ? device.image : device.cmd.payload;
        EXPECT_EQ(c.retrieve ? responses.at(0).at(2).toByteArray() : device.received, expected) << c.name;
        int headers = 0;
        for (const QByteArray &d : qAsConst(exchanger.sent))
            headers += d == device.cmd.header->data();
        EXPECT_EQ(headers, 1) << c.name << ": the last block is repeated, not the command";
        const int messages = c.retrieve ? 1 + 4 : 1 + 3; // acks of 3 blocks + first, or 3 blocks
        // With two losses, block 0 is sent three times, because block 1 goes out only once the
        // device's mask asks for it. That makes 1 + 3 + 2 = 6 messages; the lost acknowledgement
        // gives 1 + 4 + 1 = 6.
        EXPECT_EQ(exchanger.sent.size(), messages + c.expectedRepeats) << c.name;
        EXPECT_TRUE(exchanger.timedOut.isEmpty()) << c.name;
    }
}

TEST_F(DataExchangerProtocolTest, SilentDeviceGetsCommandResentThenTimesOut)
{
    // Far more than the four sends expected, so the device never answers and no block transfer
    // gets under way. What is repeated is then the command itself.
    device.loseCommands = 100;
    device.cmd = sendPreset(counting(600), 30, 30);
    engine.enqueue(device.cmd);
    ASSERT_TRUE(waitFor([&] { return exchanger.timedOut.size() == 1; }));
    ASSERT_EQ(exchanger.sent.size(), 4) << "sent once and resent three times";
    for (const QByteArray &d : qAsConst(exchanger.sent))
        EXPECT_EQ(d, device.cmd.header->data());
    EXPECT_EQ(engine.blockTransfer(), nullptr);
}

TEST_F(DataExchangerProtocolTest, OversizedPayloadIsRefusedAndReportedAtOnce)
{
    device.loseCommands = 1;
    // One byte more than 64 blocks of 504 bytes, which would need a 65th bit in the mask. With
    // time-outs of 5000 ms, a report within 1000 ms cannot come from waiting for the device.
    const DeviceCommand cmd = sendPreset(counting(BlockTransfer::MaxPayloadSize + 1), 5000, 5000);
    device.cmd = cmd;
    LogCapture log;
    QElapsedTimer t;
    t.start();
    engine.enqueue(cmd);
    ASSERT_TRUE(waitFor([&] { return exchanger.timedOut.size() == 1; }, 1000));
    EXPECT_LT(t.elapsed(), 1000) << "given up without waiting for the answer time-out";
    EXPECT_TRUE(log.has(QtWarningMsg, {"Block transfer refused", "32257"})) << log.text().toStdString();
    EXPECT_TRUE(exchanger.sent.isEmpty()) << "neither the command nor a block of a refused payload goes out";

    // The refusal does not stick to the next command.
    device.loseCommands = 0;
    device.cmd = sendPreset(counting(700), 200, 200);
    engine.enqueue(device.cmd);
    ASSERT_TRUE(waitFor([&] { return responses.count() == 1; }));
    EXPECT_EQ(device.received, device.cmd.payload);
}

TEST_F(DataExchangerProtocolTest, ProgressReportedOnlyWhenItGrows)
{
    exchanger.onSend = nullptr; // the test plays the device
    const DeviceCommand cmd = sendPreset(counting(1000));
    engine.enqueue(cmd);
    // 0b11 brings out block 0, the first 0b10 reports 0.5 and brings out block 1, the second 0b10
    // only repeats block 1, and 0 reports 1.0. Together with the header that makes four messages.
    for (quint64 mask : {0b11, 0b10, 0b10, 0b00})
        engine.processIncomingData(blockTx(mask));
    EXPECT_EQ(progressValues(), (QList<double>{0.5, 1.0}));
    EXPECT_EQ(exchanger.sent.size(), 1 + 3) << "block 1 is sent again when the device asks again";
}

TEST_F(DataExchangerProtocolTest, TimeOutIsTheBlockTimeOutOnceTheTransferMoved)
{
    exchanger.onSend = nullptr; // the test plays the device
    // The two times differ widely, so each check below shows which one is in force: 40 for the
    // answer to the command, 700 between blocks.
    const DeviceCommand cmd = sendPreset(counting(1000), 40, 700);
    engine.enqueue(cmd);
    EXPECT_EQ(engine.currentTimeout_ms(), 40);
    engine.processIncomingData(blockTx(0b11));
    EXPECT_EQ(engine.currentTimeout_ms(), 40) << "first block not taken yet";
    engine.processIncomingData(blockTx(0b10));
    EXPECT_EQ(engine.currentTimeout_ms(), 700);
    engine.processIncomingData(blockTx(0));
    EXPECT_EQ(engine.currentTimeout_ms(), 40) << "finished: waiting for the answer";
}

TEST_F(DataExchangerProtocolTest, ClassifiesReceivedData)
{
    Zan::tDevParHeader record(1, false, false);
    // Ten record bytes followed by their checksum, low byte first, make a command header whose
    // checksum is right, so it is recognised as one and then turned down.
    QByteArray command = record.toByteArray().left(10);
    const quint16 crc = Zan::v1HeaderCrc(command.constData(), 10);
    command.append(char(crc & 0xFF)).append(char(crc >> 8));
    Zan::BasicHeader v2;
    v2.setFlag(Zan::BasicHeader::RES, true);

    struct Case
    {
        const char *name;
        QByteArray data;
        bool header;
        const char *warning; // empty: none expected
        const char *detail;
    };
    const Case cases[] = {
        {"response12", responseBytes(7), true, "", ""},
        {"response14", responseBytes(7) + "ab", true, "Command size differs from the size of received data: 12 vs.",
         "14"},
        {"commandHeader", command, false, "Received cmdHeader. Not supported.", ""},
        {"blockTxWithoutTransfer", blockTx(1), false, "Received BlockTxResponse, but no BlockTransfer going on here.",
         ""},
        {"blockDataWithoutTransfer", BlockTransfer::BlockTxHeader + char(0) + "xy", false,
         "Received BlockData, but no BlockTransfer going on here.", ""},
        {"versionTwo", v2.data(), false, "Failed to determine header type of received data.",
         "Ignoring block of size: 12"},
        {"unknown", QByteArray("abc"), false, "Failed to determine header type of received data.",
         "Ignoring block of size: 3"},
    };
    for (const Case &c : cases) {
        LogCapture log;
        // Called directly, so the classification is seen by itself: a response yields a header,
        // everything else a null pointer and a warning.
        const auto header = engine.processIncomingDataInternal(c.data);
        EXPECT_EQ(bool(header), c.header) << c.name;
        if (header) {
            // This holds for the 14-byte response too: the two surplus bytes cause a warning but
            // stay in the header's data.
            EXPECT_EQ(header->data(), c.data) << c.name << ": the received bytes are wrapped unchanged";
        }
        if (*c.warning == 0)
            EXPECT_FALSE(log.has(QtWarningMsg, {""})) << c.name << log.text().toStdString();
        else
            EXPECT_TRUE(log.has(QtWarningMsg, {c.warning, c.detail})) << c.name << log.text().toStdString();
    }
    EXPECT_TRUE(progress.isEmpty());
    EXPECT_TRUE(exchanger.sent.isEmpty());
}

TEST_F(DataExchangerProtocolTest, BlockTransferDataOnlyForFinishedTransferOfThatCommand)
{
    exchanger.onSend = nullptr; // the test plays the device
    const DeviceCommand cmd = retrievePreset();
    const quint16 seqNo = cmd.header->seqNo();
    engine.enqueue(cmd);
    // Announces a single block. The transfer now exists but has no data, so asking for it must
    // give nothing and log a warning.
    engine.processIncomingData(blockTx(0b1));
    {
        LogCapture log;
        EXPECT_TRUE(engine.blockTransferData(seqNo).isEmpty());
        EXPECT_TRUE(log.has(QtWarningMsg, {"Attempt to access blockTransferData, but block transfer isn't finished yet."}));
    }
    // Block 0 is the only one announced, so it completes the transfer although it is far shorter
    // than a full block.
    engine.processIncomingData(BlockTransfer::BlockTxHeader + char(0) + "payload");
    EXPECT_EQ(engine.blockTransferData(seqNo), QByteArray("payload"));
    LogCapture log;
    // The data belongs to the command whose sequence number started the transfer; the next number
    // must not get it. The cast keeps the sum within 16 bits, so 65535 goes on to 0.
    EXPECT_TRUE(engine.blockTransferData(quint16(seqNo + 1)).isEmpty());
    EXPECT_TRUE(log.has(QtWarningMsg, {"BlockTransfer: Checksum mismatch"}));
    EXPECT_TRUE(log.has(QtWarningMsg, {"Attempt to access blockTranferData, but checksum doesn't match"}));
}

TEST_F(DataExchangerProtocolTest, HostileBlocksDoNotDisturbTheTransfer)
{
    device.image = counting(1108, 5);
    device.cmd = retrievePreset();
    // Before the transfer knows its size, then while it receives three blocks: a block beyond the
    // count and one longer than a block.
    device.extraBeforeFirstBlock = {BlockTransfer::BlockTxHeader + char(3) + counting(504)};
    // Block 200 would start at byte 100800 of a 1108-byte image. Block 1 does exist, but 4000
    // bytes would run over its neighbours. Both arrive just ahead of the real block 0, and the
    // final comparison shows that neither left a trace.
    device.extraBeforeBlocks = {BlockTransfer::BlockTxHeader + char(200) + counting(10),
                                BlockTransfer::BlockTxHeader + char(1) + counting(4000)};
    LogCapture log;
    engine.enqueue(device.cmd);
    ASSERT_TRUE(waitFor([&] { return responses.count() == 1; }));
    EXPECT_EQ(responses.at(0).at(2).toByteArray(), device.image);
    EXPECT_TRUE(log.has(QtWarningMsg, {"Received BlockData from", "in InitialTransferState. Ignoring."}))
        << log.text().toStdString();
    EXPECT_TRUE(log.has(QtWarningMsg, {"Dropping block", "200"})) << log.text().toStdString();
    EXPECT_TRUE(log.has(QtWarningMsg, {"Dropping block", "1", "4000"})) << log.text().toStdString();
    EXPECT_TRUE(exchanger.timedOut.isEmpty());
}
