/*
 * Checks the functions that fit a developer preset to the amplifier it runs on: converter levels,
 * limits on outputs and FIR length, and the routing of hardware outputs. Each case builds a preset
 * of a family and attaches a context with a device type, feature bits and, if wanted, an amplifier
 * characteristic. The functions under test receive only the preset and, for levels, an output
 * address, so what they know of the device comes through that context. Cases without a
 * characteristic cover the fallback to the device type or the family.
 */
#include "qel/preset/devamplifier.h"

#include "qel/preset/developerpresetdescription.h"
#include "qel/preset/developerpresets.h"
#include "qel/preset/devoutputs.h"
#include "support/deviceids.h"
#include "support/settablepresetcontext.h"
#include "zan/binary/amplifiercharacteristic.h"
#include "zan/common/exception.h"
#include "zan/preset/treetags.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace {

using DeveloperPresets::output;
using DeveloperPresets::read;
using DeveloperPresets::setRaw;
using Zan::TIAddr;

// A preset of the family in a context of one amplifier model (or of a device type alone, without
// a characteristic).
struct Amplified
{
    // The bridging mode acts only on the characteristic, while the feature bits go into the
    // context even when the characteristic is left out.
    Amplified(const QString &family, int nOutputs, Zan::DeviceTypeId dti, bool withCharacteristic = true,
              Zan::BridgingMode mode = Zan::BridgingNone, quint64 hwFeatures = 0)
        : preset(DeveloperPresets::preset(family, nOutputs)), context(std::make_shared<SettablePresetContext>()),
          characteristic(dti)
    {
        characteristic.setModuleType(dti, mode);
        context->setValue(TIAddr{Zan::ContextTag, Zan::DeviceTypeIdTag}, int(dti.value()));
        context->setValue(TIAddr{Zan::ContextTag, Zan::RequiredHwFeaturesTag}, hwFeatures);
        // The context gets the address of the member, not a copy, so an Amplified must stay where
        // it was built for as long as its preset is used.
        if (withCharacteristic)
            context->setValue(TIAddr{Zan::ContextTag, Zan::AmplifierCharacteristicTag},
                              QVariant::fromValue(static_cast<const Zan::AmplifierCharacteristic *>(&characteristic)));
        // Attached last, when the device values are complete, so the preset never sees a
        // half-filled context.
        preset->setContext(context);
    }

    std::unique_ptr<Zan::DPreset> preset;
    std::shared_ptr<SettablePresetContext> context;
    Zan::AmplifierCharacteristic characteristic;
};

const TIAddr Out0{Zan::DeviceTag, Zan::OutputTag, 0};

TEST(DevAmplifier, LevelsOfAStoredConverterVoltage)
{
    // The level is 20 log10 of the stored voltage, times the model's correction, over about 0.7746
    // V. For type 134, 7.75 V gives 20.004 dBu; with 26 dB of external gain and the input default
    // of 28.47 dBu the total gain is 17.534 dB, and the output at full scale is 26 + 20.004 -
    // 2.218 = 43.786 dBV. For type 128, 0.77 V counts as 0.77 * 1.1817 = 0.910 V, which is 1.398
    // dBu.
    const struct
    {
        Zan::DeviceTypeId dti;
        bool withCharacteristic;
        double maxv;
        double dacOut_dBu, totalGain_dB, totalOut_dBV;
    } cases[] = {
        // Type 134: no voltage correction, input default 28.47 dBu.
        {Zan::DeviceTypeId(134), true, 7.75, 20.004484197124928, 26 - 28.47 + 20.004484197124928, 26 + 20.004484197124928 - 2.218487487657987},
        {Zan::DeviceTypeId(134), true, 6.31, 18.219037331881406, 15.749037331881407, 42.00054984422342},
        // Type 128: voltage correction 1.1817, input default 22.88 dBu.
        {Zan::DeviceTypeId(128), true, 0.77, 1.3984093610244437, 26 - 22.88 + 1.3984093610244437, 26 + 1.3984093610244437 - 2.218487487657987},
        // Without a characteristic in the context, that of the context's device type.
        {Zan::DeviceTypeId(128), false, 0.77, 1.3984093610244437, 26 - 22.88 + 1.3984093610244437, 26 + 1.3984093610244437 - 2.218487487657987},
    };
    for (const auto &c : cases) {
        Amplified a(QStringLiteral("dsp.fax"), 1, c.dti, c.withCharacteristic);
        setRaw(a.preset.get(), output(0, "maxv"), c.maxv);
        // Each expected total contains this 26, so the two must be changed together.
        setRaw(a.preset.get(), output(0, "extgain"), 26.0);
        EXPECT_NEAR(Qel::Dev::readDacOut_dBu(a.preset.get(), Out0), c.dacOut_dBu, 1e-9) << c.dti << " " << c.maxv;
        EXPECT_NEAR(Qel::Dev::totalGain_dB(a.preset.get(), Out0), c.totalGain_dB, 1e-9) << c.dti << " " << c.maxv;
        EXPECT_NEAR(Qel::Dev::totalOut0dBFS_dBV(a.preset.get(), Out0), c.totalOut_dBV, 1e-9) << c.dti << " " << c.maxv;
    }
}

