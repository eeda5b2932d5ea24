/*
 * Checks the target response of one way of a crossover. The target is the product of the filters
 * in its own chain, plus a weighted share of a correction for each overlap with a neighbouring
 * way. With S the sum of both chains, the correction is S / |S| - S, which keeps the phase of the
 * sum and brings its magnitude to 1.
 */
#include "zan/filters/channelcrossovertarget.h"

#include "filtertestutil.h"
#include "zan/filters/iirfilter.h"
#include "zan/response/samplingmetadata.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Zan;
using FilterTestUtil::omegaOf;

namespace {

std::shared_ptr<const Filter> butterworth2(Filtertype type)
{
    return std::make_shared<IirFilter>(1000.0, type, CharButterworth, 2, Zan::StandardGrid);
}

// The corner at 1000 Hz is left out: the two ways cancel there, and S / |S| has no value for a sum
// of 0.
const double EvalHz[] = {20.0, 300.0, 700.0, 990.0, 1010.0, 1500.0, 4000.0, 20000.0};

TEST(ChannelCrossoverTarget, ProductOfItsChainUnityWhenEmpty)
{
    const std::shared_ptr<const Filter> low = butterworth2(FilterLowPass);
    const std::shared_ptr<const Filter> high = butterworth2(FilterHighPass);
    const ChannelCrossoverTarget empty;
    const ChannelCrossoverTarget chain({low, high});
    for (const double hz : EvalHz) {
        EXPECT_EQ(empty.valueAt(omegaOf(hz)), std::complex<double>(1.0, 0.0));
        EXPECT_NEAR(std::abs(chain.valueAt(omegaOf(hz)) - low->valueAt(omegaOf(hz)) * high->valueAt(omegaOf(hz))), 0.0,
                    1e-15);
    }
}

// Two second-order Butterworth ways sum to a notch at their corner; compensated with weights that add
// up to 1 they sum to a flat magnitude, and the ratio decides which way carries the correction.
TEST(ChannelCrossoverTarget, CompensatedWaysSumFlatAndTheRatioSplitsTheCorrection)
{
    const ChannelCrossoverTarget::Chain lowWay{butterworth2(FilterLowPass)};
    const ChannelCrossoverTarget::Chain highWay{butterworth2(FilterHighPass)};
    // This makes sure that there is a notch to fill; otherwise the flat sum below would prove
    // little.
    EXPECT_LT(std::abs(lowWay[0]->valueAt(omegaOf(990.0)) + highWay[0]->valueAt(omegaOf(990.0))), 0.05);

    for (const double ratio : {0.0, 0.3, 0.5, 1.0}) {
        ChannelCrossoverTarget low(lowWay);
        // Each way gets the other's chain, and the two weights add up to 1. With ratio 0.3 the low
        // way carries 0.7 of the correction and the high way 0.3; with ratio 0 the high way stays
        // its bare chain.
        low.addOverlapCompensation(highWay, 1.0 - ratio);
        ChannelCrossoverTarget high(highWay);
        high.addOverlapCompensation(lowWay, ratio);
        for (const double hz : EvalHz) {
            const double omega = omegaOf(hz);
            const std::complex<double> sum = lowWay[0]->valueAt(omega) + highWay[0]->valueAt(omega);
            const std::complex<double> correction = sum / std::abs(sum) - sum;
            EXPECT_NEAR(std::abs(low.valueAt(omega) + high.valueAt(omega)), 1.0, 1e-12) << ratio << " " << hz;
            EXPECT_NEAR(std::abs(high.valueAt(omega) - highWay[0]->valueAt(omega) - ratio * correction), 0.0, 1e-12);
            EXPECT_NEAR(std::abs(low.valueAt(omega) - lowWay[0]->valueAt(omega) - (1.0 - ratio) * correction), 0.0,
                        1e-12);
        }
    }
}

} // namespace
