#include "zan/protocol/blocktransfer.h"

#include "zan/common/exception.h"
#include "zan/protocol/tblocktxresponse.h"
#include "zan/protocol/tdevparheader.h"
#include "zan/protocol/v1commandheader.h"

#include "support/hexbytes.h"
#include "support/logcapture.h"
#include "support/recordingexchanger.h"

#include <gtest/gtest.h>

#include <QSharedPointer>

#include <functional>
#include <memory>
#include <vector>

using Zan::BlockTransfer;
using Zan::DeviceCommand;
using Zan::tBlockTxResponse;
using Zan::tDevParHeader;

namespace {

const QHostAddress DeviceIp(QStringLiteral("127.0.0.2"));

QByteArray counting(int n, int start = 0)
{
    QByteArray bytes(n, '\0');
    for (int i = 0; i < n; ++i)
        bytes[i] = char((start + i * 7) & 0xFF);
    return bytes;
}

DeviceCommand sendCommand(const QByteArray &payload)
{
    const tDevParHeader record = tDevParHeader::createSendPresetHeader(3, quint16(payload.size()));
    return DeviceCommand(Zan::ConnectionInfo(DeviceIp), QSharedPointer<Zan::V1CommandHeader>::create(record, 254),
                         payload);
}

DeviceCommand retrieveCommand()
{
    return DeviceCommand(Zan::ConnectionInfo(DeviceIp),
                         QSharedPointer<Zan::V1CommandHeader>::create(tDevParHeader::createRetrievePresetHeader(3), 254),
                         QByteArray());
}

tBlockTxResponse response(quint64 mask)
{
    tBlockTxResponse r;
    r.blockMask = mask;
    r.trailer = 0; // not read in received responses
    return r;
}

QByteArray ack(quint64 mask)
{
    tBlockTxResponse r;
    r.blockMask = mask;
    return r.toByteArray();
}

QByteArray blockPacket(int blockNo, const QByteArray &data)
{
    return BlockTransfer::BlockTxHeader + char(blockNo) + data;
}

// An exchanger whose sends can be made to fail.
class FlakyExchanger : public RecordingExchanger
{
public:
    bool sendDataForProtocol(Zan::AbstractDEProtocol *protocol, const QByteArray &data) override
    {
        if (failing)
            return false;
        return RecordingExchanger::sendDataForProtocol(protocol, data);
    }
    bool failing = false;
};

// The device image of the receiving examples: blocks 0 and 1 full, block 2 of 100 bytes.
const QByteArray Image1108 = counting(1108, 3);

QByteArray imageBlock(int blockNo)
{
    return Image1108.mid(blockNo * BlockTransfer::BlockSize, BlockTransfer::BlockSize);
}

class BlockTransferTest : public ::testing::Test
{
protected:
    // A receiving transfer that has taken the first mask 0b111 (three blocks).
    std::unique_ptr<BlockTransfer> receivingOfThree()
    {
        auto transfer = std::make_unique<BlockTransfer>(retrieveCommand(), &exchanger, nullptr);
        transfer->handleBlockTxResponse(response(0b111));
        return transfer;
    }

    FlakyExchanger exchanger;
};

} // namespace

TEST(BlockTransferRecordTest, GoldenBytesAndReading)
{
    tBlockTxResponse r;
    r.blockMask = 0x0102030405060708ULL;
    EXPECT_EQ(r.toByteArray().toHex(), QByteArray("dcfe08070605040302010080"));
    EXPECT_EQ(BlockTransfer::BlockTxHeader, hex("DEADBABE0815FF"));

    const tBlockTxResponse read = tBlockTxResponse::fromByteArray(hex("DCFE" "0300000000000080" "3412" "FFFF"));
    EXPECT_EQ(read.magic, 0xFEDC);
    EXPECT_EQ(read.blockMask, 0x8000000000000003ULL);
    EXPECT_EQ(read.trailer, 0x1234);

    const tBlockTxResponse shortRead = tBlockTxResponse::fromByteArray(hex("DCFE03"));
    EXPECT_EQ(shortRead.magic, 0xFEDC);
    EXPECT_EQ(shortRead.blockMask, 0u) << "fields beyond the data read as 0";
}

