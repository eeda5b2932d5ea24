#include "zan/protocol/v2devicecommandfactory.h"

#include "zan/cuscon/tcusconinfo.h"
#include "zan/device/devicedata.h"
#include "zan/protocol/basicheader.h"
#include "zan/protocol/tpresetlibraryversioninfo.h"

#include "devicecommandgolden.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using Zan::BasicHeader;
using Zan::ConnectionInfo;
using Zan::DeviceCommand;
using Zan::PresetInfoList;
using Zan::V2DeviceCommandFactory;

using namespace DeviceCommandGolden;

namespace {

const ConnectionInfo &testConnection()
{
    static const ConnectionInfo info(QHostAddress(QStringLiteral("127.0.0.2")));
    return info;
}

// Controller info: 2 devices, id "ctl", trailer 36.
Zan::tCusConInfo testInfo()
{
    Zan::tCusConInfo info;
    info.setNDevicesInvolved(2);
    info.setId("ctl");
    info.setTrailerSize(36);
    return info;
}
const std::string TestInfoHex = "02" + zeros(6) + "63746c" + zeros(20) + "2400";

// A device record whose wire form counts 0..67.
Zan::tDeviceData testRecord()
{
    return Zan::tDeviceData::fromBytes(counting(Zan::tDeviceData::Size));
}

struct GoldenCase
{
    const char *name;
    int nComponents;
    std::function<QList<DeviceCommand>(const V2DeviceCommandFactory &)> build;
    std::vector<Expected> expected;
};

const QByteArray Image1000 = counting(1000);
const std::string Image1000Hex = Image1000.toHex().toStdString();
const std::string Id30 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123";

// Header layout: type, marker 01, status (LE), unique id 0, sequence (LE, from 0x1234), component,
// action 00. EXP = 0200, EXP|REQ = 0600, EXP|BLS = 1200.
const std::vector<GoldenCase> &goldenCases()
{
    static const std::vector<GoldenCase> cases = {
        {"retrievePresetGivenComponent", 2,
         [](const auto &f) { return f.retrievePresetCmds(Zan::PresetInfoList::Index(7, true, 0), quint8(1)); },
         {{"06 01 0600 00000000 3412 01 00  01 00 07 00", ""}}},
        {"retrievePresetEveryComponent", 2,
         [](const auto &f) { return f.retrievePresetCmds(Zan::PresetInfoList::Index(4, false, 0), std::nullopt); },
         {{"06 01 0600 00000000 3412 00 00  00 00 04 00", ""},
          {"06 01 0600 00000000 3512 01 00  00 00 04 00", ""}}},
        {"sendPresetWithImage", 2,
         [](const auto &f) { return one(f.sendPresetCmd(PresetInfoList::Index(5, true, 0), Image1000, 1)); },
         {{"06 01 1200 00000000 3412 01 00  e8030000 01 00 05 00", Image1000Hex}}},
        {"sendPresetEmptyImage", 2,
         [](const auto &f) { return one(f.sendPresetCmd(PresetInfoList::Index(5, true, 0), QByteArray(), 1)); },
         {{"06 01 0200 00000000 3412 01 00  01 00 05 00", ""}}},
        {"sendPresetFactorySlotWithBank", 1,
         [](const auto &f) { return one(f.sendPresetCmd(PresetInfoList::Index(9, false, 3), hex("aabbcc"), 0)); },
         {{"06 01 1200 00000000 3412 00 00  03000000 00 00 09 03", "aabbcc"}}},
        {"erasePreset", 2,
         [](const auto &f) { return one(f.erasePresetCmd(PresetInfoList::Index(3, true, 2), 1)); },
         {{"05 01 0200 00000000 3412 01 00  01 00 03 02", ""}}},
        {"recallUserPresetFlag1", 2,
         [](const auto &f) {
             return one(f.recallPresetCmd(PresetInfoList::Index(3, true, 2), Zan::PresetRecallFlags(QFlag(1))));
         },
         {{"04 01 0200 00000000 3412 ff 00  01 0a 03 00 02 00", ""}}},
        {"recallFactoryPresetFlag9", 2,
         [](const auto &f) {
             return one(f.recallPresetCmd(PresetInfoList::Index(7, false, 0), Zan::PresetRecallFlags(QFlag(9))));
         },
         {{"04 01 0200 00000000 3412 ff 00  09 08 07 00 00 00", ""}}},
        {"returnToEncoderSetting", 2, [](const auto &f) { return one(f.returnToEncoderSettingCmd()); },
         {{"04 01 0200 00000000 3412 ff 00  04 00 ff ff", ""}}},
        {"activePresetId", 2, [](const auto &f) { return one(f.activePresetIdCmd()); },
         {{"04 01 0600 00000000 3412 00 00  00 00 00 00", ""}}},
        {"sendDeviceDataWithRecord", 2,
         [](const auto &f) { return f.sendDeviceDataCmds(testRecord(), hex("e1e2"), false, 1); },
         {{"02 01 0200 00000000 3412 01 00  00 00 " + counting(68).toHex().toStdString() + " e1 e2", ""}}},
        {"sendDeviceDataExtensionOnly", 2,
         [](const auto &f) { return f.sendDeviceDataCmds(testRecord(), hex("e1e2"), true, 0); },
         {{"02 01 0200 00000000 3412 00 00  01 00 e1 e2", ""}}},
        {"retrieveDeviceData", 3, [](const auto &f) { return f.retrieveDeviceDataCmds(); },
         {{"02 01 0600 00000000 3412 00 00  00000000", ""},
          {"02 01 0600 00000000 3512 01 00  00000000", ""},
          {"02 01 0600 00000000 3612 02 00  00000000", ""}}},
        {"reorderPresetsWithStructureFlag", 2, [](const auto &f) { return f.reorderPresetsCmd(hex("030102"), true); },
         {{"03 01 0200 00000000 3412 ff 00  05 00 00 00 03 01 02", ""}}},
        {"reorderPresetsPlain", 2, [](const auto &f) { return f.reorderPresetsCmd(hex("0201"), false); },
         {{"03 01 0200 00000000 3412 ff 00  01 00 00 00 02 01", ""}}},
        {"retrievePresetListFlag8", 2,
         [](const auto &f) { return f.retrievePresetListCmds(Zan::PresetListReqPresetList); },
         {{"03 01 0600 00000000 3412 00 00  00 03 00 00", ""},
          {"03 01 0600 00000000 3512 01 00  00 03 00 00", ""}}},
        {"retrievePresetMappingFlag1", 1,
         [](const auto &f) { return f.retrievePresetListCmds(Zan::PresetListReqMapping); },
         {{"03 01 0600 00000000 3412 00 00  08 01 00 00", ""}}},
        {"retrieveXoverCatalogueFlag4", 1,
         [](const auto &f) { return f.retrievePresetListCmds(Zan::PresetListReqXoverCatalogue); },
         {{"03 01 0600 00000000 3412 00 00  20 01 00 00", ""}}},
        {"retrievePresetListFlag2Ignored", 1,
         [](const auto &f) { return f.retrievePresetListCmds(Zan::PresetListReqBit1); },
         {{"03 01 0600 00000000 3412 00 00  00 01 00 00", ""}}},
        {"retrievePresetListAllFlags", 1,
         [](const auto &f) { return f.retrievePresetListCmds(Zan::PresetListReqFlags(QFlag(15))); },
         {{"03 01 0600 00000000 3412 00 00  28 03 00 00", ""}}},
        {"retrieveCusConList", 2, [](const auto &f) { return f.retrieveCusConListCmds(); },
         {{"03 01 0600 00000000 3412 00 00  02 00 00 00", ""},
          {"03 01 0600 00000000 3512 01 00  02 00 00 00", ""}}},
        {"submitPresetMappingOneComponent", 2,
         [](const auto &f) {
             Zan::tPresetLibraryVersionInfo version;
             version.bytes = {{4, 7, 0, 0}};
             return f.submitPresetMapping(1, hex("a1a2a3"), version);
         },
         {{"03 01 1200 00000000 3412 01 00  07000000 48 00 00 00", "04070000 a1a2a3"}}},
        {"submitPresetMappingEveryComponent", 2,
         [](const auto &f) {
             Zan::tPresetLibraryVersionInfo version;
             version.bytes = {{4, 7, 0, 0}};
             return f.submitPresetMapping(255, hex("a1"), version);
         },
         {{"03 01 1200 00000000 3412 00 00  05000000 48 00 00 00", "04070000 a1"},
          {"03 01 1200 00000000 3512 01 00  05000000 48 00 00 00", "04070000 a1"}}},
        {"eraseFlashAll", 2, [](const auto &f) { return f.eraseFlashCmds(Zan::EraseFlashFlags()); },
         {{"07 01 0200 00000000 3412 ff 00  00 00 00 00", ""}}},
        {"eraseFlashUserSettings", 2,
         [](const auto &f) { return f.eraseFlashCmds(Zan::EraseFlashUserSettingsOnly); },
         {{"07 01 0200 00000000 3412 ff 00  00 01 00 00", ""}}},
        {"eraseFlashLiveAudioState", 2,
         [](const auto &f) { return f.eraseFlashCmds(Zan::EraseFlashFlags(QFlag(10))); },
         {{"07 01 0200 00000000 3412 ff 00  02 01 00 00", ""}}},
        {"eraseFlashCustomControllers", 2,
         [](const auto &f) { return f.eraseFlashCmds(Zan::EraseFlashFlags(QFlag(12))); },
         {{"07 01 0200 00000000 3412 ff 00  04 01 00 00", ""}}},
        {"liveModePulseTakeOver", 2, [](const auto &f) { return one(f.liveModePulseCmd(7000, 50, true)); },
         {{"09 01 0200 00000000 3412 ff 00  00 01 58 1b 32 00 00 00", ""}}},
        {"liveModePulseLeave", 2, [](const auto &f) { return one(f.liveModePulseCmd(0, 0, false)); },
         {{"09 01 0200 00000000 3412 ff 00  00 00 00 00 00 00 00 00", ""}}},
        {"uploadFirmwareEveryComponent", 2,
         [](const auto &f) { return f.uploadFirmwareCmds(hex("deadbeef"), false, 255); },
         {{"0b 01 1200 00000000 3412 00 00  04000000 00 00 00 00", "deadbeef"},
          {"0b 01 1200 00000000 3512 01 00  04000000 00 00 00 00", "deadbeef"}}},
        {"uploadBootloaderOneComponent", 2,
         [](const auto &f) { return f.uploadFirmwareCmds(hex("deadbeef"), true, 1); },
         {{"0b 01 1200 00000000 3412 01 00  04000000 01 00 00 00", "deadbeef"}}},
        {"switchToBootloader", 2, [](const auto &f) { return one(f.switchToBootloaderCmd(true)); },
         {{"0c 01 0200 00000000 3412 fe 00  01 00 00 00", ""}}},
        {"leaveBootloaderAfterUpload", 2, [](const auto &f) { return one(f.switchToBootloaderCmd(false)); },
         {{"0c 01 0200 00000000 3412 ff 00  00 00 00 00", ""}}},
        {"reboot", 2, [](const auto &f) { return one(f.rebootCmd()); },
         {{"0c 01 0200 00000000 3412 ff 00  02 00 00 00", ""}}},
        {"customControllerDefinition", 2,
         [](const auto &f) { return one(f.customControllerCmd(true, testInfo(), hex("d0d1"))); },
         {{"0d 01 1200 00000000 3412 fe 00  02000000 00 01 " + TestInfoHex, "d0d1"}}},
        {"customControllerWithoutDefinition", 2,
         [](const auto &f) { return one(f.customControllerCmd(false, testInfo(), QByteArray())); },
         {{"0d 01 0200 00000000 3412 fe 00  00 00 " + TestInfoHex, ""}}},
        {"retrieveCusConDefLongIdCut", 2,
         [](const auto &f) { return one(f.retrieveCusConDefCmd(QByteArray::fromStdString(Id30))); },
         {{"0d 01 0600 00000000 3412 fe 00  00 00 00 " + zeros(6) +
               QByteArray::fromStdString(Id30.substr(0, 23)).toHex().toStdString() + "0000",
           ""}}},
        {"retrieveCusConValuesIdStopsAtZero", 2,
         [](const auto &f) { return one(f.retrieveCusConValuesCmd(QByteArray("ab\0cd", 5))); },
         {{"10 01 0600 00000000 3412 fe 00  00 00 00 " + zeros(6) + "6162" + zeros(21) + "0000", ""}}},
        {"submitCusConValues", 2,
         [](const auto &f) { return one(f.submitCusConValuesCmd(testInfo(), hex("0102030405"))); },
         {{"10 01 1200 00000000 3412 fe 00  05000000 01 00 " + TestInfoHex, "0102030405"}}},
        {"eraseCusCon", 2, [](const auto &f) { return one(f.eraseCusConCmd("ctl")); },
         {{"0f 01 0200 00000000 3412 ff 00  00 00 00 " + zeros(6) + "63746c" + zeros(20) + "0000", ""}}},
        {"identify", 2, [](const auto &f) { return one(f.identifyCmd(2)); },
         {{"11 01 0200 00000000 3412 02 00  00 00 00 00", ""}}},
        {"channelTest", 2, [](const auto &f) { return one(f.channelTestCmd(3, 4)); },
         {{"12 01 0200 00000000 3412 ff 00  00 00 03 04", ""}}},
        {"channelTestClose", 2, [](const auto &f) { return one(f.channelTestCmd(255, 255)); },
         {{"12 01 0200 00000000 3412 ff 00  00 00 ff ff", ""}}},
    };
    return cases;
}

} // namespace

