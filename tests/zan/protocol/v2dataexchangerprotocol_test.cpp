/*
 * Drives a V2DataExchangerProtocol engine with hand-built device messages and checks what it
 * sends, signals and leaves in its transfer state. Messages go in through processIncomingData,
 * either directly from a test body or from a script installed with answerWith, which reacts to
 * what the engine sends. Everything sent lands in the recording exchanger, so the checks compare
 * exchanger.sent by position and count. Direct calls do not run the event loop, so a resend timer
 * gets its turn only inside waitFor or QTest::qWait, and exact counts between direct calls rest on
 * that. Commands take rising sequence numbers from FirstSeqNo on, and a block message must carry
 * the number of the command in flight to move its transfer.
 */
#include "zan/protocol/v2dataexchangerprotocol.h"

#include "zan/protocol/basicheader.h"
#include "zan/protocol/v2devicecommandfactory.h"

#include "support/logcapture.h"
#include "support/recordingexchanger.h"
#include "support/waitfor.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QtEndian>

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

using Zan::BasicHeader;
using Zan::DeviceCommand;
using Zan::tV2BlockMsg;
using Zan::V2DataExchangerProtocol;

namespace {

const QHostAddress DeviceIp(QStringLiteral("127.0.0.2"));
constexpr quint32 DeviceUid = 0x1234;
constexpr quint16 FirstSeqNo = 0x10;

// The i / 256 term makes neighbouring blocks differ: i * 7 alone repeats every 256 bytes, so every
// 512-byte block would look the same and a swapped block would go unnoticed. Byte 0 is 0, byte 256
// is 1 and byte 512 is 2. A shorter pattern is always the start of a longer one, which lets tests
// compare against pattern(512) for the first block of a larger image.
QByteArray pattern(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 256) & 0xFF);
    return bytes;
}

// Least significant byte first whatever the host's byte order: 100 becomes 64 00 00 00 in hex.
QByteArray le32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian<quint32>(value, bytes.data());
    return bytes;
}

QByteArray blockPayload(quint16 blockNo, quint16 blockCount, const QByteArray &data = {})
{
    return tV2BlockMsg{blockNo, blockCount}.toBytes() + data;
}

// A message as the device sends it for the command with this sequence number.
QByteArray deviceMsg(quint16 seqNo, std::initializer_list<BasicHeader::StatusBit> flags, const QByteArray &payload = {},
                     quint8 actionNo = 0)
{
    BasicHeader h;
    h.setMsgType(BasicHeader::MsgPreset);
    h.setSeqNo(seqNo);
    h.setUniqueId(DeviceUid);
    for (const auto flag : flags)
        h.setFlag(flag, true);
    h.addByteArray(payload);
    if (actionNo != 0)
        h.setActionNo(actionNo);
    return h.data();
}

// Carries the same flags as blockData and differs only in having no bytes after the block number
// and count. The message alone therefore does not say whether the device wants a block or delivers
// an empty one; that depends on the transfer the engine is running.
QByteArray blockRequest(quint16 seqNo, quint16 blockNo, quint16 blockCount)
{
    return deviceMsg(seqNo, {BasicHeader::RES, BasicHeader::EXP, BasicHeader::BLO}, blockPayload(blockNo, blockCount));
}

QByteArray blockData(quint16 seqNo, quint16 blockNo, quint16 blockCount, const QByteArray &data)
{
    return deviceMsg(seqNo, {BasicHeader::RES, BasicHeader::EXP, BasicHeader::BLO},
                     blockPayload(blockNo, blockCount, data));
}

// The payload is the transfer size in bytes, not in blocks, so a receiver learns the block count
// only from the first block itself.
QByteArray blockStart(quint16 seqNo, quint32 size)
{
    return deviceMsg(seqNo, {BasicHeader::RES, BasicHeader::EXP, BasicHeader::BLS}, le32(size));
}

QByteArray waitMsg(quint16 seqNo, const QByteArray &payload)
{
    return deviceMsg(seqNo, {BasicHeader::RES, BasicHeader::EXP, BasicHeader::WAI}, payload);
}

// Without EXP and without a payload: the device expects nothing further, and the command in flight
// ends.
QByteArray finalAnswer(quint16 seqNo)
{
    return deviceMsg(seqNo, {BasicHeader::RES});
}

class V2DataExchangerProtocolTest : public ::testing::Test
{
protected:
    V2DataExchangerProtocolTest() { exchanger.clock.start(); }

    // Each call takes the next sequence number from factory, so tests that spell out FirstSeqNo +
    // 1 or + 2 depend on the order in which commands are made.
    DeviceCommand sendPreset(const QByteArray &image) const
    {
        return factory.sendPresetCmd(Zan::PresetInfoList::Index(2, false, 0), image, 0);
    }
    DeviceCommand retrievePreset() const { return factory.retrievePresetCmds(Zan::PresetInfoList::Index(3, false, 0), quint8(0)).first(); }

    // Answers every message the engine sends with the script's replies, each on a later event-loop
    // turn, as a device on the other end of a link would.
    void answerWith(std::function<QList<QByteArray>(const BasicHeader &)> script)
    {
        // The script is copied into the handler, but whatever it captured by reference is not. A
        // test whose captured locals end before the engine stops sending has to clear onSend
        // first. Replying on a later turn keeps processIncomingData from running inside the send
        // that caused it.
        exchanger.onSend = [this, script](const QByteArray &sent) {
            for (const QByteArray &reply : script(BasicHeader(sent)))
                QTimer::singleShot(0, &engine, [this, reply] { engine.processIncomingData(reply); });
        };
    }

    // Needs at least one sent message, since last() on an empty list is not allowed.
    QByteArray lastSentPayload() const { return BasicHeader(exchanger.sent.last()).msgData(); }

