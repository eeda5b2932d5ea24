/*
 * Checks the filter chain of one channel. A stack starts with one gain/delay/phase stage of its
 * own, which takes up channel gain, gain structure, mute, delay, latency and polarity; FIR, IIR
 * and equaliser filters follow as further stages. The response is the product of the stages.
 * Copies share the added filters but have their own first stage, so adjusting a copy leaves its
 * source alone.
 */
#include "qel/beam/channelfilterstack.h"

#include "zan/common/dspenums.h"
#include "zan/filters/biquadfilter.h"
#include "zan/filters/firfilter.h"
#include "zan/filters/iirfilter.h"
#include "zan/response/gaindelayphasefilter.h"
#include "zan/response/samplingmetadata.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using Qel::ChannelFilterStack;

namespace {

const Zan::SamplingMetaData kGrid = Zan::StandardGrid;
constexpr double kPi = 3.141592653589793;

std::shared_ptr<Zan::FirFilter> bypassFir(std::size_t taps)
{
    return Zan::FirFilter::buildBypass(taps, kGrid);
}

// The one gain/delay/phase stage of a stack that holds nothing else.
const Zan::GainDelayPhaseFilter &onlyStage(const ChannelFilterStack &stack)
{
    EXPECT_EQ(stack.stages().size(), 1u);
    return dynamic_cast<const Zan::GainDelayPhaseFilter &>(*stack.stages().front());
}

} // namespace

TEST(ChannelFilterStackTest, NewStackPassesEverythingUnchanged)
{
    // The stage count of one shows that the stack's own stage is there from the start, set to
    // unity gain and no delay.
    const ChannelFilterStack stack(kGrid);
    ASSERT_EQ(stack.stages().size(), 1u);
    for (double hz : {0.0, 20.0, 1000.0, 23999.0}) {
        const std::complex<double> value = stack.valueAt(2 * kPi * hz);
        EXPECT_DOUBLE_EQ(value.real(), 1.0) << hz;
        EXPECT_DOUBLE_EQ(value.imag(), 0.0) << hz;
    }
    EXPECT_DOUBLE_EQ(stack.gain_dB(), 0.0);
    EXPECT_DOUBLE_EQ(stack.delay(), 0.0);
    EXPECT_FALSE(stack.isInverted());
    EXPECT_EQ(stack.firOrSubstitute(), nullptr);
    EXPECT_TRUE(stack.iirFilters().empty());
    EXPECT_TRUE(stack.eqs().empty());
}

TEST(ChannelFilterStackTest, GainStructureKeepsChannelGain)
{
    ChannelFilterStack stack(kGrid);
    stack.setGainInternal(-6.0);
    stack.setDacOut(20.0);
    stack.setAdcIn(18.0);
    stack.setAmpGain(32.0);
    // gain_dB reports the channel gain alone, while gainFactor includes the structure: -6 + 20 -
    // 18 + 32 = 28 dB, which is 10^(28/20) = 10^1.4, about 25.1.
    EXPECT_NEAR(stack.gain_dB(), -6.0, 1e-12);
    EXPECT_NEAR(stack.gainFactor(), std::pow(10.0, 1.4), 1e-12);
    EXPECT_NEAR(std::abs(stack.valueAt(2 * kPi * 1000.0)), std::pow(10.0, 1.4), 1e-12);
    // 20 dBu is ten times the reference voltage of 0.7746 V, so 7.746 V.
    EXPECT_NEAR(stack.dacOut_V(), 0.7746 * 10.0, 1e-12);

    // A changed channel gain is scaled by the structure already set.
    stack.setGainInternal(0.0);
    // Only the channel gain has changed, so the sum is now 0 + 20 - 18 + 32 = 34 dB.
    EXPECT_NEAR(stack.gainFactor(), std::pow(10.0, 34.0 / 20.0), 1e-12);
}

