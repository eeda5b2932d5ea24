/*
 * Pins down the arithmetic of the frequency grid, its text form, and the copy of a grid that
 * carries a delay as its offset.
 */
#include "zan/response/delaytime.h"
#include "zan/response/samplingmetadata.h"

#include <gtest/gtest.h>

namespace {

constexpr double Pi = 3.14159265358979323846;

TEST(SamplingMetaDataTest, DefaultGridMarksUnset)
{
    const Zan::SamplingMetaData grid;
    EXPECT_EQ(grid.sampleRate(), -1.0);
    EXPECT_EQ(grid.nSamples(), 8193u);
    // The step is pi * rate / (bins - 1), so the unset rate of -1 gives a negative step.
    EXPECT_DOUBLE_EQ(grid.omegaStep(), -Pi / 8192.0);
    EXPECT_EQ(grid.offsetMs(), 0.0);
}

TEST(SamplingMetaDataTest, StepAndTimeDomainLength)
{
    const Zan::SamplingMetaData grid(48000.0, 8193);
    EXPECT_DOUBLE_EQ(grid.omegaStep(), Pi * 48000.0 / 8192.0);
    EXPECT_NEAR(grid.omegaStep(), 18.407769454627694, 1e-12);
    // The time-domain length is 2 * (bins - 1), an even number: 513 bins give 1024.
    EXPECT_EQ(grid.nSamplesTimeDomain(), 16384u);
    EXPECT_EQ(Zan::SamplingMetaData(44100.0, 513).nSamplesTimeDomain(), 1024u);
}

TEST(SamplingMetaDataTest, ToString)
{
    const struct
    {
        Zan::SamplingMetaData grid;
        const char *text;
    } cases[] = {
        {Zan::SamplingMetaData(), "SamplingMetaData(f=-1, n=8193)"},
        {Zan::SamplingMetaData(48000.0, 8193, 0.004), "SamplingMetaData(f=48000, n=8193)"},
        {Zan::SamplingMetaData(48000.0, 8193, -0.004), "SamplingMetaData(f=48000, n=8193)"},
        {Zan::SamplingMetaData(48000.0, 8193, 2.5), "SamplingMetaData(f=48000, n=8193, offset_ms=2.5)"},
        {Zan::SamplingMetaData(48000.0, 8193, -0.0123456789), "SamplingMetaData(f=48000, n=8193, offset_ms=-0.0123457)"},
        {Zan::SamplingMetaData(44100.7, 1025), "SamplingMetaData(f=44100, n=1025)"},
    };
    // The text cuts the rate to a whole number, leaves out an offset of 0.004 ms of either sign,
    // and prints larger ones to six significant digits.
    for (const auto &c : cases) {
        EXPECT_EQ(c.grid.toString(), c.text);
    }
}

TEST(SamplingMetaDataTest, WithOffsetTakesDelayNotGridOffset)
{
    const Zan::SamplingMetaData grid(96000.0, 4097, 7.0);
    // Seconds become milliseconds and the old offset is replaced, not added to: the result is 2.5,
    // not 9.5.
    const Zan::SamplingMetaData shifted = Zan::withOffset(Zan::DelayTime{0.0025}, grid);
    EXPECT_EQ(shifted.sampleRate(), 96000.0);
    EXPECT_EQ(shifted.nSamples(), 4097u);
    EXPECT_DOUBLE_EQ(shifted.omegaStep(), grid.omegaStep());
    EXPECT_DOUBLE_EQ(shifted.offsetMs(), 2.5);
}

} // namespace