    Zan::V2DeviceCommandFactory factory{Zan::ConnectionInfo(DeviceIp), 1, FirstSeqNo};
    // Declared before engine, which holds a pointer to it: members are destroyed in reverse order,
    // so the exchanger outlives the engine.
    RecordingExchanger exchanger;
    V2DataExchangerProtocol engine{&exchanger};
};

} // namespace

TEST_F(V2DataExchangerProtocolTest, BlockCountFollowsPayloadLength)
{
    const struct
    {
        int payloadBytes;
        // Rounded up to blocks of 512 bytes, with at least one block even for an empty payload:
        // 513 bytes need 2, and 590 * 1024 = 604160 bytes need exactly 1180.
        int blocks;
    } cases[] = {{0, 1}, {1, 1}, {512, 1}, {513, 2}, {1024, 2}, {1025, 3}, {590 * 1024, 1180}};
    for (const auto &c : cases) {
        DeviceCommand cmd = sendPreset(pattern(c.payloadBytes));
        engine.initiateBlockTransfer(cmd);
        EXPECT_EQ(engine.blockCount(), c.blocks) << c.payloadBytes;
        // Started but nothing asked for yet is -1, so that block 0 counts as the next one. An idle
        // engine shows the reverse pair: block 0 and a count of -1.
        EXPECT_EQ(engine.currentBlock(), -1) << c.payloadBytes;
        EXPECT_TRUE(engine.transferState().isActive());
        engine.resetBlockTransfer();
        EXPECT_TRUE(engine.transferState().isIdle());
        EXPECT_EQ(engine.blockCount(), -1);
        EXPECT_EQ(engine.currentBlock(), 0);
    }
}

TEST_F(V2DataExchangerProtocolTest, SendsPresetInBlocksAsTheDeviceAsks)
{
    // 1000 bytes make two blocks, one of 512 and one of 488 bytes.
    const QByteArray image = pattern(1000);
    const DeviceCommand cmd = sendPreset(image);
    QList<int> requested;
    answerWith([&](const BasicHeader &h) -> QList<QByteArray> {
        // Only the command itself carries BLS here; everything the engine sends after it is a
        // block, whose number can be read from the payload.
        if (h.isFlagSet(BasicHeader::BLS))
            return {blockRequest(h.seqNo(), 0, 2)};
        const auto block = tV2BlockMsg::fromBytes(h.msgData());
        const quint16 next = quint16(block->blockNo + 1);
        requested << next;
        // Asking for block 2 of 2 is how the device says it has everything. Its final answer
        // follows as a separate message, and only that one completes the command.
        if (next == block->blockCount)
            return {blockRequest(h.seqNo(), next, block->blockCount), finalAnswer(h.seqNo())};
        return {blockRequest(h.seqNo(), next, block->blockCount)};
    });
    QSignalSpy progress(&engine, &V2DataExchangerProtocol::cmdProgressed);
    QSignalSpy responses(&engine, &V2DataExchangerProtocol::receivedResponse);
    engine.enqueue(cmd);
    ASSERT_TRUE(waitFor([&] { return responses.count() == 1; }));

    ASSERT_EQ(exchanger.sent.size(), 3) << "the command, then blocks 0 and 1; the request for block 2 sends nothing";
    EXPECT_EQ(exchanger.sent.at(0), cmd.header->data());
    const QByteArray block0Header = QByteArray::fromHex("06012300" "00000000" "1000" "00" "00") + blockPayload(0, 2);
    EXPECT_EQ(exchanger.sent.at(1), block0Header + image.left(512));
    EXPECT_EQ(exchanger.sent.at(2).size(), BasicHeader::HeaderSize + 4 + 488);
    EXPECT_EQ(BasicHeader(exchanger.sent.at(2)).msgData(), blockPayload(1, 2, image.mid(512)));
    // The opening request for block 0 is not recorded, because the list grows only when a block
    // has arrived.
    EXPECT_EQ(requested, (QList<int>{1, 2}));

    // Progress is the requested block divided by the count, reported once per accepted request: 0
    // / 2, 1 / 2 and 2 / 2.
    ASSERT_EQ(progress.count(), 3);
    EXPECT_DOUBLE_EQ(progress.at(0).at(1).toDouble(), 0.0);
    EXPECT_DOUBLE_EQ(progress.at(1).at(1).toDouble(), 0.5);
    EXPECT_DOUBLE_EQ(progress.at(2).at(1).toDouble(), 1.0);
    EXPECT_EQ(responses.at(0).at(0).value<DeviceCommand>(), cmd);
    EXPECT_TRUE(responses.at(0).at(2).toByteArray().isEmpty()) << "a sending transfer hands back no data";
    EXPECT_TRUE(engine.transferState().isIdle());
    EXPECT_FALSE(engine.isBusy());
}

TEST_F(V2DataExchangerProtocolTest, RepeatedOrSkippingRequestsSendNothing)
{
    // 2000 bytes make four blocks, the last of 464 bytes, so the transfer is still far from its
    // end while the odd requests come in.
    const DeviceCommand cmd = sendPreset(pattern(2000));
    const quint16 seq = cmd.header->seqNo();
    engine.enqueue(cmd);
    engine.processIncomingData(blockRequest(seq, 0, 4));
    ASSERT_EQ(exchanger.sent.size(), 2);
    // All rows run against the same transfer, so a row that changed the state would also upset the
    // rows after it. A repeated request is not answered at once with the same block; a lost block
    // is repeated by the answer timer instead.
    const struct
    {
        QByteArray message;
        const char *what;
    } ignored[] = {
        {blockRequest(seq, 0, 4), "request for the block already sent"},
        {blockRequest(seq, 2, 4), "request skipping a block"},
        {deviceMsg(seq, {BasicHeader::RES, BasicHeader::EXP, BasicHeader::BLO}, QByteArray(3, '\1')),
         "request too short for its block number and count"},
        {blockStart(seq, 100), "BLS while the transfer runs"},
    };
    for (const auto &c : ignored) {
        engine.processIncomingData(c.message);
        EXPECT_EQ(exchanger.sent.size(), 2) << c.what;
        EXPECT_EQ(engine.currentBlock(), 0) << c.what;
        EXPECT_TRUE(engine.transferState().isActive()) << c.what;
    }
    // The transfer still accepts the block that is really next, which shows that the ignored
    // messages did not merely stall it.
    engine.processIncomingData(blockRequest(seq, 1, 4));
    ASSERT_EQ(exchanger.sent.size(), 3);
    EXPECT_EQ(lastSentPayload(), blockPayload(1, 4, pattern(2000).mid(512, 512)));
}

