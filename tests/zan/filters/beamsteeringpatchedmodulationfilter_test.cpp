/*
 * Checks a filter that keeps nodes of gain, delay and phase over log angular frequency and
 * interpolates between them, and a multi-beam filter that holds one such filter per channel and
 * sums them. Nodes go in by frequency in Hz but are read back on three scales: gainForLogOmg takes
 * the log of the angular frequency, delayForFreq takes Hz, and valueAt takes the angular frequency
 * itself. A helper turns log positions into Hz, so expected values can be worked out on plain
 * abscissas such as 5, 6 and 7. Outside the nodes the end values hold, and several checks rely on
 * that.
 */
#include "zan/filters/beamsteeringmultibeamfilter.h"
#include "zan/filters/beamsteeringpatchedmodulationfilter.h"
#include "zan/filters/filterdesignerror.h"
#include "zan/filters/multigaindelayphasefilter.h"
#include "zan/response/gaindelayphasefilter.h"
#include "zan/response/samplingmetadata.h"

#include "filtertestutil.h"

#include <armadillo>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using namespace FilterTestUtil;
using Zan::BeamsteeringPatchedModulationFilter;
using Zan::Interpolation;

const Zan::SamplingMetaData Grid = Zan::StandardGrid;

// The frequency whose log angular frequency is logOmega.
double freqAtLogOmega(double logOmega) { return std::exp(logOmega) / (2.0 * Pi); }

// A filter whose nodes sit at the given log angular frequencies with the given gains (delay and phase 0).
BeamsteeringPatchedModulationFilter gainNodes(Interpolation itp, const std::vector<double> &logOmegas,
                                              const std::vector<double> &gains)
{
    // The k-th gain belongs to the k-th position, so gains needs at least as many entries as
    // logOmegas. The detour through Hz rounds, so a stored node can differ from its nominal
    // position in the last digits.
    BeamsteeringPatchedModulationFilter f(itp, Grid);
    for (std::size_t k = 0; k < logOmegas.size(); ++k)
        f.addGainDelayPhaseForFreq(freqAtLogOmega(logOmegas[k]), gains[k], 0.0, 0.0);
    return f;
}

TEST(BeamsteeringPatchedModulationFilterTest, OneNodeHoldsItsValuesUnderMonotoneCubic)
{
    BeamsteeringPatchedModulationFilter f(Interpolation::MonotoneCubic, Grid);
    f.addGainDelayPhaseForFreq(500.0, 0.5, 0.002, 0.3);
    for (double hz : {0.0, 20.0, 500.0, 9000.0}) {
        const double w = omegaOf(hz);
        // The delay turns the phase back by w times the delay, on top of the constant phase. At
        // 500 Hz, w * 0.002 is one full turn, so the response is again 0.5 at phase 0.3; at 0 Hz
        // the delay adds nothing.
        const std::complex<double> expected = std::polar(0.5, 0.3 - w * 0.002);
        EXPECT_NEAR(std::abs(f.valueAt(w) - expected), 0.0, 1e-12) << hz;
    }
}

TEST(BeamsteeringPatchedModulationFilterTest, NodesAreKeptInFrequencyOrderNewerAfterOlder)
{
    BeamsteeringPatchedModulationFilter f(Interpolation::Linear, Grid);
    f.addGainDelayPhaseForFreq(1000.0, 1.0, 0.0, 0.0);
    f.addGainDelayPhaseForFreq(100.0, 2.0, 0.0, 0.0);
    // A repeated frequency adds a node instead of replacing the old one. The gains in stored order
    // are then 2.0, 1.0, 3.0.
    f.addGainDelayPhaseForFreq(1000.0, 3.0, 0.0, 0.0);
    ASSERT_EQ(f.nNodes(), 3);
    EXPECT_NEAR(f.logOmgs()[0], std::log(omegaOf(100.0)), 1e-12);
    EXPECT_EQ(f.logOmgs()[1], f.logOmgs()[2]);
    // The newer of the two 1 kHz nodes is the last, so it holds above 1 kHz.
    EXPECT_DOUBLE_EQ(f.gainForLogOmg(std::log(omegaOf(5000.0))), 3.0);
    EXPECT_DOUBLE_EQ(f.gainForLogOmg(std::log(omegaOf(50.0))), 2.0);
}

