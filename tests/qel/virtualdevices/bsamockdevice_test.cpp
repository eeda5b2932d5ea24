/*
 * The tests drive a BsaMockDevice through protocol commands and direct calls, and check its
 * answers, its refusal codes and which preset is live. Much of it turns on the device's model:
 * setModelId() writes it, and the compatibility flags and the encoder map are then judged against
 * it. Recalling by encoder makes the live preset follow later encoder moves until a recall names a
 * slot directly. Devices are made anew for each test or case, but the level sequence is shared
 * between them and has to be reset before it is compared.
 */
#include "qel/virtualdevices/bsamockdevice.h"

#include "qel/presetstore/encoderpresetinfo.h"
#include "support/deviceids.h"

#include "mockcommands.h"
#include "qel/devices/devicespecid.h"
#include "qel/devices/extensionrecords.h"
#include "support/hexbytes.h"
#include "support/logcapture.h"
#include "support/projecttestsupport.h"
#include "zan/binary/binaryconverter.h"
#include "zan/device/devicedata.h"
#include "zan/device/devicedataextension.h"
#include "zan/device/devicepresetmapentry.h"
#include "zan/device/presetinforecords.h"
#include "zan/devices/deviceidentity.h"
#include "zan/live/livecommand.h"
#include "zan/preset/devicespecmini.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/treeitem.h"
#include "zan/protocol/monitoringdata.h"

#include <gtest/gtest.h>

using Zan::BasicHeader;
using Zan::PresetInfoList;
using namespace MockCommands;

namespace {

// Type 273 with vendor 29 is the pair for which a device spec id exists; with another pair the
// spec id would be 255.
Zan::tDeviceData record()
{
    Zan::tDeviceData r;
    r.typeId = 273_dti;
    r.metaFlags = 1;
    r.vendorId = Zan::VendorId(29);
    r.nComponentsClaimed = 1;
    return r;
}

std::unique_ptr<Zan::DPreset> emptyLive()
{
    return std::unique_ptr<Zan::DPreset>(projectTestRepository()->createEmptyPreset(252));
}

std::unique_ptr<Qel::BsaMockDevice> device()
{
    auto made = std::make_unique<Qel::BsaMockDevice>(Zan::DeviceData(record()), projectTestRepository(), 0xFFFF0003_uid);
    // The temporary preset lives only until the end of this statement, so the pointer is good for
    // the call alone.
    made->setLivePreset(emptyLive().get());
    return made;
}

// A preset named so, carrying the identity given (none: device type 0).
QByteArray image(const QString &name, const Zan::DeviceSpecMini &spec = {}, int componentIdx = 0)
{
    const auto preset = emptyLive();
    preset->writeValue(Zan::TIAddr::fromString(QStringLiteral("/device/name")), name, true);
    Zan::TreeItem *item = preset->itemForAddressOrNull(Zan::TIAddr::fromString("/device/component-spec-mini"));
    // A default spec has device type 0 and leaves the preset's own entry untouched, which gives
    // the tests an image without an identity.
    if (item && spec.deviceTypeId != 0_dti) {
        Zan::setDeviceSpecMiniOnItem(spec, item);
        item->setChildData(QStringLiteral("component-idx"), componentIdx);
    }
    return projectTestRepository()->binaryConverter()->convertPresetToBinary(preset.get());
}

Zan::DeviceSpecMini spec(int modelId)
{
    Zan::DeviceSpecMini s;
    s.vendorId = Zan::VendorId(29);
    s.deviceTypeId = 273_dti;
    // The list holds exactly one model, since a spec with two or none has no id of its own.
    s.modelIds = {quint16(modelId)};
    return s;
}

QByteArray read(Qel::BsaMockDevice &dev, BasicHeader::MsgType type, const QByteArray &w)
{
    return answer(dev, command(type, true, w)).payload;
}

// The answer is in the header's message data: byte 2 is the position and byte 4 the bank.
QByteArray activePreset(Qel::BsaMockDevice &dev)
{
    return answer(dev, command(BasicHeader::MsgPresetRecall, true, word(0, 0, 0, 0))).header.msgData();
}

QString liveName(const Qel::BsaMockDevice &dev)
{
    return dev.getLivePresetClone()->readValue(Zan::TIAddr::fromString("/device/name")).toString();
}

// Writes a model block behind the generic word 0100, as a device data write would. Presets already
// stored are not touched, but their flags are judged anew.
void setModelId(Qel::BsaMockDevice &dev, int modelId)
{
    dev.setDeviceData(hex("0100") + Qel::buildModelIdentBlock(QStringLiteral("Bsa"), modelId, std::nullopt, QString()));
}

// A mapping with library version 3 and one assignment per entry (position, bank).
QByteArray mapping(const QVector<QPair<quint8, quint8>> &slotsOfAssignments)
{
    QByteArray data = hex("00030000");
    // An assignment says only which preset to play. The encoder pair it belongs to follows from
    // its place in the list, so entries must not be left out or reordered.
    for (const auto &slot : slotsOfAssignments) {
        Zan::tPresetMappingEncoderAssignment a;
        a.presetPosition = slot.first;
        a.presetBank = slot.second;
        data += a.toBytes();
    }
    return data;
}

} // namespace