TEST(ChannelFilterStackTest, MuteHoldsThroughGainStructureUntilGainIsSet)
{
    ChannelFilterStack stack(kGrid);
    stack.setGainInternal(3.0);
    stack.mute();
    EXPECT_EQ(stack.gain_dB(), -std::numeric_limits<double>::infinity());
    // These calls rescale the gain while the stack is muted. The factor must stay exactly 0 and
    // not come back through the new settings.
    stack.setDacOut(10.0);
    stack.setAdcIn(4.0);
    stack.setAmpGain(26.0);
    EXPECT_EQ(stack.gainFactor(), 0.0);
    EXPECT_EQ(stack.valueAt(2 * kPi * 1000.0), std::complex<double>(0.0, 0.0));

    stack.setGainInternal(0.0);
    EXPECT_NEAR(stack.gain_dB(), 0.0, 1e-12);
    // The settings made during the mute were remembered: 0 + 10 - 4 + 26 = 32 dB.
    EXPECT_NEAR(stack.gainFactor(), std::pow(10.0, 32.0 / 20.0), 1e-12);
}

TEST(ChannelFilterStackTest, DelayAndLatencyAreIndependent)
{
    ChannelFilterStack stack(kGrid);
    stack.setLatency(0.002);
    stack.setDelay(0.005);
    // Both times go into the one stage, 0.002 + 0.005 = 0.007 s, while delay() gives back the
    // user's part without the latency.
    EXPECT_NEAR(onlyStage(stack).delay(), 0.007, 1e-15);
    EXPECT_NEAR(stack.delay(), 0.005, 1e-15);
    EXPECT_NEAR(stack.nominalDelay(), 0.007, 1e-15);
    // A new latency replaces the old one instead of adding to it, giving 0.001 + 0.005 = 0.006 s,
    // and the order in which the two are set does not matter.
    stack.setLatency(0.001);
    EXPECT_NEAR(onlyStage(stack).delay(), 0.006, 1e-15);
    EXPECT_NEAR(stack.delay(), 0.005, 1e-15);

    // The response is the pure delay of stage delay.
    const double omega = 2 * kPi * 100.0;
    // A delay turns the phase backwards, so the angle is negative: -2 pi * 100 * 0.006, about
    // -3.77 rad.
    const std::complex<double> expected = std::polar(1.0, -omega * 0.006);
    EXPECT_NEAR(std::abs(stack.valueAt(omega) - expected), 0.0, 1e-12);
}

TEST(ChannelFilterStackTest, PolarityIsExactlyPiOrZero)
{
    ChannelFilterStack stack(kGrid);
    struct Step { bool set; bool expected; double phase; };
    // Inverting twice in a row must leave the phase at pi, not take it to 2 pi, and switching back
    // must give exactly 0. Hence the exact comparison of the phase.
    for (const Step step : {Step{true, true, kPi}, Step{true, true, kPi}, Step{false, false, 0.0}}) {
        stack.setInverted(step.set);
        EXPECT_EQ(stack.isInverted(), step.expected);
        EXPECT_EQ(onlyStage(stack).phase(), step.phase);
    }
    stack.setInverted(true);
    EXPECT_NEAR(stack.valueAt(0.0).real(), -1.0, 1e-12);
}

TEST(ChannelFilterStackTest, FirAndSubstituteShareOneStage)
{
    ChannelFilterStack stack(kGrid);
    const auto first = bypassFir(64);
    const auto second = bypassFir(128);
    stack.setFirFilter(first);
    ASSERT_EQ(stack.stages().size(), 2u);
    // Stage 0 is the stack's own gain stage, so the FIR filter comes second. Each later FIR or
    // substitute must replace it there and not lengthen the chain.
    const std::size_t slot = 1;
    EXPECT_EQ(stack.stages()[slot].get(), first.get());

    stack.setFirFilter(second);
    ASSERT_EQ(stack.stages().size(), 2u);
    EXPECT_EQ(stack.stages()[slot].get(), second.get());
    EXPECT_EQ(stack.firFilter(), second);
    EXPECT_EQ(stack.firOrSubstitute(), second.get());

    const auto substitute = std::make_shared<Zan::GainDelayPhaseFilter>(kGrid, 0.0, 0.5, 0.0);
    stack.setFirSubstitute(substitute);
    ASSERT_EQ(stack.stages().size(), 2u);
    EXPECT_EQ(stack.stages()[slot].get(), substitute.get());
    // A substitute is not a FIR filter, so firFilter gives null although the slot is taken;
    // firOrSubstitute returns whichever of the two is there.
    EXPECT_EQ(stack.firFilter(), nullptr);
    EXPECT_EQ(stack.firOrSubstitute(), substitute.get());
    EXPECT_NEAR(std::abs(stack.valueAt(2 * kPi * 1000.0)), 0.5, 1e-12);
}

