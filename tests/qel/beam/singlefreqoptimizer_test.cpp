/*
 * Checks the optimiser for one frequency, from its parameter vector to complete runs. The static
 * helpers are tested first: the layout of the vector, the gains, penalty and filters derived from
 * it, and the channel positions. The run tests then call the optimiser with a seeded generator. An
 * empty solution starts a cold run with a global search, while a preset one is the start point of
 * a warm run. Final scores are compared with those of a separate SingleFreqBeamRater.
 */
#include "codedarray.h"

#include "qel/beam/beamerror.h"
#include "qel/beam/singlefreqbeamrater.h"
#include "qel/beam/singlefreqoptimizer.h"
#include "zan/filters/multigaindelayphasefilter.h"
#include "zan/optim/randomsource.h"
#include "zan/response/gaindelayphasefilter.h"

#include <gtest/gtest.h>

#include <QtConcurrent>

#include <cmath>

using namespace Qel::Mom;
using BeamTest::Kind;

namespace {

OptimizerParams ansatz(int beams, int order, bool gauss, bool relativePhase)
{
    OptimizerParams p;
    p.nBeams = beams;
    p.order = order;
    p.gaussAmplitude = gauss;
    p.relativePhase = relativePhase;
    return p;
}

// Small enough for a sanitiser build; the search still has to find a clearly better point than 0.
OptimizationProblem smallProblem(OptimizerParams p = {})
{
    // Population and sample spacing are overwritten whatever the caller passes; the other settings
    // are kept.
    p.goPopulation = 16;
    p.sampleSpacing = 0.5;
    return {BeamTest::referenceSoundAreas(), BeamTest::referenceSilentAreas(), p, BeamTest::referenceArray()};
}

// The rater takes pointers to const base filters, and a vector of one pointer type does not
// convert to another by itself, so the pointers are copied over.
std::vector<std::shared_ptr<const Zan::Filter>> asFilters(const SingleFreqOptimizer::FilterVector &v)
{
    return {v.begin(), v.end()};
}

} // namespace

TEST(SingleFreqOptimizerTest, ParameterLayout)
{
    struct Case
    {
        OptimizerParams params;
        arma::uword length;
    };
    OptimizerParams reduced = ansatz(2, 4, true, true);
    reduced.goReducedAnsatz = true;
    // Each beam has its delay coefficients, plus centre and log-width when tapered. Each beam
    // after the first adds a gain and, with relative phase, a phase. Two tapered beams of order 4
    // thus need 2 x 6 + 2 = 14 entries, and three flat beams of order 2 need 3 x 2 + 2 x 2 = 10.
    const std::vector<Case> cases{{ansatz(1, 4, false, true), 4},
                                  {ansatz(2, 4, true, true), 14},
                                  {SingleFreqOptimizer::workingParams(reduced), 6},
                                  {ansatz(3, 4, false, false), 14},
                                  {ansatz(3, 2, false, true), 10}};
    for (const Case &c : cases)
        EXPECT_EQ(SingleFreqOptimizer::parameterCount(c.params), c.length);

    // The reduced search lowers the order to 2 and replaces the free taper by a fixed one, which
    // leaves 2 x 2 + 2 = 6 entries.
    const OptimizerParams w = SingleFreqOptimizer::workingParams(reduced);
    EXPECT_EQ(w.order, 2);
    EXPECT_FALSE(w.gaussAmplitude);
    EXPECT_TRUE(w.fixedGaussTaper);
    reduced.localOptimization = false;
    EXPECT_EQ(SingleFreqOptimizer::workingParams(reduced).order, 4) << "no reduction without a local stage";

    // Three beams without relative phase: both gain entries are kept near their start, no phases.
    arma::uvec inertia, phases;
    std::tie(inertia, phases) = SingleFreqOptimizer::inertiaAndPhaseIndices(ansatz(3, 4, false, false));
    EXPECT_TRUE(arma::all(inertia == arma::regspace<arma::uvec>(0, 13)));
    EXPECT_TRUE(phases.is_empty());
    // Two tapered beams with phase: the log-widths (5, 11) are free, the phase (13) is held.
    std::tie(inertia, phases) = SingleFreqOptimizer::inertiaAndPhaseIndices(ansatz(2, 4, true, true));
    // The vector holds beam 0 in entries 0 to 5, beam 1 in 6 to 11, then the gain of beam 1 in 12
    // and its phase in 13.
    EXPECT_TRUE(arma::all(inertia == arma::uvec{0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 12}));
    EXPECT_TRUE(arma::all(phases == arma::uvec{13}));
}