TEST_F(BlockTransferTest, SendsThousandBytesAsTheDeviceAsks)
{
    const QByteArray payload = counting(1000);
    BlockTransfer transfer(sendCommand(payload), &exchanger, nullptr);
    EXPECT_FALSE(transfer.isRequest());
    EXPECT_EQ(transfer.blockCount(), 2);
    EXPECT_EQ(transfer.progress(), 0);

    transfer.handleBlockTxResponse(response(0b11));
    ASSERT_EQ(exchanger.sent.size(), 1);
    EXPECT_EQ(exchanger.sent.at(0), blockPacket(0, payload.left(504)));
    EXPECT_EQ(exchanger.sent.at(0).size(), 512);
    EXPECT_EQ(transfer.progress(), 0);

    transfer.handleBlockTxResponse(response(0b10));
    ASSERT_EQ(exchanger.sent.size(), 2);
    EXPECT_EQ(exchanger.sent.at(1), blockPacket(1, payload.mid(504)));
    EXPECT_EQ(exchanger.sent.at(1).size(), 8 + 496);
    EXPECT_DOUBLE_EQ(transfer.progress(), 0.5);
    EXPECT_FALSE(transfer.finished());

    transfer.handleBlockTxResponse(response(0));
    EXPECT_EQ(exchanger.sent.size(), 2) << "an empty mask sends nothing";
    EXPECT_TRUE(transfer.finished());
    EXPECT_EQ(transfer.progress(), 1);
    EXPECT_EQ(transfer.data(), payload);
}

TEST_F(BlockTransferTest, PayloadOfExactlyOneBlockEndsWithEmptyBlock)
{
    BlockTransfer transfer(sendCommand(counting(504)), &exchanger, nullptr);
    EXPECT_EQ(transfer.blockCount(), 2);
    transfer.handleBlockTxResponse(response(0b10));
    ASSERT_EQ(exchanger.sent.size(), 1);
    EXPECT_EQ(exchanger.sent.at(0), hex("DEADBABE0815FF01"));
}

TEST_F(BlockTransferTest, PayloadBeyondSixtyFourBlocksIsRefused)
{
    EXPECT_NO_THROW(BlockTransfer(sendCommand(counting(BlockTransfer::MaxPayloadSize)), &exchanger, nullptr));
    try {
        BlockTransfer(sendCommand(counting(BlockTransfer::MaxPayloadSize + 1)), &exchanger, nullptr);
        FAIL() << "a payload the block mask cannot cover was accepted";
    } catch (const Zan::BlockTransferFailed &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("32257"))) << e.message().toStdString();
    }
    EXPECT_TRUE(exchanger.sent.isEmpty());
}

TEST_F(BlockTransferTest, ReceivesBlocksInAnyOrder)
{
    struct Case
    {
        const char *name;
        std::vector<int> order;
        std::vector<quint64> acks; // after the first acknowledgement of 0b111
    };
    const Case cases[] = {
        {"inOrder", {0, 1, 2}, {0b110, 0b100, 0}},
        {"lastFirst", {2, 0, 1}, {0b011, 0b010, 0}},
        {"lastTwiceWhileOneMissing", {0, 2, 2, 1}, {0b110, 0b010, 0b010, 0}},
    };
    for (const Case &c : cases) {
        exchanger.sent.clear();
        const auto transfer = receivingOfThree();
        EXPECT_TRUE(transfer->isRequest()) << c.name;
        EXPECT_EQ(transfer->blockCount(), 3) << c.name;
        EXPECT_EQ(transfer->data().size(), 1512) << c.name;
        for (int blockNo : c.order)
            transfer->handleBlockData(blockPacket(blockNo, imageBlock(blockNo)));
        EXPECT_TRUE(transfer->finished()) << c.name;
        EXPECT_EQ(transfer->data().size(), 1108) << c.name;
        EXPECT_EQ(transfer->data(), Image1108) << c.name;
        QList<QByteArray> expected{ack(0b111)};
        for (quint64 mask : c.acks)
            expected << ack(mask);
        EXPECT_EQ(exchanger.sent, expected) << c.name;
    }
}