TEST(ChannelFilterStackTest, FiltersAreStagesInOrderAdded)
{
    ChannelFilterStack stack(kGrid);
    const auto iir = std::make_shared<Zan::IirFilter>(100.0, Zan::FilterHighPass, Zan::CharButterworth, 2, kGrid);
    const auto eq1 = std::make_shared<Zan::BiquadFilter>(1000.0, Zan::EqBell, 2.0, 6.0, kGrid);
    const auto eq2 = std::make_shared<Zan::BiquadFilter>(4000.0, Zan::EqBell, 1.0, -3.0, kGrid);
    stack.addIirFilter(iir);
    stack.addEq(eq1);
    stack.addEq(eq2);
    ASSERT_EQ(stack.iirFilters().size(), 1u);
    EXPECT_EQ(stack.iirFilters()[0], iir.get());
    ASSERT_EQ(stack.eqs().size(), 2u);
    EXPECT_EQ(stack.eqs()[0], eq1.get());
    EXPECT_EQ(stack.eqs()[1], eq2.get());
    // The three added filters plus the stack's own stage.
    ASSERT_EQ(stack.stages().size(), 4u);

    for (double hz : {50.0, 1000.0, 4000.0}) {
        const double omega = 2 * kPi * hz;
        // The own stage is still at unity and adds no factor, so the product of the three filters
        // is the whole response.
        const std::complex<double> expected = iir->valueAt(omega) * eq1->valueAt(omega) * eq2->valueAt(omega);
        EXPECT_NEAR(std::abs(stack.valueAt(omega) - expected), 0.0, 1e-12) << hz;
    }
}

TEST(ChannelFilterStackTest, CopySharesFiltersButOwnsItsStage)
{
    ChannelFilterStack source(kGrid);
    source.setGainInternal(-3.0);
    source.setLatency(0.001);
    source.setDelay(0.002);
    source.setDacOut(12.0);
    source.setFirFilter(bypassFir(32));
    source.addEq(std::make_shared<Zan::BiquadFilter>(1000.0, Zan::EqBell, 2.0, 6.0, kGrid));

    ChannelFilterStack copy(source);
    const double omega = 2 * kPi * 1000.0;
    const std::complex<double> before = source.valueAt(omega);
    EXPECT_NEAR(std::abs(copy.valueAt(omega) - before), 0.0, 1e-12);
    EXPECT_NEAR(copy.gain_dB(), -3.0, 1e-12);
    EXPECT_NEAR(copy.delay(), 0.002, 1e-15);
    EXPECT_DOUBLE_EQ(copy.latency(), 0.001);
    EXPECT_DOUBLE_EQ(copy.dacOut_dBu(), 12.0);
    // Equal pointers: the copy refers to the same filter objects as its source.
    EXPECT_EQ(copy.firFilter(), source.firFilter());
    EXPECT_EQ(copy.eqs(), source.eqs());

    // Mute, delay and polarity all go into the first stage. If the copy shared that stage, the
    // source's response would change with it, so the value is compared exactly.
    copy.mute();
    copy.setDelay(0.5);
    copy.setInverted(true);
    EXPECT_EQ(source.valueAt(omega), before);
    EXPECT_FALSE(source.isInverted());

    // Filters set on the copy later do not reach the source either.
    copy.setFirFilter(bypassFir(16));
    EXPECT_NE(copy.firFilter(), source.firFilter());
    // Own stage, FIR and equaliser: replacing the copy's FIR has neither removed nor added a stage
    // in the source.
    EXPECT_EQ(source.stages().size(), 3u);
}