// After the device asked for the block past the last one, only its final answer is awaited: stray
// requests are ignored, nothing can be cancelled, and silence repeats the command, not a block.
TEST_F(V2DataExchangerProtocolTest, FinishedUploadWaitsForTheFinalAnswer)
{
    engine.setAnswerTimeoutMs(60);
    const DeviceCommand cmd = sendPreset(pattern(1000));
    const quint16 seq = cmd.header->seqNo();
    QSignalSpy responses(&engine, &V2DataExchangerProtocol::receivedResponse);
    engine.enqueue(cmd);
    // Requests 0 and 1 each bring out a block, while request 2 equals the count and only ends the
    // sending phase. With the command itself that makes three messages.
    for (quint16 block = 0; block <= 2; ++block)
        engine.processIncomingData(blockRequest(seq, block, 2));
    ASSERT_EQ(exchanger.sent.size(), 3);
    // Not active any more, yet the command stays in flight: the state becomes idle only with the
    // final answer below.
    EXPECT_FALSE(engine.transferState().isActive());
    EXPECT_FALSE(engine.transferState().hasReceivedData());

    engine.processIncomingData(blockRequest(seq, 2, 2));
    engine.processIncomingData(blockRequest(seq, 1, 2));
    EXPECT_EQ(exchanger.sent.size(), 3);
    // Refusing to abort also means that no cancel message goes out, hence the unchanged count on
    // the next line.
    EXPECT_FALSE(engine.abortCmdInProgress());
    EXPECT_EQ(exchanger.sent.size(), 3);

    ASSERT_TRUE(waitFor([&] { return exchanger.sent.size() == 4; }));
    EXPECT_EQ(exchanger.sent.last(), cmd.header->data());
    engine.processIncomingData(finalAnswer(seq));
    EXPECT_EQ(responses.count(), 1);
    EXPECT_TRUE(engine.transferState().isIdle());
}

TEST_F(V2DataExchangerProtocolTest, SilenceResendsCommandThenBlockAndFinallyTimesOut)
{
    engine.setAnswerTimeoutMs(60);
    const DeviceCommand cmd = sendPreset(pattern(700));
    engine.enqueue(cmd);
    // Two entries mean the command and at least one resend. More may have come by the time the
    // wait ends, which is why the later counts are relative to commandSends.
    ASSERT_TRUE(waitFor([&] { return exchanger.sent.size() >= 2; }));
    for (const QByteArray &sent : exchanger.sent)
        EXPECT_EQ(sent, cmd.header->data()) << "no block asked for yet: the command itself again";

    engine.processIncomingData(blockRequest(cmd.header->seqNo(), 0, 2));
    // Taken after block 0 went out, so the one subtracted is that block and the rest are sends of
    // the command.
    const int commandSends = exchanger.sent.size() - 1;
    const QByteArray block0 = exchanger.sent.last();
    EXPECT_EQ(BasicHeader(block0).msgData(), blockPayload(0, 2, pattern(512)));
    ASSERT_TRUE(waitFor([&] { return !exchanger.timedOut.isEmpty(); }));
    // Block 0 goes out once on request and three more times in silence, which makes four, however
    // many resends the command had already used up. Without the restart the block would get fewer
    // tries.
    ASSERT_EQ(exchanger.sent.size(), commandSends + 4) << "the accepted request restarted the three resends";
    for (int i = commandSends + 1; i < exchanger.sent.size(); ++i)
        EXPECT_EQ(exchanger.sent.at(i), block0) << i;
    EXPECT_EQ(exchanger.timedOut.first(), cmd);
    EXPECT_EQ(exchanger.sentCmds.size(), commandSends) << "resent blocks are not reported as sent commands";
    EXPECT_TRUE(engine.transferState().isIdle());
}

// A wait payload is read as two bytes of flags and a little-endian 16-bit time in units of 10 ms.
// For 00002C01 the time is 0x012C = 300 units, which gives 3000 ms.
TEST_F(V2DataExchangerProtocolTest, WaitMessagesSetTheAnswerTime)
{
    engine.setAnswerTimeoutMs(40);
    const DeviceCommand cmd = sendPreset(pattern(600));
    const quint16 seq = cmd.header->seqNo();
    QSignalSpy progress(&engine, &V2DataExchangerProtocol::cmdProgressed);
    engine.enqueue(cmd);
    // The order of the rows matters: the second and third expect the 3000 ms left by the first,
    // not the configured 40 ms. The last row brings the time down to 100 ms, so that the resend
    // check below stays short.
    const struct
    {
        QByteArray payload;
        int timeoutMs;
        const char *what;
    } cases[] = {
        {QByteArray::fromHex("00002C01"), 3000, "wait of 300 units"},
        {QByteArray::fromHex("01002C00"), 3000, "unsupported flags leave the time alone"},
        {QByteArray::fromHex("0000"), 3000, "too short to hold a wait"},
        {QByteArray::fromHex("00000A00"), 100, "wait of 10 units"},
    };
    for (const auto &c : cases) {
        engine.processIncomingData(waitMsg(seq, c.payload));
        EXPECT_EQ(engine.currentTimeout_ms(), c.timeoutMs) << c.what;
    }
    // The first and last rows are the accepted ones; a wait with unsupported flags or a short
    // payload reports nothing.
    EXPECT_EQ(progress.count(), 2) << "each accepted wait reports progress";

    // The last wait rearmed the command timer with 100 ms.
    QTest::qWait(65);
    EXPECT_EQ(exchanger.sent.size(), 1) << "no resend within the announced wait";
    ASSERT_TRUE(waitFor([&] { return exchanger.sent.size() == 2; }, 1000));

    engine.processIncomingData(blockRequest(seq, 0, 2));
    EXPECT_EQ(engine.currentTimeout_ms(), 40) << "the next message without WAI ends the wait";
}

