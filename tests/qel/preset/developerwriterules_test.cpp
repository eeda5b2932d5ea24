/*
 * Checks what else changes when one value of a developer preset is written through its rules. The
 * tests bring a preset into a known state with setRaw, which triggers nothing, then make one or
 * more rule-governed writes and read back the values that depend on them: limiter bands, delays,
 * inputs, crossover entries, locks and FIR settings. A refused write must throw and leave the
 * whole tree untouched. The expected delays are sample counts that follow from the sample rate,
 * the number of taps and the target delay.
 */
#include "qel/preset/developerpresetdescription.h"

#include "qel/preset/developerpresets.h"
#include "support/logcapture.h"
#include "zan/common/exception.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/treefunctions.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treetags.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using DeveloperPresets::output;
using DeveloperPresets::read;
using DeveloperPresets::setRaw;
using DeveloperPresets::write;
using Zan::TIAddr;

// Goes straight to the description's writeValue, because its result is what some tests are after.
// It is true for a write that changes the preset and false for one that finds the value already
// there.
bool writeReturns(Zan::DPreset *preset, const QString &address, const QVariant &value)
{
    return preset->presetDescription()->writeValue(preset, TIAddr::fromString(address), value);
}

// Prints everything below the device item, so comparing two strings reveals a change anywhere in
// the tree and not just at the written address.
QString tree(const Zan::DPreset *preset)
{
    return Zan::printTreeContent(preset->deviceItem());
}

TEST(DeveloperWriteRules, TwoBandLimiterGetsOneFilterPerBand)
{
    const auto preset = DeveloperPresets::preset("dsp.fax", 3);
    setRaw(preset.get(), output(2, "limiter-configurable"), true);
    // Switches one band off beforehand, so the test can tell that choosing the two-band type turns
    // it on and does not merely leave it on.
    setRaw(preset.get(), output(2, "band-peaklimiter[1]/active"), false);
    write(preset.get(), output(2, "limiter-type"), Qel::LimiterTwoBand);

    const struct
    {
        const char *limiter;
        // Band 0 gets the low pass and band 1 the high pass, alike for the peak and the RMS
        // limiter.
        int eqtype;
    } bands[] = {{"band-peaklimiter[0]", Zan::EqLowPass12}, {"band-rmslimiter[0]", Zan::EqLowPass12},
                 {"band-peaklimiter[1]", Zan::EqHighPass12}, {"band-rmslimiter[1]", Zan::EqHighPass12}};
    for (const auto &band : bands) {
        const Zan::TreeItem *limiter = preset->itemForAddress(TIAddr::fromString(output(2, band.limiter)));
        EXPECT_TRUE(limiter->childData(Zan::ActiveTag, 0).toBool()) << band.limiter;
        // Asserted rather than expected, since the lines after it access the filter.
        ASSERT_EQ(limiter->childCountByXmlTag(Zan::EqTag), 1) << band.limiter;
        EXPECT_TRUE(limiter->child(Zan::EqTag, 0)->childData(Zan::ActiveTag, 0).toBool()) << band.limiter;
        EXPECT_EQ(limiter->child(Zan::EqTag, 0)->childBinaryValue(Zan::EqTypeTag, 0), band.eqtype) << band.limiter;
    }
    EXPECT_FALSE(read(preset.get(), output(2, "limiter-configurable")).toBool());

    // The two-band type has just cleared this flag. It is set again to show that the simple type
    // leaves it alone.
    setRaw(preset.get(), output(2, "limiter-configurable"), true);
    write(preset.get(), output(2, "limiter-type"), Qel::LimiterSimple);
    EXPECT_TRUE(read(preset.get(), output(2, "limiter-configurable")).toBool());
    // Going back to the simple type keeps the RMS limiter of band 0 running but turns off its low
    // pass, so it acts on the full range again. The peak limiter of band 1 is switched off.
    EXPECT_TRUE(read(preset.get(), output(2, "band-rmslimiter[0]/active")).toBool());
    EXPECT_FALSE(read(preset.get(), output(2, "band-rmslimiter[0]/eq[0]/active")).toBool());
    EXPECT_FALSE(read(preset.get(), output(2, "band-peaklimiter[1]/active")).toBool());
}

