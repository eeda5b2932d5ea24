/*
 * Checks the copying of channel filter stacks and their conversion to stacks that carry a FIR. The
 * sources are built with a known gain, delay and polarity, converted, and then compared with their
 * copies by settings and by complex response. The sources are read again afterwards, because the
 * conversion must work on copies and leave its input alone.
 */
#include "qel/beam/firize.h"

#include "qel/beam/channelfilterstack.h"
#include "zan/common/dspenums.h"
#include "zan/filters/biquadfilter.h"
#include "zan/filters/firfilter.h"
#include "zan/response/samplingmetadata.h"

#include <gtest/gtest.h>

#include <cmath>

using Qel::ChannelFilterStack;

namespace {

const Zan::SamplingMetaData kGrid = Zan::StandardGrid;
constexpr double kPi = 3.141592653589793;

// Takes the delay in samples at 48 kHz and stores it in seconds. The stack gets no FIR, which
// StackWithoutFirGetsOne relies on.
std::shared_ptr<const ChannelFilterStack> stackWith(double gain_dB, double delaySamples, bool inverted)
{
    auto stack = std::make_shared<ChannelFilterStack>(kGrid);
    stack->setGainInternal(gain_dB);
    stack->setDelay(delaySamples / 48000.0);
    stack->setInverted(inverted);
    return stack;
}

} // namespace

TEST(FirizeTest, EmptyInputGivesEmptyOutput)
{
    EXPECT_TRUE(Qel::Kep::cloneCfsVector({}).empty());
    EXPECT_TRUE(Qel::Kep::firize({}).empty());
}

TEST(FirizeTest, CloneGivesNewStacksInOrder)
{
    const Qel::Kep::ConstStackVector sources = {stackWith(-1.0, 1.0, false), stackWith(-2.0, 2.0, true)};
    const Qel::Kep::StackVector copies = Qel::Kep::cloneCfsVector(sources);
    ASSERT_EQ(copies.size(), 2u);
    for (std::size_t i = 0; i < copies.size(); ++i) {
        EXPECT_NE(copies[i].get(), sources[i].get());
        EXPECT_NEAR(copies[i]->gain_dB(), sources[i]->gain_dB(), 1e-12);
        EXPECT_DOUBLE_EQ(copies[i]->delay(), sources[i]->delay());
        EXPECT_EQ(copies[i]->isInverted(), sources[i]->isInverted());
    }
}

// The FIR of a copy carries what the copy lost: over the FIR's band the copy answers like the source,
// delayed only by the FIR's declared latency.
TEST(FirizeTest, FoldsGainSubSampleDelayAndPolarityIntoFir)
{
    // wholeSamples is the delay that stays on the copy; the rest goes into the FIR. 10.4 leaves 10
    // and folds in 0.4, while 2.5 leaves 3 and folds in -0.5. Halves go away from zero, so -1.5
    // leaves -2 and folds in 0.5.
    struct Case { double gain_dB; double delaySamples; bool inverted; double wholeSamples; };
    const Case cases[] = {
        {-6.0, 10.4, false, 10.0},
        {3.0, 2.5, true, 3.0},
        {0.0, -1.5, false, -2.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.delaySamples);
        auto source = std::make_shared<ChannelFilterStack>(kGrid);
        source->setGainInternal(c.gain_dB);
        source->setDelay(c.delaySamples / 48000.0);
        source->setInverted(c.inverted);
        source->setFirFilter(Zan::FirFilter::buildBypass(16, kGrid));
        source->addEq(std::make_shared<Zan::BiquadFilter>(1000.0, Zan::EqBell, 2.0, 6.0, kGrid));
        // Read before the conversion, so that the last checks of the loop can show that the source
        // still answers the same.
        const std::complex<double> sourceAt1k = source->valueAt(2 * kPi * 1000.0);
        const auto sourceFir = source->firFilter();

        const Qel::Kep::StackVector copies = Qel::Kep::firize({source});
        ASSERT_EQ(copies.size(), 1u);
        const ChannelFilterStack &copy = *copies[0];

        EXPECT_NEAR(copy.gain_dB(), 0.0, 1e-12);
        EXPECT_FALSE(copy.isInverted());
        EXPECT_DOUBLE_EQ(copy.delay() * 48000.0, c.wholeSamples);
        ASSERT_NE(copy.firFilter(), nullptr);
        EXPECT_EQ(copy.firFilter()->getFirCoeffs().size(), 512u);
        // The EQs stay on the copy beside the FIR, so the FIR must not contain them too, or they
        // would count twice in the response below.
        EXPECT_EQ(copy.eqs(), source->eqs());

        const double firLatency = copy.firFilter()->delayIntroduced();
        // On bins of the grid: a FIR answers with its nearest bin.
        for (int bin : {68, 341, 1707, 4096}) {
            const double omega = bin * kGrid.omegaStep();
            // The copy's delay() holds just the whole samples, so the FIR's own latency is put on
            // the expected value as a pure phase turn.
            const std::complex<double> expected = source->valueAt(omega) * std::polar(1.0, -omega * firLatency);
            const std::complex<double> actual = copy.valueAt(omega);
            EXPECT_NEAR(std::abs(actual) / std::abs(expected), 1.0, 2e-3) << bin;
            // The angle of the quotient is used, not the difference of two angles, which could
            // jump by a full turn near half a turn.
            EXPECT_NEAR(std::arg(actual / expected), 0.0, 2e-3) << bin;
        }

        // The source is left as it was.
        EXPECT_NEAR(source->gain_dB(), c.gain_dB, 1e-12);
        EXPECT_EQ(source->isInverted(), c.inverted);
        EXPECT_EQ(source->firFilter(), sourceFir);
        EXPECT_EQ(source->valueAt(2 * kPi * 1000.0), sourceAt1k);
    }
}

TEST(FirizeTest, StackWithoutFirGetsOne)
{
    const auto source = stackWith(-6.0, 0.0, false);
    // The same source given twice must still yield two separate stacks.
    const Qel::Kep::StackVector copies = Qel::Kep::firize({source, source});
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_NE(copies[0].get(), copies[1].get());
    for (const auto &copy : copies) {
        ASSERT_NE(copy->firFilter(), nullptr);
        // -6 dB is a factor of about 0.501, now supplied by the FIR, as the source has nothing
        // else that changes the level.
        EXPECT_NEAR(std::abs(copy->valueAt(2 * kPi * 1000.0)), std::pow(10.0, -6.0 / 20.0), 1e-3);
    }
    EXPECT_EQ(source->firOrSubstitute(), nullptr);
}
