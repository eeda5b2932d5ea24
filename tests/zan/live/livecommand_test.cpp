/*
 * Builds live commands from addresses and values, compares them byte by byte with golden messages,
 * and parses them back. A version two command is a 16-byte message plus, for strings, the text
 * that follows it; commands can be written directly from a value or string, or read from a preset,
 * and several travel as one group. Version one commands are 12-byte headers with a running
 * sequence number. Input that cannot be encoded or parsed must give no command or an empty group,
 * in many cases with a warning that is checked too.
 */
#include "zan/live/livecommand.h"

#include "support/hexbytes.h"
#include "support/logcapture.h"
#include "support/testrepository.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/routingmatrix.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treetags.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <memory>

using Zan::TIAddr;

namespace {

TIAddr addr(const char *text)
{
    return TIAddr::fromString(QString::fromLatin1(text));
}

// Gives a readable text for an empty optional, so that a comparison fails with a message instead
// of reading a command that is not there.
QByteArray bytesOf(const std::optional<Zan::LiveCmd> &cmd)
{
    return cmd ? cmd->first.toByteArray().toHex(' ') : QByteArray("no command");
}

// A global preset of the amplifiers with logical channels: named inputs with EQ bands and a
// routing matrix.
class LivePreset : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestRepository::initResources();
        preset = std::make_unique<Zan::DPreset>(repo.descriptionOfFile("dsp_amp_global.fax"));
        // The counts decide which addresses the tests can use: eq[3] of input 1 and eq[2] of input
        // 2 exist, while eq[9] does not.
        preset->setNChildren(addr("/device"), Zan::InputTag, 3);
        preset->setNChildren(addr("/device"), Zan::OutputTag, 3);
        preset->setNChildren(addr("/device/input[1]"), Zan::EqTag, 4);
        preset->setNChildren(addr("/device/input[2]"), Zan::EqTag, 3);
        preset->initRoutingMatrix();
    }

    // Declared before the preset and therefore destroyed after it.
    TestRepository repo;
    std::unique_ptr<Zan::DPreset> preset;
};

} // namespace

