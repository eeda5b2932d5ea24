/*
 * The tests send protocol commands to an Amp2MockDevice and check what comes back: the payload,
 * the header's message data or the refusal code, where 0 stands for an accepted command. They
 * build their devices through device(), which sets an empty live preset, so stored presets and
 * flags do not carry over from one test to the next. The monitoring generator is the exception: it
 * is reset through a static call and belongs to no single device. Several tests also read the
 * device directly after a command, to see that its stored images, live preset and flags agree with
 * the answer.
 */
#include "qel/virtualdevices/amp2mockdevice.h"

#include "mockcommands.h"
#include "qel/devices/extensionrecords.h"
#include "qel/preset/logicalchannels.h"
#include "support/deviceids.h"
#include "support/hexbytes.h"
#include "support/logcapture.h"
#include "support/projecttestsupport.h"
#include "support/testdata.h"
#include "zan/binary/binaryconverter.h"
#include "zan/binary/daglobal/familyconstants.h"
#include "zan/device/devicedata.h"
#include "zan/device/devicedataextension.h"
#include "zan/device/presetinforecords.h"
#include "zan/live/livecommand.h"
#include "zan/preset/devicespecmini.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/tiaddr.h"
#include "zan/protocol/monitoringdata.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <random>

using Zan::BasicHeader;
using Zan::PresetInfoList;
using namespace MockCommands;

namespace {

// The identity each device here starts with. The fresh-device test compares these bytes with the
// answer on the wire, so both sides follow a change made here.
Zan::tDeviceData record()
{
    Zan::tDeviceData r;
    r.typeId = 176_dti;
    r.firmwareVersion = 0x00090A00;
    r.serial = 12345;
    r.metaFlags = 1;
    r.hardwareFeatures = 1;
    r.vendorId = Zan::VendorId(1);
    return r;
}

std::unique_ptr<Zan::DPreset> emptyLive()
{
    // The builder hands out a raw pointer that is owned from here on; each call makes a new
    // preset, so tests can write into one without touching another.
    return std::unique_ptr<Zan::DPreset>(Qel::Amp2::buildEmptyPreset(projectTestRepository(), DAGlobalBin::SpecVYK260K));
}

std::unique_ptr<Qel::Amp2MockDevice> device(bool fixture = false)
{
    auto made = std::make_unique<Qel::Amp2MockDevice>(Zan::DeviceData(record()), projectTestRepository(), 0xFFFF0001_uid,
                                                      fixture);
    // The temporary preset is destroyed at the end of this statement, so the pointer passed is
    // valid only during the call.
    made->setLivePreset(emptyLive().get());
    return made;
}

// Builds the binary image a preset write carries: an empty preset with its name set. The name is
// how the tests tell afterwards which image was stored, listed or recalled.
QByteArray named(const QString &name)
{
    const auto preset = emptyLive();
    preset->writeValue(Zan::TIAddr::fromString(QStringLiteral("/device/name")), name, true);
    return projectTestRepository()->binaryConverter()->convertPresetToBinary(preset.get());
}

QByteArray read(Qel::Amp2MockDevice &dev, BasicHeader::MsgType type, const QByteArray &w)
{
    return answer(dev, command(type, true, w)).payload;
}

// The active preset comes back in the header's message data, not in the payload. Byte 1 holds
// flags and byte 2 the position, so 0008ff000000 means position 255, the live slot.
QByteArray activePreset(Qel::Amp2MockDevice &dev)
{
    return answer(dev, command(BasicHeader::MsgPresetRecall, true, word(0, 0, 0, 0))).header.msgData();
}

QByteArray liveCommand(const char *address, quint32 value)
{
    const auto cmd = Zan::buildV2LiveCmdFromValue(Zan::TIAddr::fromString(QString::fromLatin1(address)), value, false);
    // An address or value the builder rejects gives an empty array, which a device would take for
    // an empty group. Tests with unusual input therefore assert that the result is not empty.
    return cmd ? cmd->first.toByteArray() : QByteArray();
}

} // namespace

