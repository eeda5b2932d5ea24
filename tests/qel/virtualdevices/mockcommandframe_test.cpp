/*
 * Checks how MockCommandFrame::answer screens a command and builds its answer, with a small
 * handler in place of a device. options() sets the device id and the flag bits allowed for each
 * message type, presetsOnly() is the handler, and frameRefusal() turns a thrown error into a code.
 * The first test covers refusals and their warnings, the second the header and payload of an
 * accepted request.
 */
#include "qel/virtualdevices/mockcommandframe.h"

#include "mockcommands.h"
#include "support/deviceids.h"
#include "support/logcapture.h"
#include "zan/common/exception.h"

#include <gtest/gtest.h>

using Zan::BasicHeader;
using namespace MockCommands;

namespace {

Qel::MockCommandFrame::Options options()
{
    Qel::MockCommandFrame::Options o;
    o.uniqueId = 0xFFFF0007_uid;
    // The lists hold bit numbers, not masks: {0, 2} lets 0x05 through, while 0x07 also has bit 1
    // and is refused.
    o.permittedFlags = [](BasicHeader::MsgType type) {
        return type == BasicHeader::MsgPreset ? QList<int>{0, 2} : QList<int>{};
    };
    return o;
}

// Handles type 6 only: echoes the generic word's position as payload.
bool presetsOnly(Qel::MockCommandFrame &frame)
{
    // Returning false leaves the command unhandled, which the frame turns into the "Unsupported
    // cmd" refusal.
    if (frame.msgType() != BasicHeader::MsgPreset)
        return false;
    frame.answerPayload() = QByteArray(1, char(frame.genericByte(2)));
    return true;
}

int frameRefusal(const Zan::DeviceCommand &cmd)
{
    return refusal([&] { Qel::MockCommandFrame::answer(cmd, options(), presetsOnly); });
}

} // namespace

TEST(MockCommandFrameTest, refusalsComeBeforeTheDispatch)
{
    struct Case
    {
        const char *name;
        Zan::DeviceCommand cmd;
        int code;
        const char *warning;
    };
    // The generic word takes four bytes, so 01 00 is too short. In the second case the message
    // data is empty and the payload adds only a block-size field, which must not pass for the
    // word.
    const Case cases[] = {
        {"no generic word", command(BasicHeader::MsgPreset, true, QByteArray::fromHex("0100")), 1,
         "Received packet contains no msg"},
        {"generic word cut by block-size field", command(BasicHeader::MsgPreset, false, QByteArray(), "x"), 1,
         "Received packet contains no msg"},
        {"one bit not permitted", command(BasicHeader::MsgPreset, true, word(0x07, 0, 1, 0)), 1,
         "Received packet contains unsupported CRT flags"},
        {"type permitting nothing", command(BasicHeader::MsgEraseFlash, false, word(0x01, 0, 0, 0)), 1,
         "Received packet contains unsupported CRT flags"},
        {"unknown type reaches the dispatch", command(BasicHeader::MsgEraseFlash, false, word(0, 0, 0, 0)), 1,
         "Unsupported cmd: 7"},
        {"permitted bits", command(BasicHeader::MsgPreset, true, word(0x05, 0, 9, 0)), 0, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_EQ(frameRefusal(c.cmd), c.code);
        if (c.warning) {
            EXPECT_TRUE(log.has(QtWarningMsg, {c.warning})) << log.text().toStdString();
        }
    }
}

TEST(MockCommandFrameTest, answerHeaderIsTheRequestMarkedAsAnswer)
{
    const Zan::DeviceCommand cmd = command(BasicHeader::MsgPreset, true, word(0x01, 0, 9, 0), "image");
    const auto result = Qel::MockCommandFrame::answer(cmd, options(), presetsOnly);
    const BasicHeader header(result.first->data());
    const BasicHeader request(cmd.header->data());
    EXPECT_TRUE(header.isFlagSet(BasicHeader::RES));
    // command() sets EXP on the request, so the answer has to clear it; REQ stays because the
    // request was a read.
    EXPECT_FALSE(header.isFlagSet(BasicHeader::EXP));
    EXPECT_TRUE(header.isFlagSet(BasicHeader::REQ));
    EXPECT_EQ(header.uniqueId(), 0xFFFF0007_uid);
    EXPECT_EQ(header.seqNo(), request.seqNo());
    EXPECT_EQ(header.msgType(), request.msgType());
    EXPECT_EQ(header.msgData(), request.msgData());
    EXPECT_EQ(result.second, QByteArray(1, char(9)));
}