TEST(DevAmplifier, WrittenLevelReadsBackWithinTheStoredResolution)
{
    // Writing reverses the conversion and rounds to the nearest 0.01 V. For type 128, 20 dBu is
    // 7.746 V, divided by 1.1817 that is 6.555 V, stored as 6.55; 0 dBu is 0.6555 V, stored as
    // 0.66.
    const struct
    {
        Zan::DeviceTypeId dti;
        double level_dBu;
        double maxv;
    } cases[] = {{Zan::DeviceTypeId(134), 0, 0.77}, {Zan::DeviceTypeId(134), 20, 7.75}, {Zan::DeviceTypeId(128), 20, 6.55}, {Zan::DeviceTypeId(128), 0, 0.66}, {Zan::DeviceTypeId(134), -10, 0.24}};
    for (const auto &c : cases) {
        Amplified a(QStringLiteral("dsp.fax"), 1, c.dti);
        Qel::Dev::writeDacOut(a.preset.get(), Out0, c.level_dBu);
        EXPECT_NEAR(read(a.preset.get(), output(0, "maxv")).toDouble(), c.maxv, 1e-9) << c.dti << " " << c.level_dBu;
        // 0.005 V of quantisation in 0.24 V is at most 0.18 dB.
        EXPECT_NEAR(Qel::Dev::readDacOut_dBu(a.preset.get(), Out0), c.level_dBu, 0.2) << c.dti << " " << c.level_dBu;
    }
}

TEST(DevAmplifier, FamiliesWithoutStoredVoltageTakeTheModelsConverterLevel)
{
    // Type 155 in mode 0: three channels of 10.85 dBu and one of -0.92 dBu.
    Amplified a(QStringLiteral("dsp1.fax"), 4, 155_dti);
    EXPECT_DOUBLE_EQ(Qel::Dev::readDacOut_dBu(a.preset.get(), Out0), 10.85);
    // The last output has a much lower level than the first, so this fails if the level of channel
    // 0 is used for every output.
    EXPECT_DOUBLE_EQ(Qel::Dev::readDacOut_dBu(a.preset.get(), TIAddr{Zan::DeviceTag, Zan::OutputTag, 3}), -0.92);
}

TEST(DevAmplifier, OutputLimitIsTheAmplifiersOrTheFamilys)
{
    // Type 154 allows four outputs whether or not the context has a characteristic. With device
    // type 0 and no characteristic, the family's own limit of six remains.
    const struct
    {
        const char *family;
        Zan::DeviceTypeId dti;
        bool withCharacteristic;
        int expected;
    } cases[] = {{"dsp.fax", Zan::DeviceTypeId(154), true, 4}, {"dsp.fax", Zan::DeviceTypeId(154), false, 4}, {"dsp.fax", Zan::DeviceTypeId(128), true, 6},
                 {"dsp1.fax", Zan::DeviceTypeId(134), true, 4}, {"dsp.fax", Zan::DeviceTypeId(0), false, 6}};
    for (const auto &c : cases) {
        Amplified a(QLatin1String(c.family), 1, c.dti, c.withCharacteristic);
        EXPECT_EQ(Qel::Dev::nOutputsMax(a.preset.get()), c.expected) << c.family << " " << c.dti;
    }
}