TEST(V2DeviceCommandFactoryTest, EveryOperationGivesItsGoldenBytes)
{
    for (const GoldenCase &c : goldenCases()) {
        SCOPED_TRACE(c.name);
        const V2DeviceCommandFactory factory(testConnection(), c.nComponents, 0x1234);
        const QList<DeviceCommand> commands = c.build(factory);
        expectCommands(commands, c.expected, testConnection(), Zan::AbstractHeader::V2);
    }
}

TEST(V2DeviceCommandFactoryTest, SequenceNumbersFollowComponentOrderAndContinue)
{
    const V2DeviceCommandFactory factory(testConnection(), 3, 0);
    const QList<DeviceCommand> commands = factory.retrieveDeviceDataCmds();
    ASSERT_EQ(commands.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(commands.at(i).header->seqNo(), i);
        EXPECT_EQ(commands.at(i).header->componentId(), i);
    }
    EXPECT_EQ(factory.identifyCmd(0).header->seqNo(), 3);
}

TEST(V2DeviceCommandFactoryTest, SequenceNumberWrapsAfter65535)
{
    const V2DeviceCommandFactory factory(testConnection(), 1, 0xFFFF);
    EXPECT_EQ(factory.rebootCmd().header->seqNo(), 0xFFFF);
    EXPECT_EQ(factory.rebootCmd().header->seqNo(), 0);
}