TEST_F(V2DataExchangerProtocolTest, ReceivingEmptyTransferReportsEmptyData)
{
    // With an announced size of 0 there is no block to wait for, so the block start alone
    // completes the command: the engine acknowledges, reports and becomes free without a final
    // answer from the device.
    const DeviceCommand cmd = retrievePreset();
    QSignalSpy responses(&engine, &V2DataExchangerProtocol::receivedResponse);
    engine.enqueue(cmd);
    engine.processIncomingData(blockStart(FirstSeqNo, 0));
    ASSERT_EQ(exchanger.sent.size(), 2);
    // RES|REQ|BLO without EXP: block 0 of 0 asks for nothing more.
    EXPECT_EQ(exchanger.sent.last(), QByteArray::fromHex("06012500" "00000000" "1000" "00" "00") + blockPayload(0, 0));
    ASSERT_EQ(responses.count(), 1);
    EXPECT_EQ(responses.at(0).at(0).value<DeviceCommand>(), cmd);
    EXPECT_TRUE(responses.at(0).at(2).toByteArray().isEmpty());
    EXPECT_FALSE(engine.isBusy());
}

TEST_F(V2DataExchangerProtocolTest, ReceivingOneBlockAcknowledgesAndReports)
{
    const DeviceCommand cmd = retrievePreset();
    QSignalSpy responses(&engine, &V2DataExchangerProtocol::receivedResponse);
    engine.enqueue(cmd);
    engine.processIncomingData(blockStart(FirstSeqNo, 100));
    ASSERT_EQ(exchanger.sent.size(), 2);
    // The block start gave only a size of 100 bytes, so the engine puts 0xFFFF where the count
    // belongs and learns the real count from block 0.
    EXPECT_EQ(exchanger.sent.last(), QByteArray::fromHex("06012700" "00000000" "1000" "00" "00") + blockPayload(0, 0xFFFF))
        << "count unknown until the first block";
    EXPECT_EQ(responses.count(), 0);

    // Block 1 of 1 lies past the end and is not the block asked for. Its data is dropped, and its
    // count is not taken over either, as the repeated request still says 0xFFFF.
    engine.processIncomingData(blockData(FirstSeqNo, 1, 1, pattern(100)));
    ASSERT_EQ(exchanger.sent.size(), 3);
    EXPECT_EQ(lastSentPayload(), blockPayload(0, 0xFFFF)) << "a block out of turn asks again for block 0";

    engine.processIncomingData(blockData(FirstSeqNo, 0, 1, pattern(100)));
    ASSERT_EQ(exchanger.sent.size(), 4);
    // Asking for block 1 of 1 tells the device that all blocks have arrived. The header is the one
    // used for the empty transfer, without EXP, and the data is reported without waiting for a
    // further message.
    EXPECT_EQ(exchanger.sent.last(), QByteArray::fromHex("06012500" "00000000" "1000" "00" "00") + blockPayload(1, 1));
    ASSERT_EQ(responses.count(), 1);
    EXPECT_EQ(responses.at(0).at(2).toByteArray(), pattern(100));
    EXPECT_TRUE(engine.transferState().isIdle());
}

// A device answers our repeated command with its block start again, also in the middle of a download.
TEST_F(V2DataExchangerProtocolTest, RepeatedBlockStartIsAcknowledgedAgainWithTheBlockWantedNext)
{
    const DeviceCommand cmd = retrievePreset();
    QSignalSpy responses(&engine, &V2DataExchangerProtocol::receivedResponse);
    engine.enqueue(cmd);
    // 600 bytes arrive as two blocks of 512 and 88 bytes.
    engine.processIncomingData(blockStart(FirstSeqNo, 600));
    ASSERT_EQ(exchanger.sent.size(), 2);
    const QByteArray firstAck = exchanger.sent.last();

    // Our acknowledgement was lost: the device starts over.
    engine.processIncomingData(blockStart(FirstSeqNo, 600));
    ASSERT_EQ(exchanger.sent.size(), 3);
    EXPECT_EQ(exchanger.sent.last(), firstAck);

    engine.processIncomingData(blockData(FirstSeqNo, 0, 2, pattern(512)));
    ASSERT_EQ(exchanger.sent.size(), 4);
    engine.processIncomingData(blockStart(FirstSeqNo, 600));
    ASSERT_EQ(exchanger.sent.size(), 5) << "once data has come, the block after it is asked for again";
    EXPECT_EQ(lastSentPayload(), blockPayload(1, 2));
    // While receiving, currentBlock is the block wanted next, so it is 1 once block 0 is stored.
    // While sending it is the block last sent.
    EXPECT_EQ(engine.currentBlock(), 1) << "the data received so far is kept";

    engine.processIncomingData(blockData(FirstSeqNo, 1, 2, pattern(88)));
    ASSERT_EQ(responses.count(), 1);
    // The second block is pattern(88), which starts over at byte 0, so the expected data is the
    // two pieces joined and not pattern(600).
    EXPECT_EQ(responses.at(0).at(2).toByteArray(), pattern(512) + pattern(88));
}

