#include "qel/preset/deviceinputs.h"
#include "qel/preset/diagnosticmsgs.h"
#include "qel/preset/hwfeatureflaginfo.h"
#include "qel/preset/inputtypes.h"
#include "qel/preset/presetstructure.h"
#include "support/deviceids.h"

#include "qel/virtualdevices/mockdevicefactory.h"
#include "support/projecttestsupport.h"
#include "support/testdevice.h"

#include <gtest/gtest.h>

namespace {

using Zan::UserInputType;

// The record the factory gives a device of that type and those feature bits.
Zan::DeviceData record(Zan::DeviceTypeId type, quint32 features = 0)
{
    Qel::MockDeviceFactory factory(projectTestRepository());
    factory.setDeviceTypeId(type);
    factory.setHardwareFeatures(features);
    return factory.deviceData();
}

constexpr Zan::DeviceTypeId Jov{132};
constexpr Zan::DeviceTypeId Unknown{999};

QByteArray activeInputRecord(quint8 id)
{
    QByteArray r(4, '\0');
    r[0] = 1;
    r[1] = 4;
    r[2] = char(id);
    return r;
}

// A tag-8 record whose first levels carry the given input types, highest priority first.
QByteArray prioritiesRecord(const QVector<Zan::Inputtype> &levels)
{
    QByteArray r(66, '\0');
    r[0] = 8;
    r[1] = 66;
    for (int i = 0; i < levels.size(); ++i) {
        r[2 + 8 * i + 2] = 0x01; // in use
        r[2 + 8 * i + 4] = char(levels.at(i));
    }
    return r;
}

} // namespace