TEST(DevAmplifier, AddedOutputsStayWithinTheAmplifiersLimit)
{
    // Three outputs leave room for one more: the first call reaches the limit of four, and the
    // second adds nothing and does not throw.
    Amplified a(QStringLiteral("dsp.fax"), 3, 154_dti);
    Qel::Dev::addRealOutput(a.preset.get());
    Qel::Dev::addRealOutput(a.preset.get());
    EXPECT_EQ(a.preset->nChildren(TIAddr{Zan::DeviceTag}, Zan::OutputTag), 4);
}

TEST(DevAmplifier, FirLengthLimitByPresetTypeDeviceTypeAndFeatures)
{
    // Preset type 4000 has no limit whatever the device. For type 6500 the limit depends on the
    // device, and for type 128 on the feature bit 0x100 as well: 0xff sets the eight bits below it
    // but not that one, so the limit stays at 2048. Device type 0 stays there even with the bit
    // set.
    const struct
    {
        Zan::PresetTypeId presetType;
        Zan::DeviceTypeId dti;
        quint64 features;
        int expected;
    } cases[] = {
        {4000, Zan::DeviceTypeId(134), 0x100, std::numeric_limits<int>::max()},
        {4000, Zan::DeviceTypeId(0), 0, std::numeric_limits<int>::max()},
        {6500, Zan::DeviceTypeId(134), 0x100, 5200},
        {6500, Zan::DeviceTypeId(128), 0x100, 5632},
        {6500, Zan::DeviceTypeId(128), 0xff, 2048},
        {6500, Zan::DeviceTypeId(154), 0x100, 2048}, // no hardware versions
        {6500, Zan::DeviceTypeId(0), 0x100, 2048},
    };
    for (const auto &c : cases) {
        Amplified a(QStringLiteral("dsp.fax"), 1, c.dti, true, Zan::BridgingNone, c.features);
        // The type is replaced after the preset has been built and before the limit is asked for,
        // since the limit depends on it.
        a.preset->setPresetTypeId(c.presetType);
        EXPECT_EQ(Qel::Dev::nMaxFirTapsForPreset(a.preset.get()), c.expected) << c.presetType << " " << c.dti;
    }
}

TEST(DevAmplifier, FirLengthWritesStayWithinWhatTheDeviceAndTheDesignTake)
{
    // Lengths are rounded up, 5199 to 5200 and 16383 to 16384, and refused above the limit. Type
    // 4000 has no device limit, yet 16385 is refused, so the design sets a bound of its own. The
    // last two values guard the arithmetic: 2147483647 cannot be rounded up within an int, and
    // 4294967296 would become 0 if cut to 32 bits.
    const struct
    {
        Zan::PresetTypeId presetType;
        Zan::DeviceTypeId dti;
        qlonglong taps;
        int stored; // 0: refused
    } cases[] = {
        {6500, Zan::DeviceTypeId(134), 5200, 5200},       {6500, Zan::DeviceTypeId(134), 5199, 5200}, {6500, Zan::DeviceTypeId(134), 5201, 0},
        {6500, Zan::DeviceTypeId(0), 2048, 2048},         {6500, Zan::DeviceTypeId(0), 2050, 0},      {4000, Zan::DeviceTypeId(0), 16383, 16384},
        {4000, Zan::DeviceTypeId(0), 16385, 0},           {4000, Zan::DeviceTypeId(0), 2147483647, 0}, {4000, Zan::DeviceTypeId(0), 4294967296LL, 0},
    };
    for (const auto &c : cases) {
        Amplified a(QStringLiteral("dsp.fax"), 1, c.dti);
        a.preset->setPresetTypeId(c.presetType);
        const QString taps = output(0, "crossover-fir/taps");
        // A known length is stored first, so that a refused write can be shown to leave the old
        // value in place.
        setRaw(a.preset.get(), taps, 512);
        if (c.stored) {
            DeveloperPresets::write(a.preset.get(), taps, c.taps);
            EXPECT_EQ(read(a.preset.get(), taps).toInt(), c.stored) << c.presetType << " " << c.taps;
        } else {
            EXPECT_THROW(DeveloperPresets::write(a.preset.get(), taps, c.taps), Zan::IllegalItemData) << c.taps;
            EXPECT_EQ(read(a.preset.get(), taps).toInt(), 512) << c.presetType << " " << c.taps;
        }
    }
    // The refusal names the item and the device's limit.
    Amplified a(QStringLiteral("dsp.fax"), 1, 134_dti);
    a.preset->setPresetTypeId(6500);
    try {
        DeveloperPresets::write(a.preset.get(), output(0, "crossover-fir/taps"), 5201);
        // Reached only if the write returns normally; without it a missing exception would let the
        // test pass unnoticed.
        ADD_FAILURE() << "no throw";
    } catch (const Zan::IllegalItemData &e) {
        EXPECT_STREQ(e.what(), "\"Taps\" can be at most 5200 on this device; 5201 is more.");
    }
}