// One datagram of a download lost on the link, to or from a device that answers a repeated command
// as it answered the first (its block start again) and sends each block it is asked for: the command's
// one resend resumes the download where it stopped, whichever block went missing.
TEST_F(V2DataExchangerProtocolTest, DownloadResumesAfterOneLostDatagram)
{
    engine.setAnswerTimeoutMs(20);
    // 3 * 512 = 1536 bytes fill three blocks and the fourth holds the remaining 412, so the cases
    // cover the first, a middle and a short last block.
    const QByteArray image = pattern(1948);
    const int blocks = (image.size() - 1) / V2DataExchangerProtocol::BlockSize + 1;
    ASSERT_EQ(blocks, 4);
    const struct
    {
        int lostBlock; // -1: the block start answering the command
        const char *what;
    } cases[] = {
        {-1, "the block start"},
        {0, "the first block, or the acknowledgement asking for it"},
        {1, "a block after the first"},
        {2, "a block in the middle"},
        {3, "the last block"},
    };
    for (const auto &c : cases) {
        bool lost = false;
        int commandSends = 0;
        answerWith([&](const BasicHeader &h) -> QList<QByteArray> {
            // A message without BLO is the command, sent first or again. Its payload is no block
            // number, so it is mapped to -1, which is also the value that stands for losing the
            // block start.
            const bool command = !h.isFlagSet(BasicHeader::BLO);
            commandSends += command;
            const int wanted = command ? -1 : tV2BlockMsg::fromBytes(h.msgData())->blockNo;
            // The request past the last block is the closing acknowledgement; the engine has
            // already finished and needs no reply.
            if (wanted >= blocks)
                return {};
            // Only the first matching message is dropped. For lostBlock 2 the engine has stored
            // blocks 0 and 1 and its request for 2 meets silence. After 20 ms it sends the command
            // again, gets the block start, asks for 2 once more and goes on from there.
            if (wanted == c.lostBlock && !lost) {
                lost = true;
                return {};
            }
            if (command)
                return {blockStart(h.seqNo(), quint32(image.size()))};
            return {blockData(h.seqNo(), quint16(wanted), quint16(blocks),
                              image.mid(wanted * V2DataExchangerProtocol::BlockSize, V2DataExchangerProtocol::BlockSize))};
        });
        QSignalSpy responses(&engine, &V2DataExchangerProtocol::receivedResponse);
        // The exchanger is shared by all cases, so only a timeout beyond this count belongs to the
        // current one.
        const int timedOut = exchanger.timedOut.size();
        engine.enqueue(retrievePreset());
        // Waiting for either outcome makes a timed-out download fail with its own message instead
        // of running into the wait limit.
        ASSERT_TRUE(waitFor([&] { return responses.count() == 1 || exchanger.timedOut.size() > timedOut; }, 2000))
            << c.what;
        ASSERT_EQ(responses.count(), 1) << c.what << ": the download timed out";
        EXPECT_EQ(responses.at(0).at(2).toByteArray(), image) << c.what;
        EXPECT_TRUE(lost) << c.what;
        EXPECT_EQ(commandSends, 2) << c.what << ": the command and its one resend";
        EXPECT_TRUE(engine.transferState().isIdle()) << c.what;
        // The script refers to lost and commandSends, which end with this round of the loop.
        exchanger.onSend = nullptr;
        // Replies still on their way belong to the finished command.
        QTest::qWait(5);
    }
}

TEST_F(V2DataExchangerProtocolTest, ReceivesImageFromScriptedDevice)
{
    // 37760 + 17 = 37777 bytes: 73 full blocks and a last one of 401 bytes, 74 in all.
    const QByteArray image = pattern(590 * 1024 / 16 + 17);
    const int blocks = (image.size() - 1) / V2DataExchangerProtocol::BlockSize + 1;
    bool skipped = false;
    answerWith([&](const BasicHeader &h) -> QList<QByteArray> {
        if (!h.isFlagSet(BasicHeader::BLO))
            return {blockStart(h.seqNo(), quint32(image.size()))};
        const int wanted = tV2BlockMsg::fromBytes(h.msgData())->blockNo;
        if (wanted >= blocks)
            return {};
        const QByteArray data = image.mid(wanted * V2DataExchangerProtocol::BlockSize, V2DataExchangerProtocol::BlockSize);
        // Once, the device sends a later block first; the engine asks again for the one it needs.
        if (wanted == 3 && !skipped) {
            skipped = true;
            // Numbered 4 but filled with the bytes of block 3. If the engine took it, the image
            // would come out wrong; it has to drop it and ask for 3 again.
            return {blockData(h.seqNo(), 4, quint16(blocks), data)};
        }
        return {blockData(h.seqNo(), quint16(wanted), quint16(blocks), data)};
    });
    QSignalSpy responses(&engine, &V2DataExchangerProtocol::receivedResponse);
    engine.enqueue(retrievePreset());
    ASSERT_TRUE(waitFor([&] { return responses.count() == 1; }));
    EXPECT_EQ(responses.at(0).at(2).toByteArray(), image);
    // The requests run from block 0 to block 74, the last one being the closing acknowledgement,
    // which is 75. The repeated request for block 3 and the command bring the total to 1 + 74 + 2
    // = 77.
    EXPECT_EQ(exchanger.sent.size(), 1 + blocks + 2) << "the command, one acknowledgement per block, two for block 3";
}