TEST(DeviceSpecIdTest, onlyASingleModelOfTheBeamSteeringTypeHasOne)
{
    struct Case
    {
        const char *name;
        int vendor;
        int type;
        QVector<quint16> models;
        int expected;
    };
    // Model 0x0102 gives 2, as only the low byte counts. 255 stands for no id, whether the vendor,
    // the type or the number of models does not fit.
    const Case cases[] = {
        {"model 1", 29, 273, {1}, 1},
        {"low byte", 29, 273, {0x0102}, 2},
        {"other vendor", 28, 273, {1}, 255},
        {"other type", 29, 176, {1}, 255},
        {"two models", 29, 273, {1, 2}, 255},
        {"no model", 29, 273, {}, 255},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Zan::DeviceSpecMini s;
        s.vendorId = Zan::VendorId(c.vendor);
        s.deviceTypeId = Zan::DeviceTypeId(c.type);
        s.modelIds = c.models;
        EXPECT_EQ(Qel::deviceSpecId(s), c.expected);
    }
}

TEST(BsaMockDeviceTest, freshDeviceAnswers)
{
    auto dev = device();
    EXPECT_EQ(read(*dev, BasicHeader::MsgPresetList, word(0, 0x01, 0, 0)), hex("1000ff00"));
    EXPECT_EQ(read(*dev, BasicHeader::MsgPresetList, word(0, 0x03, 0, 0)), hex("5000ff00" "04ff0000"));
    EXPECT_EQ(activePreset(*dev), hex("0008ff000000"));
    const QByteArray data = read(*dev, BasicHeader::MsgDeviceData, word(0, 0, 0, 0));
    EXPECT_EQ(data.left(70), hex("0000") + record().toBytes());
    const QByteArray block = data.mid(70);
    // The extension data is a 66-byte record followed by the 50-byte model block. The 0842 checked
    // next carries the first one's length, 0x42 = 66.
    ASSERT_EQ(block.size(), 66 + 50);
    EXPECT_EQ(block.left(2), hex("0842"));
    EXPECT_EQ(quint8(block.at(6)), 3) << "priority level 0 is Analog1";
    // A fresh device reports model 0xFFFF, so tests that depend on a match call setModelId()
    // first.
    EXPECT_EQ(block.mid(66), Qel::buildModelIdentBlock(QStringLiteral("Virtual Device"), 0xFFFF, std::nullopt, QString()));
}