TEST(BeamsteeringPatchedModulationFilterTest, MonotoneCubicMatchesSteffen)
{
    // Worked by hand from the node slopes; the ends have slope 0.
    const struct
    {
        std::vector<double> xs;
        std::vector<double> ys;
        double x;
        double expected;
    } cases[] = {
        {{5.0, 6.0, 7.0}, {0.0, 1.0, 3.0}, 5.5, 0.3125},
        {{5.0, 6.0, 7.0}, {0.0, 1.0, 3.0}, 6.5, 2.1875},
        {{5.0, 7.0, 8.0}, {0.0, 1.0, 3.0}, 6.0, 0.25},
        {{5.0, 7.0, 8.0}, {0.0, 1.0, 3.0}, 7.5, 2.125},
        {{5.0, 7.0, 8.0}, {0.0, 1.0, 3.0}, 7.0, 1.0},
        {{5.0, 7.0, 8.0}, {0.0, 1.0, 3.0}, 4.0, 0.0},
        {{5.0, 7.0, 8.0}, {0.0, 1.0, 3.0}, 9.0, 3.0},
        // A local extremum gets derivative 0: no overshoot above the peak.
        {{5.0, 6.0, 7.0}, {0.0, 1.0, 0.0}, 5.5, 0.5},
    };
    // With the nodes 5, 6, 7 the secants are 1 and 2 and the middle slope is 1.5. Halfway along an
    // interval the cubic is the mean of the end values plus width / 8 * (left slope - right
    // slope): at 5.5 that is 0.5 - 1.5 / 8 = 0.3125. With the nodes 5, 7, 8 the secants are 0.5
    // and 2, and the middle slope is limited to twice the smaller one, 1.0, which gives 0.5 - 2 /
    // 8 = 0.25 at 6.0.
    for (const auto &c : cases) {
        const auto f = gainNodes(Interpolation::MonotoneCubic, c.xs, c.ys);
        // The values to interpolate are passed in, one per node; only the positions come from the
        // filter.
        EXPECT_NEAR(f.interpolateVectorForLogOmg(c.x, arma::vec(c.ys)), c.expected, 1e-9) << c.x;
    }
}

TEST(BeamsteeringPatchedModulationFilterTest, MonotoneCubicNeverOvershootsAStep)
{
    // The spacing is uneven on purpose: the rise takes 0.6, the interval after it only 0.1. Both
    // nodes of the rise have a flat neighbour interval, so their limited slopes are 0.
    const std::vector<double> xs = {5.0, 5.3, 5.9, 6.0, 7.5};
    const std::vector<double> ys = {0.0, 0.0, 1.0, 1.0, 1.0};
    const auto f = gainNodes(Interpolation::MonotoneCubic, xs, ys);
    double previous = -1.0;
    // The sweep starts below the first node and ends above the last, so the held end values are
    // covered too. Starting previous at -1 lets the first point pass; from then on each value may
    // fall only by rounding.
    for (double x = 4.9; x < 7.6; x += 0.01) {
        const double y = f.gainForLogOmg(x);
        EXPECT_GE(y, previous - 1e-12) << x;
        EXPECT_LE(y, 1.0 + 1e-12) << x;
        previous = y;
    }
}

TEST(BeamsteeringPatchedModulationFilterTest, BarycentricReproducesCubicsAndHitsNodes)
{
    std::vector<double> xs, ys;
    for (int k = 0; k < 7; ++k) {
        // The spacing grows with k: 5.0, 5.55, 6.2, 6.95, 7.8, 8.75, 9.8. Equal steps would not
        // show whether the weights take the spacing into account.
        xs.push_back(5.0 + 0.5 * k + 0.05 * k * k);
        const double x = xs.back() - 6.0;
        ys.push_back(0.3 * x * x * x - x + 2.0);
    }
    const auto f = gainNodes(Interpolation::BarycentricRational, xs, ys);
    const arma::vec values(ys);
    // The barycentric formula divides by the distance to each node, which is zero or mere rounding
    // here, so the node's own value has to come out regardless.
    for (std::size_t k = 0; k < xs.size(); ++k)
        EXPECT_NEAR(f.interpolateVectorForLogOmg(xs[k], values), ys[k], 1e-12);
    // None of these points is a node, so the cubic has to come from the blending itself.
    for (double x : {5.2, 6.1, 7.3, 8.0}) {
        const double u = x - 6.0;
        EXPECT_NEAR(f.interpolateVectorForLogOmg(x, values), 0.3 * u * u * u - u + 2.0, 1e-9) << x;
    }
}