// Byte 1 carries the option, bytes 2 to 11 hold five pairs of tag and index, and bytes 12 to 15
// the value, lowest byte first. For input[1]/eq[3]/gain the pairs are 04 00, 03 03 and 01 01,
// followed by zeros; the root takes no pair. The value 0x12345678 becomes 78 56 34 12.
TEST(LiveCommand, EncodesTheAddressDeepestStepFirst)
{
    const struct
    {
        const char *address;
        quint32 value;
        bool option;
        // The complete 16 bytes, so a change in any position shows, including in the unused pairs.
        const char *golden;
    } cases[] = {
        {"/device/input[1]/eq[3]/gain", 0x12345678, true, "00 01 04 00 03 03 01 01 00 00 00 00 78 56 34 12"},
        {"/device/input[1]/eq[3]/gain", 7, false, "00 00 04 00 03 03 01 01 00 00 00 00 07 00 00 00"},
        {"/device", 1, false, "00 00 00 00 00 00 00 00 00 00 00 00 01 00 00 00"},
        {"/device/output[255]/mute", 0, false, "00 00 09 00 02 ff 00 00 00 00 00 00 00 00 00 00"},
        // Five steps below the root fill every pair.
        {"/device/input[1]/compressor[2]/threshold[3]/attack[4]/ratio[5]", 0xffffffff, false,
         "00 00 2b 05 28 04 27 03 26 02 01 01 ff ff ff ff"},
        {"/matrix/input[2]/output[5]", 0x803f, true, "00 01 02 05 01 02 00 00 00 00 00 00 3f 80 00 00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.address);
        const std::optional<Zan::LiveCmd> cmd = Zan::buildV2LiveCmdFromValue(addr(c.address), c.value, c.option);
        ASSERT_TRUE(cmd);
        EXPECT_EQ(bytesOf(cmd), QByteArray(c.golden));
        // The second part is for text, so it stays empty for a plain value.
        EXPECT_TRUE(cmd->second.isEmpty());
    }
    // Decoding reverses the order of the pairs and puts the root back in front.
    EXPECT_EQ(Zan::addressFromMsg(Zan::buildV2LiveCmdFromValue(addr("/device/input[1]/eq[3]/gain"), 0, false)->first),
              addr("/device/input[1]/eq[3]/gain"));
}

// Index and tag have one byte each and there are five pairs, so 256 or a sixth step would have to
// be cut off and would address something else. No command is built instead.
TEST(LiveCommand, BuildsNoCommandForWhatTheMessageCannotHold)
{
    const char *cases[] = {
        "/device/input[256]/mute",                                       // index above 255
        "/device/input[1]/eq[300]/gain",                                 //
        "/device/input[1]/compressor[2]/threshold[3]/attack[4]/ratio[5]/gain", // six steps below the root
        "/device/input[1]/nr",                                          // no level
        "/device/input[1]/eq[3]/ripple",                                //
    };
    for (const char *address : cases) {
        SCOPED_TRACE(address);
        LogCapture log;
        EXPECT_FALSE(Zan::buildV2LiveCmdFromValue(addr(address), 1, false));
        EXPECT_FALSE(Zan::buildV2LiveCmdFromString(addr(address), "x"));
        // Two warnings, one from each builder called above; the capture is new for each address.
        EXPECT_EQ(log.messages({QtWarningMsg}).filter("Cannot build live cmd for").size(), 2) << log.text().toStdString();
    }
    EXPECT_FALSE(Zan::buildV2LiveCmdFromValue(TIAddr(), 1, false));
}

// Byte 0 is 1 for a string, and the value field holds the length with the closing NUL: four
// letters of Kick make 5.
TEST(LiveCommand, StringCommandsCarryTheTextAndItsNul)
{
    const std::optional<Zan::LiveCmd> cmd = Zan::buildV2LiveCmdFromString(addr("/device/input[2]/name"), "Kick");
    ASSERT_TRUE(cmd);
    EXPECT_EQ(bytesOf(cmd), QByteArray("01 00 11 00 01 02 00 00 00 00 00 00 05 00 00 00"));
    // The explicit size is needed, since a QByteArray made from the bare literal would stop before
    // the NUL.
    EXPECT_EQ(cmd->second, QByteArray("Kick\0", 5));
    EXPECT_EQ(Zan::printV2LiveCmd(*cmd), QString("[17, 0][1, 2] -> Kick"));
}

TEST_F(LivePreset, ReadsTheValueFromThePreset)
{
    const TIAddr gain = addr("/device/input[1]/eq[3]/gain");
    preset->writeValue(gain, -6.0, true);
    const std::optional<Zan::LiveCmd> value = Zan::buildV2LiveCmd(gain, preset.get(), true);
    ASSERT_TRUE(value);
    // The first twelve bytes are compared as they stand, and the value separately with what the
    // preset's item reports, so the test does not repeat how a gain is encoded.
    EXPECT_EQ(value->first.toByteArray().left(12), hex("0001040003030101" "00000000"));
    EXPECT_EQ(qint32(value->first.value), preset->itemForAddress(gain)->binaryValue());

    preset->writeValue(addr("/device/input[2]/name"), QString("Vox"), true);
    const std::optional<Zan::LiveCmd> name = Zan::buildV2LiveCmd(addr("/device/input[2]/name"), preset.get(), true);
    ASSERT_TRUE(name);
    // The option passed is true here as well, yet byte 1 stays 0 in a string command. The length
    // is 4, for Vox and its NUL.
    EXPECT_EQ(bytesOf(name), QByteArray("01 00 11 00 01 02 00 00 00 00 00 00 04 00 00 00"));
    EXPECT_EQ(name->second, QByteArray("Vox\0", 4));

    // A routing cell: its packed 16-bit form, the option ignored.
    preset->routingMatrix()->setData(2, 1, -3.0, 0.0, true, false);
    // The cell was set as input 2, output 1, and the path lists the output pair 02 01 before the
    // input pair 01 02. The packed value fills the low two bytes of the value field, and the upper
    // two stay zero.
    const std::optional<Zan::LiveCmd> routing =
        Zan::buildV2LiveCmd(addr("/matrix/input[2]/output[1]/matrix"), preset.get(), true);
    ASSERT_TRUE(routing);
    EXPECT_EQ(bytesOf(routing), QByteArray("00 00 10 00 02 01 01 02 00 00 00 00 3c 80 00 00"));

    LogCapture log;
    // Index 9 would fit in the message, but input 1 has four bands, so there is no value to read.
    EXPECT_FALSE(Zan::buildV2LiveCmd(addr("/device/input[1]/eq[9]/gain"), preset.get(), false));
    EXPECT_FALSE(Zan::buildV2LiveCmd(addr("/context/device-type-id"), preset.get(), false));
}

TEST_F(LivePreset, VersionOneCommands)
{
    preset->writeValue(addr("/device/input[2]/eq[2]/gain"), 4.0, true);
    const std::optional<Zan::tDevParHeader> gain = Zan::buildV1LiveCmd(addr("/device/input[2]/eq[2]/gain"), preset.get());
    ASSERT_TRUE(gain);
    const QByteArray bytes = gain->toByteArray();
    // Eight bytes of parameter and address, two of value and two of sequence number.
    ASSERT_EQ(bytes.size(), 12);
    EXPECT_EQ(bytes.left(8), hex("0f00" "0000" "01020502"));
    // Both sides are cut to 16 bits, the width the value has in this message, so a negative value
    // compares by its bit pattern.
    EXPECT_EQ(quint16(gain->value), quint16(preset->itemForAddress(addr("/device/input[2]/eq[2]/gain"))->binaryValue()));

    // The routing example: parameter 37, input and output in bytes 5 and 6, the packed cell.
    preset->routingMatrix()->setData(2, 1, 0.0, 0.0, true, false);
    // Must be the next version one command built after the gain, because the sequence check below
    // expects exactly one more than the gain's number; the cast there lets 65535 be followed by 0.
    const std::optional<Zan::tDevParHeader> routing =
        Zan::buildV1LiveCmd(addr("/matrix/input[2]/output[1]/matrix"), preset.get());
    ASSERT_TRUE(routing);
    const QByteArray routingBytes = routing->toByteArray();
    // Leaves out the last two bytes, which change with each command and are checked on their own.
    EXPECT_EQ(routingBytes.left(10), hex("2500" "0000" "000201ff" "3f80"));
    // Every header takes the next sequence number, little-endian in bytes 10-11.
    EXPECT_EQ(routing->seqNumber, quint16(gain->seqNumber + 1));
    QByteArray seq(2, '\0');
    qToLittleEndian<quint16>(routing->seqNumber, seq.data());
    EXPECT_EQ(routingBytes.mid(10), seq);

    const struct
    {
        const char *address;
        // A part of the expected warning, different for each kind of refusal, so a row cannot pass
        // by being refused for another reason. Both address forms, device and matrix, are tried
        // with an index that needs more than a byte.
        const char *logged;
    } refused[] = {
        {"/device/input[1]/nr", "Cannot translate item of type"},
        {"/device/input[300]/mute", "an index outside 0..255"},
        {"/matrix/input[256]/output[1]/matrix", "an index outside 0..255"},
        {"/context/device-type-id", "Cannot build v1 cmd for addr"},
        {"/device/input[1]/eq[9]/gain", "no item at the address"},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.address);
        LogCapture log;
        EXPECT_FALSE(Zan::buildV1LiveCmd(addr(c.address), preset.get()));
        EXPECT_TRUE(log.has(QtWarningMsg, {c.logged})) << log.text().toStdString();
    }
}