TEST(DeveloperWriteRules, SampleRateRescalesDelaysCountedInSamples)
{
    struct Case
    {
        // With automatic pre-delay the stored pre-delay is not scaled: at 96 kHz it stays 400
        // while the post-delay doubles to 2000.
        bool autoPreDelay;
        int rate;
        int post; // 1000 at 48 kHz before
        int pre;  // 400 at 48 kHz before
    };
    const Case cases[] = {
        {false, 96000, 2000, 800},
        {true, 96000, 2000, 400},
        {false, 44100, 918, 367}, // floor(d x 0.91875)
        {false, 48000, 1000, 400},
        {false, 192000, 4000, 1600},
    };
    for (const Case &c : cases) {
        const auto preset = DeveloperPresets::preset("dsp.fax", 2);
        setRaw(preset.get(), "/device/auto-pre-delay", c.autoPreDelay);
        for (int i = 0; i < 2; ++i) {
            setRaw(preset.get(), output(i, "post-fir-delay"), 1000);
            setRaw(preset.get(), output(i, "pre-fir-delay"), 400);
            // The total has to match its two parts before the write, 1000 + 400, as it must again
            // afterwards.
            setRaw(preset.get(), output(i, "delay"), 1400);
        }
        write(preset.get(), "/device/samplerate", c.rate);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(read(preset.get(), output(i, "post-fir-delay")).toInt(), c.post) << c.rate;
            EXPECT_EQ(read(preset.get(), output(i, "pre-fir-delay")).toInt(), c.pre) << c.rate;
            EXPECT_EQ(read(preset.get(), output(i, "delay")).toInt(), c.post + c.pre) << c.rate;
        }
        EXPECT_EQ(read(preset.get(), "/device/samplerate").toInt(), c.rate);
    }
}

TEST(DeveloperWriteRules, SampleRateKeepsRescaledDelaysInRange)
{
    const auto preset = DeveloperPresets::preset("dsp.fax", 1);
    setRaw(preset.get(), output(0, "post-fir-delay"), 40000);
    write(preset.get(), "/device/samplerate", 192000);
    // Four times the rate would make 160000 samples. The result is limited to 65534 and the write
    // succeeds, whereas writing a delay of 65535 directly is refused in the next test.
    EXPECT_EQ(read(preset.get(), output(0, "post-fir-delay")).toInt(), 65534);
}

TEST(DeveloperWriteRules, FailedWriteLeavesThePresetAsItWas)
{
    struct Case
    {
        const char *address;
        QVariant value;
    };
    // Each value is refused for its own reason. The tap count is the largest 32-bit int and odd,
    // so rounding it up to an even number, as is done with 1023, would overflow.
    const Case cases[] = {
        {"/device/samplerate", 50000},
        {"/device/xover-type", 7},
        {"/device/output[1]/limiter-type", 9},
        {"/device/output[0]/inputtype", Zan::InputOff}, // every output off: no input left
        {"/device/output[0]/crossover-fir/taps", 2147483647},
        {"/device/output[0]/delay", 65535},
    };
    for (const Case &c : cases) {
        const auto preset = DeveloperPresets::threeWay("dsp.fax");
        // With automatic pre-delay off and a post-delay of 1000 on each output, there are delays
        // that a sample rate change would rescale. A write that failed halfway would therefore
        // show in the tree.
        setRaw(preset.get(), "/device/auto-pre-delay", false);
        for (int i = 0; i < 3; ++i) {
            setRaw(preset.get(), output(i, "post-fir-delay"), 1000);
            // Only output 0 is fed by an input, so turning it off in the fourth case leaves the
            // device with none.
            setRaw(preset.get(), output(i, "inputtype"), i == 0 ? Zan::InputAnalog1 : Zan::InputOff);
        }
        setRaw(preset.get(), "/device/input[0]/inputtype", Zan::InputAnalog1);
        // Taken after the whole setup, so any difference later on comes from the refused write.
        const QString before = tree(preset.get());
        EXPECT_THROW(write(preset.get(), c.address, c.value), Zan::Exception) << c.address;
        EXPECT_EQ(tree(preset.get()), before) << c.address;
    }
}

TEST(DeveloperWriteRules, FirLatencyIsOneForAllOutputs)
{
    const auto preset = DeveloperPresets::preset("dsp_amp_xover.fax", 3);
    // Written on output 0 only, yet all three outputs must hold 100 afterwards.
    EXPECT_TRUE(writeReturns(preset.get(), output(0, "fir-latency"), 100));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(read(preset.get(), output(i, "fir-latency")).toInt(), 100);
    // Output 2 got the 100 through output 0, so writing it again changes nothing and returns
    // false.
    EXPECT_FALSE(writeReturns(preset.get(), output(2, "fir-latency"), 100));
}