TEST(BeamsteeringPatchedModulationFilterTest, BarycentricFallsBackToLinearWhereItHasNoInterpolant)
{
    // The first two cases have too few nodes. The third has five, but two of them coincide, and
    // the zero distance between them leaves the weights undefined.
    const struct
    {
        const char *what;
        std::vector<double> xs;
        std::vector<double> ys;
    } cases[] = {
        {"one node", {6.0}, {2.0}},
        {"three nodes", {5.0, 6.0, 8.0}, {1.0, 2.0, 0.5}},
        {"shared frequency", {5.0, 6.0, 6.0, 7.0, 8.0}, {1.0, 2.0, 3.0, 0.5, 0.0}},
    };
    for (const auto &c : cases) {
        auto f = gainNodes(Interpolation::BarycentricRational, c.xs, c.ys);
        auto reference = gainNodes(Interpolation::Linear, c.xs, c.ys);
        // The first and last points lie outside the nodes in each case, the others mostly inside.
        // The results are compared with a filter set to Linear, so the fallback must agree with it
        // there as well.
        for (double x : {4.0, 5.5, 6.5, 7.9, 9.0}) {
            double value = 0.0;
            ASSERT_NO_THROW(value = f.gainForLogOmg(x)) << c.what;
            EXPECT_DOUBLE_EQ(value, reference.gainForLogOmg(x)) << c.what << " " << x;
        }
        // valueAt also needs the delay and the phase, so the fallback has to work for those two as
        // well as for the gain.
        EXPECT_NO_THROW(f.valueAt(omegaOf(100.0))) << c.what;
    }
}

TEST(BeamsteeringPatchedModulationFilterTest, LinearInsideAndEndValuesOutside)
{
    const std::vector<double> xs = {5.0, 6.0, 8.0};
    const std::vector<double> ys = {1.0, 3.0, 2.0};
    const auto f = gainNodes(Interpolation::Linear, xs, ys);
    const struct
    {
        double x;
        double expected;
    } cases[] = {{5.5, 2.0}, {7.0, 2.5}, {6.0, 3.0}, {4.0, 1.0}, {9.0, 2.0}, {-INFINITY, 1.0}};
    // Minus infinity is the log of 0 Hz. It has to be caught as lying below the first node,
    // because a line evaluated there would give no finite value.
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(f.gainForLogOmg(c.x), c.expected) << c.x;

    // A single distinct frequency has no line through it: its end values hold on either side.
    const auto single = gainNodes(Interpolation::Linear, {6.0, 6.0}, {1.0, 4.0});
    // Below the shared frequency the older node counts, above it the newer one.
    EXPECT_DOUBLE_EQ(single.gainForLogOmg(5.0), 1.0);
    EXPECT_DOUBLE_EQ(single.gainForLogOmg(7.0), 4.0);
}

TEST(BeamsteeringPatchedModulationFilterTest, NegativeGainGivesZeroResponse)
{
    for (Interpolation itp : {Interpolation::MonotoneCubic, Interpolation::BarycentricRational, Interpolation::Linear}) {
        // Each gain is negative, so the interpolated value at 6.5 is negative as well; Linear
        // would give -1.25. It is clamped to 0, since a negative factor would otherwise show up as
        // a positive magnitude with inverted phase. Four nodes are one more than the three that
        // make the barycentric method fall back to linear.
        const auto f = gainNodes(itp, {5.0, 6.0, 7.0, 8.0}, {-1.0, -0.5, -2.0, -1.0});
        EXPECT_EQ(f.gainForLogOmg(6.5), 0.0) << Zan::interpolationText(itp);
        EXPECT_EQ(std::abs(f.valueAt(std::exp(6.5))), 0.0) << Zan::interpolationText(itp);
    }
}

TEST(BeamsteeringPatchedModulationFilterTest, ZeroFrequencyTakesTheLowestNode)
{
    for (Interpolation itp : {Interpolation::MonotoneCubic, Interpolation::BarycentricRational, Interpolation::Linear}) {
        BeamsteeringPatchedModulationFilter f(itp, Grid);
        const double freqs[] = {100.0, 200.0, 400.0, 800.0};
        for (int k = 0; k < 4; ++k)
            f.addGainDelayPhaseForFreq(freqs[k], 0.25 * (k + 1), 0.001 * k, 0.1 * (k + 1));
        // The log of 0 is minus infinity, so the lowest node, k = 0, has to supply gain 0.25 and
        // phase 0.1 in finite form under each method.
        const std::complex<double> v = f.valueAt(0.0);
        EXPECT_NEAR(std::abs(v - std::polar(0.25, 0.1)), 0.0, 1e-12) << Zan::interpolationText(itp);
    }
}

