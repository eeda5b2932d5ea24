/*
 * Checks how the delay before an output's FIR is derived from the target delay, how the total
 * output delay follows from its two parts, and which FIRs lose their algorithm id when they are
 * invalidated. The fixture sets up output 0 so that the expected sample counts can be worked out
 * by hand. Tests then change single values, call the function under test and read the result back
 * from the preset. The other outputs serve for the delay sum and for trying several algorithm ids
 * side by side.
 */
#include "qel/preset/firtiming.h"

#include "qel/preset/developerpresets.h"
#include "support/settablepresetcontext.h"
#include "zan/preset/dpreset.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using DeveloperPresets::read;
using DeveloperPresets::setRaw;

// One output with an active, invalid FIR of 512 taps at 48 kHz and a microphone distance of 4 m.
struct FirTiming : ::testing::Test
{
    void SetUp() override
    {
        preset = DeveloperPresets::preset(QStringLiteral("dsp.fax"), 2);
        context = std::make_shared<SettablePresetContext>();
        // Measurement 1 has a delay of 8 ms. Sound needs about 11.65 ms for the 4 m set below, so
        // the measurement term is negative and lengthens the pre-FIR delay.
        context->setMeasurementDelay(1, 8.0);
        preset->setContext(context);
        setRaw(preset.get(), "/device/samplerate", 48000);
        setRaw(preset.get(), "/device/measurement-mic-distance", 4.0);
        setRaw(preset.get(), "/device/output[0]/crossover-fir/active", true);
        setRaw(preset.get(), "/device/output[0]/crossover-fir/algorithm-id", 0);
        setRaw(preset.get(), "/device/output[0]/crossover-fir/taps", 512);
        setRaw(preset.get(), "/device/output[0]/measurement-id", 1);
        // A marker that none of the calculations here yields: reading 17 afterwards means the
        // delay was left alone.
        setRaw(preset.get(), "/device/output[0]/pre-fir-delay", 17);
    }

    // Sets both inputs of the calculation, updates output 0 and returns its new pre-FIR delay in
    // samples.
    int autoPreFirDelay(double targetDelayMs, bool equalize)
    {
        setRaw(preset.get(), "/device/output[0]/crossover-fir/target-delay", targetDelayMs);
        setRaw(preset.get(), "/device/output[0]/crossover-fir/equalize-measurement", equalize);
        Qel::updateAutoPreFirDelay(preset.get(), 0);
        return read(preset.get(), "/device/output[0]/pre-fir-delay").toInt();
    }

    std::unique_ptr<Zan::DPreset> preset;
    std::shared_ptr<SettablePresetContext> context;
};

TEST_F(FirTiming, AutoPreFirDelayLeavesHalfTheFirAndTheMeasurementToTheTarget)
{
    // In samples: 10 ms at 48 kHz are 480, and half of 512 taps are 256, which leaves 224.
    EXPECT_EQ(autoPreFirDelay(10, false), 224); // 10 ms - 5.3333 ms
    // Measurement term 8 ms - 11.6545 ms = -3.6545 ms: 8.3212 ms.
    EXPECT_EQ(autoPreFirDelay(10, true), 399);
    // 3 ms are 144 samples, fewer than the 256 of half the FIR. The result would be -112 and is
    // held at 0.
    EXPECT_EQ(autoPreFirDelay(3, false), 0);
    setRaw(preset.get(), "/device/output[0]/measurement-id", 0); // flat: no measurement term
    EXPECT_EQ(autoPreFirDelay(10, true), 224);
}

TEST_F(FirTiming, AutoPreFirDelayStaysWithinItsRangeAtHighRates)
{
    setRaw(preset.get(), "/device/samplerate", 96000);
    // 1000 ms at 96 kHz are 96000 samples, less 256 is 95744, which is cut to the upper limit of
    // 65534.
    EXPECT_EQ(autoPreFirDelay(1000, false), 65534);
}

TEST_F(FirTiming, AutoPreFirDelayKeepsFirsItMayNotRetime)
{
    struct Case
    {
        bool active;
        int algorithmId;
        int expected;
    };
    // Only an active FIR with algorithm id 0 or 3 is retimed. An inactive one, or one with id 1, 2
    // or 254, keeps its delay.
    for (const Case &c : {Case{false, 0, 17}, Case{true, 254, 17}, Case{true, 1, 17}, Case{true, 2, 17},
                          Case{true, 3, 224}, Case{true, 0, 224}}) {
        // Set again for each case, since a retimed case leaves 224 behind.
        setRaw(preset.get(), "/device/output[0]/pre-fir-delay", 17);
        setRaw(preset.get(), "/device/output[0]/crossover-fir/active", c.active);
        setRaw(preset.get(), "/device/output[0]/crossover-fir/algorithm-id", c.algorithmId);
        EXPECT_EQ(autoPreFirDelay(10, false), c.expected) << c.active << " " << c.algorithmId;
    }
}

TEST_F(FirTiming, OutputDelayIsTheSumOfBothHalves)
{
    // An even and an odd value, so a sum that lost its last bit would show: 225 + 100 must give
    // 325.
    for (const int pre : {224, 225}) {
        setRaw(preset.get(), "/device/output[1]/pre-fir-delay", pre);
        setRaw(preset.get(), "/device/output[1]/post-fir-delay", 100);
        Qel::updateOutputDelay(preset.get(), 1);
        EXPECT_EQ(read(preset.get(), "/device/output[1]/delay").toInt(), pre + 100);
    }
    // Output 0 has a pre-FIR delay of 17 but was not updated, so its total is still 0.
    EXPECT_EQ(read(preset.get(), "/device/output[0]/delay").toInt(), 0);
}

TEST_F(FirTiming, OnlyCurrentlyGeneratedFirsBecomeInvalidUnlessForced)
{
    DeveloperPresets::resizeRaw(preset.get(), "/device", "output", 5);
    // One id for each of the five outputs, so a single call shows which ids are affected.
    const int ids[] = {0, 1, 2, 3, 254};
    const auto setIds = [&] {
        for (int i = 0; i < 5; ++i)
            setRaw(preset.get(), QStringLiteral("/device/output[%1]/crossover-fir/algorithm-id").arg(i), ids[i]);
    };
    const auto idOf = [&](int i) {
        return read(preset.get(), QStringLiteral("/device/output[%1]/crossover-fir/algorithm-id").arg(i)).toInt();
    };

    setIds();
    Qel::invalidateGeneratedFirs(preset.get());
    EXPECT_EQ(QVector<int>({idOf(0), idOf(1), idOf(2), idOf(3), idOf(4)}), QVector<int>({0, 1, 2, 0, 254}));

    // The call above changed output 3, so the ids are restored before the same result is asked for
    // output by output.
    setIds();
    for (int i = 0; i < 5; ++i)
        Qel::invalidateFir(preset.get(), i, false);
    EXPECT_EQ(QVector<int>({idOf(0), idOf(1), idOf(2), idOf(3), idOf(4)}), QVector<int>({0, 1, 2, 0, 254}));

    // Forcing also clears id 254, which both unforced ways left alone.
    Qel::invalidateFir(preset.get(), 4, true);
    EXPECT_EQ(idOf(4), 0);
}

} // namespace