TEST_F(V2DataExchangerProtocolTest, CancelSendsCancelWhileTheDeviceStillWantsData)
{
    // The sequence number in these bytes is that of the first command, so the comparison fits only
    // the first scope; the third checks flags and number separately.
    const QByteArray cancel = QByteArray::fromHex("06010100" "00000000" "1000" "00" "00");
    {
        const DeviceCommand cmd = sendPreset(pattern(1500));
        engine.enqueue(cmd);
        engine.processIncomingData(blockRequest(FirstSeqNo, 0, 3));
        engine.cancelCmd(cmd);
        EXPECT_EQ(exchanger.sent.last(), cancel) << "only RES set, no payload";
        EXPECT_FALSE(engine.isBusy());
        EXPECT_TRUE(engine.transferState().isIdle());
    }
    {
        const DeviceCommand cmd = sendPreset(pattern(1500));
        engine.enqueue(cmd);
        engine.processIncomingData(blockRequest(FirstSeqNo + 1, 0, 3));
        engine.processIncomingData(blockRequest(FirstSeqNo + 1, 1, 3));
        engine.processIncomingData(blockRequest(FirstSeqNo + 1, 2, 3));
        // All three blocks have gone out, but the device has not yet asked for block 3 of 3. The
        // cancel is refused already at this point, not only after that closing request.
        const int sent = exchanger.sent.size();
        engine.cancelCmd(cmd);
        EXPECT_EQ(exchanger.sent.size(), sent) << "the last block is out; nothing to cancel";
        EXPECT_TRUE(engine.isBusy());
        // The refused cancel leaves the upload in flight. Without this call the next command would
        // only be queued and its block start would find another command in its place.
        engine.allowToProceed();
    }
    {
        const DeviceCommand cmd = factory.retrievePresetCmds(Zan::PresetInfoList::Index(3, false, 0), quint8(0)).first();
        engine.enqueue(cmd);
        // No block has arrived yet, but the device still has data to send, so a download can be
        // cancelled here.
        engine.processIncomingData(blockStart(FirstSeqNo + 2, 3000));
        engine.cancelCmd(cmd);
        EXPECT_EQ(BasicHeader(exchanger.sent.last()).msgData(), QByteArray());
        EXPECT_EQ(BasicHeader(exchanger.sent.last()).seqNo(), FirstSeqNo + 2);
        EXPECT_TRUE(BasicHeader(exchanger.sent.last()).isFlagSet(BasicHeader::RES));
        EXPECT_FALSE(engine.isBusy());
    }
}

TEST_F(V2DataExchangerProtocolTest, ActionNumbersFollowNotifications)
{
    // A notification must carry the current number plus one, any other message the current number
    // itself. On a mismatch notifyActionNo returns false but adopts the number it saw, so 7 after
    // 3 is refused and the notification 8 after it is accepted. Each step builds on the one
    // before.
    const struct
    {
        bool notification;
        quint8 actionNo;
        bool accepted;
        int expectedAfter;
    } steps[] = {
        {true, 0, true, 0},   // -1 steps to 0
        {false, 0, true, 0},  // answers echo the current number
        {true, 2, false, 2},  // notification 1 missed: glitch, resynchronised
        {true, 3, true, 3},   {false, 7, false, 7}, {true, 8, true, 8},
    };
    EXPECT_EQ(engine.currentActionNo(), -1);
    for (const auto &s : steps) {
        BasicHeader h(deviceMsg(1, {BasicHeader::RES}));
        h.setFlag(BasicHeader::NTF, s.notification);
        h.setActionNo(s.actionNo);
        EXPECT_EQ(engine.notifyActionNo(h), s.accepted) << int(s.actionNo);
        EXPECT_EQ(engine.currentActionNo(), s.expectedAfter) << int(s.actionNo);
    }

    BasicHeader last(deviceMsg(1, {BasicHeader::RES}));
    last.setActionNo(255);
    // The result is ignored on purpose of the setup: 255 does not match the current 8, but the
    // mismatch makes it the current number, one step before the wrap.
    engine.notifyActionNo(last);
    last.setFlag(BasicHeader::NTF, true);
    last.setActionNo(0);
    EXPECT_TRUE(engine.notifyActionNo(last)) << "255 wraps to 0";

    // Commands that are not requests carry the current number.
    const DeviceCommand upload = sendPreset(pattern(10));
    const DeviceCommand request = retrievePreset();
    engine.enqueue(upload);
    engine.enqueue(request);
    EXPECT_TRUE(BasicHeader(exchanger.sent.first()).isFlagSet(BasicHeader::ANS));
    EXPECT_EQ(BasicHeader(exchanger.sent.first()).actionNo(), 0);
    // The upload is still in flight, so the request waits in the queue until the engine is told to
    // go on.
    engine.allowToProceed();
    EXPECT_FALSE(BasicHeader(exchanger.sent.last()).isFlagSet(BasicHeader::ANS));
}

// Late or stray messages after a command ended once made the engine build replies from a command
// that is no longer in flight; they are now dropped without reply.
TEST_F(V2DataExchangerProtocolTest, BlockAndWaitMessagesWithoutCommandInFlightAreIgnored)
{
    engine.setAnswerTimeoutMs(20);
    const DeviceCommand cmd = retrievePreset();
    engine.enqueue(cmd);
    // A plain answer ends the download although no block start ever came, so the stray messages
    // below carry the sequence number of a command that is over.
    engine.processIncomingData(finalAnswer(FirstSeqNo));
    ASSERT_FALSE(engine.isBusy());
    const struct
    {
        QByteArray message;
        const char *what;
    } stray[] = {
        {blockStart(FirstSeqNo, 100), "BLS"},
        {blockData(FirstSeqNo, 0, 1, pattern(10)), "block"},
        {blockRequest(FirstSeqNo, 0, 1), "block request"},
        {waitMsg(FirstSeqNo, QByteArray::fromHex("00000100")), "WAI"},
    };
    for (const auto &c : stray) {
        engine.processIncomingData(c.message);
        EXPECT_EQ(exchanger.sent.size(), 1) << c.what;
        EXPECT_TRUE(engine.transferState().isIdle()) << c.what;
        EXPECT_FALSE(engine.isBusy()) << c.what << ": the ended command's timer stays stopped";
    }
    // Three answer times of 20 ms, long enough for a timer left running or restarted by a stray
    // message to show itself as a resend.
    QTest::qWait(60);
    EXPECT_EQ(exchanger.sent.size(), 1) << "no resend of the ended command";
    EXPECT_TRUE(exchanger.timedOut.isEmpty());

    // An engine that has never had a command behaves the same.
    RecordingExchanger fresh;
    V2DataExchangerProtocol idle(&fresh);
    for (const auto &c : stray)
        idle.processIncomingData(c.message);
    EXPECT_TRUE(fresh.sent.isEmpty());
}