// Commands are laid end to end, each text directly after its own 16 bytes: here 16 bytes for the
// mute, 16 for the name and 5 for Hall with its NUL.
TEST(LiveCommand, GroupsTravelInOneMessage)
{
    EXPECT_FALSE(Zan::buildV2LiveMessage(Zan::LiveCmdGroup())); // nothing to send, not a ping

    // The optionals are dereferenced unchecked; both addresses are ones the builders accept.
    const Zan::LiveCmdGroup group = {*Zan::buildV2LiveCmdFromValue(addr("/device/output[1]/mute"), 1, false),
                                     *Zan::buildV2LiveCmdFromString(addr("/device/name"), "Hall")};
    const std::optional<Zan::BasicHeader> message = Zan::buildV2LiveMessage(group);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->msgType(), 1);
    EXPECT_EQ(message->componentId(), 254);
    EXPECT_TRUE(message->isFlagSet(Zan::BasicHeader::EXP));
    EXPECT_FALSE(message->isRequest());
    EXPECT_EQ(message->data().mid(Zan::BasicHeader::HeaderSize).toHex(' '),
              QByteArray("00 00 09 00 02 01 00 00 00 00 00 00 01 00 00 00 "
                         "01 00 11 00 00 00 00 00 00 00 00 00 05 00 00 00 "
                         "48 61 6c 6c 00"));
    // What goes out comes back.
    const Zan::LiveCmdGroup parsed = Zan::liveCmdGroupFromByteArray(message->msgData());
    // Asserted, not just expected, because the lines below index into the parsed group.
    ASSERT_EQ(parsed.size(), 2);
    EXPECT_EQ(parsed.at(0).first.toByteArray(), group.at(0).first.toByteArray());
    EXPECT_EQ(parsed.at(1).second, QByteArray("Hall\0", 5));
}