TEST(BsaMockDeviceTest, refusalsAndTheirCodes)
{
    struct Case
    {
        const char *name;
        Zan::DeviceCommand cmd;
        int code;
    };
    // Code 5 marks a reorder without its flag and a version record of one byte where four are due;
    // the empty slot gives 2 and the others 1.
    const Case cases[] = {
        {"preset list with bit 5", command(BasicHeader::MsgPresetList, true, word(0x20, 0, 0, 0)), 1},
        {"preset with bit 0", command(BasicHeader::MsgPreset, true, word(0x01, 0, 3, 0)), 1},
        {"erase with bit 0", command(BasicHeader::MsgErasePreset, false, word(0x01, 0, 3, 0)), 1},
        {"controller types", command(BasicHeader::MsgCusConValues, true, word(0, 0, 0, 0)), 1},
        {"plain reorder", command(BasicHeader::MsgPresetList, false, word(0, 0, 0, 0)), 5},
        {"mapping without its version record", command(BasicHeader::MsgPresetList, false, word(0x48, 0, 0, 0), hex("01")), 5},
        {"erase flash read", command(BasicHeader::MsgEraseFlash, true, word(0, 0, 0, 0)), 1},
        {"recall of an empty slot", command(BasicHeader::MsgPresetRecall, false, word(0, 0, 3, 0)), 2},
        {"image that does not convert", command(BasicHeader::MsgPreset, false, word(0, 0, 3, 0), "garbage"), 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto dev = device();
        LogCapture quiet;
        EXPECT_EQ(refusal(*dev, c.cmd), c.code);
        // A refused command must leave the list empty and the live slot active.
        EXPECT_EQ(read(*dev, BasicHeader::MsgPresetList, word(0, 0, 0, 0)), hex("0000ff00"));
        EXPECT_EQ(activePreset(*dev), hex("0008ff000000"));
    }
}

TEST(BsaMockDeviceTest, compatibilityBitsFollowTheDeviceSpec)
{
    auto dev = device();
    setModelId(*dev, 1);
    struct Case
    {
        const char *name;
        quint8 position;
        QByteArray image;
        quint8 flagsBefore;
        quint8 flagsAfter; // once the device is model 2
    };
    // Flag 0x02 says that the preset's spec matches the device and 0x04 that it does not; an image
    // without a spec gets neither. Going from model 1 to 2 swaps the first two cases.
    const Case cases[] = {
        {"matching spec", 3, image("Match", spec(1)), 0x02, 0x04},
        {"other model", 4, image("Other", spec(2)), 0x04, 0x02},
        {"no spec", 6, image("Plain"), 0x00, 0x00},
    };
    for (const Case &c : cases)
        ASSERT_EQ(refusal(*dev, command(BasicHeader::MsgPreset, false, word(0, 0, c.position, 0), c.image)), 0) << c.name;
    // Walks the fixed-size records behind the four header bytes. A position that is not listed
    // gives -1, which no expected flag value can equal, so a lost preset is not mistaken for one
    // without flags.
    auto flagsOf = [&](quint8 position) {
        const QByteArray list = read(*dev, BasicHeader::MsgPresetList, word(0, 0x01, 0, 0));
        for (int at = 4; at + Zan::tPresetInfo2::Size <= list.size(); at += Zan::tPresetInfo2::Size) {
            const auto r = Zan::tPresetInfo2::fromBytes(list, at);
            if (r.position == position)
                return int(r.flags);
        }
        return -1;
    };
    for (const Case &c : cases)
        EXPECT_EQ(flagsOf(c.position), c.flagsBefore) << c.name;
    // Nothing is stored again here: the flags must come from the device's present model and not
    // from the time of writing.
    setModelId(*dev, 2);
    for (const Case &c : cases)
        EXPECT_EQ(flagsOf(c.position), c.flagsAfter) << c.name;
}

TEST(BsaMockDeviceTest, encoderSelectsTheMappedPresetWhileAnEncoderPresetIsActive)
{
    auto dev = device();
    // Entries 16 and 17 are among the first 225, which belong to spec id 1, so the device has to
    // be model 1 for them to apply.
    setModelId(*dev, 1);
    // Assignment k has the encoder pair ((k / 15) mod 15, k mod 15): 16 is (1, 1), 17 is (1, 2).
    QVector<QPair<quint8, quint8>> assignments(18, {0, 0});
    // Position first, then bank: this entry names the preset stored below as {7, false, 1}.
    assignments[16] = {7, 1};
    assignments[17] = {8, 1};
    dev->setPreset({7, false, 1}, image("Seven"));
    dev->setPreset({8, false, 1}, image("Eight"));
    dev->setPreset({0, false, 0}, image("Zero"));
    ASSERT_EQ(refusal(*dev, command(BasicHeader::MsgPresetList, false, word(0x48, 0, 0, 0), mapping(assignments))), 0);
    EXPECT_EQ(dev->presetLibVersion(), 3);

    dev->setEncoderIdx({1, 1});
    EXPECT_NE(liveName(*dev), "Seven") << "no encoder preset active yet: nothing follows";
    // Bit 2 (0x04) recalls by encoder position instead of naming a slot. The encoder already
    // stands at (1, 1), so entry 16 applies at once.
    ASSERT_EQ(refusal(*dev, command(BasicHeader::MsgPresetRecall, false, word(0x04, 0, 0, 0))), 0);
    EXPECT_EQ(liveName(*dev), "Seven");
    EXPECT_EQ(activePreset(*dev), hex("000807000100"));
    // No recall is sent this time; moving the encoder alone must load the preset of entry 17.
    dev->setEncoderIdx({1, 2});
    EXPECT_EQ(liveName(*dev), "Eight");

    // A recall through the word always takes bank 0 and leaves encoder following.
    ASSERT_EQ(refusal(*dev, command(BasicHeader::MsgPresetRecall, false, word(0, 0, 0, 1) + hex("0200"))), 0);
    // The word's last byte was 1, yet the preset at position 0 in bank 0 is the one that plays.
    EXPECT_EQ(liveName(*dev), "Zero");
    // Entry 16 still points to Seven, but the direct recall ended the following, so the live
    // preset stays.
    dev->setEncoderIdx({1, 1});
    EXPECT_EQ(liveName(*dev), "Zero");

    // No entry for the encoder position: the live slot.
    dev->setEncoderIdx({9, 9});
    // (9, 9) would be entry 9 * 15 + 9 = 144, far behind the 18 that were uploaded.
    ASSERT_EQ(refusal(*dev, command(BasicHeader::MsgPresetRecall, false, word(0x04, 0, 0, 0))), 0);
    EXPECT_EQ(activePreset(*dev), hex("0008ff000000"));
}

// The complete map the upload windows write: positions without a preset of their own play the nearest
// lower number of their letter, else the same number of a letter below.
TEST(BsaMockDeviceTest, completeEncoderMapPlaysTheNearestLowerPreset)
{
    auto dev = device();
    setModelId(*dev, 1);
    QVector<Qel::Kep::PresetInfo> infos;
    const struct
    {
        const char *name;
        Qel::Kep::EncoderIdx encoder;
        quint8 position;
    } presets[] = {{"A01", {0, 0}, 0}, {"A03", {0, 2}, 1}, {"B02", {1, 1}, 2}};
    for (const auto &p : presets) {
        Qel::Kep::PresetInfo info;
        info.deviceSpecId = 1;
        info.encoderIdx = p.encoder;
        // The position is the storage slot in bank 1 and is independent of the encoder pair: A03
        // sits at position 1 but answers to (0, 2).
        info.index = {p.position, false, 1};
        infos.append(info);
        dev->setPreset(info.index, image(QLatin1String(p.name)));
    }
    const QByteArray map = Qel::Kep::PresetInfo::serializeList(infos);
    // 675 is three spec ids with 15 * 15 encoder positions each, at 6 bytes per assignment.
    ASSERT_EQ(map.size(), 675 * 6);
    ASSERT_EQ(refusal(*dev, command(BasicHeader::MsgPresetList, false, word(0x48, 0, 0, 0), hex("00030000") + map)), 0);
    // The encoder recall starts the following; after it, each setEncoderIdx() in the loop is
    // enough to change the live preset.
    dev->setEncoderIdx({0, 0});
    ASSERT_EQ(refusal(*dev, command(BasicHeader::MsgPresetRecall, false, word(0x04, 0, 0, 0))), 0);
    // (0, 1) has no preset and falls back to A01, and (0, 14) to A03. (1, 0) has no lower number
    // under B, so it takes number 1 of the letter below, A01. (14, 14) has nothing under its own
    // letter and goes down to B, where the nearest lower number is B02.
    const struct
    {
        Qel::Kep::EncoderIdx encoder;
        const char *plays;
    } cases[] = {{{0, 0}, "A01"}, {{0, 1}, "A01"}, {{0, 2}, "A03"}, {{0, 14}, "A03"},
                 {{1, 0}, "A01"}, {{1, 1}, "B02"}, {{1, 2}, "B02"}, {{14, 14}, "B02"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(Qel::Kep::stringifyEncoderIdx(c.encoder).toStdString());
        dev->setEncoderIdx(c.encoder);
        EXPECT_EQ(liveName(*dev), QLatin1String(c.plays));
    }
}

TEST(BsaMockDeviceTest, mappingEntriesCountSpecIdsByTwoHundredTwentyFive)
{
    // The assignments keep their default content, because the spec id and the encoder pair come
    // from the index alone.
    QVector<Zan::tPresetMappingEncoderAssignment> assignments(226);
    const auto entries = Zan::DevicePresetMapEntry::fromAssignments(assignments);
    ASSERT_EQ(entries.size(), 226);
    // Index 225 starts the next block: 225 / 15 = 15, which is 0 modulo 15, and 225 mod 15 = 0.
    // Index 224 is the last of the first block, with 224 / 15 = 14 and remainder 14.
    EXPECT_EQ(entries.last().encoderIdx, qMakePair(quint8(0), quint8(0)));
    EXPECT_EQ(entries.last().deviceSpecId, 2);
    EXPECT_EQ(entries[224].encoderIdx, qMakePair(quint8(14), quint8(14)));
}

TEST(BsaMockDeviceTest, eraseFlashWithBitZeroKeepsEverything)
{
    auto dev = device();
    dev->setPreset({2, false, 0}, image("Two"));
    // The command is accepted although it erases nothing, so the code alone does not show whether
    // presets are gone.
    ASSERT_EQ(refusal(*dev, command(BasicHeader::MsgEraseFlash, false, word(0x01, 0, 0, 0))), 0);
    EXPECT_FALSE(dev->responsePreset({2, false, 0}).isEmpty());
    ASSERT_EQ(refusal(*dev, command(BasicHeader::MsgEraseFlash, false, word(0, 0, 0, 0))), 0);
    EXPECT_TRUE(dev->responsePreset({2, false, 0}).isEmpty());
    // After the full erase the device still has a live preset of the same type.
    EXPECT_EQ(dev->getLivePresetClone()->presetTypeId(), 252);
}

TEST(BsaMockDeviceTest, liveSlotWriteKeepsTheLivePresetUntilRebuilt)
{
    auto dev = device();
    const QByteArray other = image("Other");
    ASSERT_EQ(refusal(*dev, command(BasicHeader::MsgPreset, false, word(0, 0, 255, 0), other)), 0);
    // The write was accepted and stored for the live slot, but the preset in use stays until
    // updateLivePreset() rebuilds it from there.
    EXPECT_NE(liveName(*dev), "Other");
    dev->updateLivePreset();
    EXPECT_EQ(liveName(*dev), "Other");
}

TEST(BsaMockDeviceTest, monitoringWalksTheSharedSequence)
{
    // The sequence is shared between devices, so its position depends on what ran before; without
    // the reset the expected values below would be shifted.
    Qel::BsaMockDevice::resetLevelSequence();
    auto dev = device();
    const int outputs = dev->outputGains().size();
    ASSERT_GE(outputs, 1);
    const QByteArray mute = Zan::buildV2LiveCmdFromValue(Zan::TIAddr::fromString("/device/output[0]/mute"), 1, false)
                                ->first.toByteArray();
    QList<Zan::MonitoringData> packets;
    QObject::connect(dev.get(), &Zan::Device::receivedMonitoringData,
                     [&](Zan::Device *, const Zan::MonitoringData &m, int) { packets << m; });
    // The mute goes between the two packets, so the first shows output 0 open and the second shows
    // it muted.
    dev->sendMonitoringPacket();
    dev->processLiveCmd(mute);
    dev->sendMonitoringPacket();
    ASSERT_EQ(packets.size(), 2);
    // A packet takes one value for the input and one for each output, going round the 11 values.
    // After a reset the first one used is index 1, so the outputs start at index 2.
    const float sequence[] = {0.3f, 0.15f, 0.2f, 0.25f, 0.3f, 0.6f, 0.9f, 1.5f, 0.8f, 0.4f, 0.35f};
    EXPECT_FLOAT_EQ(packets[0].inputLevels().value(0), 0.15f);
    ASSERT_EQ(packets[0].outputLevels().size(), outputs);
    // Read after the mute, so the gain of output 0 no longer tells what the first packet was made
    // with; the loop puts in 1.0 for it.
    const QVector<float> gains = dev->outputGains();
    for (int i = 0; i < outputs; ++i) {
        const float unmuted = i == 0 ? 1.0f : gains[i];
        EXPECT_FLOAT_EQ(packets[0].outputLevels()[i], sequence[(2 + i) % 11] * unmuted) << i;
    }
    // The second packet goes on where the first stopped. With 4 outputs, for example, that is
    // index 6, or 0.9.
    EXPECT_FLOAT_EQ(packets[1].inputLevels().value(0), sequence[(2 + outputs) % 11]);
    // A muted output reports exactly 0, whatever value the sequence has for it.
    EXPECT_FLOAT_EQ(packets[1].outputLevels().value(0), 0.0f);
}
