// Filter chains of DSP channel items. The channels live in a small preset family,
// tests/data/simulation/channels.fax, whose inputs and outputs hold every item the builders read as
// optional children; tests/data/simulation/make_channel_reference.py made the scipy reference.
#include "qel/simulation/channelfilterbuilders.h"

#include "qel/beam/channelfilterstack.h"
#include "qel/preset/devamplifier.h"
#include "support/csvtable.h"
#include "support/globalpresets.h"
#include "support/logcapture.h"
#include "support/settablepresetcontext.h"
#include "support/testdata.h"
#include "support/testrepository.h"
#include "zan/acoustics/bandlimiter.h"
#include "zan/common/dspenums.h"
#include "zan/common/exception.h"
#include "zan/filters/biquadfilter.h"
#include "zan/filters/firfilter.h"
#include "zan/filters/iirfilter.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/presetdescription.h"
#include "zan/preset/presetdescriptionxmlreader.h"
#include "zan/preset/presetfilters.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/treeitem.h"
#include "zan/response/gaindelayphasefilter.h"
#include "zan/response/samplingmetadata.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <optional>

using Zan::TIAddr;

namespace {

// ADC level expected for AES and Ultimo inputs. It applies even though the tests set the context's
// ADC level to 18 dBu, which counts for analog inputs alone.
constexpr double DigitalAdcIn_dBu = 2.218487487657987;
const TIAddr Output0{Zan::DeviceTag, Zan::OutputTag, 0};
const TIAddr Input0{Zan::DeviceTag, Zan::InputTag, 0};
const TIAddr Input1{Zan::DeviceTag, Zan::InputTag, 1};

// Amplitude ratio and not power ratio: 20 dB gives 10, -6 dB about 0.501.
double fromDb(double dB)
{
    return std::pow(10.0, dB / 20.0);
}

// Gives each test a preset of its own, built from one description that the suite shares. Items are
// created on demand by set() and the add functions, so a test that leaves an item out also checks
// how the builders treat its absence.
class ChannelFilterBuildersTest : public ::testing::Test
{
public:
    // The description is read once and presets are created from the pointer to it, so it has to
    // stay alive until the last test is done. The base file is registered before the family's own
    // file is read.
    static void SetUpTestSuite()
    {
        TestRepository::initResources();
        Zan::PresetDescriptionXmlReader reader;
        reader.addBaseFile(QStringLiteral(":/fax/system_base.fax"));
        description = new Zan::PresetDescription;
        reader.readDescription(TestData::path(QStringLiteral("simulation/channels.fax")), description);
    }
    static void TearDownTestSuite()
    {
        delete description;
        description = nullptr;
    }
    void SetUp() override { freshPreset(); }

    // Two inputs and one output with only the items the family requires.
    void freshPreset()
    {
        // Replaces the preset and its context together. Tests that loop over rows call this first
        // in each pass, so no item or context value carries over, and anything they need must be
        // set again after it.
        preset = std::make_unique<Zan::DPreset>(description);
        context = std::make_shared<SettablePresetContext>();
        preset->setContext(context);
        preset->setNChildren(TIAddr{Zan::DeviceTag}, Zan::InputTag, 2);
    }

    // The item, created when its last step is missing.
    Zan::TreeItem *ensure(const TIAddr &address)
    {
        // Only the last step of the address is created; the parent has to exist already. Children
        // are added until the wanted index is there, so asking for index 2 under an empty parent
        // creates three.
        Zan::TreeItem *parent = preset->itemForAddress(address.parent());
        const QString tag = address.last().first;
        while (parent->childCountByXmlTag(tag) <= address.last().second)
            parent->createChild(tag);
        return preset->itemForAddress(address);
    }
    // Creates the item when missing and sets its value past every rule.
    void set(const TIAddr &address, const QVariant &value) { ensure(address)->setData(value); }
    // The item must exist, since its parent is asked for through it. Used to get presets that lack
    // an item which the add functions or the family would otherwise supply.
    void remove(const TIAddr &address)
    {
        Zan::TreeItem *item = preset->itemForAddress(address);
        item->parentItem()->removeChild(item);
    }
    Zan::TreeItem *item(const TIAddr &address) const { return preset->itemForAddress(address); }