TEST(DeviceInputsTest, offeredInputSettingsByTypeAndFeatureBits)
{
    struct Case
    {
        const char *name;
        Zan::DeviceTypeId type;
        quint32 features;
        QVector<UserInputType> ids;
        QStringList names;
    };
    const Case cases[] = {
        {"logical-channel amplifier", Zan::DeviceTypeId(176), 0x01, {}, {}},
        {"speaker amplifier", Zan::DeviceTypeId(273), 0x07, {}, {}},
        {"speaker amplifier with shared switch", Zan::DeviceTypeId(273), 0x17, {}, {}},
        {"Jov module without options", Jov, 0x00, {UserInputType::Analog}, {"Analog"}},
        {"Jov module with AES and Dante", Jov, 0x06,
         {UserInputType::Analog, UserInputType::Aes, UserInputType::Dante}, {"Analog", "AES", "Dante"}},
        {"Jov module with Dante only", Jov, 0x04, {UserInputType::Analog, UserInputType::Dante}, {"Analog", "Dante"}},
        {"second analog input adds no setting", Jov, 0x01, {UserInputType::Analog}, {"Analog"}},
        {"unknown type", Unknown, 0x06, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Zan::DeviceData data = record(c.type, c.features);
        EXPECT_EQ(Qel::availableInputIds(data), c.ids);
        EXPECT_EQ(Qel::availableInputNames(data), c.names);
        QList<int> asInt;
        for (UserInputType id : c.ids)
            asInt << int(id);
        EXPECT_EQ(Qel::availableInputIdsAsInt(data), asInt);
    }
}

TEST(DeviceInputsTest, userInputNames)
{
    const std::pair<int, const char *> cases[] = {{0, "Off"}, {1, "Analog"}, {2, "AES"}, {3, "Dante"}, {4, "?"}, {255, "?"}};
    for (const auto &[value, name] : cases) {
        SCOPED_TRACE(value);
        EXPECT_EQ(Qel::nameForUserInput(UserInputType(value)), name);
    }
}

TEST(DeviceInputsTest, activeInputByInputSelectMechanism)
{
    struct Case
    {
        const char *name;
        Zan::DeviceTypeId type;
        QByteArray extension;
        const char *expected;
    };
    const Case cases[] = {
        {"Jov module that has not said", Jov, {}, "NOT SET"},
        {"Jov module on AES", Jov, activeInputRecord(2), "AES"},
        {"Jov module on a setting this program does not know", Jov, activeInputRecord(9), "?"},
        {"speaker amplifier without priorities", Zan::DeviceTypeId(273), {}, "NOT SET"},
        {"speaker amplifier on one input", Zan::DeviceTypeId(273), prioritiesRecord({Zan::InputAes1}), "AES 1"},
        {"speaker amplifier with a fallback", Zan::DeviceTypeId(273), prioritiesRecord({Zan::InputUltimo1, Zan::InputAnalog1}), "Automatic"},
        {"logical-channel amplifier", Zan::DeviceTypeId(176), activeInputRecord(2), "Multi Channel"},
        {"unknown type", Unknown, activeInputRecord(1), "Analog"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestDevice device;
        device.data = record(c.type);
        device.extension = Zan::DeviceDataExtension({c.extension});
        EXPECT_EQ(Qel::activeInputNameForDevice(&device), c.expected);
    }
    EXPECT_EQ(Qel::activeInputNameForDevice(nullptr), "...");
}

TEST(DeviceInputsTest, supportedInputTypesAndSharedSwitch)
{
    using namespace Zan;
    struct Case
    {
        const char *name;
        DeviceTypeId type;
        quint32 features;
        QVector<Inputtype> inputs;
        bool sharedSwitch;
    };
    const Case cases[] = {
        {"speaker amplifier, analog and AES", Zan::DeviceTypeId(273), 0x03,
         {InputAnalog1, InputAnalogDrc, InputAes1, InputAes2, InputAesSum}, false},
        {"speaker amplifier with shared switch", Zan::DeviceTypeId(273), 0x13,
         {InputAnalog1, InputAnalogDrc, InputAes1, InputAes2, InputAesSum}, true},
        {"speaker amplifier, all inputs", Zan::DeviceTypeId(273), 0x47,
         {InputAnalog1, InputAnalog2, InputAnalogSum, InputAnalogDrc, InputAes1, InputAes2, InputAesSum,
          InputUltimo1, InputUltimo2, InputUltimoSum12},
         false},
        {"speaker amplifier, Dante only", Zan::DeviceTypeId(273), 0x04, {InputUltimo1, InputUltimo2, InputUltimoSum12}, false},
        {"Jov module, Dante", Jov, 0x04, {InputAnalog1, InputAnalogDrc, InputUltimo1, InputUltimo2, InputUltimoSum12},
         false},
        {"Jov module, second analog and non-input bits", Jov, 0x1F1,
         {InputAnalog1, InputAnalog2, InputAnalogSum, InputAnalogDrc}, false},
        {"logical-channel amplifier without Dante", Zan::DeviceTypeId(176), 0x10,
         {InputAnalog1, InputAnalog2, InputAnalogSum, InputAes1, InputAes2, InputAesSum, InputAnalog3, InputAnalog4,
          InputAnalogSum34, InputAes3, InputAes4, InputAesSum34},
         false},
        {"logical-channel amplifier with Dante", Zan::DeviceTypeId(176), 0x01,
         {InputAnalog1, InputAnalog2, InputAnalogSum, InputAes1, InputAes2, InputAesSum, InputAnalog3, InputAnalog4,
          InputAnalogSum34, InputAes3, InputAes4, InputAesSum34, InputUltimo1, InputUltimo2, InputUltimoSum12,
          InputUltimo3, InputUltimo4, InputUltimoSum34},
         false},
        {"unknown type", Zan::DeviceTypeId(999), 0xFF, {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const DeviceData data = record(c.type, c.features);
        QVector<Inputtype> sorted = c.inputs;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(Qel::supportedInputTypes(data), sorted);
        EXPECT_EQ(Qel::usesAnalogAesSwitch(data), c.sharedSwitch);
    }
}

TEST(HwFeatureFlagInfoTest, everyBitOfEveryTable)
{
    struct Case
    {
        Zan::DeviceTypeId type;
        int bit;
        const char *name; // empty: not present
        bool locked;
        bool input;
    };
    const Case cases[] = {
        {Zan::DeviceTypeId(176), 0, "Dante", true, true},   {Zan::DeviceTypeId(176), 1, "", false, false},
        {Zan::DeviceTypeId(273), 0, "Analog", false, true}, {Zan::DeviceTypeId(273), 1, "AES", false, true},
        {Zan::DeviceTypeId(273), 2, "Dante", true, true},   {Zan::DeviceTypeId(273), 3, "AES Out", false, false},
        {Zan::DeviceTypeId(273), 4, "Analog|AES Switch", false, false}, {Zan::DeviceTypeId(273), 5, "ADC8to4Mode", false, false},
        {Zan::DeviceTypeId(273), 6, "Analog 2", false, true}, {Zan::DeviceTypeId(273), 7, "", false, false},
        {Jov, 0, "Analog 2", false, true}, {Jov, 1, "AES", false, true},
        {Jov, 2, "Dante", true, true},   {Jov, 3, "SR Converter", false, true},
        {Jov, 4, "IntShiftReg", false, false}, {Jov, 5, "ExtShiftReg", false, false},
        {Jov, 6, "Ext MCU", false, false}, {Jov, 7, "Input Shift", false, false},
        {Jov, 8, "DSP v4", true, false}, {Jov, 9, "", false, false},
        {Zan::DeviceTypeId(154), 8, "DSP v4", true, false}, {Jov, -1, "", false, false},
        {Jov, 31, "", false, false}, {Unknown, 0, "", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("type %1 bit %2").arg(c.type.value()).arg(c.bit).toStdString());
        const Qel::HwFeatureFlagInfo info = Qel::hwFeatureFlagInfo(c.type, c.bit);
        EXPECT_EQ(info.name, c.name);
        EXPECT_EQ(info.present, *c.name != '\0');
        EXPECT_EQ(info.locked, c.locked);
        EXPECT_EQ(info.inputFeature, c.input);
    }
}

TEST(PresetLibVersionStringTest, noneInvalidOrNumber)
{
    EXPECT_EQ(Qel::presetLibVersionString(std::nullopt), "-");
    EXPECT_EQ(Qel::presetLibVersionString(255), "invalid");
    EXPECT_EQ(Qel::presetLibVersionString(0), "v0");
    EXPECT_EQ(Qel::presetLibVersionString(7), "v7");
}

TEST(DiagnosticMsgsTest, oneMessagePerReportedProblem)
{
    struct Case
    {
        const char *name;
        quint8 state;
        int nMessages;
        const char *html; // a part the hover text must hold
    };
    const Case cases[] = {
        {"no problem", 0x00, 0, ""},
        {"emergency mode", 0x20, 1, "The device is in emergency mode."},
        {"three problems", 0x25, 3, "<ul><li>The device failed to discover"},
        {"unexplained bits only", 0x42, 1, "Diagnostic state 01000010"},
    };
    for (Zan::DeviceTypeId type : {176_dti, 273_dti, Jov, Unknown}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(QStringLiteral("%1, type %2").arg(c.name).arg(type.value()).toStdString());
            TestDevice device;
            device.data = record(type);
            device.data.data().diagnosticState = c.state;
            const QStringList messages = Qel::diagnosticMsgs(&device);
            EXPECT_EQ(messages.size(), c.nMessages);
            const QString html = Qel::diagnosticMsgHtml(&device);
            EXPECT_TRUE(html.contains(c.html)) << html.toStdString();
            if (c.nMessages == 0) {
                EXPECT_TRUE(html.isEmpty());
            }
            if (c.nMessages == 1) {
                EXPECT_EQ(html, messages.first());
            }
            if (c.nMessages == 3) {
                EXPECT_EQ(html.count("<li>"), 3);
            }
        }
    }
    EXPECT_TRUE(Qel::diagnosticMsgs(nullptr).isEmpty());
}

TEST(UserModifiablePresetTest, byPresetStructure)
{
    using Index = Zan::PresetInfoList::Index;
    struct Case
    {
        Index index;
        Qel::PresetStructure structure;
        bool expected;
    };
    const Case cases[] = {
        {Index(3, false, 0), Qel::FlatPresetList, true},
        {Index(3, false, 0), Qel::PatchedUserPresets, false},
        {Index(3, true, 0), Qel::PatchedUserPresets, true},
        {Index(3, false, 15), Qel::BankedPresets, true},
        {Index(3, false, 16), Qel::BankedPresets, false},
        {Index(3, true, 0), Qel::NoUserPresets, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("structure %1 bank %2 user %3").arg(c.structure).arg(c.index.bank).arg(c.index.up).toStdString());
        EXPECT_EQ(Qel::isUserModifiablePreset(c.index, c.structure), c.expected);
    }
    // The classes the repository gives the factory's devices reach the same answers.
    EXPECT_EQ(Qel::DCRUniversal::presetStructure(record(Zan::DeviceTypeId(176))), Qel::BankedPresets);
    EXPECT_EQ(Qel::DCRUniversal::presetStructure(record(Zan::DeviceTypeId(273))), Qel::FlatPresetList);
    EXPECT_EQ(Qel::DCRUniversal::presetStructure(record(Unknown)), Qel::NoUserPresets);
}

TEST(DeviceInputsTest, inputMisconfigurationImpossibleOnlyForTheFixedTypes)
{
    for (Zan::DeviceTypeId type : {141_dti, 147_dti, 128_dti, 150_dti, 129_dti, 156_dti, 130_dti, 131_dti, 133_dti, 134_dti, 176_dti})
        EXPECT_FALSE(Qel::inputMisconfigurationPossible(type)) << type;
    for (Zan::DeviceTypeId type : {0_dti, 64_dti, 65_dti, 127_dti, 132_dti, 135_dti, 154_dti, 257_dti, 273_dti})
        EXPECT_TRUE(Qel::inputMisconfigurationPossible(type)) << type;
}