TEST(BeamsteeringPatchedModulationFilterTest, DelayForFreqInterpolatesDelays)
{
    BeamsteeringPatchedModulationFilter f(Interpolation::Linear, Grid);
    f.addGainDelayPhaseForFreq(100.0, 1.0, 0.004, 0.0);
    f.addGainDelayPhaseForFreq(400.0, 1.0, 0.002, 0.0);
    // 200 Hz lies halfway between in the log.
    EXPECT_NEAR(f.delayForFreq(200.0), 0.003, 1e-12);
    EXPECT_NEAR(f.phi0ForLogOmg(std::log(omegaOf(200.0))), 0.0, 1e-12);
}

TEST(BeamsteeringPatchedModulationFilterTest, TightenUlfAddsAndRemovesTheAnchor)
{
    BeamsteeringPatchedModulationFilter f(Interpolation::MonotoneCubic, Grid);
    f.addGainDelayPhaseForFreq(100.0, 0.5, 0.003, 0.7);
    f.addGainDelayPhaseForFreq(300.0, 0.8, 0.001, 0.2);
    // This is a copy, taken before the anchor goes in, so it can be compared with the list after
    // the anchor is gone.
    const std::vector<double> before = f.logOmgs();
    const double w = omegaOf(150.0);
    const std::complex<double> valueBefore = f.valueAt(w);

    f.setTightenUlf(true);
    EXPECT_TRUE(f.tightenUlf());
    ASSERT_EQ(f.nNodes(), 3);
    // The anchor is a node of gain 1 and delay 0 below the user's nodes. At 5 Hz its values hold,
    // where before the 100 Hz node gave 0.5 and 0.003.
    EXPECT_NEAR(f.gainForLogOmg(std::log(omegaOf(5.0))), 1.0, 1e-12);
    EXPECT_NEAR(f.delayForFreq(5.0), 0.0, 1e-12);
    f.setTightenUlf(true); // no second anchor
    EXPECT_EQ(f.nNodes(), 3);

    f.setTightenUlf(false);
    EXPECT_FALSE(f.tightenUlf());
    EXPECT_EQ(f.logOmgs(), before);
    // The comparison is exact: taking the anchor out must restore the old interpolation bit for
    // bit, with nothing left over from the three-node state.
    EXPECT_EQ(f.valueAt(w), valueBefore);
}

TEST(BeamsteeringPatchedModulationFilterTest, BrokenConditionsAreThrown)
{
    BeamsteeringPatchedModulationFilter low(Interpolation::MonotoneCubic, Grid);
    low.addGainDelayPhaseForFreq(10.0, 1.0, 0.0, 0.0);
    // A node at 10 Hz is too low for the anchor. The call must throw before it changes anything,
    // so the flag stays off and the node count stays at 1.
    EXPECT_THROW(low.setTightenUlf(true), Zan::FilterDesignError);
    EXPECT_FALSE(low.tightenUlf());
    EXPECT_EQ(low.nNodes(), 1);

    const BeamsteeringPatchedModulationFilter empty(Interpolation::Linear, Grid);
    EXPECT_THROW(empty.valueAt(100.0), Zan::FilterDesignError);

    const auto f = gainNodes(Interpolation::Linear, {5.0, 6.0}, {1.0, 2.0});
    // Three values do not match two nodes, so the call is refused even though 5.5 lies between the
    // nodes.
    EXPECT_THROW(f.interpolateVectorForLogOmg(5.5, arma::vec{1.0, 2.0, 3.0}), Zan::FilterDesignError);
}

// Branch i gets delay 0.001 * (i + 1), gain gainBase + i and phase 0.1 * i. The
// GainDelayPhaseFilter constructor takes the delay before the gain, while addGainDelayPhaseForFreq
// takes the gain first; as both are doubles, a swap would compile.
std::shared_ptr<Zan::MultiGainDelayPhaseFilter> optimiserResult(int nBranches, double gainBase)
{
    auto result = std::make_shared<Zan::MultiGainDelayPhaseFilter>(Grid);
    for (int i = 0; i < nBranches; ++i)
        result->addGainDelayPhaseFilter(
            std::make_shared<Zan::GainDelayPhaseFilter>(Grid, 0.001 * (i + 1), gainBase + i, 0.1 * i));
    return result;
}

