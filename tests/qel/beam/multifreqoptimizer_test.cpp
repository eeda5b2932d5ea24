/*
 * Checks the optimiser that works through a list of frequencies, starting at 1 kHz and passing
 * each solution on as the next start. The static node lists and the taper profile are tested
 * directly. The full runs go through smallProblem and a Shared block, by which the test thread
 * watches the progress and asks for a cancel while the run works on another thread. The main test
 * repeats a run step by step with SingleFreqOptimizer and expects the same scores.
 */
#include "codedarray.h"

#include "qel/beam/multifreqoptimizer.h"
#include "qel/beam/singlefreqoptimizer.h"
#include "zan/filters/beamsteeringmultibeamfilter.h"
#include "zan/filters/beamsteeringpatchedmodulationfilter.h"
#include "zan/optim/randomsource.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>
#include <QtConcurrent>

#include <atomic>
#include <cmath>
#include <iostream>
#include <set>

using namespace Qel::Mom;

namespace {

constexpr double Pi = 3.141592653589793;

// With 3 nodes and a limit of 100 Hz a run covers four frequencies: 1000, 4472 and 20000 Hz
// upwards and 100 Hz downwards, as 1 kHz is in both lists.
OptimizationProblem smallProblem(int nodes, double notBelowHz)
{
    OptimizerParams p;
    p.goPopulation = 16;
    p.sampleSpacing = 0.5;
    p.nFreqNodes = nodes;
    p.notBelowFrequency = notBelowHz;
    return {BeamTest::referenceSoundAreas(), BeamTest::referenceSilentAreas(), p, BeamTest::referenceArray()};
}

// The state a run shares with the test thread, atomic because both sides use it at the same time.
// Each run needs a fresh one: a cancel flag once set stays set, and the progress keeps its last
// value.
struct Shared
{
    std::shared_ptr<std::atomic<bool>> cancel = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<double>> progress = std::make_shared<std::atomic<double>>(0.0);
};

void expectNodes(const std::vector<double> &nodes, const std::vector<double> &expected)
{
    ASSERT_EQ(nodes.size(), expected.size());
    for (std::size_t i = 0; i < nodes.size(); ++i)
        EXPECT_NEAR(nodes[i], expected[i], 0.05) << i;
}

} // namespace

TEST(MultiFreqOptimizerTest, FrequencyNodes)
{
    // The nodes are evenly spaced on a logarithmic scale: the middle one is 1000 x sqrt(20) =
    // 4472.1 Hz.
    expectNodes(MultiFreqOptimizer::upperNodes(3), {1000.0, 4472.1, 20000.0});
    expectNodes(MultiFreqOptimizer::lowerNodes(3, 100.0), {1000.0, 100.0});
    EXPECT_NEAR(MultiFreqOptimizer::upperNodes(3).back(), 20000.0, 1e-9);
    EXPECT_EQ(MultiFreqOptimizer::upperNodes(15).size(), 15u);
    const std::vector<double> lower15 = MultiFreqOptimizer::lowerNodes(15, 100.0);
    // The lower list shrinks with its range: 15 nodes asked for give 9 down to 100 Hz, whereas 50
    // give the full 50 down to 20 Hz.
    ASSERT_EQ(lower15.size(), 9u);
    EXPECT_EQ(lower15.front(), 1000.0);
    EXPECT_NEAR(lower15.back(), 100.0, 1e-9);
    const std::vector<double> lower50 = MultiFreqOptimizer::lowerNodes(50, 20.0);
    ASSERT_EQ(lower50.size(), 50u);
    // The lower list falls from 1 kHz, so reading it backwards gives its three lowest nodes in
    // rising order.
    expectNodes({lower50.rbegin(), lower50.rbegin() + 3}, {20.0, 21.7, 23.5});
    for (int n : {1, 0, -4})
        expectNodes(MultiFreqOptimizer::upperNodes(n), {20000.0});
    expectNodes(MultiFreqOptimizer::lowerNodes(1, 100.0), {1000.0});
    expectNodes(MultiFreqOptimizer::lowerNodes(15, 1000.0), {1000.0});
}

