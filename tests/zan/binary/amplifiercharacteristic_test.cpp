/*
 * Tests the amplifier model, which picks per-channel data by device type and bridging mode and
 * derives power, levels, inputs and output routing from it. An independent copy of the channel
 * table, written as letter codes for channel profiles, is compared with the real table entry by
 * entry. The other tests mostly build an object through characteristic() and check worked figures,
 * or walk the real table to check that its values agree with the methods. Several device types
 * used here have no table entry, which shows which answers depend on the id alone.
 */
#include "zan/binary/amplifiercharacteristic.h"

#include "support/deviceids.h"
#include "support/logcapture.h"

#include <QSet>
#include <QVariant>

#include <gtest/gtest.h>

#include <climits>

using Zan::AmplifierCharacteristic;
using Zan::BridgingMode;
using Zan::DeviceTypeId;

namespace {

using Profile = AmplifierCharacteristic::ChannelData;

Profile profile(QMap<double, double> power, double minImpedance, double gainDb, double dacOutDbu)
{
    return {power, minImpedance, gainDb, dacOutDbu};
}

// Letters stand for distinct channel profiles, so a device can be written as a short string. G has
// no power points and zero gain and impedance, leaving just a DAC level; K differs from A in its
// DAC level alone.
const QMap<char, Profile> &profiles()
{
    static const QMap<char, Profile> all = {
        {'A', profile({{2.7, 725}, {4, 490}, {8, 245}}, 2, 26, 10.85)},
        {'B', profile({{4, 1050}, {8, 900}}, 4, 32, 10.85)},
        {'C', profile({{4, 800}, {8, 400}}, 4, 26, 12.06)},
        {'D', profile({{8, 1400}}, 8, 32, 12.06)},
        {'E', profile({{4, 2000}, {8, 1550}}, 4, 32, 12.06)},
        {'F', profile({{8, 1550}}, 8, 32, 12.06)},
        {'G', profile({}, 0, 0, 18.02)},
        {'H', profile({{8, 5000}}, 8, 29.5, 12.06)},
        {'I', profile({{4, 500}, {8, 245}}, 4, 26, 11.34)},
        {'J', profile({{8, 220}, {16, 120}}, 8, 26, 11.34)},
        {'K', profile({{2.7, 725}, {4, 490}, {8, 245}}, 2, 26, -0.92)},
        {'L', profile({{2, 900}, {2.7, 1200}, {4, 810}, {8, 410}}, 2, 27.6, 10.85)},
        {'M', profile({{4, 1500}, {6.67, 1500}}, 4, 33.6, 10.85)},
        {'N', profile({{1, 10000}}, 1, 26, 12)},
    };
    return all;
}

// Exact comparison of doubles works here because both sides hold plain literals with no arithmetic
// applied.
bool sameProfile(const Profile &a, const Profile &b)
{
    return a.powerByImpedance == b.powerByImpedance && a.minImpedance == b.minImpedance
        && a.voltageGain_dB == b.voltageGain_dB && a.dacOut_dBu == b.dacOut_dBu;
}

AmplifierCharacteristic characteristic(quint16 type, int mode)
{
    // The braces matter: with parentheses this line would declare a function taking a parameter
    // called type, not create an object.
    AmplifierCharacteristic c{DeviceTypeId(type)};
    // The constructor leaves the mode at zero, so the mode has to be selected in this second step.
    // A mode the table lacks for the type would fall back to zero.
    c.setModuleType(DeviceTypeId(type), BridgingMode(mode));
    return c;
}

// The letters hold one profile per output channel, in channel order. For example, 132 has the
// three channels E, C, C in mode 0 and the two channels E, F in mode 1.
struct KeyCase
{
    quint16 id;
    int mode;
    const char *letters;
};

// Every key of the table, as an independent transcription.
const KeyCase allKeys[] = {
    {128, 0, "AA"}, {128, 1, "B"}, {129, 0, "CC"}, {129, 1, "D"}, {130, 0, "E"}, {131, 0, "EC"},
    {132, 0, "ECC"}, {132, 1, "EF"}, {133, 0, "AA"}, {133, 1, "B"}, {134, 0, "GGGG"},
    {136, 0, "AAAA"}, {136, 1, "BAA"}, {136, 2, "AAB"}, {136, 3, "BB"},
    {137, 0, "ECC"}, {137, 1, "EF"}, {137, 2, "FHH"}, {138, 0, "IJ"}, {139, 0, "AA"}, {139, 1, "B"},
    {140, 0, "I"}, {141, 0, "IJ"}, {142, 0, "IJA"}, {143, 0, "IJAA"}, {143, 1, "IJB"},
    {144, 0, "AAA"}, {144, 1, "BA"}, {145, 0, "AAAA"}, {145, 1, "BAA"}, {145, 2, "AAB"}, {145, 3, "BB"},
    {146, 0, "I"}, {147, 0, "IJ"}, {148, 0, "IJA"}, {149, 0, "IJAA"}, {149, 1, "IJB"},
    {150, 0, "AA"}, {150, 1, "B"}, {151, 0, "AAA"}, {151, 1, "BA"},
    {152, 0, "AAAA"}, {152, 1, "BAA"}, {152, 2, "AAB"}, {152, 3, "BB"},
    {153, 0, "AAAA"}, {153, 1, "BAA"}, {153, 2, "AAB"}, {153, 3, "BB"},
    {155, 0, "AAAK"}, {155, 1, "BAK"}, {156, 0, "LL"}, {156, 1, "M"},
    {157, 0, "LLLL"}, {157, 1, "MLL"}, {157, 2, "LLM"}, {157, 3, "MM"}, {176, 0, "NNNNNN"},
};

TEST(AmplifierCharacteristicTable, HoldsExactlyTheTranscribedKeysInOrder)
{
    const auto &table = AmplifierCharacteristic::ChannelDataByDevice;
    // Equal sizes plus the walk below, which matches 58 keys one to one, rule out extra entries in
    // the table.
    ASSERT_EQ(table.size(), 58);
    int channels = 0;
    QSet<DeviceTypeId> ids;
    // Table and transcription are walked in step, so allKeys must stay sorted by id and then by
    // mode, as the table iterates.
    auto it = table.begin();
    for (const KeyCase &key : allKeys) {
        SCOPED_TRACE(testing::Message() << key.id << "/" << key.mode);
        ASSERT_NE(it, table.end());
        EXPECT_EQ(it.key().first, Zan::DeviceTypeId(key.id));
        EXPECT_EQ(int(it.key().second), key.mode);
        const QByteArray letters(key.letters);
        // Must stop the test on a mismatch, since the loop below indexes both sequences by the
        // same position.
        ASSERT_EQ(it.value().size(), letters.size());
        for (int i = 0; i < letters.size(); ++i)
            EXPECT_TRUE(sameProfile(it.value().at(i), profiles().value(letters.at(i)))) << "channel " << i;
        channels += it.value().size();
        ids.insert(DeviceTypeId(key.id));
        ++it;
    }
    // Totals over all modes: a device counts its channels once per mode, so 128 adds 2 for "AA"
    // and 1 for "B".
    EXPECT_EQ(channels, 149);
    EXPECT_EQ(ids.size(), 29);
}

TEST(AmplifierCharacteristicTable, AbsentKeys)
{
    // Covers two kinds of absence: types with no entry at all, such as 135, and modes missing from
    // a known type, such as mode 2 of 128.
    for (auto key : {QPair<int, int>{135, 0}, {154, 0}, {64, 0}, {65, 0}, {128, 2}, {131, 1}, {155, 2}})
        EXPECT_FALSE(AmplifierCharacteristic::isBridgingModeSupportedForDevice(DeviceTypeId(key.first),
                                                                             BridgingMode(key.second)))
            << key.first << "/" << key.second;
    EXPECT_TRUE(AmplifierCharacteristic::isBridgingModeSupportedForDevice(Zan::DeviceTypeId(157), Zan::BridgingBothPairs));
}

TEST(AmplifierCharacteristicSelection, UnsupportedModeFallsBackToZero)
{
    AmplifierCharacteristic c(DeviceTypeId(131));
    // Type 131 is listed in mode 0 alone, so the id is kept and just the mode is replaced.
    c.setModuleType(Zan::DeviceTypeId(131), Zan::BridgingFirstPair);
    EXPECT_EQ(c.deviceTypeId, 131_dti);
    EXPECT_EQ(c.bridgingMode, Zan::BridgingNone);

    // Type 64 has no entry even for mode 0. The id is still stored, there are no channels, and
    // asking for the impedance of channel 0 yields 0.
    c.setModuleType(Zan::DeviceTypeId(64), Zan::BridgingBothPairs);
    EXPECT_EQ(c.deviceTypeId, 64_dti);
    EXPECT_EQ(c.bridgingMode, Zan::BridgingNone);
    EXPECT_EQ(c.nOutputs(), 0);
    EXPECT_TRUE(c.isUserDac());
    EXPECT_TRUE(c.isUserAmp());
    EXPECT_EQ(c.minImpedance(0), 0.0);

    // Reuses the object after two fallbacks to show that they leave nothing behind: a supported
    // mode is taken as asked, and "MM" gives two outputs.
    c.setModuleType(Zan::DeviceTypeId(157), Zan::BridgingBothPairs);
    EXPECT_EQ(c.bridgingMode, Zan::BridgingBothPairs);
    EXPECT_EQ(c.nOutputs(), 2);
}

TEST(AmplifierCharacteristicSelection, ConstructorKeepsIdAndModeZero)
{
    const AmplifierCharacteristic c(DeviceTypeId(999));
    EXPECT_EQ(c.deviceTypeId, 999_dti);
    EXPECT_EQ(c.bridgingMode, Zan::BridgingNone);
    // A pointer to a constant characteristic travels in a QVariant.
    const QVariant v = QVariant::fromValue(&c);
    EXPECT_EQ(v.value<const AmplifierCharacteristic *>(), &c);
}

struct PowerCase
{
    quint16 id;
    int mode;
    double loadOhm;
    double watts;
};

// The figures follow from power times impedance, interpolated linearly between table points. For
// 128 at 3 ohm, 2.7 * 725 = 1957.5 and 4 * 490 = 1960 give 1958.077, and dividing by 3 gives
// 652.692 W. Below the first point the first segment is extended: at 2 ohm the product is
// 1956.154, so 978.077 W. Above the last point the product stays constant, as 157 in mode 3 shows
// at 8 ohm. A single point, as for 176, gives a constant product on both sides.
TEST(AmplifierCharacteristicPower, WorkedExamples)
{
    const PowerCase cases[] = {
        {128, 0, 8, 245},        {128, 0, 16, 122.5},     {128, 0, 6, 326.667}, {128, 0, 3, 652.692},
        {128, 0, 2.7, 725},      {128, 0, 2, 978.077},    {157, 0, 2, 900},     {157, 0, 2.5, 1131.43},
        {157, 0, 2.7, 1200},     {157, 0, 3, 1080},       {176, 0, 2, 5000},    {176, 0, 0.5, 20000},
        {157, 3, 8, 1500 * 6.67 / 8}, {157, 3, 6.67, 1500}, {157, 3, 5, 1500}, {128, 0, 4, 490},
    };
    for (const PowerCase &c : cases) {
        const double got = characteristic(c.id, c.mode).power(0, c.loadOhm);
        // The tolerance is relative because the expected values are rounded to about six digits
        // and range from about 100 to 20000 W.
        EXPECT_NEAR(got, c.watts, 5e-6 * c.watts) << c.id << "/" << c.mode << " at " << c.loadOhm << " ohm";
    }
}

TEST(AmplifierCharacteristicPower, TablePointsAreExactAndCurveIsContinuous)
{
    for (auto it = AmplifierCharacteristic::ChannelDataByDevice.begin();
         it != AmplifierCharacteristic::ChannelDataByDevice.end(); ++it) {
        const AmplifierCharacteristic c = characteristic(it.key().first.value(), it.key().second);
        for (int ch = 0; ch < it.value().size(); ++ch) {
            const auto &table = it.value().at(ch).powerByImpedance;
            for (auto point = table.begin(); point != table.end(); ++point) {
                EXPECT_NEAR(c.power(ch, point.key()), point.value(), 1e-9 * point.value());
                // Steps a billionth to either side of the point. A jump between neighbouring
                // segments, or at the ends where the rule changes, would exceed the wider
                // tolerance.
                EXPECT_NEAR(c.power(ch, point.key() * (1 + 1e-9)), point.value(), 1e-6 * point.value());
                EXPECT_NEAR(c.power(ch, point.key() * (1 - 1e-9)), point.value(), 1e-6 * point.value());
            }
        }
    }
}

struct MaxVCase
{
    quint16 id;
    int channel;
    double volts;
};

// The voltages equal 0.7746 V * 10^(dBu / 20), divided by the correction for the type. For 128,
// 10.85 dBu gives 2.7013 V, and dividing by 1.1817 gives 2.28597 V. Type 134 has a correction of
// 1, so 18.02 dBu gives 6.16705 V directly. Channel 2 of 128 does not exist and counts as 0 dBu:
// 0.7746 / 1.1817 = 0.655496 V.
TEST(AmplifierCharacteristicLevels, MaxVAndMissingDacChannel)
{
    for (const MaxVCase &c : {MaxVCase{128, 0, 2.28597}, {134, 0, 6.16705}, {176, 0, 3.08374}, {128, 2, 0.655496}})
        EXPECT_NEAR(characteristic(c.id, 0).maxV(c.channel), c.volts, 5e-6 * c.volts) << c.id << " ch " << c.channel;

    // Created after the loop, whose last case also asks for a missing channel, so the warning
    // found below comes from the next call.
    LogCapture log;
    EXPECT_EQ(characteristic(128, 0).dacOut_dBu(2), 0.0);
    EXPECT_TRUE(log.has(QtWarningMsg, {"Trying to access DAC out", "2"})) << log.text().toStdString();
    // Mode 1 of 155 is "BAK", so index 2 is a real channel here and returns K's level.
    EXPECT_EQ(characteristic(155, 1).dacOut_dBu(2), -0.92);
}

// The correction depends on the id and not on a table entry: 65 and 135 have none and are still
// corrected. The plain list includes ids right next to corrected ones, such as 127, 134, 154 and
// 158.
TEST(AmplifierCharacteristicLevels, MaxVCorrectionByDeviceType)
{
    const QList<int> corrected = {65, 128, 131, 133, 135, 145, 153, 155, 157};
    const QList<int> plain = {64, 127, 134, 154, 158, 176};
    for (int id : corrected)
        EXPECT_EQ(AmplifierCharacteristic(DeviceTypeId(id)).maxVCorrection(), 1.1817) << id;
    for (int id : plain)
        EXPECT_EQ(AmplifierCharacteristic(DeviceTypeId(id)).maxVCorrection(), 1.0) << id;
}

TEST(AmplifierCharacteristicModels, DacOnlyModel134)
{
    // All four channels use profile G. The DAC level comes from the table, so isUserDac() is
    // false, while the missing power data makes isUserAmp() true; type 64, with no entry, reports
    // true for both.
    const AmplifierCharacteristic c = characteristic(134, 0);
    EXPECT_EQ(c.nOutputs(), 4);
    EXPECT_FALSE(c.isUserDac());
    EXPECT_TRUE(c.isUserAmp());
    EXPECT_EQ(c.minImpedance(0), 0.0);
    EXPECT_EQ(c.voltageGain_dB(0), 0.0);
    EXPECT_EQ(c.dacOut_dBu(0), 18.02);
    EXPECT_EQ(c.availableInputs(), QList<Zan::Inputtype>{Zan::InputUser1});
    EXPECT_TRUE(c.availablePhysicalInputs().isEmpty());
    EXPECT_TRUE(c.hwOutRouting().isEmpty());
    EXPECT_EQ(c.adcInDefault_dBu(), 28.47);
}

TEST(AmplifierCharacteristicModels, PerChannelValues)
{
    // Mode 2 of 137 is "FHH", so index 1 reads profile H. A lookup that used channel 0 throughout
    // would return a gain of 32 instead of 29.5.
    const AmplifierCharacteristic c = characteristic(137, 2);
    EXPECT_EQ(c.nOutputs(), 3);
    EXPECT_FALSE(c.isUserAmp());
    EXPECT_EQ(c.minImpedance(1), 8.0);
    EXPECT_EQ(c.voltageGain_dB(1), 29.5);
    EXPECT_EQ(characteristic(156, 1).voltageGain_dB(0), 33.6);
}

TEST(AmplifierCharacteristicModels, OutputCounts)
{
    struct Case
    {
        int id;
        bool configurable;
        int max;
    };
    // INT_MAX stands for no limit and is also reported by types whose count is not configurable,
    // so the maximum alone does not tell whether the user may change it. Type 154 is the one case
    // with a real limit.
    for (const Case &c : {Case{65, true, INT_MAX}, {134, true, INT_MAX}, {135, true, INT_MAX}, {154, true, 4},
                          {176, true, INT_MAX}, {128, false, INT_MAX}, {64, false, INT_MAX}}) {
        const AmplifierCharacteristic a(static_cast<DeviceTypeId>(c.id));
        EXPECT_EQ(a.isNOutputsUserConfigurable(), c.configurable) << c.id;
        EXPECT_EQ(a.nOutputsMax(), c.max) << c.id;
    }
}

// The physical list is the available list without the user inputs, the sums and InputOff, in
// unchanged order. The DRC input counts as physical. Lists are compared element by element, so
// order is part of what is checked.
TEST(AmplifierCharacteristicInputs, ListsAndPhysicalSubset)
{
    using namespace Zan;
    struct Case
    {
        int id;
        QList<Inputtype> inputs;
        QList<Inputtype> physical;
    };
    const QList<Case> cases = {
        {64,
         {InputAnalog1, InputAnalog2, InputAnalogSum, InputUltimo1, InputUltimo2, InputUltimoSum12, InputUltimo3,
          InputUltimo4, InputUltimoSum34, InputOff},
         {InputAnalog1, InputAnalog2, InputUltimo1, InputUltimo2, InputUltimo3, InputUltimo4}},
        {155,
         {InputUser1, InputUser2, InputUserSum, InputAnalog1, InputAnalog2, InputAnalogSum, InputAnalogDrc, InputAes1,
          InputAes2, InputAesSum, InputUltimo1, InputUltimo2, InputUltimoSum12, InputUltimo3, InputUltimo4,
          InputUltimoSum34},
         {InputAnalog1, InputAnalog2, InputAnalogDrc, InputAes1, InputAes2, InputUltimo1, InputUltimo2, InputUltimo3,
          InputUltimo4}},
        {154,
         {InputUser1, InputUser2, InputUserSum, InputUser3, InputUser4, InputUserSum34, InputAnalog1, InputAnalog2,
          InputAnalogSum, InputAnalog3, InputAnalog4, InputAnalogSum34, InputAes1, InputAes2, InputAesSum, InputAes3,
          InputAes4, InputAesSum34, InputUltimo1, InputUltimo2, InputUltimoSum12, InputUltimo3, InputUltimo4,
          InputUltimoSum34},
         {InputAnalog1, InputAnalog2, InputAnalog3, InputAnalog4, InputAes1, InputAes2, InputAes3, InputAes4,
          InputUltimo1, InputUltimo2, InputUltimo3, InputUltimo4}},
        {128,
         {InputUser1, InputUser2, InputUserSum, InputAnalog1, InputAnalog2, InputAnalogSum, InputAnalogDrc, InputAes1,
          InputAes2, InputAesSum, InputUltimo1, InputUltimo2, InputUltimoSum12},
         {InputAnalog1, InputAnalog2, InputAnalogDrc, InputAes1, InputAes2, InputUltimo1, InputUltimo2}},
    };
    for (const Case &c : cases) {
        const AmplifierCharacteristic a(static_cast<DeviceTypeId>(c.id));
        EXPECT_EQ(a.availableInputs(), c.inputs) << c.id;
        EXPECT_EQ(a.availablePhysicalInputs(), c.physical) << c.id;
    }
    // Types 65 and 176 are checked by list length, and 65 also by its last entry, which is
    // InputOff as for 64.
    EXPECT_EQ(AmplifierCharacteristic(DeviceTypeId(65)).availableInputs().size(), 16);
    EXPECT_EQ(AmplifierCharacteristic(DeviceTypeId(65)).availableInputs().last(), InputOff);
    EXPECT_EQ(AmplifierCharacteristic(DeviceTypeId(176)).availableInputs().size(), 18);
    EXPECT_EQ(AmplifierCharacteristic(DeviceTypeId(176)).availablePhysicalInputs().size(), 12);
}

TEST(AmplifierCharacteristicInputs, AdcDefaults)
{
    // Types 64, 154, 257, 273 and 1025 have no channel table entry, so their defaults must come
    // from the id.
    const QList<QPair<int, double>> cases = {{64, 0},    {134, 28.47}, {154, 29.8},  {176, 23},
                                             {257, 24.2}, {1025, 24.2}, {273, 28.15}, {128, 22.88}};
    for (const auto &c : cases)
        EXPECT_EQ(AmplifierCharacteristic(DeviceTypeId(c.first)).adcInDefault_dBu(), c.second) << c.first;
}

TEST(AmplifierCharacteristicRouting, WorkedExamples)
{
    using R = AmplifierCharacteristic::OutRouting;
    // The position in the list is the hardware output; the first value is the channel feeding it,
    // with -1 for none. Here channel 0 feeds the first three outputs, the fourth is unused, and
    // channels 2 and 1 follow in swapped order.
    const R none137 = {{0, false}, {0, false}, {0, true}, {-1, false}, {2, false}, {1, false}};
    EXPECT_EQ(characteristic(137, 2).hwOutRouting(), none137);
    EXPECT_TRUE(characteristic(176, 0).hwOutRouting().isEmpty());
    // The extra parentheses keep the commas inside the braces from being read as separators of
    // macro arguments.
    EXPECT_EQ(characteristic(144, 1).hwOutRouting(), (R{{0, false}, {0, true}, {-1, false}, {1, false}}));
    EXPECT_EQ(characteristic(157, 1).hwOutRouting(), (R{{0, false}, {0, true}, {1, false}, {2, false}}));
    EXPECT_EQ(characteristic(136, 3).hwOutRouting(), (R{{0, false}, {0, true}, {1, false}, {1, true}}));
    EXPECT_EQ(characteristic(132, 1).hwOutRouting(), (R{{0, false}, {1, false}, {1, true}}));
    EXPECT_EQ(characteristic(146, 0).hwOutRouting(), (R{{0, false}}));
    EXPECT_TRUE(AmplifierCharacteristic(DeviceTypeId(127)).hwOutRouting().isEmpty());
    EXPECT_TRUE(AmplifierCharacteristic(DeviceTypeId(158)).hwOutRouting().isEmpty());
    EXPECT_TRUE(AmplifierCharacteristic(DeviceTypeId(135)).hwOutRouting().isEmpty());
}

// Where the routing is not empty it feeds every channel of the same key at least once and no other.
TEST(AmplifierCharacteristicRouting, AgreesWithTheChannelTable)
{
    for (auto it = AmplifierCharacteristic::ChannelDataByDevice.begin();
         it != AmplifierCharacteristic::ChannelDataByDevice.end(); ++it) {
        const AmplifierCharacteristic c = characteristic(it.key().first.value(), it.key().second);
        const auto routing = c.hwOutRouting();
        // Types such as 134 and 176 have channels but no routing, so there is nothing to compare
        // for them.
        if (routing.isEmpty())
            continue;
        // Sets drop repeats, so a channel feeding several outputs counts once: 137 in mode 2
        // reduces to 0, 1, 2. Unused outputs, marked -1, are left out because they name no
        // channel.
        QSet<int> fed;
        for (const auto &out : routing) {
            if (out.first >= 0)
                fed.insert(out.first);
        }
        QSet<int> expected;
        for (int ch = 0; ch < c.nOutputs(); ++ch)
            expected.insert(ch);
        EXPECT_EQ(fed, expected) << it.key().first << "/" << it.key().second;
    }
}

} // namespace