TEST_F(BlockTransferTest, ProgressFollowsLowestOutstandingBlock)
{
    const auto transfer = receivingOfThree();
    EXPECT_EQ(transfer->progress(), 0);
    transfer->handleBlockData(blockPacket(0, imageBlock(0)));
    EXPECT_DOUBLE_EQ(transfer->progress(), 1.0 / 3);
    transfer->handleBlockData(blockPacket(2, imageBlock(2)));
    EXPECT_DOUBLE_EQ(transfer->progress(), 1.0 / 3) << "block 1 is still outstanding";
}

TEST_F(BlockTransferTest, EmptyFirstMaskFinishesAtOnce)
{
    BlockTransfer transfer(retrieveCommand(), &exchanger, nullptr);
    EXPECT_EQ(transfer.progress(), 0);
    transfer.handleBlockTxResponse(response(0));
    EXPECT_TRUE(transfer.finished());
    EXPECT_TRUE(transfer.data().isEmpty());
    EXPECT_EQ(exchanger.sent, QList<QByteArray>{ack(0)});
}

TEST_F(BlockTransferTest, ShortBlockBeforeTheLastIsStoredWithWarning)
{
    const auto transfer = receivingOfThree();
    LogCapture log;
    transfer->handleBlockData(blockPacket(1, counting(300, 9)));
    EXPECT_TRUE(log.has(QtWarningMsg, {"Received block with unexpected size:", "300", "(expected", "504"}))
        << log.text().toStdString();
    EXPECT_EQ(transfer->data().mid(504, 300), counting(300, 9));
    EXPECT_EQ(transfer->blockMask(), 0b101u);
}

TEST_F(BlockTransferTest, BlocksOutsideTheBufferAreDroppedAndLogged)
{
    struct Case
    {
        const char *name;
        QByteArray packet;
    };
    const Case cases[] = {
        {"numberAtCount", blockPacket(3, counting(10))},
        {"numberFarBeyond", blockPacket(255, counting(504))},
        {"longerThanBlock", blockPacket(0, counting(505))},
        {"lastLongerThanBlock", blockPacket(2, counting(600))},
        {"noBlockNumber", BlockTransfer::BlockTxHeader},
    };
    for (const Case &c : cases) {
        exchanger.sent.clear();
        const auto transfer = receivingOfThree();
        LogCapture log;
        transfer->handleBlockData(c.packet);
        EXPECT_TRUE(log.has(QtWarningMsg, {"Dropping block", DeviceIp.toString().toLatin1().constData()}))
            << c.name << log.text().toStdString();
        EXPECT_EQ(transfer->blockMask(), 0b111u) << c.name;
        EXPECT_EQ(transfer->data(), QByteArray(1512, '\0')) << c.name;
        EXPECT_EQ(exchanger.sent.size(), 1) << c.name << ": no acknowledgement for a dropped block";

        // The transfer goes on with good blocks.
        for (int blockNo : {0, 1, 2})
            transfer->handleBlockData(blockPacket(blockNo, imageBlock(blockNo)));
        EXPECT_EQ(transfer->data(), Image1108) << c.name;
    }
}