TEST(SingleFreqOptimizerTest, GainsPenaltyAndTaper)
{
    const OptimizerParams one = ansatz(1, 4, false, true);
    arma::vec x(4, arma::fill::zeros);
    EXPECT_EQ(SingleFreqOptimizer::beamGainAndPhase(x, one, 0).first, 1.0);
    EXPECT_EQ(SingleFreqOptimizer::regularisationPenalty(x, one), 1.0);
    // The largest double below 1 tests the edge of the free range: up to here the penalty factor
    // is exactly 1, and at 1 itself it is 1.01.
    x(0) = std::nextafter(1.0, 0.0);
    EXPECT_EQ(SingleFreqOptimizer::regularisationPenalty(x, one), 1.0);
    x(0) = 1.0;
    EXPECT_DOUBLE_EQ(SingleFreqOptimizer::regularisationPenalty(x, one), 1.01);
    x(0) = 0.0;
    // Entries are scaled before they are compared with the limit: 0.66 times 3/2 is 0.99, still
    // just inside.
    x(1) = 0.99 / 1.5; // lambda_2 = 3/2
    EXPECT_EQ(SingleFreqOptimizer::regularisationPenalty(x, one), 1.0);

    // Two beams: beam 1 takes (q + 1) / 2, beam 0 the rest of the power.
    const OptimizerParams two = ansatz(2, 1, false, true);
    // Two delay coefficients, then gain parameter q = 0 and phase 0.7 of beam 1. Its gain is (0 +
    // 1) / 2 = 0.5, which leaves sqrt(1 - 0.25), about 0.866, for beam 0.
    const arma::vec y{0.0, 0.0, 0.0, 0.7};
    EXPECT_EQ(SingleFreqOptimizer::beamGainAndPhase(y, two, 1), std::make_pair(0.5, 0.7));
    EXPECT_DOUBLE_EQ(SingleFreqOptimizer::beamGainAndPhase(y, two, 0).first, std::sqrt(0.75));

    // Delay law c1 = 1: 3 ms times u; with a taper centred at 0 the middle channel keeps its gain.
    const OptimizerParams tapered = ansatz(1, 1, true, true);
    // The entries are delay coefficient, taper centre and log-width. The value 2 gives a narrow
    // taper: at u = -1 and u = 1 the gain drops to exp(-exp(2)), about 0.0006.
    const arma::vec z{1.0, 0.0, 2.0};
    const auto filters = SingleFreqOptimizer::buildBeamFilters(arma::vec{-1.0, 0.0, 1.0}, z, tapered);
    ASSERT_EQ(filters.size(), 3u);
    const std::vector<std::pair<double, double>> expected{{-0.003, std::exp(-std::exp(2.0))}, {0.0, 1.0}, {0.003, std::exp(-std::exp(2.0))}};
    for (std::size_t i = 0; i < filters.size(); ++i) {
        ASSERT_EQ(filters[i]->nFilters(), 1);
        EXPECT_NEAR(filters[i]->gainDelayPhaseFilter(0)->delay(), expected[i].first, 1e-15) << i;
        EXPECT_NEAR(filters[i]->gainDelayPhaseFilter(0)->gain(), expected[i].second, 1e-15) << i;
    }
}

TEST(SingleFreqOptimizerTest, RefusesArraysWithoutHeight)
{
    const auto reference = BeamTest::referenceArray();
    const arma::vec u = SingleFreqOptimizer::channelPositions(*reference);
    // The sub and the placeholder have no position, so five values remain, scaled so that the
    // outermost channels lie at -1 and 1.
    ASSERT_EQ(u.n_elem, 5u);
    EXPECT_DOUBLE_EQ(u.max(), 1.0);
    EXPECT_DOUBLE_EQ(u.min(), -1.0);

    // Three channels at one height, and below a single steered channel: neither has an extent that
    // could be scaled to -1 to 1.
    const auto flat = BeamTest::buildArray({Kind::Beam, Kind::Beam, Kind::Beam}, [](int) { return 0.0; }, 0.0);
    const auto single = BeamTest::buildArray({Kind::Beam, Kind::Sub}, [](int i) { return -0.5 * i; });
    for (const auto *array : {flat.get(), single.get()}) {
        EXPECT_THROW(SingleFreqOptimizer::channelPositions(*array), Qel::BeamArrayError);
        OptimizationProblem problem = smallProblem();
        // The problem shares ownership of its array, while the loop has just raw pointers to
        // arrays owned by flat and single, so it is given a clone.
        problem.array = array->clone();
        SingleFreqOptimizer optimizer(problem);
        optim::random_source rng(1);
        // The constructor accepts such an array; the error comes when the run starts.
        EXPECT_THROW(optimizer(rng), Qel::BeamArrayError);
    }
}