TEST(MultiFreqOptimizerTest, TaperProfileFromBeamZero)
{
    OptimizationProblem problem = smallProblem(3, 100.0);
    problem.params.order = 2;
    problem.params.gaussAmplitude = true;
    Shared run;
    MultiFreqOptimizer optimizer(problem, run.cancel, run.progress);
    // With order 2 and a taper, entries 0 and 1 are the delay law, entry 2 the centre and entry 3
    // the logarithm of the width with its sign turned: -1 gives a width of e. The higher frequency
    // is registered first to show that the profile comes out sorted by frequency.
    optimizer.registerPartialSolution(4000.0, arma::vec{0.0, 0.0, 0.25, -1.0});
    optimizer.registerPartialSolution(1000.0, arma::vec{0.0, 0.0, -0.5, 0.0});
    EXPECT_NEAR(optimizer.profileLogOmegas()(0), std::log(2 * Pi * 1000.0), 1e-12);
    EXPECT_TRUE(arma::approx_equal(optimizer.profileCentres(), arma::vec{-0.5, 0.25}, "absdiff", 0.0));
    EXPECT_NEAR(optimizer.profileWidths()(1), std::exp(1.0), 1e-12);
    // Two entries hold just the delay law, so there is no taper to read from them.
    EXPECT_THROW(optimizer.registerPartialSolution(2000.0, arma::vec{0.0, 0.0}), std::logic_error);

    problem.params.gaussAmplitude = false;
    MultiFreqOptimizer flat(problem, run.cancel, run.progress);
    flat.registerPartialSolution(1000.0, arma::vec{0.3, 0.1});
    // Without a taper the width is the largest double, which stands for a flat amplitude.
    EXPECT_EQ(flat.profileWidths()(0), std::numeric_limits<double>::max());
    EXPECT_EQ(flat.profileCentres()(0), 0.0);
}

// The run equals its steps done by hand: 1 kHz cold, warm upwards, then downwards from the 1 kHz solution.
TEST(MultiFreqOptimizerTest, RunChainsWarmStartsAndReportsProgress)
{
    const OptimizationProblem problem = smallProblem(3, 100.0);
    Shared run;
    std::set<double> seen;
    // The lambda refers to locals of this test, so result() must be waited for before they go out
    // of scope.
    QFuture<OptimizerResult> future = QtConcurrent::run([&] { return MultiFreqOptimizer(problem, run.cancel, run.progress)(); });
    while (!future.isFinished()) {
        seen.insert(run.progress->load());
        QThread::usleep(200);
    }
    const OptimizerResult result = future.result();
    seen.insert(run.progress->load());
    EXPECT_NEAR(run.progress->load(), 1.0, 1e-12);
    // Polling may miss a step, so the test checks that whatever was seen is a known value, not
    // that every value was seen. The 1 kHz node brings 0.3, and each of the three others adds 0.7
    // / 3.
    for (double p : seen) {
        const bool known = std::abs(p) < 1e-12 || std::abs(p - 0.3) < 1e-12 || std::abs(p - (0.3 + 0.7 / 3)) < 1e-12 ||
                           std::abs(p - (0.3 + 1.4 / 3)) < 1e-12 || std::abs(p - 1.0) < 1e-12;
        EXPECT_TRUE(known) << p;
    }

    SingleFreqOptimizer single(problem);
    // One generator serves the whole chain. Its state carries over from run to run, so the order
    // of the runs must be that of the optimiser.
    optim::random_source rng(MultiFreqOptimizer::DefaultSeed);
    std::vector<std::pair<double, double>> byHand;
    single(rng);
    byHand.emplace_back(1000.0, single.score.total);
    const double best = single.globalValue;
    // Kept aside because the runs at higher frequencies overwrite the solution, which is also the
    // start point of the next run.
    const arma::vec oneKHz = single.solution;
    for (double hz : {4472.13595499958, 20000.0}) {
        single.frequency = hz;
        single(rng);
        byHand.emplace_back(hz, single.score.total);
    }
    // Without this the 100 Hz run would start from the 20 kHz solution.
    single.solution = oneKHz;
    single.frequency = 100.0;
    single(rng);
    byHand.emplace_back(100.0, single.score.total);
    // The runs were done in the order 1000, 4472, 20000, 100 Hz, but the result lists its scores
    // by rising frequency.
    std::sort(byHand.begin(), byHand.end());

    ASSERT_EQ(result.scores.size(), 4u);
    for (std::size_t i = 0; i < byHand.size(); ++i) {
        EXPECT_NEAR(result.scores[i].first, byHand[i].first, 1e-9);
        EXPECT_NEAR(result.scores[i].second.total, byHand[i].second, 1e-9 * std::abs(byHand[i].second)) << i;
    }
    EXPECT_EQ(result.bestValue, best);
    ASSERT_EQ(result.beamFilters.size(), 5u);
    EXPECT_EQ(result.beamFilters[0]->patchedModulationFilter(0)->nNodes(), 4);
    const AbstractAmplitudeProfile inside = result.amplitudeProfile(2000.0);
    EXPECT_DOUBLE_EQ(inside.width, std::numeric_limits<double>::max());
    EXPECT_EQ(inside.centre, 0.0);
    // 50 Hz lies below the lowest node, and outside the covered range the profile is not a number.
    EXPECT_TRUE(std::isnan(result.amplitudeProfile(50.0).width));
}