// Outputs of types AnalogSum, Analog1 and Off, fed by inputs Analog1 and Analog2 with gains 1 and 2 dB.
std::unique_ptr<Zan::DPreset> analogPreset()
{
    // Everything here is set directly, so no rule has run yet: the inputs are already those the
    // output types need, and no crossover entries have been built from them. The two gains differ
    // so that a test can tell which input moved where.
    auto preset = DeveloperPresets::preset("dsp.fax", 3);
    setRaw(preset.get(), output(0, "inputtype"), Zan::InputAnalogSum);
    setRaw(preset.get(), output(1, "inputtype"), Zan::InputAnalog1);
    setRaw(preset.get(), output(2, "inputtype"), Zan::InputOff);
    DeveloperPresets::resizeRaw(preset.get(), "/device", "input", 2);
    setRaw(preset.get(), "/device/input[0]/inputtype", Zan::InputAnalog1);
    setRaw(preset.get(), "/device/input[0]/gain", 1.0);
    setRaw(preset.get(), "/device/input[1]/inputtype", Zan::InputAnalog2);
    setRaw(preset.get(), "/device/input[1]/gain", 2.0);
    return preset;
}

QVector<int> inputTypes(const Zan::DPreset *preset)
{
    // The wildcard collects the types of all inputs in index order.
    return Qel::readIntValues(preset, Zan::TIBAddr::fromString("/device/input[*]/inputtype"));
}

QVector<int> lockPairs(const Zan::DPreset *preset)
{
    // Two numbers per entry in one flat list, so {1, 2} is a single entry joining outputs 1 and 2,
    // and an empty list means there are no entries.
    return Qel::readIntValues(preset, Zan::TIBAddr::fromString("/device/xover-lock[*]/output-map[*]"));
}

TEST(DeveloperWriteRules, OutputInputTypesDecideInputsAndCrossovers)
{
    auto preset = analogPreset();
    // The sum still needs Analog 1 and Analog 2, and AES 1 is added behind them. The three outputs
    // now have three different types, so no two of them form a crossover.
    write(preset.get(), output(2, "inputtype"), Zan::InputAes1);
    EXPECT_EQ(inputTypes(preset.get()), QVector<int>({Zan::InputAnalog1, Zan::InputAnalog2, Zan::InputAes1}));
    EXPECT_TRUE(lockPairs(preset.get()).isEmpty());
    // Each input keeps its own settings; the new one starts from the defaults.
    EXPECT_EQ(read(preset.get(), "/device/input[1]/gain").toDouble(), 2.0);
    EXPECT_EQ(read(preset.get(), "/device/input[2]/gain").toDouble(), 0.0);

    preset = analogPreset();
    // Outputs 1 and 2 now share Analog 1 and become a crossover pair. Output 0 keeps the sum, a
    // different type, and stays out of it.
    write(preset.get(), output(2, "inputtype"), Zan::InputAnalog1);
    EXPECT_EQ(inputTypes(preset.get()), QVector<int>({Zan::InputAnalog1, Zan::InputAnalog2}));
    EXPECT_EQ(lockPairs(preset.get()), QVector<int>({1, 2}));

    // Analog 2 is no longer needed: the AES input moves up with its own gain, not Analog 2's.
    preset = analogPreset();
    write(preset.get(), output(2, "inputtype"), Zan::InputAes1);
    setRaw(preset.get(), "/device/input[2]/gain", 3.0);
    // Takes the sum away from output 0, the only one that needed Analog 2. Outputs 0 and 1 now
    // share Analog 1 and form the pair 0-1.
    write(preset.get(), output(0, "inputtype"), Zan::InputAnalog1);
    EXPECT_EQ(inputTypes(preset.get()), QVector<int>({Zan::InputAnalog1, Zan::InputAes1}));
    EXPECT_EQ(read(preset.get(), "/device/input[0]/gain").toDouble(), 1.0);
    EXPECT_EQ(read(preset.get(), "/device/input[1]/gain").toDouble(), 3.0);
    EXPECT_EQ(lockPairs(preset.get()), QVector<int>({0, 1}));
}