// A download whose first acknowledgement is dropped: the engine resends the command, the device starts the
// same transfer again and is answered again. The device also answered the acknowledgement late, so copies
// of the download's block start and blocks come after it ended, while the upload queued behind it is in
// flight: they are another command's and move nothing; the upload goes on as its device asks.
TEST_F(V2DataExchangerProtocolTest, AfterADroppedAcknowledgementLateCopiesOfTheDownloadLeaveTheNextUploadAlone)
{
    engine.setAnswerTimeoutMs(20);
    QSignalSpy responses(&engine, &V2DataExchangerProtocol::receivedResponse);
    const DeviceCommand download = retrievePreset();
    const DeviceCommand upload = sendPreset(pattern(600));
    const quint16 d = download.header->seqNo();
    const quint16 u = upload.header->seqNo();
    ASSERT_NE(d, u);
    engine.enqueue(download);
    engine.enqueue(upload);

    engine.processIncomingData(blockStart(d, 100));
    // The upload is only queued: the two messages are the download's command and its
    // acknowledgement.
    ASSERT_EQ(exchanger.sent.size(), 2);
    const QByteArray ack = exchanger.sent.last();
    // The acknowledgement is dropped: the command comes again, and so does the device's block start.
    ASSERT_TRUE(waitFor([&] { return exchanger.sent.size() == 3; }, 1000));
    EXPECT_EQ(exchanger.sent.last(), download.header->data());
    engine.processIncomingData(blockStart(d, 100));
    ASSERT_EQ(exchanger.sent.size(), 4);
    EXPECT_EQ(exchanger.sent.last(), ack) << "the same transfer, answered again";
    engine.processIncomingData(blockData(d, 0, 1, pattern(100)));
    ASSERT_EQ(responses.count(), 1);
    EXPECT_EQ(responses.at(0).at(2).toByteArray(), pattern(100));
    // Completing the download sends its closing acknowledgement and, within the same call, starts
    // the queued upload.
    ASSERT_EQ(exchanger.sent.size(), 6) << "the last acknowledgement, then the upload's command";
    EXPECT_EQ(BasicHeader(exchanger.sent.last()).seqNo(), u);

    LogCapture log;
    // The upload also has two blocks and is waiting for block 0, so the late requests for blocks
    // 0, 1 and 2 of 2 would fit it exactly. Only the sequence number tells them apart; without
    // that check the upload would run through without its device having asked for anything.
    for (const QByteArray &late : {blockStart(d, 100), blockData(d, 0, 1, pattern(100)), blockData(d, 1, 2, pattern(8)),
                                   blockRequest(d, 0, 2), blockRequest(d, 1, 2), blockRequest(d, 2, 2)})
        engine.processIncomingData(late);
    EXPECT_EQ(exchanger.sent.size(), 6) << "another command's messages are not answered";
    // The upload still stands before its first block.
    EXPECT_EQ(engine.currentBlock(), -1);
    EXPECT_TRUE(log.has(QtWarningMsg, {"belongs to another command"})) << log.text().toStdString();

    for (quint16 wanted = 0; wanted < 2; ++wanted) {
        engine.processIncomingData(blockRequest(u, wanted, 2));
        EXPECT_EQ(lastSentPayload(), blockPayload(wanted, 2, pattern(600).mid(wanted * 512, 512))) << wanted;
    }
    engine.processIncomingData(blockRequest(u, 2, 2));
    engine.processIncomingData(finalAnswer(u));
    ASSERT_EQ(responses.count(), 2);
    EXPECT_EQ(responses.at(1).at(0).value<DeviceCommand>().header->seqNo(), u);
}

// A flood of hostile datagrams leaves a few lines per kind a minute, not one line each; the first line of
// the next minute tells how many were held back.
TEST_F(V2DataExchangerProtocolTest, WarningsAboutAFloodAreLimitedPerKind)
{
    // Time stands still at 0 until the test moves it, so all messages up to then fall into one
    // minute however long the loops take.
    qint64 nowMs = 0;
    engine.inputWarnings().setClock([&nowMs] { return nowMs; });
    const int perMinute = V2DataExchangerProtocol::InputWarningsPerMinute;
    LogCapture log;
    // No command has been enqueued, so every one of these blocks is refused for the same reason
    // and counts towards one kind.
    for (int i = 0; i < 666; ++i)
        engine.processIncomingData(blockData(FirstSeqNo, quint16(i), 1, pattern(4)));
    // Another kind keeps its own allowance.
    engine.enqueue(retrievePreset());
    for (int i = 0; i < 20; ++i)
        engine.processIncomingData(waitMsg(FirstSeqNo, QByteArray::fromHex("00")));
    const QStringList flood = log.messages({QtWarningMsg}).filter(QStringLiteral("no version-2 command in flight"));
    const QStringList waits = log.messages({QtWarningMsg}).filter(QStringLiteral("without its wait time"));
    EXPECT_EQ(flood.size(), perMinute) << log.text().toStdString();
    EXPECT_EQ(waits.size(), perMinute) << log.text().toStdString();
    // The number held back is not reported within the same minute, only with the first line of the
    // next.
    EXPECT_FALSE(flood.join(QLatin1Char('\n')).contains(QLatin1String("suppressed")));

    nowMs = 60000;
    engine.processIncomingData(waitMsg(FirstSeqNo, QByteArray::fromHex("00")));
    // 20 short waits less the 5 logged leave 15. The message that prints the line is logged itself
    // and not counted.
    EXPECT_TRUE(log.has(QtWarningMsg, {"without its wait time", "(15 more suppressed)"})) << log.text().toStdString();
}