TEST_F(BlockTransferTest, MessagesTheStateDoesNotExpectAreIgnored)
{
    const QByteArray block = blockPacket(0, counting(504));
    struct Case
    {
        const char *name;
        std::function<std::unique_ptr<BlockTransfer>()> make;
        bool sendBlockTxResponse;
        const char *expected;
    };
    const Case cases[] = {
        {"dataInInitial", [&] { return std::make_unique<BlockTransfer>(retrieveCommand(), &exchanger, nullptr); },
         false, "in InitialTransferState. Ignoring."},
        {"dataInSending", [&] { return std::make_unique<BlockTransfer>(sendCommand(counting(10)), &exchanger, nullptr); },
         false, "in SendingTransferState. Ignoring."},
        {"dataInFinished",
         [&] {
             auto t = std::make_unique<BlockTransfer>(retrieveCommand(), &exchanger, nullptr);
             t->handleBlockTxResponse(response(0));
             return t;
         },
         false, "in FinishedTransferState. Ignoring."},
        {"responseInReceiving", [&] { return receivingOfThree(); }, true, "in ReceivingTransferState. Ignoring."},
        {"responseInFinished",
         [&] {
             auto t = std::make_unique<BlockTransfer>(sendCommand(counting(10)), &exchanger, nullptr);
             t->handleBlockTxResponse(response(0));
             return t;
         },
         true, "in FinishedTransferState. Ignoring."},
    };
    for (const Case &c : cases) {
        const auto transfer = c.make();
        const QByteArray before = transfer->data();
        const bool wasFinished = transfer->finished();
        exchanger.sent.clear();
        LogCapture log;
        if (c.sendBlockTxResponse)
            transfer->handleBlockTxResponse(response(0b1000));
        else
            transfer->handleBlockData(block);
        const char *what = c.sendBlockTxResponse ? "Received BlockTxResponse from" : "Received BlockData from";
        EXPECT_TRUE(log.has(QtWarningMsg, {what, "127.0.0.2", c.expected})) << c.name << log.text().toStdString();
        EXPECT_TRUE(exchanger.sent.isEmpty()) << c.name;
        EXPECT_EQ(transfer->data(), before) << c.name;
        EXPECT_EQ(transfer->finished(), wasFinished) << c.name;
        if (c.sendBlockTxResponse) {
            EXPECT_EQ(transfer->blockMask(), 0b1000u) << c.name << ": the mask is taken over in every state";
            EXPECT_LE(transfer->progress(), 1.0) << c.name;
        }
    }
}

TEST_F(BlockTransferTest, RepeatSendsLastSuccessfulMessage)
{
    BlockTransfer transfer(sendCommand(counting(1000)), &exchanger, nullptr);
    EXPECT_FALSE(transfer.repeatLastMsg()) << "nothing sent yet";

    exchanger.failing = true;
    {
        LogCapture log;
        transfer.handleBlockTxResponse(response(0b11));
        EXPECT_TRUE(log.has(QtCriticalMsg, {"sendData called while udpSocket unavailable."}));
    }
    EXPECT_FALSE(transfer.repeatLastMsg()) << "a refused datagram is not the last message";

    exchanger.failing = false;
    transfer.handleBlockTxResponse(response(0b10));
    exchanger.failing = true;
    transfer.handleBlockTxResponse(response(0b01));
    exchanger.failing = false;
    EXPECT_TRUE(transfer.repeatLastMsg());
    ASSERT_EQ(exchanger.sent.size(), 2);
    EXPECT_EQ(exchanger.sent.at(1), exchanger.sent.at(0)) << "block 1 again, not the refused block 0";
    EXPECT_EQ(quint8(exchanger.sent.at(1).at(7)), 1);
}

TEST_F(BlockTransferTest, SequenceNumberCheck)
{
    const DeviceCommand cmd = retrieveCommand();
    BlockTransfer transfer(cmd, &exchanger, nullptr);
    EXPECT_TRUE(transfer.verifySeqNo(cmd.header->seqNo()));
    LogCapture log;
    EXPECT_FALSE(transfer.verifySeqNo(quint16(cmd.header->seqNo() + 1)));
    EXPECT_TRUE(log.has(QtWarningMsg, {"BlockTransfer: Checksum mismatch"}));

    BlockTransfer headerless(DeviceCommand(Zan::ConnectionInfo(DeviceIp), {}, counting(10)), &exchanger, nullptr);
    EXPECT_FALSE(headerless.isRequest()) << "a command without header sends";
    EXPECT_FALSE(headerless.verifySeqNo(0));
}