TEST(BeamsteeringMultiBeamFilterTest, NodesGoToTheirChannelsAndTheResponseIsTheSum)
{
    // The rate given here reaches the channel filters, while the sum reports 48000 Hz and 8193
    // samples whatever was passed in.
    Zan::BeamsteeringMultiBeamFilter beams(Interpolation::MonotoneCubic, 2, Zan::SamplingMetaData(44100.0, 4097));
    EXPECT_EQ(beams.nBeams(), 2);
    EXPECT_EQ(beams.samplingMetaData().sampleRate(), 48000.0);
    EXPECT_EQ(beams.samplingMetaData().nSamples(), 8193u);
    EXPECT_EQ(beams.patchedModulationFilter(1)->samplingMetaData().sampleRate(), 44100.0);

    // Each result is a temporary that dies at the end of its statement, so the channels must hold
    // the values and not the pointer. The result without branches adds no node, which is why two
    // nodes are expected after three calls.
    beams.addFilterForFreq(200.0, optimiserResult(2, 1.0).get());
    beams.addFilterForFreq(800.0, optimiserResult(0, 1.0).get());
    beams.addFilterForFreq(400.0, optimiserResult(2, 2.0).get());
    ASSERT_EQ(beams.patchedModulationFilter(0)->nNodes(), 2);
    // At 400 Hz the base gain is 2.0, so branch 1 carries 3.0; at 200 Hz its delay is 0.001 * 2.
    EXPECT_DOUBLE_EQ(beams.patchedModulationFilter(1)->gainForLogOmg(std::log(omegaOf(400.0))), 3.0);
    EXPECT_DOUBLE_EQ(beams.patchedModulationFilter(1)->delayForFreq(200.0), 0.002);

    const double w = omegaOf(300.0);
    const std::complex<double> sum = beams.patchedModulationFilter(0)->valueAt(w) + beams.patchedModulationFilter(1)->valueAt(w);
    EXPECT_NEAR(std::abs(beams.valueAt(w) - sum), 0.0, 1e-12);

    // Both setters have to reach each channel. The anchor then brings the two nodes to three.
    beams.setItpStrategy(Interpolation::Linear);
    beams.setTightenUlf(true);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(beams.patchedModulationFilter(i)->itpStrategy(), Interpolation::Linear);
        EXPECT_TRUE(beams.patchedModulationFilter(i)->tightenUlf());
        EXPECT_EQ(beams.patchedModulationFilter(i)->nNodes(), 3);
    }
}

TEST(BeamsteeringMultiBeamFilterTest, BrokenConditionsAreThrown)
{
    EXPECT_THROW(Zan::BeamsteeringMultiBeamFilter(Interpolation::Linear, 0, Grid), Zan::FilterDesignError);
    Zan::BeamsteeringMultiBeamFilter beams(Interpolation::Linear, 2, Grid);
    // Three branches do not fit two channels. The count is checked before the first node is handed
    // out, so channel 0 stays empty and the channels keep matching node lists.
    EXPECT_THROW(beams.addFilterForFreq(100.0, optimiserResult(3, 1.0).get()), Zan::FilterDesignError);
    EXPECT_EQ(beams.patchedModulationFilter(0)->nNodes(), 0);
    EXPECT_THROW(beams.patchedModulationFilter(2), std::out_of_range);
    EXPECT_THROW(beams.patchedModulationFilter(-1), std::out_of_range);

    const auto result = optimiserResult(2, 1.0);
    EXPECT_EQ(result->nFilters(), 2);
    EXPECT_DOUBLE_EQ(result->gainDelayPhaseFilter(1)->gain(), 2.0);
    EXPECT_THROW(result->gainDelayPhaseFilter(2), std::out_of_range);
}

TEST(InterpolationTest, TextsAsShown)
{
    EXPECT_STREQ(Zan::interpolationText(Interpolation::MonotoneCubic), "Monotone Cubic");
    EXPECT_STREQ(Zan::interpolationText(Interpolation::BarycentricRational), "Barycentric Rational");
    EXPECT_STREQ(Zan::interpolationText(Interpolation::Linear), "Linear");
}

} // namespace
