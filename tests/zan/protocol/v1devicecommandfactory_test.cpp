#include "zan/protocol/v1devicecommandfactory.h"

#include "zan/device/devicedata.h"
#include "zan/protocol/tdevparheader.h"

#include "devicecommandgolden.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using Zan::ConnectionInfo;
using Zan::DeviceCommand;
using Zan::PresetInfoList;
using Zan::V1DeviceCommandFactory;

using namespace DeviceCommandGolden;

namespace {

const ConnectionInfo &testConnection()
{
    static const ConnectionInfo info(QHostAddress(QStringLiteral("127.0.0.3")));
    return info;
}

struct GoldenCase
{
    const char *name;
    int nComponents;
    std::function<QList<DeviceCommand>(const V1DeviceCommandFactory &)> build;
    std::vector<Expected> expected;
};

const QByteArray Image1000 = counting(1000);
const std::string Record68Hex = counting(68).toHex().toStdString();

// Record layout: parameter, status, selector (4), value, sequence (all LE). The counter is set to
// 0x0100 before each case, so every record made once carries "0001". Prefix: db da <component> 00.
const std::vector<GoldenCase> &goldenCases()
{
    static const std::vector<GoldenCase> cases = {
        {"retrievePresetEveryComponentOneRecord", 2,
         [](const auto &f) { return f.retrievePresetCmds(Zan::PresetInfoList::Index(4, true, 0), std::nullopt); },
         {{"dbda0000 0100 0500 00ffff04 0000 0001", ""}, {"dbda0100 0100 0500 00ffff04 0000 0001", ""}}},
        {"retrievePresetSingleComponentNoPrefix", 1,
         [](const auto &f) { return f.retrievePresetCmds(Zan::PresetInfoList::Index(4, false, 0), quint8(1)); },
         {{"0100 0500 00ffff04 0000 0001", ""}}},
        {"sendPresetSingleComponentCarriesLength", 1,
         [](const auto &f) { return one(f.sendPresetCmd(PresetInfoList::Index(3, true, 2), Image1000, 5)); },
         {{"0100 0400 00ffff03 e803 0001", Image1000.toHex().toStdString()}}},
        {"sendPresetToComponent", 2,
         [](const auto &f) { return one(f.sendPresetCmd(PresetInfoList::Index(3, false, 0), hex("aabbcc"), 1)); },
         {{"dbda0100 0100 0400 00ffff03 0300 0001", "aabbcc"}}},
        {"erasePreset", 2, [](const auto &f) { return one(f.erasePresetCmd(PresetInfoList::Index(9, true, 1), 1)); },
         {{"dbda0100 3200 0000 ffffff09 0000 0001", ""}}},
        {"recallFlags9", 2,
         [](const auto &f) {
             return one(f.recallPresetCmd(PresetInfoList::Index(6, false, 0), Zan::PresetRecallFlags(QFlag(9))));
         },
         {{"dbdaff00 2f00 0000 ffffff06 0100 0001", ""}}},
        {"recallFlags8SingleComponent", 1,
         [](const auto &f) {
             return one(f.recallPresetCmd(PresetInfoList::Index(6, true, 3), Zan::PresetRecallFlags(QFlag(8))));
         },
         {{"2f00 0000 ffffff06 0000 0001", ""}}},
        {"sendDeviceDataEveryComponent", 2,
         [](const auto &f) {
             return f.sendDeviceDataCmds(Zan::tDeviceData::fromBytes(counting(68)), hex("e1e2"), true, 1);
         },
         {{"dbda0000 2d00 0400 ffffffff 4400 0001", Record68Hex},
          {"dbda0100 2d00 0400 ffffffff 4400 0001", Record68Hex}}},
        {"retrieveDeviceDataWholeDevice", 2, [](const auto &f) { return f.retrieveDeviceDataCmds(); },
         {{"2d00 0500 ffffffff 0000 0001", ""}}},
        {"reorderPresetsEveryComponent", 2, [](const auto &f) { return f.reorderPresetsCmd(hex("0201"), true); },
         {{"dbda0000 2e00 0400 01ffffff 0200 0001", "0201"}, {"dbda0100 2e00 0400 01ffffff 0200 0001", "0201"}}},
        {"activePresetId", 2, [](const auto &f) { return one(f.activePresetIdCmd()); },
         {{"dbda0000 2f00 0100 ffffffff 0000 0001", ""}}},
        {"retrievePresetList", 2,
         [](const auto &f) { return f.retrievePresetListCmds(Zan::PresetListReqPresetList); },
         {{"dbda0000 2e00 0500 ffffffff 0000 0001", ""}}},
        {"eraseFlashHighestComponentFirst", 3,
         [](const auto &f) { return f.eraseFlashCmds(Zan::EraseFlashFlags(QFlag(12))); },
         {{"dbda0200 3100 0000 ffffffff 0000 0001", ""},
          {"dbda0100 3100 0000 ffffffff 0000 0001", ""},
          {"dbda0000 3100 0000 ffffffff 0000 0001", ""}}},
        {"liveModePulse", 2, [](const auto &f) { return one(f.liveModePulseCmd(0x1234, 7, true)); },
         {{"dbdaff00 3400 0000 07000000 3412 0001", ""}}},
        {"switchToBootloaderWholeDevice", 2, [](const auto &f) { return one(f.switchToBootloaderCmd(false)); },
         {{"0000 0000 ffffffff 55cc 0001", ""}}},
    };
    return cases;
}

} // namespace

TEST(V1DeviceCommandFactoryTest, EveryOperationGivesItsGoldenBytes)
{
    for (const GoldenCase &c : goldenCases()) {
        SCOPED_TRACE(c.name);
        const V1DeviceCommandFactory factory(testConnection(), c.nComponents);
        Zan::tDevParHeader::sequence = 0x0100;
        const QList<DeviceCommand> commands = c.build(factory);
        expectCommands(commands, c.expected, testConnection(), Zan::AbstractHeader::V1);
        // Each builder consumes exactly one number of the shared counter.
        EXPECT_EQ(Zan::tDevParHeader::sequence, 0x0101);
    }
}

TEST(V1DeviceCommandFactoryTest, NoComponentsGiveEmptyPerComponentLists)
{
    const V1DeviceCommandFactory factory(testConnection(), 0);
    EXPECT_TRUE(factory.eraseFlashCmds(Zan::EraseFlashFlags()).isEmpty());
    EXPECT_TRUE(factory.reorderPresetsCmd(hex("00"), false).isEmpty());
    EXPECT_TRUE(factory.retrievePresetCmds(Zan::PresetInfoList::Index(1, false, 0), std::nullopt).isEmpty());
    EXPECT_EQ(factory.retrieveDeviceDataCmds().size(), 1);
}

TEST(V1DeviceCommandFactoryTest, PayloadLengthKeepsLow16Bits)
{
    const V1DeviceCommandFactory factory(testConnection(), 1);
    const QByteArray order(0x10002, '\x01');
    const QList<DeviceCommand> commands = factory.reorderPresetsCmd(order, false);
    ASSERT_EQ(commands.size(), 1);
    const QByteArray data = commands.at(0).header->data();
    ASSERT_EQ(data.size(), 12);
    EXPECT_EQ(quint8(data.at(8)), 0x02);
    EXPECT_EQ(quint8(data.at(9)), 0x00);
    EXPECT_EQ(commands.at(0).payload.size(), 0x10002);
}