TEST(DeveloperWriteRules, InputTypeChangeClearsLocksThatNoLongerHold)
{
    auto preset = analogPreset();
    write(preset.get(), output(2, "inputtype"), Zan::InputAnalog1); // crossover 1-2
    setRaw(preset.get(), "/device/xover-lock[0]/frequency-locked", true);
    setRaw(preset.get(), "/device/xover-lock[0]/order-locked", true);
    // Moves the upper edge of output 1 away from the lower edge of output 2 without the rules
    // noticing. The frequency lock is now wrong, while the order lock still holds.
    setRaw(preset.get(), output(1, "crossover-fir/frequency[1]"), 500.0);
    // Writing the type the output already has must still check the locks. Only the one that fails
    // is cleared.
    write(preset.get(), output(2, "inputtype"), Zan::InputAnalog1); // same types, locks checked again
    EXPECT_FALSE(read(preset.get(), "/device/xover-lock[0]/frequency-locked").toBool());
    EXPECT_TRUE(read(preset.get(), "/device/xover-lock[0]/order-locked").toBool());
}

TEST(DeveloperWriteRules, SpecialFiltersKeepOrderWithinMaximum)
{
    // For a special filter the two values follow each other: order 5 raises the maximum to 6, and
    // a maximum of 2 pulls the order down to 2. An order of 3 fits below 4 and changes nothing
    // else. A filter that is not special takes either value as written, even order 5 above a
    // maximum of 4.
    struct Case
    {
        bool special;
        const char *tag;
        int value;
        int order; // before: 4
        int maxOrder; // before: 4
    };
    const Case cases[] = {
        {true, "order", 5, 5, 6},    {true, "max-order", 2, 2, 2}, {false, "order", 5, 5, 4},
        {false, "max-order", 2, 4, 2}, {true, "order", 3, 3, 4},
    };
    for (const Case &c : cases) {
        const auto preset = DeveloperPresets::preset("dsp.fax", 1);
        DeveloperPresets::resizeRaw(preset.get(), QStringLiteral("/device/output[%1]").arg(0), "filter", 1);
        setRaw(preset.get(), output(0, "filter[0]/order"), 4);
        setRaw(preset.get(), output(0, "filter[0]/max-order"), 4);
        setRaw(preset.get(), output(0, "filter[0]/is-special"), c.special);
        write(preset.get(), output(0, "filter[0]/") + QLatin1String(c.tag), c.value);
        EXPECT_EQ(read(preset.get(), output(0, "filter[0]/order")).toInt(), c.order) << c.tag << c.special;
        EXPECT_EQ(read(preset.get(), output(0, "filter[0]/max-order")).toInt(), c.maxOrder) << c.tag << c.special;
    }
}

TEST(DeveloperWriteRules, OutputThatIsNotSpecialIsNotConfigurable)
{
    for (const bool special : {false, true}) {
        const auto preset = DeveloperPresets::preset("dsp.fax", 1);
        // Starts from the opposite value, so the write is a real change in both rounds.
        setRaw(preset.get(), output(0, "is-special"), !special);
        setRaw(preset.get(), output(0, "iirs-configurable"), true);
        setRaw(preset.get(), output(0, "limiter-configurable"), true);
        write(preset.get(), output(0, "is-special"), special);
        // Both flags start as true. They are cleared when the output stops being special and left
        // as they were when it becomes special, hence the comparison with special itself.
        EXPECT_EQ(read(preset.get(), output(0, "iirs-configurable")).toBool(), special);
        EXPECT_EQ(read(preset.get(), output(0, "limiter-configurable")).toBool(), special);
    }
}

TEST(DeveloperWriteRules, IirsConfigurableMarksEveryFilterAndEq)
{
    const auto preset = DeveloperPresets::preset("dsp.fax", 2);
    DeveloperPresets::resizeRaw(preset.get(), QStringLiteral("/device/output[%1]").arg(1), "filter", 2);
    DeveloperPresets::resizeRaw(preset.get(), QStringLiteral("/device/output[%1]").arg(1), "eq", 3);
    // Order 5 above a maximum of 4 is allowed while the filter is not special. Marking it special
    // has to put this right, which is why the maximum is 6 at the end.
    setRaw(preset.get(), output(1, "filter[1]/order"), 5);
    setRaw(preset.get(), output(1, "filter[1]/max-order"), 4);
    write(preset.get(), output(1, "iirs-configurable"), true);
    const QVector<int> specials =
        Qel::readIntValues(preset.get(), Zan::TIBAddr::fromString("/device/output[1]/eq[*]/is-special,"
                                                                   "/device/output[1]/filter[*]/is-special"));
    // Three equalizers followed by two filters, in the order of the two addresses.
    EXPECT_EQ(specials, QVector<int>({1, 1, 1, 1, 1}));
    EXPECT_EQ(read(preset.get(), output(1, "filter[1]/max-order")).toInt(), 6);
}