    // Appends a band of tag below parent with the given child values.
    void addBand(const TIAddr &parent, const Zan::Tag &tag, bool active,
                 std::initializer_list<QPair<Zan::Tag, QVariant>> values)
    {
        // The count before the addition is the index of the new band: with two bands present the
        // list grows to three and index 2 is filled.
        const int n = preset->nChildren(parent, tag);
        preset->setNChildren(parent, tag, n + 1);
        const TIAddr band = parent.child(tag, n);
        for (const auto &value : values)
            set(band.child(value.first), value.second);
        set(band.child(Zan::ActiveTag), active);
    }
    // A bell of fixed quality 1.4, so tests tell the EQs apart by frequency or gain.
    void addEq(const TIAddr &parent, double hz, double dB, bool active = true)
    {
        addBand(parent, Zan::EqTag, active,
                {{Zan::EqTypeTag, int(Zan::EqBell)}, {Zan::FrequencyTag, hz}, {Zan::QualityTag, 1.4}, {Zan::GainTag, dB}});
    }
    void addFilter(const TIAddr &parent, int type, int characteristic, int order, double hz, bool active = true)
    {
        addBand(parent, Zan::FilterTag, active,
                {{Zan::FilterTypeTag, type}, {Zan::CharacteristicTag, characteristic}, {Zan::OrderTag, order},
                 {Zan::FrequencyTag, hz}});
    }
    // The taps pass through a FirFilter because the item's coefficients are written from one. The
    // LinearPhase given here does not decide the delay read back later: the same taps stored in an
    // output and in an input are built with different centring.
    void storeTaps(const TIAddr &channel, std::vector<float> taps)
    {
        const auto fir = Zan::FirFilter::fromFirCoeffs(std::move(taps), Zan::StandardGrid, Zan::FirFilter::LinearPhase);
        Zan::setItemCoeffsFromFirFilter(fir.get(), ensure(channel.child(Zan::FirTag)));
    }

    // Builds output 0 from the current preset. The user setting matters only when the input type
    // is one of the User inputs, which is why most tests leave it at Analog.
    std::unique_ptr<Qel::ChannelFilterStack> outputStack(bool withFilters = true,
                                                         Zan::UserInputType user = Zan::UserInputType::Analog)
    {
        return Qel::buildFilterFromChannelItem(preset.get(), Output0, withFilters, user);
    }