TEST(V2DeviceCommandFactoryTest, ComponentCountDecidesEveryComponentLists)
{
    V2DeviceCommandFactory factory(testConnection(), 1, 0);
    EXPECT_EQ(factory.retrieveDeviceDataCmds().size(), 1);
    factory.setNumComponents(4);
    EXPECT_EQ(factory.retrievePresetCmds(Zan::PresetInfoList::Index(0, false, 0), std::nullopt).size(), 4);
    EXPECT_EQ(factory.uploadFirmwareCmds(hex("00"), false, 255).size(), 4);
    factory.setNumComponents(0);
    EXPECT_TRUE(factory.retrieveDeviceDataCmds().isEmpty());
    EXPECT_TRUE(factory.retrieveCusConListCmds().isEmpty());
    // Single-target operations are not split, whatever the count.
    EXPECT_EQ(factory.sendDeviceDataCmds(testRecord(), QByteArray(), false, 0).size(), 1);
    EXPECT_EQ(factory.eraseFlashCmds(Zan::EraseFlashFlags()).size(), 1);
}

TEST(V2DeviceCommandFactoryTest, CommandsOfOneListDoNotShareHeaders)
{
    const V2DeviceCommandFactory factory(testConnection(), 2, 0);
    QList<DeviceCommand> commands = factory.retrieveDeviceDataCmds();
    ASSERT_EQ(commands.size(), 2);
    commands[0].setActionNo(9);
    EXPECT_TRUE(commands.at(0).header->isFlagSet(BasicHeader::ANS));
    EXPECT_FALSE(commands.at(1).header->isFlagSet(BasicHeader::ANS));
}

TEST(V2DeviceCommandFactoryTest, FromBasicHeaderKeepsCallerHeaderUnchanged)
{
    const V2DeviceCommandFactory factory(testConnection(), 1, 0x10);
    BasicHeader header;
    header.setMsgType(BasicHeader::MsgPreset);
    header.addByteArray(hex("0100"));
    const QByteArray before = header.data();
    const DeviceCommand cmd = factory.fromBasicHeader(header, hex("aabb"));
    EXPECT_EQ(header.data(), before);
    EXPECT_EQ(cmd.header->data().toHex(), hex("06 01 1000 00000000 1000 00 00 02000000 0100").toHex());
}