// A flood from ever new addresses makes an engine per address, each with its own allowance: 100 forged
// senders left 500 lines where one leaves 5. The links of one exchanger share an allowance per kind too.
TEST(V2DataExchangerProtocolFlood, LinksShareAnAllowancePerKind)
{
    const int perLink = V2DataExchangerProtocol::InputWarningsPerMinute;
    const int perKind = Zan::LogThrottle::DefaultLinesPerKind;
    const struct
    {
        int links;
        int lines;
    } cases[] = {{1, perLink}, {3, 3 * perLink}, {perKind / perLink, perKind}, {100, perKind}};
    // The third row has just as many links as it takes for their own allowances to add up to the
    // shared one; with 100 links the shared allowance is what holds the lines down.
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.links << " links");
        RecordingExchanger exchanger;
        Zan::LogThrottle kinds(std::chrono::minutes(1), perKind);
        exchanger.warningKinds = &kinds;
        std::vector<std::unique_ptr<V2DataExchangerProtocol>> engines;
        LogCapture log;
        for (int i = 0; i < c.links; ++i) {
            engines.push_back(std::make_unique<V2DataExchangerProtocol>(&exchanger));
            // Ten messages exceed the allowance of a single link, so each link would use up its
            // own share if the shared one did not stop it.
            for (int k = 0; k < 10; ++k)
                engines.back()->processIncomingData(blockData(FirstSeqNo, quint16(k), 1, pattern(4)));
        }
        EXPECT_EQ(log.messages({QtWarningMsg}).filter(QStringLiteral("no version-2 command in flight")).size(), c.lines);
        // Another kind on a link of the flood still speaks.
        engines.front()->enqueue(Zan::V2DeviceCommandFactory(Zan::ConnectionInfo(DeviceIp), 1, FirstSeqNo)
                                     .retrievePresetCmds(Zan::PresetInfoList::Index(3, false, 0), quint8(0))
                                     .first());
        // The shared allowance is counted per kind, so the used-up one for messages without a
        // command does not silence this warning.
        engines.front()->processIncomingData(waitMsg(FirstSeqNo, QByteArray::fromHex("00")));
        EXPECT_TRUE(log.has(QtWarningMsg, {"without its wait time"})) << log.text().toStdString();
    }
}

// A device announcing or sending more than any real transfer is cut off: cancelled, and the command
// reported as timed out rather than answered with part of the data.
TEST_F(V2DataExchangerProtocolTest, OversizedTransfersAreRefused)
{
    QSignalSpy responses(&engine, &V2DataExchangerProtocol::receivedResponse);
    const DeviceCommand announced = retrievePreset();
    engine.enqueue(announced);
    // One byte over the cap is refused on the announcement alone, before any block is requested.
    engine.processIncomingData(blockStart(FirstSeqNo, V2DataExchangerProtocol::MaxReceivedBytes + 1));
    EXPECT_EQ(BasicHeader(exchanger.sent.last()).msgData(), QByteArray()) << "a cancel, not an acknowledgement";
    EXPECT_EQ(BasicHeader(exchanger.sent.last()).isFlagSet(BasicHeader::BLO), false);
    ASSERT_TRUE(waitFor([&] { return exchanger.timedOut.size() == 1; }));
    EXPECT_EQ(exchanger.timedOut.last(), announced);

    // Blocks of 64000 bytes: the 66th passes the cap.
    const DeviceCommand streamed = retrievePreset();
    const quint16 seq = streamed.header->seqNo();
    engine.enqueue(streamed);
    // The announced 1000 bytes are soon exceeded, yet the blocks keep being accepted: what stops
    // this transfer is the running total reaching past the cap, not the announced size.
    engine.processIncomingData(blockStart(seq, 1000));
    const QByteArray chunk = pattern(64000);
    int block = 0;
    // The bound of 100 ends the loop with a failed check below if the cap never takes effect.
    while (engine.transferState().isActive() && block < 100) {
        engine.processIncomingData(blockData(seq, quint16(block), 200, chunk));
        ++block;
    }
    // The counter is raised after the block that ended the transfer, so it includes that block: 65
    // chunks make 4160000 bytes and still fit, the 66th does not.
    EXPECT_EQ(block, V2DataExchangerProtocol::MaxReceivedBytes / chunk.size() + 1);
    EXPECT_EQ(BasicHeader(exchanger.sent.last()).msgData(), QByteArray());
    ASSERT_TRUE(waitFor([&] { return exchanger.timedOut.size() == 2; }));
    EXPECT_EQ(responses.count(), 0);

    // Up to the cap itself a transfer completes.
    const DeviceCommand full = retrievePreset();
    const quint16 fullSeq = full.header->seqNo();
    engine.enqueue(full);
    // One 64th of the cap, so that 64 blocks land on it exactly; the limit itself is still
    // allowed, both when announced and when received.
    const QByteArray exact = pattern(V2DataExchangerProtocol::MaxReceivedBytes / 64);
    engine.processIncomingData(blockStart(fullSeq, quint32(V2DataExchangerProtocol::MaxReceivedBytes)));
    for (int i = 0; i < 64; ++i)
        engine.processIncomingData(blockData(fullSeq, quint16(i), 64, exact));
    ASSERT_EQ(responses.count(), 1);
    EXPECT_EQ(responses.at(0).at(2).toByteArray().size(), V2DataExchangerProtocol::MaxReceivedBytes);
}