// An active FIR generated by the current algorithm, 512 taps at 48 kHz, target delay 10 ms.
std::unique_ptr<Zan::DPreset> generatedFirPreset()
{
    auto preset = DeveloperPresets::threeWay("dsp.fax");
    setRaw(preset.get(), "/device/auto-pre-delay", true);
    for (int i = 0; i < 3; ++i) {
        setRaw(preset.get(), output(i, "crossover-fir/active"), true);
        // Set to a value other than 0, because the rules reset it to 0 when a FIR no longer
        // matches its settings. The tests read it to see which outputs were invalidated.
        setRaw(preset.get(), output(i, "crossover-fir/algorithm-id"), 3);
        setRaw(preset.get(), output(i, "crossover-fir/target-delay"), 10.0);
        // A post-delay of 10 samples lets the tests tell the total delay from the pre-delay.
        setRaw(preset.get(), output(i, "post-fir-delay"), 10);
    }
    return preset;
}

TEST(DeveloperWriteRules, TapsAreEvenAndRetimeTheirOutput)
{
    const auto preset = generatedFirPreset();
    // 10 ms are only 480 samples, fewer than the 512 that half of 1024 taps take up. 20 ms leave
    // room for a positive pre-delay.
    setRaw(preset.get(), output(1, "crossover-fir/target-delay"), 20.0);
    write(preset.get(), output(1, "crossover-fir/taps"), 1023);
    EXPECT_EQ(read(preset.get(), output(1, "crossover-fir/taps")).toInt(), 1024);
    EXPECT_EQ(read(preset.get(), output(1, "crossover-fir/algorithm-id")).toInt(), 0);
    // Only the output whose taps were written loses its generated FIR.
    EXPECT_EQ(read(preset.get(), output(0, "crossover-fir/algorithm-id")).toInt(), 3);
    // In samples: 20 ms are 960, half of 1024 taps is 512, and 960 - 512 = 448. The post-delay of
    // 10 makes the total 458.
    EXPECT_EQ(read(preset.get(), output(1, "pre-fir-delay")).toInt(), 448); // 20 ms - 10.667 ms
    EXPECT_EQ(read(preset.get(), output(1, "delay")).toInt(), 458);
}

TEST(DeveloperWriteRules, LockedFrequencyMovesBothEdgesAndInvalidatesEveryFir)
{
    const auto preset = generatedFirPreset();
    // This edge belongs to entry 0-1, whose frequency lock carries the new value over to the lower
    // edge of output 1. The edge at 3000 Hz belongs to entry 1-2 and stays.
    EXPECT_TRUE(writeReturns(preset.get(), output(0, "crossover-fir/frequency[1]"), 1200.0));
    EXPECT_EQ(read(preset.get(), output(1, "crossover-fir/frequency[0]")).toDouble(), 1200.0);
    EXPECT_EQ(read(preset.get(), output(2, "crossover-fir/frequency[0]")).toDouble(), 3000.0);
    // The FIR of output 2 is invalidated too, although none of its own edges moved.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(read(preset.get(), output(i, "crossover-fir/algorithm-id")).toInt(), 0) << i;
}

TEST(DeveloperWriteRules, TargetDelayRetimesEveryOutputAndSwitchingTheFirOffClearsItsPreDelay)
{
    const auto preset = generatedFirPreset();
    write(preset.get(), output(0, "crossover-fir/target-delay"), 20.0);
    // 960 samples minus half of 512 taps, 256, make 704.
    EXPECT_EQ(read(preset.get(), output(0, "pre-fir-delay")).toInt(), 704); // 20 ms - 5.333 ms
    EXPECT_EQ(read(preset.get(), output(0, "delay")).toInt(), 714);
    // Output 1 keeps its own 10 ms, so it gets 480 - 256 = 224. The setup never stored a
    // pre-delay, so this value shows that the write on output 0 retimed output 1 as well.
    EXPECT_EQ(read(preset.get(), output(1, "pre-fir-delay")).toInt(), 224);

    // Without a FIR there is nothing to align: the pre-delay drops to 0, and the total is just the
    // post-delay of 10.
    write(preset.get(), output(1, "crossover-fir/active"), false);
    EXPECT_EQ(read(preset.get(), output(1, "pre-fir-delay")).toInt(), 0);
    EXPECT_EQ(read(preset.get(), output(1, "delay")).toInt(), 10);
    EXPECT_EQ(read(preset.get(), output(1, "crossover-fir/algorithm-id")).toInt(), 0);
}

} // namespace
