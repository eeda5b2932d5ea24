#include "qel/preset/devicemastergain.h"
#include "qel/preset/livemoderelevance.h"
#include "qel/preset/safepresetname.h"
#include "support/deviceids.h"

#include "support/logcapture.h"
#include "support/testdevice.h"
#include "support/testrepository.h"
#include "zan/preset/tiaddr.h"

#include <gtest/gtest.h>

namespace {

Zan::DeviceData deviceOfType(Zan::DeviceTypeId type, quint32 firmware = 0)
{
    Zan::tDeviceData record;
    record.typeId = type;
    record.firmwareVersion = firmware;
    return Zan::DeviceData(record);
}

} // namespace

TEST(GainAndMuteForDevice, DecodesTheMasterGainRecordThroughTheGainItem)
{
    const Zan::PresetDescription *description = testRepository().configByPresetTypeId(6500);
    struct Case
    {
        const char *record; // the extension block, hex
        bool mute;
        double gainDb;
    };
    const Case cases[] = {
        {"030620030000", false, 0.0},   // 800: 0 dB
        {"030600000100", true, -80.0},  // 0: -80 dB, mute bit
        {"0306e8030300", true, 20.0},   // 1000: +20 dB; other status bits beside mute
        {"0104020003062003000001040100", false, 0.0}, // between other records
    };
    for (const Case &c : cases) {
        TestDevice device;
        device.extension = Zan::DeviceDataExtension({QByteArray::fromHex(c.record)});
        const auto [mute, gain] = Qel::gainAndMuteForDevice(&device, description);
        EXPECT_EQ(mute, c.mute) << c.record;
        EXPECT_DOUBLE_EQ(gain, c.gainDb) << c.record;
    }
}

TEST(GainAndMuteForDevice, WithoutTheRecordWarnsAndAssumesDefaults)
{
    TestDevice device;
    device.extension = Zan::DeviceDataExtension({QByteArray::fromHex("01040200")});
    LogCapture log;
    const auto [mute, gain] = Qel::gainAndMuteForDevice(&device, testRepository().configByPresetTypeId(6500));
    EXPECT_FALSE(mute);
    EXPECT_EQ(gain, 0.0);
    EXPECT_TRUE(log.has(QtWarningMsg, {"Received no Master Gain Extension from device", "Assuming defaults."}));
}

TEST(ActiveInputIdForDevice, ReadsTheLastInputRecord)
{
    const QPair<const char *, int> cases[] = {
        {"", 0},
        {"01040200", 2},
        {"0104020001040300", 3},
        {"010403", 0}, // cut short: not a record
    };
    for (const auto &c : cases) {
        TestDevice device;
        device.extension = Zan::DeviceDataExtension({QByteArray::fromHex(c.first)});
        EXPECT_EQ(Qel::activeInputIdForDevice(&device), c.second) << c.first;
    }
}

TEST(MakeSafePresetName, ReplacesAllButWordCharactersBracketsAndBlanks)
{
    const QPair<QString, QString> cases[] = {
        {QString(), QStringLiteral("(unnamed)")},
        {QStringLiteral("Main L [v2] (x)"), QStringLiteral("Main L [v2] (x)")},
        {QStringLiteral("a/b\\c:d*e"), QStringLiteral("a_b_c_d_e")},
        {QStringLiteral("Grün"), QStringLiteral("Grün")},
        {QStringLiteral("x.y"), QStringLiteral("x_y")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Qel::makeSafePresetName(c.first), c.second) << c.first.toStdString();
}

TEST(LiveModeRelevance, ValueEditsNeedALevelForEveryStep)
{
    const Zan::DeviceData amp2 = deviceOfType(Zan::DeviceTypeId(176));
    const QPair<const char *, bool> cases[] = {
        {"/device/output[0]/gain", true},
        {"/device/input[1]/eq[3]/frequency", true},
        {"/device/output[0]/nr", false},
        {"/device", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Qel::isLiveModeRelevantV(Zan::TIAddr::fromString(QString::fromLatin1(c.first)), amp2), c.second)
            << c.first;
    EXPECT_FALSE(Qel::isLiveModeRelevantV(Zan::TIAddr(), amp2));

    // Stereo links go live only where the firmware takes them: type 154 always, others never at
    // firmware 0.
    const Zan::TIAddr link = Zan::TIAddr::fromString(QStringLiteral("/device/stereo-link[0]"));
    EXPECT_TRUE(Qel::isLiveModeRelevantV(link, deviceOfType(Zan::DeviceTypeId(154))));
    EXPECT_FALSE(Qel::isLiveModeRelevantV(link, deviceOfType(Zan::DeviceTypeId(150))));
}

TEST(LiveModeRelevance, StructureEditsOnlyForEqBandsOfAmp2)
{
    const Zan::TIAddr parent = Zan::TIAddr::fromString(QStringLiteral("/device/input[0]"));
    const Zan::TIAddr eq = Zan::TIAddr::fromString(QStringLiteral("/device/input[0]/eq[2]"));
    const Zan::TIAddr filter = Zan::TIAddr::fromString(QStringLiteral("/device/input[0]/filter[0]"));
    struct Case
    {
        Zan::DeviceTypeId type;
        Zan::ChangeType change;
        const Zan::TIAddr &child;
        bool expected;
    };
    const Case cases[] = {
        {Zan::DeviceTypeId(176), Zan::ChangeType::Add, eq, true},      {Zan::DeviceTypeId(176), Zan::ChangeType::Remove, eq, true},
        {Zan::DeviceTypeId(176), Zan::ChangeType::Other, eq, false},   {Zan::DeviceTypeId(176), Zan::ChangeType::Add, filter, false},
        {Zan::DeviceTypeId(154), Zan::ChangeType::Add, eq, false},     {Zan::DeviceTypeId(257), Zan::ChangeType::Remove, eq, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Qel::isLiveModeRelevantS(parent, c.change, c.child, deviceOfType(c.type)), c.expected)
            << c.type << " " << int(c.change) << " " << c.child.toString().toStdString();
}
