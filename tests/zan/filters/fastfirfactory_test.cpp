/*
 * Checks a factory that builds FIR filters on one fixed grid and reuses its transform buffer from
 * one build to the next.
 */
#include "zan/common/exception.h"
#include "zan/filters/fastfirfactory.h"
#include "zan/filters/firfilter.h"
#include "zan/response/samplingmetadata.h"

#include <gtest/gtest.h>

namespace {

const Zan::SamplingMetaData Grid = Zan::StandardGrid;

TEST(FastFirFactoryTest, BuildsOnItsGridWithTheDelayGivenAndCopiesTheTaps)
{
    const Zan::FastFirFactory factory(Grid);
    std::vector<float> taps(64, 0.0f);
    taps[32] = 1.0f;
    taps[33] = 0.5f;
    const std::vector<float> original = taps;
    const auto fir = factory.build(taps, 32);
    EXPECT_EQ(taps, original);
    EXPECT_EQ(fir->getFirCoeffs(), original);
    EXPECT_EQ(fir->delaySamples(), 32);
    // The delay is the sample count given to build, over the grid's rate, and is not derived from
    // the taps.
    EXPECT_DOUBLE_EQ(fir->delayIntroduced(), 32.0 / 48000.0);
    EXPECT_EQ(fir->samplingMetaData().nSamples(), 8193u);

    // The same spectrum as a filter built with a buffer of its own; the factory's buffer is reused.
    const auto direct = Zan::FirFilter::fromFirCoeffs(original, Grid, Zan::FirFilter::MinimumPhase);
    EXPECT_EQ(fir->getVector(), direct->getVector());
    const auto second = factory.build(original, 0);
    EXPECT_EQ(second->getVector(), direct->getVector());
    // The first filter is compared again after the second build, so its spectrum must not live in
    // the shared buffer.
    EXPECT_EQ(fir->getVector(), direct->getVector());
}

TEST(FastFirFactoryTest, GridWithoutRealFftIsRefused)
{
    // 8193 samples belong to a real transform of 16384 points, a power of two; 1000 would need
    // 1998.
    EXPECT_THROW(Zan::FastFirFactory(Zan::SamplingMetaData(48000.0, 1000)), Zan::Exception);
}

} // namespace