// Parsing walks from command to command while at least 16 bytes are left. A few spare bytes at the
// end are ignored, but a bad command discards the whole group, including the good ones before it:
// a valid mute followed by an unsupported flag gives 0 commands, not 1.
TEST(LiveCommand, ParsesReceivedGroups)
{
    const QByteArray mute = hex("00000900020100000000000001000000");
    // The gain for input 1, band 3, with the value 0x12345678 stored lowest byte first.
    const QByteArray gain = hex("80000400030301010000000078563412"); // bit 7 is not interpreted
    const struct
    {
        const char *name;
        QByteArray bytes;
        int commands;
        // Null where the row makes no claim about the log.
        const char *logged;
    } cases[] = {
        {"two and 8 spare bytes", mute + gain + QByteArray(8, 'x'), 2, nullptr},
        {"fewer than 16 bytes", mute.left(15), 0, nullptr},
        {"unsupported crt flag", mute + hex("02000900020100000000000001000000"), 0,
         "Live cmd contains unsupported crt flags 0b00000010"},
        {"string longer than the rest", hex("01001100000000000000000006000000") + "Hall", 0,
         "Live cmd advertises string of length 6 but only 4 bytes are left"},
        {"length beyond 2^31", mute + hex("010011000000000000000000ffffffff") + "Hall", 0,
         "Live cmd advertises string of length 4294967295 but only 4 bytes are left"},
        {"string", hex("01001100000000000000000005000000") + QByteArray("Hall\0", 5) + mute, 2, nullptr},
    };
    // The length 4294967295 would be -1 as a signed 32-bit number and could slip past a simple
    // comparison, so it has to be reported unsigned. In the string row the next command starts at
    // byte 21, after 16 bytes of command and 5 of text.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        const Zan::LiveCmdGroup group = Zan::liveCmdGroupFromByteArray(c.bytes);
        EXPECT_EQ(group.size(), c.commands);
        if (c.logged) {
            EXPECT_TRUE(log.has(QtWarningMsg, {c.logged})) << log.text().toStdString();
        }
    }
    const Zan::LiveCmdGroup two = Zan::liveCmdGroupFromByteArray(mute + gain);
    ASSERT_EQ(two.size(), 2);
    EXPECT_EQ(Zan::addressFromMsg(two.at(1).first), addr("/device/input[1]/eq[3]/gain"));
    EXPECT_EQ(two.at(1).first.value, 0x12345678u);
}

// The pairs are read from the highest index down: path[3] gives output[3], the untouched path[2]
// and the unknown path[1] give nothing, and path[0] ends the address with gain.
TEST(LiveCommand, AddressesSkipLevelsWithoutTag)
{
    Zan::tV2LiveCommandMsg msg;
    msg.path[0] = {4, 0};
    msg.path[1] = {200, 9}; // no tag
    msg.path[3] = {2, 3};
    EXPECT_EQ(Zan::addressFromMsg(msg), addr("/device/output[3]/gain"));
}

// One command is printed with the prefix Cmd, any other number as a group separated by semicolons.
// Unused pairs are left out, while a used pair shows its index even when it is 0.
TEST(LiveCommand, PrintsCommandsAndGroups)
{
    const Zan::LiveCmd gain = *Zan::buildV2LiveCmdFromValue(addr("/device/input[1]/eq[3]/gain"), 42, false);
    const Zan::LiveCmd name = *Zan::buildV2LiveCmdFromString(addr("/device/name"), "Hall");
    EXPECT_EQ(Zan::printV2LiveCmdGroup({gain}), QString("Cmd[4, 0][3, 3][1, 1] -> 42"));
    EXPECT_EQ(Zan::printV2LiveCmdGroup({gain, name}), QString("Group { [4, 0][3, 3][1, 1] -> 42; [17, 0] -> Hall }"));
    EXPECT_EQ(Zan::printV2LiveCmdGroup({}), QString("Group {  }"));
    // Text without a closing NUL must be printed in full: the printer may drop a NUL but not
    // simply the last character.
    Zan::LiveCmd noNul = name;
    noNul.second = "Hall";
    EXPECT_EQ(Zan::printV2LiveCmd(noNul), QString("[17, 0] -> Hall"));
}