TEST(Amp2MockDeviceTest, freshDeviceAnswers)
{
    auto dev = device();
    const QByteArray data = read(*dev, BasicHeader::MsgDeviceData, word(0, 0, 0, 0));
    // The first 70 bytes are the two-byte word and the 68 bytes of the device record; the
    // extension records follow.
    EXPECT_EQ(data.left(70), hex("0000") + record().toBytes());
    const QByteArray ident = Qel::buildModelIdentBlock(QStringLiteral("Virtual Device"),
                                                       DAGlobalBin::SpecVYK260K.modelId(), std::nullopt, QString());
    // Resource state of the empty preset: every input controllable.
    const Zan::DeviceDataExtension ext = dev->deviceDataExtension();
    const QByteArray resource = Qel::readExtensionRecord(ext, 0, 5, 66);
    EXPECT_EQ(data.mid(70), ident + resource + hex("090a" "00000000" "04540200"));
    // The comparison above takes the resource record from the device itself, so it would also hold
    // for an all-zero state. This line makes sure that some input bits are really set.
    EXPECT_NE(resource.mid(2, 8), QByteArray(8, '\0'));

    struct Case
    {
        const char *name;
        quint32 word;
        QByteArray expected;
    };
    // The second form sets 0x10 in the first answer byte, and the library version adds 0x40, which
    // makes 0x50. The version follows as four more bytes, with the number in the second: 04ff0000
    // is 255.
    const Case cases[] = {
        {"first form", 0x0000, hex("0000ff00")},
        {"second form", 0x0100, hex("1000ff00")},
        {"second form with library version", 0x0300, hex("5000ff00" "04ff0000")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Only the high byte of the case's word is sent, as the second byte of the generic word:
        // 0x0300 becomes word(0, 3, 0, 0).
        EXPECT_EQ(read(*dev, BasicHeader::MsgPresetList, word(0, quint8(c.word >> 8), 0, 0)), c.expected);
    }
    EXPECT_EQ(activePreset(*dev), hex("0008ff000000"));
}

// Each case gets a device of its own. The two reads after the refusal check that nothing was
// listed and that the live slot is still active, so a refused command must not leave half its work
// behind.
TEST(Amp2MockDeviceTest, refusalsAndTheirCodes)
{
    struct Case
    {
        const char *name;
        Zan::DeviceCommand cmd;
        int code;
    };
    // Code 2 belongs to the empty slot and 5 to a reorder without its flag or with too little
    // data; the remaining cases give 1. In the second case 0x22 combines bit 1, the controller
    // list, with bit 5, the crossover infos. The mapping cut short announces one entry but brings
    // 41 bytes, one less than the 42 an entry takes.
    const Case cases[] = {
        {"no generic word", command(BasicHeader::MsgPresetList, true, hex("00")), 1},
        {"controller list and crossover infos at once", command(BasicHeader::MsgPresetList, true, word(0x22, 0, 0, 0)), 1},
        {"flag bit 2 on a preset list", command(BasicHeader::MsgPresetList, true, word(0x04, 0, 0, 0)), 1},
        {"flag on a pulse", command(BasicHeader::MsgLiveModePulse, false, word(1, 0, 0, 0) + hex("00")), 1},
        {"erase flash read", command(BasicHeader::MsgEraseFlash, true, word(0, 0, 0, 0)), 1},
        {"reorder without mapping flag", command(BasicHeader::MsgPresetList, false, word(0, 0, 0, 0)), 5},
        {"mapping of version 2", command(BasicHeader::MsgPresetList, false, word(0x08, 0, 0, 0), hex("0200")), 1},
        {"mapping cut short", command(BasicHeader::MsgPresetList, false, word(0x08, 0, 0, 0), hex("0101") + QByteArray(41, 'k')), 5},
        {"recall of an empty slot", command(BasicHeader::MsgPresetRecall, false, word(0, 0x02, 4, 0)), 2},
        {"image that does not convert", command(BasicHeader::MsgPreset, false, word(1, 0, 1, 0), "garbage"), 1},
        {"device record of 50 bytes", command(BasicHeader::MsgDeviceData, false, QByteArray(50, '\0')), 1},
        {"unsupported type", command(BasicHeader::MsgIdentify, false, word(0, 0, 0, 0)), 1},
        {"short pulse", command(BasicHeader::MsgLiveModePulse, false, word(0, 0, 0, 0)), 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto dev = device();
        LogCapture quiet;
        EXPECT_EQ(refusal(*dev, c.cmd), c.code);
        EXPECT_EQ(read(*dev, BasicHeader::MsgPresetList, word(0, 0, 0, 0)), hex("0000ff00"));
        EXPECT_EQ(activePreset(*dev), hex("0008ff000000"));
    }
}

TEST(Amp2MockDeviceTest, mappingTakesTheLibraryVersionBeforeCheckingTheMap)
{
    auto dev = device();
    // 0x48 is bit 3, the mapping, plus bit 6, a library version record in front of it. The map's
    // version 2 is refused with 1, yet the 7 from the record before it has already been taken
    // over.
    EXPECT_EQ(refusal(*dev, command(BasicHeader::MsgPresetList, false, word(0x48, 0, 0, 0), hex("04070000" "0200"))), 1);
    EXPECT_EQ(dev->presetLibVersion(), 7);
    // One entry is 42 bytes: a 10-byte field and a 32-byte field, each filled up with zeros.
    QByteArray entry = QByteArray("brand") + QByteArray(5, '\0') + QByteArray("Brand Name") + QByteArray(22, '\0');
    EXPECT_EQ(refusal(*dev, command(BasicHeader::MsgPresetList, false, word(0x48, 0, 0, 0), hex("04090000" "0101") + entry)), 0);
    EXPECT_EQ(dev->presetLibVersion(), 9);
    // Only the first eight bytes are compared, the list header and the version record, so the
    // check does not depend on what follows them.
    EXPECT_EQ(read(*dev, BasicHeader::MsgPresetList, word(0, 0x03, 0, 0)).left(8), hex("5000ff00" "04090000"));
}

TEST(Amp2MockDeviceTest, userPresetsAreListedByPositionWithTheirSize)
{
    auto dev = device();
    const QByteArray b = named(QStringLiteral("Bravo"));
    const QByteArray a = named(QStringLiteral("Alpha"));
    // Position 5 is written before position 2, so the list can only match if it is ordered by
    // position and not by time of writing. In the word, bit 0 of the first byte marks a user
    // preset, the third byte is the position and the fourth the bank.
    ASSERT_EQ(refusal(*dev, command(BasicHeader::MsgPreset, false, word(1, 0, 5, 0), b)), 0);
    ASSERT_EQ(refusal(*dev, command(BasicHeader::MsgPreset, false, word(1, 0, 2, 3), a)), 0);
    ASSERT_EQ(refusal(*dev, command(BasicHeader::MsgPreset, false, word(0, 0, 1, 16), a)), 0); // library slot
    const QByteArray list = read(*dev, BasicHeader::MsgPresetList, word(0, 0x01, 0, 0));
    // Two records after the four header bytes: the library preset written last must not be listed.
    ASSERT_EQ(list.size(), 4 + 2 * Zan::tPresetInfo2::Size);
    const auto first = Zan::tPresetInfo2::fromBytes(list, 4);
    const auto second = Zan::tPresetInfo2::fromBytes(list, 4 + Zan::tPresetInfo2::Size);
    EXPECT_EQ(first.position, 2);
    EXPECT_EQ(first.bank, 3);
    EXPECT_EQ(first.flags, 1);
    EXPECT_EQ(first.dataSize, quint32(a.size()));
    // A QByteArray made from a char pointer ends at the first zero byte, so the padding of the
    // name field does not count in the comparison.
    EXPECT_EQ(QByteArray(first.name.data()), "Alpha");
    EXPECT_EQ(second.position, 5);
    EXPECT_EQ(QByteArray(second.name.data()), "Bravo");
    // The library slot is missing from the list but can still be read back, byte for byte as it
    // was written.
    EXPECT_EQ(read(*dev, BasicHeader::MsgPreset, word(0, 0, 1, 16)), a);

    // Storing under the live slot replaces the live preset; another slot does not.
    EXPECT_EQ(dev->getLivePresetClone()->readValue(Zan::TIAddr::fromString("/device/name")).toString() == "Bravo", false);
    // Position 255 is the live slot, so the write must show in the live preset at once, with no
    // further call.
    ASSERT_EQ(refusal(*dev, command(BasicHeader::MsgPreset, false, word(1, 0, 255, 0), b)), 0);
    EXPECT_EQ(dev->getLivePresetClone()->readValue(Zan::TIAddr::fromString("/device/name")).toString(), "Bravo");
}

TEST(Amp2MockDeviceTest, recallKeepsTheModifiedStateOnlyWhenAskedAndAlreadySet)
{
    struct Case
    {
        const char *name;
        bool modifiedBefore;
        quint8 crtFlags;
        bool modifiedAfter;
    };
    // Bit 3 (0x08) of the first word byte asks to keep the modified state. It can preserve a state
    // that is set but never creates one, which the third case pins down.
    const Case cases[] = {
        {"plain recall clears", true, 0x00, false},
        {"keep with modified", true, 0x08, true},
        {"keep without modified", false, 0x08, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto dev = device();
        ASSERT_EQ(refusal(*dev, command(BasicHeader::MsgPreset, false, word(1, 0, 2, 0), named("Two"))), 0);
        if (c.modifiedBefore) {
            // One accepted live command is enough to mark the live preset as modified.
            ASSERT_EQ(refusal(*dev, command(BasicHeader::MsgLiveCommand, false, liveCommand("/device/input[0]/mute", 1))), 0);
            ASSERT_TRUE(dev->isLiveModified());
        }
        // The 0x02 in the second word byte selects the user preset stored above at position 2;
        // without a matching slot the recall would be refused with 2.
        ASSERT_EQ(refusal(*dev, command(BasicHeader::MsgPresetRecall, false, word(c.crtFlags, 0x02, 2, 0))), 0);
        EXPECT_EQ(dev->isLiveModified(), c.modifiedAfter);
        QByteArray expected = hex("000a02000000");
        // Bit 0 of this byte is the modified state: 0x0a is the recalled user preset unchanged,
        // 0x0b the same preset with the state kept.
        expected[1] = char(c.modifiedAfter ? 0x0b : 0x0a);
        EXPECT_EQ(activePreset(*dev), expected);
        // Keeping the modified state does not keep the old preset; the recalled one is loaded in
        // all three cases.
        EXPECT_EQ(dev->getLivePresetClone()->readValue(Zan::TIAddr::fromString("/device/name")).toString(), "Two");
    }
}

TEST(Amp2MockDeviceTest, liveCommands)
{
    auto dev = device();
    // Fewer than 16 bytes: an empty group, answered without ERR.
    Answer a = answer(*dev, command(BasicHeader::MsgLiveCommand, false, QByteArray(15, '\0')));
    EXPECT_FALSE(a.header.isFlagSet(BasicHeader::ERR));
    // Even a group without a complete command counts as a change.
    EXPECT_TRUE(dev->isLiveModified());

    // An address the preset lacks: ERR, and the rest of the group is dropped.
    LogCapture log;
    const QByteArray missing = liveCommand("/device/input[40]/mute", 1);
    // Makes sure the builder accepts input 40, so that it is the device and its preset that turn
    // the address down.
    ASSERT_FALSE(missing.isEmpty());
    // The missing address comes first, so the valid mute behind it shows whether the group really
    // stops there.
    a = answer(*dev, command(BasicHeader::MsgLiveCommand, false, missing + liveCommand("/device/input[0]/mute", 1)));
    EXPECT_TRUE(a.header.isFlagSet(BasicHeader::ERR));
    EXPECT_TRUE(log.has(QtWarningMsg, {"Ignoring cmd for addr"}));
    EXPECT_FALSE(dev->getLivePresetClone()->readValue(Zan::TIAddr::fromString("/device/input[0]/mute")).toBool());

    a = answer(*dev, command(BasicHeader::MsgLiveCommand, false, liveCommand("/device/input[0]/mute", 1)));
    EXPECT_FALSE(a.header.isFlagSet(BasicHeader::ERR));
    EXPECT_TRUE(dev->getLivePresetClone()->readValue(Zan::TIAddr::fromString("/device/input[0]/mute")).toBool());
    // The stored image of the live slot must match a new encoding of the live preset, or a reader
    // would get settings from before the command.
    EXPECT_EQ(dev->responsePreset(PresetInfoList::ActiveIndex),
              projectTestRepository()->binaryConverter()->convertPresetToBinary(dev->getLivePresetClone().get()));
}

TEST(Amp2MockDeviceTest, liveGroupStoresTheLivePresetOnceAlsoWhenItStops)
{
    const QByteArray mute0 = liveCommand("/device/input[0]/mute", 1);
    const QByteArray mute1 = liveCommand("/device/input[1]/mute", 1);
    const QByteArray missing = liveCommand("/device/input[40]/mute", 1);
    // A binary code outside the input-type list throws out of the group.
    const QByteArray illegal = liveCommand("/device/input[2]/inputtype", 200);
    ASSERT_FALSE(illegal.isEmpty());
    struct Case
    {
        const char *name;
        QByteArray group;
        int code;
        bool err;
    };
    // Ten commands must cost one encoding, not ten. In the other two cases the two mutes ahead of
    // the fault stay in force, and the final mute0 is never reached. An exception turns into code
    // 5, a missing address into an accepted command with ERR set.
    const Case cases[] = {
        {"ten commands", mute0.repeated(5) + mute1.repeated(5), 0, false},
        {"stopped by a missing address", mute0 + mute1 + missing + mute0, 0, true},
        {"stopped by an exception", mute0 + mute1 + illegal + mute0, 5, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto dev = device();
        // Counted after the device is set up, so that encodings done for its first live preset are
        // left out.
        const int encodes = dev->presetEncodeCount();
        LogCapture quiet;
        const auto cmd = command(BasicHeader::MsgLiveCommand, false, c.group);
        EXPECT_EQ(refusal(*dev, cmd), c.code);
        EXPECT_EQ(dev->presetEncodeCount(), encodes + 1);
        const std::unique_ptr<Zan::DPreset> live = dev->getLivePresetClone();
        // Both mutes come before any stop, so input 1 must be muted in each case; what was applied
        // is not rolled back.
        EXPECT_TRUE(live->readValue(Zan::TIAddr::fromString("/device/input[1]/mute")).toBool());
        EXPECT_EQ(dev->responsePreset(PresetInfoList::ActiveIndex),
                  projectTestRepository()->binaryConverter()->convertPresetToBinary(live.get()));
        // The refusal code does not show ERR, so the group is sent a second time to look at the
        // header. This comes after the encode count was checked, which the repeat would otherwise
        // raise.
        if (c.code == 0) {
            EXPECT_EQ(answer(*dev, cmd).header.isFlagSet(BasicHeader::ERR), c.err);
        }
    }
}

TEST(Amp2MockDeviceTest, eraseFlashBranchesByPriority)
{
    struct Case
    {
        const char *name;
        quint8 flags;
        bool userLeft;
        bool libraryLeft;
    };
    // With 0x05 both bit 0 and bit 2 are set, and only the library preset goes: bit 0 decides. A
    // word without flags is the widest erase and takes user and library presets alike.
    const Case cases[] = {
        {"factory libraries (bit 0 over bit 2)", 0x05, true, false},
        {"controllers only", 0x04, true, true},
        {"live preset only", 0x02, true, true},
        {"everything", 0x00, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto dev = device();
        // The index reads position, user flag, bank, so these two share position 1 and differ in
        // kind and bank.
        dev->setPreset({1, true, 0}, named("User"));
        dev->setPreset({1, false, 17}, named("Lib"));
        ASSERT_EQ(refusal(*dev, command(BasicHeader::MsgEraseFlash, false, word(c.flags, 0, 0, 0))), 0);
        EXPECT_EQ(!dev->responsePreset({1, true, 0}).isEmpty(), c.userLeft);
        EXPECT_EQ(!dev->responsePreset({1, false, 17}).isEmpty(), c.libraryLeft);
        // Whichever branch runs, the live slot must still have an image to answer with.
        EXPECT_FALSE(dev->responsePreset(PresetInfoList::ActiveIndex).isEmpty());
    }
}

TEST(Amp2MockDeviceTest, lockStateWriteSetsPinHashAndFlags)
{
    auto dev = device();
    // The record starts with its type and its length, 0x0e = 14 bytes in all: 2 of header, 1 of
    // flags, 3 of padding and 8 of hash.
    const QByteArray lock = hex("0a0e" "0f" "000000" "0102030405060708");
    ASSERT_EQ(refusal(*dev, command(BasicHeader::MsgDeviceData, false, hex("0100") + lock)), 0);
    EXPECT_EQ(dev->pinHash(), hex("0102030405060708"));
    // Mask 0x06 covers bits 1 and 2 of the generic flags; the lock record must set both, and the
    // unlock record below must clear both.
    EXPECT_EQ(dev->deviceData().data().genericFlags & 0x06, 0x06);
    const QByteArray unlock = hex("0a0e" "03" "000000" "0000000000000000");
    ASSERT_EQ(refusal(*dev, command(BasicHeader::MsgDeviceData, false, hex("0100") + unlock)), 0);
    EXPECT_TRUE(dev->pinHash().isEmpty());
    EXPECT_EQ(dev->deviceData().data().genericFlags & 0x06, 0);
}

TEST(Amp2MockDeviceTest, crossoverFixtureHasSixRecords)
{
    auto dev = device(true);
    const QByteArray infos = read(*dev, BasicHeader::MsgPresetList, word(0x20, 0, 0, 0));
    // A record's category is also the number of 4-byte words after its 152 fixed bytes. The
    // categories add up to 9, so the whole answer is 4 + 6 * 152 + 9 * 4 = 952 bytes.
    const int categories[] = {1, 2, 1, 3, 1, 1};
    int offset = 4;
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        // Stops the test before at() would read past the end of a list that is too short.
        ASSERT_GE(infos.size(), offset + 152);
        EXPECT_EQ(quint8(infos.at(offset + 1)), i);
        EXPECT_EQ(quint8(infos.at(offset + 2)), categories[i]);
        offset += 152 + 4 * categories[i];
    }
    EXPECT_EQ(infos.size(), offset);
    EXPECT_EQ(infos.mid(4 + 8, 9), "mock.sys1");
    // Two little-endian 16-bit limits: 0x0064 is 100 and 0x4e20 is 20000.
    EXPECT_EQ(infos.mid(4 + 4, 4), hex("6400204e")); // 100-20000 Hz
    EXPECT_EQ(infos.mid(4 + 152, 4), hex("08000000"));
}

TEST(Amp2MockDeviceTest, monitoringLevelsFollowTheStandardGenerator)
{
    // The C++ standard fixes the 10000th value of a default-seeded mt19937. Checking it first
    // separates a deviating engine from a fault in how the device turns its values into levels.
    std::mt19937 check;
    check.discard(9999);
    ASSERT_EQ(check(), 4123659995u);

    // Must come before the first packet: other devices in the same process may already have drawn
    // from the shared generator.
    Qel::Amp2MockDevice::resetMonitoringGenerator();
    auto dev = device();
    QList<Zan::MonitoringData> packets;
    // A lambda connected without a context object is called directly, so both packets have arrived
    // when the two send calls return and no event loop is needed.
    QObject::connect(dev.get(), &Zan::Device::receivedMonitoringData,
                     [&](Zan::Device *, const Zan::MonitoringData &m, int) { packets << m; });
    dev->sendMonitoringPacket();
    dev->sendMonitoringPacket();
    ASSERT_EQ(packets.size(), 2);
    // The reference file has one line per packet with 16 values each, the 12 inputs first and then
    // the 4 outputs.
    const QList<QByteArray> lines = TestData::read(QStringLiteral("virtualdevices/amp2-levels.txt")).trimmed().split('\n');
    ASSERT_EQ(lines.size(), 2);
    for (int p = 0; p < 2; ++p) {
        const QList<QByteArray> values = lines[p].split(' ');
        ASSERT_EQ(values.size(), 16);
        const QVector<float> in = packets[p].inputLevels();
        const QVector<float> out = packets[p].outputLevels();
        ASSERT_EQ(in.size(), 12);
        ASSERT_EQ(out.size(), 4);
        // Index 13, for example, compares out[1].
        for (int i = 0; i < 16; ++i)
            EXPECT_FLOAT_EQ(i < 12 ? in[i] : out[i - 12], values[i].toFloat()) << p << " " << i;
        EXPECT_EQ(packets[p].fanSpeed_rpm(0), 4500);
        EXPECT_EQ(packets[p].voltage(3), 224);
        EXPECT_EQ(packets[p].temperature_degC(2), 42);
    }
}