TEST(MultiFreqOptimizerTest, CancelTakesEffectBeforeTheNextNode)
{
    // Asked before the start: the 1 kHz node still runs, nothing after it.
    {
        Shared run;
        run.cancel->store(true);
        const OptimizerResult result = MultiFreqOptimizer(smallProblem(15, 100.0), run.cancel, run.progress)();
        EXPECT_TRUE(result.scores.empty());
        EXPECT_EQ(result.bestValue, std::numeric_limits<double>::max());
        // The filters are still built after a cancel, with the 1 kHz node alone, although scores
        // and best value stay empty.
        EXPECT_EQ(result.beamFilters[0]->patchedModulationFilter(0)->nNodes(), 1);
        EXPECT_EQ(result.amplitudeProfile(1000.0).width, 0.0);
        EXPECT_NEAR(run.progress->load(), 0.3, 1e-12);
    }
    // Asked while it runs: it stops after the node in progress. The latency is that of one warm node.
    Shared run;
    QFuture<OptimizerResult> future =
        QtConcurrent::run([&] { return MultiFreqOptimizer(smallProblem(15, 100.0), run.cancel, run.progress)(); });
    // The progress is 0.3 after the 1 kHz node, so waiting for 0.35 puts the cancel among the warm
    // nodes. The second condition ends the loop if the run finishes first.
    while (run.progress->load() < 0.35 && !future.isFinished())
        QThread::usleep(200);
    QElapsedTimer latency;
    latency.start();
    run.cancel->store(true);
    const OptimizerResult result = future.result();
    const qint64 ms = latency.elapsed();
    std::cout << "cancel latency: " << ms << " ms\n";
    RecordProperty("cancelLatencyMs", static_cast<int>(ms));
    EXPECT_TRUE(result.scores.empty());
    EXPECT_LT(run.progress->load(), 0.999);
    EXPECT_LT(ms, 10000);
}

TEST(MultiFreqOptimizerTest, OneKilohertzShapeAsTargetOfTheOtherFrequencies)
{
    OptimizationProblem own = smallProblem(3, 100.0);
    OptimizationProblem shaped = own;
    shaped.params.useOneKHzTarget = true;
    Shared a, b;
    const OptimizerResult plain = MultiFreqOptimizer(own, a.cancel, a.progress)();
    const OptimizerResult result = MultiFreqOptimizer(shaped, b.cancel, b.progress)();
    ASSERT_EQ(result.scores.size(), 4u);
    // 1 kHz is optimised alike; the other frequencies aim at another shape, and are still scored
    // against their own target.
    EXPECT_EQ(result.scores[1].second.total, plain.scores[1].second.total);
    EXPECT_NE(result.scores[2].second.total, plain.scores[2].second.total);
    for (const auto &entry : result.scores)
        EXPECT_TRUE(std::isfinite(entry.second.total)) << entry.first;
}
