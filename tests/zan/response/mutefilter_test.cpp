/*
 * Checks that a mute stage evaluates to exactly zero, that it silences a serial chain without
 * erasing the chain's delay, and that a gain changed after construction is the one evaluated.
 */
#include "zan/response/gaindelayphasefilter.h"
#include "zan/response/mutefilter.h"
#include "zan/response/samplingmetadata.h"
#include "zan/response/serialfilter.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(MuteFilterTest, SilentAtEveryFrequencyWithoutDelay)
{
    const Zan::MuteFilter mute(Zan::StandardGrid);
    // At 48 kHz, 18.4077 rad/s is one step of an 8193-bin grid and 150796.447 is its top, 2 pi *
    // 24000; 0 and a negative frequency are tried as well.
    for (double omega : {0.0, 1.0, 18.407769454627694, 150796.44737231007, -5.0})
        EXPECT_EQ(mute.valueAt(omega), std::complex<double>(0.0, 0.0)) << omega;
    const std::vector<std::complex<float>> bins = mute.getVector();
    ASSERT_EQ(bins.size(), 8193u);
    for (const std::complex<float> &bin : bins)
        ASSERT_EQ(bin, std::complex<float>(0.0f, 0.0f));
    EXPECT_EQ(mute.nominalDelay(), 0.0);
}

TEST(MuteFilterTest, SilencesTheChainItEndsWhileTheChainKeepsItsDelay)
{
    Zan::SerialFilter chain(Zan::StandardGrid);
    chain.addFilter(std::make_shared<Zan::GainDelayPhaseFilter>(Zan::StandardGrid, 0.002, 4.0, 0.3));
    chain.addFilter(std::make_shared<Zan::MuteFilter>(Zan::StandardGrid));
    EXPECT_EQ(chain.valueAt(1000.0), std::complex<double>(0.0, 0.0));
    EXPECT_DOUBLE_EQ(chain.nominalDelay(), 0.002);
}

TEST(GainDelayPhaseFilterTest, AGainSetLaterIsTheOneEvaluated)
{
    Zan::GainDelayPhaseFilter stage(Zan::StandardGrid, 0.0, 1.0, 0.0);
    // With zero delay and phase the response is the plain real gain; 1.99526 is 10^(6/20), or 6
    // dB.
    stage.setGain(1.9952623149688795);
    EXPECT_DOUBLE_EQ(stage.gain(), 1.9952623149688795);
    EXPECT_DOUBLE_EQ(stage.valueAt(500.0).real(), 1.9952623149688795);
}

} // namespace