// (output-map, phase-inversion) of each hardware output.
QVector<QPair<int, bool>> hardwareOutputs(const Zan::DPreset *preset)
{
    // A preset without hardware outputs gives an empty list.
    QVector<QPair<int, bool>> entries;
    const int n = preset->nChildren(TIAddr{Zan::DeviceTag}, Zan::HardwareOutputTag);
    for (int i = 0; i < n; ++i) {
        const QString entry = QStringLiteral("/device/hardwareoutput[%1]/").arg(i);
        entries.append({read(preset, entry + "output-map").toInt(), read(preset, entry + "phase-inversion").toBool()});
    }
    return entries;
}

TEST(DevAmplifier, HardwareOutputsFollowTheModelsRouting)
{
    using Entries = QVector<QPair<int, bool>>;
    // With the first pair bridged, the last two entries of type 137 both take output 1, the second
    // of them inverted. Type 130 has no characteristic in its context and still gets its routing
    // from the device type.
    const struct
    {
        Zan::DeviceTypeId dti;
        Zan::BridgingMode mode;
        bool withCharacteristic;
        Entries expected;
    } cases[] = {
        {Zan::DeviceTypeId(132), Zan::BridgingNone, true, {{0, false}, {1, false}, {2, false}}},
        {Zan::DeviceTypeId(137), Zan::BridgingFirstPair, true, {{0, false}, {1, false}, {1, true}}},
        {Zan::DeviceTypeId(130), Zan::BridgingNone, false, {{0, false}}},
        // No routing: as many entries as the model allows, values untouched.
        {Zan::DeviceTypeId(154), Zan::BridgingNone, true, Entries(4, {-1, false})},
        {Zan::DeviceTypeId(0), Zan::BridgingNone, false, Entries(6, {-1, false})},
    };
    for (const auto &c : cases) {
        // Each preset has two outputs, but the entries follow the model: type 132 gets three, the
        // last with index 2, which is beyond the preset's own outputs.
        Amplified a(QStringLiteral("dsp.fax"), 2, c.dti, c.withCharacteristic, c.mode);
        Qel::Dev::configureHardwareOutputs(a.preset.get());
        EXPECT_EQ(hardwareOutputs(a.preset.get()), c.expected) << c.dti;
    }

    Amplified kt5(QStringLiteral("dsp1.fax"), 2, 132_dti); // the family has no hardware outputs
    // Where the family has no such items the call must do nothing, so callers need not ask for the
    // family first.
    EXPECT_NO_THROW(Qel::Dev::configureHardwareOutputs(kt5.preset.get()));
}

TEST(DevAmplifier, Kt5OutputsTakeTheLastControllerChannels)
{
    // With n outputs, entry i holds i - (4 - n), or -1 where that is negative. Two outputs give
    // -1, -1, 0, 1, and four fill the mapping in order.
    const struct
    {
        int nOutputs;
        QVector<int> mapping;
    } cases[] = {{1, {-1, -1, -1, 0}}, {2, {-1, -1, 0, 1}}, {4, {0, 1, 2, 3}}};
    for (const auto &c : cases) {
        Amplified a(QStringLiteral("dsp1.fax"), c.nOutputs, 134_dti);
        Qel::Dev::generateDefaultKt5ChannelMapping(a.preset.get());
        QVector<int> mapping;
        for (int i = 0; i < 4; ++i)
            mapping.append(read(a.preset.get(), QStringLiteral("/device/output-map[%1]").arg(i)).toInt());
        EXPECT_EQ(mapping, c.mapping) << c.nOutputs;
    }

    Amplified dsp(QStringLiteral("dsp.fax"), 2, 128_dti); // no controller mapping to write
    // As with the hardware outputs, a family without this mapping is passed over without an
    // exception.
    EXPECT_NO_THROW(Qel::Dev::generateDefaultKt5ChannelMapping(dsp.preset.get()));
}

} // namespace