    static Zan::PresetDescription *description;
    std::unique_ptr<Zan::DPreset> preset;
    std::shared_ptr<SettablePresetContext> context;
};

Zan::PresetDescription *ChannelFilterBuildersTest::description = nullptr;

// One unit is 1/192000 s, so 192 units make 1 ms, and the delay is rounded down to whole samples.
// At 48 kHz one unit is 0.25 samples and gives 0; at 96 kHz three units are 1.5 samples and give
// 1. A unit count other than zero wins over the sample count even when it rounds down to nothing,
// while zero falls back to the samples.
TEST_F(ChannelFilterBuildersTest, DelayFromSamplesOr192kUnits)
{
    struct Row
    {
        const char *name;
        std::optional<int> delay;
        std::optional<int> delay192;
        bool bypass;
        int sampleRateHz;
        double expectedS;
    };
    const Row rows[] = {
        {"192 units win over samples", 50, 192, false, 48000, 0.001},
        {"no 192 units: samples", 50, 0, false, 48000, 50.0 / 48000.0},
        {"bypassed", 50, 192, true, 48000, 0.0},
        {"one unit floors to no sample, not to the samples", 50, 1, false, 48000, 0.0},
        {"three units at 96 kHz: one sample", std::nullopt, 3, false, 96000, 1.0 / 96000.0},
        {"nothing set", std::nullopt, std::nullopt, false, 48000, 0.0},
        {"samples at 96 kHz", 48, std::nullopt, false, 96000, 0.0005},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        freshPreset();
        set(TIAddr{Zan::DeviceTag, Zan::SampleRateTag}, row.sampleRateHz);
        // An empty value leaves the item out altogether, which is not the same as setting it to
        // zero, and the builder has to cope with both.
        if (row.delay)
            set(Output0.child(Zan::DelayTag), *row.delay);
        if (row.delay192)
            set(Output0.child(Zan::Delay192Tag), *row.delay192);
        set(Output0.child(Zan::BypassDelayTag), row.bypass);
        EXPECT_NEAR(outputStack()->delay(), row.expectedS, 1e-15);
    }
}

TEST_F(ChannelFilterBuildersTest, ActiveBandsInOrderUnlessBypassedOrLeftOut)
{
    // No frequency occurs twice among the EQs or among the crossover filters, so a list of
    // frequencies shows which bands were built and in which order. One band of each kind is
    // inactive and must not turn up.
    addEq(Output0, 1000.0, 3.0);
    addEq(Output0, 2000.0, -4.0, false);
    addEq(Output0, 4000.0, 5.0);
    addFilter(Output0, Zan::FilterHighPass, Zan::CharButterworth, 2, 100.0);
    addFilter(Output0, Zan::FilterLowPass, Zan::CharButterworth, 2, 9000.0, false);
    addFilter(Output0, Zan::FilterLowPass, Zan::CharLinkwitzRiley, 4, 5000.0);
    storeTaps(Output0, {0.5f, 0.25f, 0.25f});

    struct Row
    {
        const char *name;
        bool withFilters;
        bool bypassEq;
        std::vector<double> eqHz;
        std::vector<double> iirHz;
        bool fir;
    };
    // EQ bypass takes out the bells alone, whereas building without filters leaves just the
    // gain/delay/phase stage. The stage counts are therefore 2 + 2 + 1 + 1 = 6, then 0 + 2 + 1 + 1
    // = 4, then 1.
    const Row rows[] = {
        {"all active bands", true, false, {1000.0, 4000.0}, {100.0, 5000.0}, true},
        {"EQ bypass keeps crossovers and FIR", true, true, {}, {100.0, 5000.0}, true},
        {"without filters", false, false, {}, {}, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        set(Output0.child(Zan::BypassEqTag), row.bypassEq);
        const auto stack = outputStack(row.withFilters);
        std::vector<double> eqHz, iirHz;
        for (const Zan::BiquadFilter *eq : stack->eqs())
            eqHz.push_back(eq->freq());
        for (const Zan::IirFilter *iir : stack->iirFilters())
            iirHz.push_back(iir->freq());
        EXPECT_EQ(eqHz, row.eqHz);
        EXPECT_EQ(iirHz, row.iirHz);
        EXPECT_EQ(stack->firFilter() != nullptr, row.fir);
        // The stages are the FIR, the bands and the gain/delay/phase stage.
        EXPECT_EQ(stack->stages().size(), row.eqHz.size() + row.iirHz.size() + (row.fir ? 1u : 0u) + 1u);
    }
}

TEST_F(ChannelFilterBuildersTest, OutputFirIsCentredInputFirIsNot)
{
    // Five taps: an output's FIR is referred to its centre (2 samples), an input's to its start.
    const std::vector<float> taps = {0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
    storeTaps(Output0, taps);
    storeTaps(Input0, taps);
    const auto output = outputStack();
    const auto input = Qel::buildFilterFromChannelItem(preset.get(), Input0, true, Zan::UserInputType::Analog);
    ASSERT_TRUE(output->firFilter() && input->firFilter());
    EXPECT_EQ(output->firFilter()->delaySamples(), 2);
    EXPECT_EQ(input->firFilter()->delaySamples(), 0);
}

// The settings here have to agree with those behind the reference file, so a change to one of them
// needs a new reference. Complex values are compared, which covers delay and phase inversion as
// well as level: 12 samples at 96 kHz are 0.125 ms.
TEST_F(ChannelFilterBuildersTest, OutputChannelMatchesScipy)
{
    set(TIAddr{Zan::DeviceTag, Zan::SampleRateTag}, 96000);
    addEq(Output0, 2000.0, 5.0);
    addFilter(Output0, Zan::FilterHighPass, Zan::CharLinkwitzRiley, 4, 800.0);
    set(Output0.child(Zan::GainTag), -3.0);
    set(Output0.child(Zan::DelayTag), 12);
    set(Output0.child(Zan::PhaseInversionTag), true);
    const auto stack = outputStack();
    for (const QVector<double> &row : TestData::readCsvNumbers(QStringLiteral("simulation/channel_reference.csv"), 3)) {
        SCOPED_TRACE(row[0]);
        const std::complex<double> expected(row[1], row[2]);
        const std::complex<double> value = stack->valueAt(2.0 * M_PI * row[0]);
        // The tolerance is relative where the expected magnitude exceeds 1 and absolute below it,
        // so that tiny values deep in the high pass's stop band do not demand more precision than
        // the arithmetic gives.
        EXPECT_LE(std::abs(value - expected), 1e-9 * std::max(1.0, std::abs(expected)));
    }
}

// For an amplified output the factor is channel gain plus DAC level minus ADC level plus amplifier
// gain, all in dB. The ADC level depends on the kind of input, while a plain output has the
// channel gain alone.
TEST_F(ChannelFilterBuildersTest, GainStructureOfAmplifiedOutputs)
{
    struct Row
    {
        const char *name;
        bool amplified;
        Zan::Inputtype type;
        Zan::UserInputType user;
        double expectedAdc_dBu;
    };
    const Row rows[] = {
        {"analog input", true, Zan::InputAnalog1, Zan::UserInputType::Analog, 18.0},
        {"AES input", true, Zan::InputAes1, Zan::UserInputType::Analog, DigitalAdcIn_dBu},
        {"Ultimo input", true, Zan::InputUltimoSum34, Zan::UserInputType::Analog, DigitalAdcIn_dBu},
        {"user input set to AES", true, Zan::InputUser1, Zan::UserInputType::Aes, DigitalAdcIn_dBu},
        {"user input set to analog", true, Zan::InputUser1, Zan::UserInputType::Analog, 18.0},
        {"not amplified", false, Zan::InputAes1, Zan::UserInputType::Analog, 0.0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        freshPreset();
        // Has to follow freshPreset(), which installs a new and empty context.
        context->setValue(TIAddr{Zan::ContextTag, Zan::AdcInDbuTag}, 18.0);
        set(Output0.child(Zan::GainTag), -6.0);
        set(Output0.child(Zan::ExtGainTag), 32.0);
        set(Output0.child(Zan::InputTypeTag), int(row.type));
        // The maximum voltage item is what makes an output count as amplified. Without it the
        // amplifier gain of 32 dB is ignored although its item is set, and the ADC level reads 0.
        if (row.amplified)
            set(Output0.child(Zan::MaxVTag), 7.75);
        const auto stack = outputStack(true, row.user);
        // The channel's own gain is reported without the gain structure, which shows in
        // gainFactor() alone.
        EXPECT_NEAR(stack->gain_dB(), -6.0, 1e-9);
        EXPECT_NEAR(stack->adcIn_dBu(), row.expectedAdc_dBu, 1e-12);
        // The DAC level is read from the same preset, so this loop checks how the levels are
        // combined and not the DAC level itself. The fixed number after the loop pins that one.
        const double dac_dBu = row.amplified ? Qel::Dev::readDacOut_dBu(preset.get(), Output0) : 0.0;
        const double ext_dB = row.amplified ? 32.0 : 0.0;
        EXPECT_NEAR(stack->gainFactor(), fromDb(-6.0 + dac_dBu - row.expectedAdc_dBu + ext_dB), 1e-9);
    }
    // 20 dBu out of the DAC (7.746 V), 18 dBu in, 32 dB of amplifier: the factor of the Part's example.
    freshPreset();
    context->setValue(TIAddr{Zan::ContextTag, Zan::AdcInDbuTag}, 18.0);
    set(Output0.child(Zan::GainTag), -6.0);
    set(Output0.child(Zan::ExtGainTag), 32.0);
    set(Output0.child(Zan::MaxVTag), 7.75);
    // -6 + 20 - 18 + 32 = 28 dB, and 28 / 20 = 1.4. The preset holds 7.75 V instead of 7.746 V, a
    // factor of about 1.0005, which the relative tolerance of 1e-3 takes in.
    EXPECT_NEAR(outputStack()->gainFactor(), std::pow(10.0, 1.4), 1e-3 * std::pow(10.0, 1.4));
}

// A missing item of this kind has to end the build with an exception instead of a silent default.
// Each row starts from a fresh preset and makes one item absent that the builder needs.
TEST_F(ChannelFilterBuildersTest, ItemsReadDirectlyMustBeThere)
{
    struct Row
    {
        const char *name;
        std::function<void(ChannelFilterBuildersTest &)> damage;
    };
    // The first row sets the maximum voltage, which makes the output amplified, but no amplifier
    // gain to go with it. The other rows add a complete band and then take its active flag away.
    const Row rows[] = {
        {"amplified output without amplifier gain", [](ChannelFilterBuildersTest &t) { t.set(Output0.child(Zan::MaxVTag), 7.75); }},
        {"EQ without active flag",
         [](ChannelFilterBuildersTest &t) {
             t.addEq(Output0, 1000.0, 3.0);
             t.remove(Output0.child(Zan::EqTag).child(Zan::ActiveTag));
         }},
        {"crossover filter without active flag",
         [](ChannelFilterBuildersTest &t) {
             t.addFilter(Output0, Zan::FilterHighPass, Zan::CharButterworth, 2, 100.0);
             t.remove(Output0.child(Zan::FilterTag).child(Zan::ActiveTag));
         }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        freshPreset();
        row.damage(*this);
        EXPECT_THROW(outputStack(), Zan::ChildNotFoundError);
    }
}

// The three device gains have different values, so the gain found in the stage tells which of them
// was read: 6 dB for analog, -2 dB for AES and 1.5 dB for Ultimo. An empty expectation means that
// no input gain stage is added at all.
TEST_F(ChannelFilterBuildersTest, InputGainOfTheInputsKind)
{
    struct Row
    {
        const char *name;
        Zan::Inputtype type;
        Zan::UserInputType user;
        bool allGainItems;
        std::optional<double> expectedStageGain;
    };
    const Row rows[] = {
        {"analog", Zan::InputAnalog1, Zan::UserInputType::Analog, true, fromDb(6.0)},
        {"analog 3/4 sum", Zan::InputAnalogSum34, Zan::UserInputType::Analog, true, fromDb(6.0)},
        {"AES", Zan::InputAes2, Zan::UserInputType::Analog, true, fromDb(-2.0)},
        {"Ultimo", Zan::InputUltimo3, Zan::UserInputType::Analog, true, fromDb(1.5)},
        {"user input set to AES", Zan::InputUser2, Zan::UserInputType::Aes, true, fromDb(-2.0)},
        {"off", Zan::InputOff, Zan::UserInputType::Analog, true, std::nullopt},
        {"a device without Ultimo gain", Zan::InputAnalog1, Zan::UserInputType::Analog, false, std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        freshPreset();
        set(TIAddr{Zan::DeviceTag, Zan::AnalogGainTag}, 6.0);
        set(TIAddr{Zan::DeviceTag, Zan::AesGainTag}, -2.0);
        set(TIAddr{Zan::DeviceTag, Zan::UltimoGainTag}, 1.5);
        // One absent gain item is enough to drop the stage, even for an analog input whose own
        // gain is there.
        if (!row.allGainItems)
            remove(TIAddr{Zan::DeviceTag, Zan::UltimoGainTag});
        set(Input0.child(Zan::InputTypeTag), int(row.type));
        const auto stack = Qel::buildFilterFromChannelItem(preset.get(), Input0, true, row.user);
        // Only the gain/delay/phase stage, or that and the input gain after it.
        ASSERT_EQ(stack->stages().size(), row.expectedStageGain ? 2u : 1u);
        EXPECT_DOUBLE_EQ(stack->gainFactor(), 1.0); // the input gain is not the channel gain
        if (row.expectedStageGain) {
            // The input gain is the last stage, behind the channel's gain/delay/phase stage. Both
            // have the same type, so the position is what tells them apart.
            const auto *stage = dynamic_cast<const Zan::GainDelayPhaseFilter *>(stack->stages().back().get());
            ASSERT_NE(stage, nullptr);
            EXPECT_NEAR(stage->gain(), *row.expectedStageGain, 1e-12);
            EXPECT_EQ(stage->delay(), 0.0);
        }
    }
}

TEST_F(ChannelFilterBuildersTest, InputOfNoGainKindIsSkippedWithADebugLine)
{
    for (const Zan::Tag &tag : {Zan::AnalogGainTag, Zan::AesGainTag, Zan::UltimoGainTag})
        set(TIAddr{Zan::DeviceTag, tag}, 3.0);
    set(Input0.child(Zan::InputTypeTag), int(Zan::InputUser1));
    // Starts capturing before the build, whose returned stack is dropped because the message is
    // the whole point here.
    LogCapture log;
    // Setting 2 (AES) would resolve User1; an unset setting (0) selects nothing.
    Qel::buildFilterFromChannelItem(preset.get(), Input0, true, Zan::UserInputType(0));
    EXPECT_TRUE(log.has(QtDebugMsg, {"Skipping E::Inputtype(User1) ( 0 ): No gain tag"})) << qPrintable(log.text());
}

// An input is silent when its own mute is set, or when it has a solo item that is off while
// another input is soloed. Its own solo lifts the second condition but not the first.
TEST_F(ChannelFilterBuildersTest, SoloAndMuteOfInputs)
{
    struct Row
    {
        const char *name;
        std::optional<bool> ownSolo;
        bool otherSolo;
        bool mute;
        bool expectedMuted;
    };
    const Row rows[] = {
        {"another input soloed", false, true, false, true},
        {"this input soloed too", true, true, false, false},
        {"no solo anywhere", false, false, false, false},
        {"no solo anywhere, muted", false, false, true, true},
        {"soloed but muted", true, false, true, true},
        {"no solo item: follows its mute", std::nullopt, true, false, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        freshPreset();
        set(Input0.child(Zan::GainTag), -1.0);
        set(Input0.child(Zan::MuteTag), row.mute);
        // Left out and not set to false when empty: with false, the other input's solo would
        // silence this one, whereas an input without the item takes no part in soloing.
        if (row.ownSolo)
            set(Input0.child(Zan::SoloTag), *row.ownSolo);
        set(Input1.child(Zan::SoloTag), row.otherSolo);
        const auto stack = Qel::buildFilterFromChannelItem(preset.get(), Input0, true, Zan::UserInputType::Analog);
        // Muting shows as a factor of exactly zero, which the channel gain of -1 dB cannot produce
        // by itself.
        EXPECT_EQ(stack->gainFactor() == 0.0, row.expectedMuted);
    }
}

TEST_F(ChannelFilterBuildersTest, OutputsIgnoreSoloButFollowTheirMute)
{
    set(Input1.child(Zan::SoloTag), true);
    // Input 1 is soloed while this output is not, which would silence an input that has a solo
    // item. An output keeps its gain until its own mute is set.
    EXPECT_NE(outputStack()->gainFactor(), 0.0);
    set(Output0.child(Zan::MuteTag), true);
    EXPECT_EQ(outputStack()->gainFactor(), 0.0);
}

// The limit is a squared peak voltage, 2 * P * R, where P is the smaller of threshold and maximum
// power. At 8 ohms a 500 W threshold capped at 400 W gives 6400, one of 300 W stays below the cap
// and gives 4800, and 500 W without a maximum gives 8000.
TEST_F(ChannelFilterBuildersTest, LimitersOfTheOutput)
{
    struct Row
    {
        const char *name;
        std::optional<double> maxW;
        double thresholdW;
        double expectedV2;
    };
    const Row rows[] = {
        {"threshold above the maximum power", 400.0, 500.0, 400.0 * 2.0 * 8.0},
        {"threshold below the maximum power", 400.0, 300.0, 300.0 * 2.0 * 8.0},
        {"no maximum power", std::nullopt, 500.0, 500.0 * 2.0 * 8.0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        freshPreset();
        set(Output0.child(Zan::ImpedanceTag), 8.0);
        if (row.maxW)
            set(Output0.child(Zan::MaxWTag), *row.maxW);
        preset->setNChildren(Output0, Zan::BandPeakLimiterTag, 1);
        set(Output0.child(Zan::BandPeakLimiterTag).child(Zan::PowerThresholdTag), row.thresholdW);
        set(Output0.child(Zan::BandPeakLimiterTag).child(Zan::ActiveTag), true);
        const auto limiters = Qel::buildLimitersFromChannelItem(preset.get(), Output0);
        ASSERT_EQ(limiters.size(), 1u);
        EXPECT_DOUBLE_EQ(limiters[0].limitV2, row.expectedV2);
        EXPECT_TRUE(limiters[0].active);
    }
}

// An inactive limiter is still returned, with active unset and its band filter built, so positions
// in the result match those of the limiter items. Inactive EQs, by contrast, are left out of the
// band filter.
TEST_F(ChannelFilterBuildersTest, LimiterBandsAreTheirActiveEqsInOrder)
{
    set(Output0.child(Zan::ImpedanceTag), 4.0);
    preset->setNChildren(Output0, Zan::BandPeakLimiterTag, 2);
    const TIAddr first = Output0.child(Zan::BandPeakLimiterTag, 0);
    const TIAddr second = Output0.child(Zan::BandPeakLimiterTag, 1);
    for (const TIAddr &limiter : {first, second})
        set(limiter.child(Zan::PowerThresholdTag), 100.0);
    set(first.child(Zan::ActiveTag), false);
    set(second.child(Zan::ActiveTag), true);
    addEq(first, 200.0, -6.0);
    addEq(first, 500.0, 4.0, false);
    addEq(first, 3000.0, 2.0);

    const auto limiters = Qel::buildLimitersFromChannelItem(preset.get(), Output0);
    ASSERT_EQ(limiters.size(), 2u);
    EXPECT_FALSE(limiters[0].active);
    EXPECT_TRUE(limiters[1].active);
    // The band is a chain of the limiter's active EQs in item order, so of the gains -6, 4 and 2
    // dB the inactive 4 drops out and two stages remain.
    const auto *band = dynamic_cast<const Zan::SerialFilter *>(limiters[0].bandFilter.get());
    ASSERT_NE(band, nullptr);
    ASSERT_EQ(band->stages().size(), 2u);
    std::vector<double> gains;
    for (const auto &stage : band->stages()) {
        const auto *eq = dynamic_cast<const Zan::BiquadFilter *>(stage.get());
        ASSERT_NE(eq, nullptr);
        gains.push_back(eq->gain());
    }
    EXPECT_EQ(gains, (std::vector<double>{-6.0, 2.0}));
    // A limiter without bands is flat.
    const auto *flat = dynamic_cast<const Zan::SerialFilter *>(limiters[1].bandFilter.get());
    ASSERT_NE(flat, nullptr);
    EXPECT_TRUE(flat->stages().empty());

    // A threshold missing from the second limiter fails the whole call; the first one is not
    // returned alone.
    remove(second.child(Zan::PowerThresholdTag));
    EXPECT_THROW(Qel::buildLimitersFromChannelItem(preset.get(), Output0), Zan::ChildNotFoundError);
}

// A channel preset whose channel has -4 dB of gain and one 2nd-order Butterworth high pass at 120 Hz.
std::unique_ptr<Zan::DPreset> highPassChannelPreset(const TIAddr &channel)
{
    auto channelPreset = emptyPreset(4000);
    channelPreset->itemForAddress(channel.child(Zan::GainTag))->setData(-4.0);
    // The band has to exist before its values are written, because the loop below looks the items
    // up by address and, unlike the fixture's set(), creates none.
    channelPreset->setNChildren(channel, Zan::FilterTag, 1);
    for (const auto &value : std::initializer_list<QPair<Zan::Tag, QVariant>>{
             {Zan::FilterTypeTag, int(Zan::FilterHighPass)}, {Zan::CharacteristicTag, int(Zan::CharButterworth)},
             {Zan::OrderTag, 2}, {Zan::FrequencyTag, 120.0}, {Zan::ActiveTag, true}})
        channelPreset->itemForAddress(channel.child(Zan::FilterTag).child(value.first))->setData(value.second);
    return channelPreset;
}

// The logical-channel amplifier: filters from the channel preset, the rest from the global one.
TEST(ChannelFilterBuildersAmp2, ChannelFiltersWithTheGlobalOutputsGainStructureAndMute)
{
    const auto global = GlobalPresets::make({0, 1});
    auto context = std::make_shared<SettablePresetContext>();
    global->setContext(context);
    // Output 1 is tied to channel 1 of amplifier 0. The context values for amplifier gain and DAC
    // level below sit under that same pair, so the indices must be changed together.
    GlobalPresets::setOutput(global.get(), 1, Zan::AmpRefTag, 0);
    GlobalPresets::setOutput(global.get(), 1, Zan::AmpChannelTag, 1);
    context->setValue(TIAddr{Zan::ContextTag, Zan::AdcInDbuTag}, 18.0);
    context->setValue(TIAddr{Zan::ContextTag, Zan::AmpRefTag, 0, Zan::AmpChannelTag, 1, Zan::ExtGainTag}, 30.0);
    context->setValue(TIAddr{Zan::ContextTag, Zan::AmpRefTag, 0, Zan::AmpChannelTag, 1, Zan::DacOutDbuTag}, 21.0);
    // Two channels with different input types, so that pointing the output's input reference at
    // one or the other switches the ADC level.
    GlobalPresets::setChannel(global.get(), 0, Zan::InputTypeTag, int(Zan::InputAnalog1));
    GlobalPresets::setChannel(global.get(), 1, Zan::InputTypeTag, int(Zan::InputAes1));

    const TIAddr channel{Zan::DeviceTag, Zan::OutputTag, 0};
    const auto channelPreset = highPassChannelPreset(channel);

    struct Row
    {
        const char *name;
        int inputRef;
        double expectedAdc_dBu;
    };
    for (const Row &row : {Row{"fed from an analog input", 0, 18.0}, Row{"fed from an AES input", 1, DigitalAdcIn_dBu}}) {
        SCOPED_TRACE(row.name);
        GlobalPresets::setOutput(global.get(), 1, Zan::InputRefTag, row.inputRef);
        const auto stack =
            Qel::buildFilterFromOutItemAmp2(channelPreset.get(), channel, global.get(), TIAddr{Zan::DeviceTag, Zan::OutputTag, 1});
        ASSERT_EQ(stack->iirFilters().size(), 1u);
        EXPECT_EQ(stack->iirFilters()[0]->freq(), 120.0);
        EXPECT_NEAR(stack->gain_dB(), -4.0, 1e-9);
        // From the analog input this is -4 + 21 - 18 + 30 = 29 dB, a factor of about 28.2. The -4
        // dB belongs to the channel preset, the other terms to the global preset and its context.
        EXPECT_NEAR(stack->gainFactor(), fromDb(-4.0 + 21.0 - row.expectedAdc_dBu + 30.0), 1e-9);
    }
    // The mute is set on the global output alone. The channel preset is left as it was, yet the
    // factor has to drop to zero.
    GlobalPresets::setOutput(global.get(), 1, Zan::MuteTag, true);
    EXPECT_EQ(Qel::buildFilterFromOutItemAmp2(channelPreset.get(), channel, global.get(), TIAddr{Zan::DeviceTag, Zan::OutputTag, 1})
                  ->gainFactor(),
              0.0);
}

// Outputs playing one channel are built from its stack made once: they share its filters, each keeps a
// gain stage of its own, and each equals what building from the channel item gives.
TEST(ChannelFilterBuildersAmp2, OutputsPlayingOneChannelShareItsFiltersNotTheirStage)
{
    const auto global = GlobalPresets::make({0, 0});
    auto context = std::make_shared<SettablePresetContext>();
    global->setContext(context);
    context->setValue(TIAddr{Zan::ContextTag, Zan::AdcInDbuTag}, 18.0);
    for (int k = 0; k < 2; ++k) {
        GlobalPresets::setOutput(global.get(), k, Zan::AmpRefTag, 0);
        GlobalPresets::setOutput(global.get(), k, Zan::AmpChannelTag, k);
        GlobalPresets::setOutput(global.get(), k, Zan::InputRefTag, 0);
        context->setValue(TIAddr{Zan::ContextTag, Zan::AmpRefTag, 0, Zan::AmpChannelTag, k, Zan::ExtGainTag}, 30.0 - 6.0 * k);
        context->setValue(TIAddr{Zan::ContextTag, Zan::AmpRefTag, 0, Zan::AmpChannelTag, k, Zan::DacOutDbuTag}, 21.0);
    }
    GlobalPresets::setChannel(global.get(), 0, Zan::InputTypeTag, int(Zan::InputAnalog1));
    // Muting one of the two outputs shows that the stage is not shared: if it were, output 0 would
    // fall silent as well.
    GlobalPresets::setOutput(global.get(), 1, Zan::MuteTag, true);

    const TIAddr channel{Zan::DeviceTag, Zan::OutputTag, 0};
    const auto channelPreset = highPassChannelPreset(channel);

    // The stack made once from the channel item, without the gain structure of an output. Both
    // outputs below are derived from it.
    const auto played = Qel::buildChannelFilterStack(channelPreset->itemForAddress(channel), true,
                                                     Zan::readSamplerate(channelPreset.get()));
    // Kept for the last check, that deriving the outputs leaves the gain of the source stack as it
    // was.
    const double playedGain = played->gainFactor();
    std::vector<std::unique_ptr<Qel::ChannelFilterStack>> outputs;
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        const TIAddr output{Zan::DeviceTag, Zan::OutputTag, k};
        outputs.push_back(Qel::buildFilterFromOutItemAmp2(*played, global.get(), output));
        ASSERT_EQ(outputs.back()->iirFilters().size(), 1u);
        // Compares pointers, not settings: the output must hold the very filter object of the
        // played stack and not an equal copy.
        EXPECT_EQ(outputs.back()->iirFilters()[0], played->iirFilters()[0]);
        const auto alone = Qel::buildFilterFromOutItemAmp2(channelPreset.get(), channel, global.get(), output);
        // Exact comparison is intended: going through the prepared stack must give the same
        // numbers as building from the channel item.
        EXPECT_EQ(outputs.back()->gainFactor(), alone->gainFactor());
        EXPECT_EQ(outputs.back()->getVector(), alone->getVector());
    }
    EXPECT_NEAR(outputs[0]->gainFactor(), fromDb(-4.0 + 21.0 - 18.0 + 30.0), 1e-9);
    EXPECT_EQ(outputs[1]->gainFactor(), 0.0);
    EXPECT_EQ(played->gainFactor(), playedGain);
}

} // namespace