TEST(SingleFreqOptimizerTest, ColdRunImprovesAndSeedReproducesItOnAnyThread)
{
    const OptimizationProblem problem = smallProblem();
    // Optimiser and generator are created anew in each call, and the problem is shared for
    // reading, so that two calls can run at the same time.
    const auto run = [&problem](std::uint32_t seed) {
        SingleFreqOptimizer optimizer(problem);
        optim::random_source rng(seed);
        optimizer(rng);
        return std::make_tuple(optimizer.solution, optimizer.score.total, optimizer.globalValue);
    };
    const auto [x, total, global] = run(333);
    ASSERT_EQ(x.n_elem, 4u);
    EXPECT_TRUE(std::isfinite(global));

    SingleFreqBeamRater rater(problem.soundAreas, problem.silentAreas, 1000.0, problem.params, problem.array);
    // The zero vector gives the comparison value: no delays and full gain.
    const double start = rater.rateSubstituteFilters(asFilters(SingleFreqOptimizer::buildBeamFilters(
                             SingleFreqOptimizer::channelPositions(*problem.array), arma::vec(4, arma::fill::zeros),
                             problem.params)))
                             .total;
    EXPECT_LT(total, start);

    QFuture<std::tuple<arma::vec, double, double>> a = QtConcurrent::run([&] { return run(333); });
    QFuture<std::tuple<arma::vec, double, double>> b = QtConcurrent::run([&] { return run(333); });
    // result() waits for each run, which keeps the locals that the lambdas refer to alive long
    // enough. The comparisons are exact, because equal seeds must give equal bits.
    for (auto *f : {&a, &b}) {
        const auto [x2, total2, global2] = f->result();
        EXPECT_TRUE(arma::approx_equal(x2, x, "absdiff", 0.0));
        EXPECT_EQ(total2, total);
        EXPECT_EQ(global2, global);
    }
}

TEST(SingleFreqOptimizerTest, GlobalStageAloneAndReducedAnsatz)
{
    // Without the local stage the reduced ansatz has no effect: the global stage searches all 14 entries.
    OptimizerParams p = ansatz(2, 4, true, true);
    p.goReducedAnsatz = true;
    p.localOptimization = false;
    p.goStrategy = 1;
    SingleFreqOptimizer global(smallProblem(p));
    optim::random_source rng(7);
    const auto filters = global(rng);
    EXPECT_EQ(global.solution.n_elem, 14u);
    ASSERT_EQ(filters.size(), 5u);
    // Each channel's filter holds one part per beam.
    EXPECT_EQ(filters[0]->nFilters(), 2);

    // With it, the global stage searches 6 entries and the result is expanded to the full 14.
    p.localOptimization = true;
    p.goStrategy = 0;
    SingleFreqOptimizer reduced(smallProblem(p));
    reduced(rng);
    EXPECT_EQ(reduced.solution.n_elem, 14u);
    EXPECT_TRUE(std::isfinite(reduced.score.total));
}

TEST(SingleFreqOptimizerTest, WarmRunKeepsGlobalValueAndSurvivesPointsWithoutFiniteRating)
{
    OptimizerParams p = ansatz(2, 2, false, true);
    SingleFreqOptimizer optimizer(smallProblem(p));
    optim::random_source rng(5);
    // Beam 1's gain parameter -3 gives a negative gain: no finite rating at the start point.
    optimizer.solution = arma::vec{0.1, 0.0, 0.0, 0.0, -3.0, 0.0};
    optimizer.frequency = 2000.0;
    ASSERT_NO_THROW(optimizer(rng));
    // A warm run skips the global search, so the value keeps its initial maximum.
    EXPECT_EQ(optimizer.globalValue, std::numeric_limits<double>::max());
    EXPECT_EQ(optimizer.solution.n_elem, 6u);

    // This ansatz needs six entries, so a start point of three is refused.
    optimizer.solution = arma::vec(3, arma::fill::zeros);
    EXPECT_THROW(optimizer(rng), Qel::BeamArrayError);
}

TEST(SingleFreqOptimizerTest, FinalScoreIgnoresTheTargetOverride)
{
    SingleFreqOptimizer optimizer(smallProblem());
    optim::random_source rng(11);
    optimizer.solution = arma::vec{0.05, 0.0, 0.0, 0.0};
    // The length must equal the number of sound points that the fixture yields at 0.5 m spacing,
    // as the rater rejects a target of another length. Changing the areas or the spacing means
    // changing 56 too.
    optimizer.targetOverride = arma::linspace<arma::vec>(-10.0, 10.0, 56);
    const auto filters = optimizer(rng);

    const OptimizationProblem problem = smallProblem();
    SingleFreqBeamRater rater(problem.soundAreas, problem.silentAreas, 1000.0, problem.params, problem.array);
    // This rater has its own target, not the ramp. Equal totals show that the override steers the
    // search but not the reported score.
    EXPECT_DOUBLE_EQ(rater.rateSubstituteFilters(asFilters(filters)).total, optimizer.score.total);
}
