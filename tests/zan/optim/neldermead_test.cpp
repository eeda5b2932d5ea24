#include "zan/optim/neldermead.h"

#include <gtest/gtest.h>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace {

using Zan::NelderMeadParams;
using Zan::NelderMeadResult;
using Zan::nelderMeadMinimize;

TEST(NelderMead, FindsTheMinimumOfRosenbrock)
{
    int calls = 0;
    const auto rosenbrock = [&calls](arma::Col<double> x) {
        ++calls;
        return 100.0 * std::pow(x(1) - x(0) * x(0), 2) + std::pow(1.0 - x(0), 2);
    };
    NelderMeadParams params;
    params.xTolerance = 1e-8;
    params.fTolerance = 1e-12;
    const auto result = nelderMeadMinimize(rosenbrock, arma::Col<double>{-1.2, 1.0}, params);
    EXPECT_NEAR(result.x(0), 1.0, 1e-3);
    EXPECT_NEAR(result.x(1), 1.0, 1e-3);
    EXPECT_NEAR(result.fMin, 0.0, 1e-6);
    EXPECT_EQ(result.evaluations, calls);
}

TEST(NelderMead, EmptyStartEvaluatesOnce)
{
    const auto result = nelderMeadMinimize([](arma::Col<double>) { return 7.5; }, arma::Col<double>());
    EXPECT_EQ(result.x.n_elem, 0u);
    EXPECT_EQ(result.fMin, 7.5);
    EXPECT_EQ(result.iterations, 1);
    EXPECT_EQ(result.evaluations, 1);
}

TEST(NelderMead, InitialSimplexSteps)
{
    std::vector<arma::Col<double>> seen;
    const auto record = [&seen](arma::Col<double> x) {
        seen.push_back(x);
        return 0.0; // flat: stops right after the initial simplex
    };
    nelderMeadMinimize(record, arma::Col<double>{0.0, 2.0});
    ASSERT_GE(seen.size(), 3u);
    EXPECT_DOUBLE_EQ(seen[1](0), 0.00025); // a zero coordinate gets the absolute step
    EXPECT_DOUBLE_EQ(seen[1](1), 2.0);
    EXPECT_DOUBLE_EQ(seen[2](0), 0.0);
    EXPECT_DOUBLE_EQ(seen[2](1), 2.1); // a non-zero one is scaled by 1 + 0.05

    seen.clear();
    NelderMeadParams absolute;
    absolute.relativeInitialSteps = false;
    absolute.absoluteStep = 0.5;
    nelderMeadMinimize(record, arma::Col<double>{1.0, 2.0}, absolute);
    EXPECT_DOUBLE_EQ(seen[1](0), 1.5);
    EXPECT_DOUBLE_EQ(seen[2](1), 2.5);
}

TEST(NelderMead, ToleranceEqualToTheSpreadConverges)
{
    // One variable, absolute step 0.5 from 0, cost = x: spreads of exactly 0.5 in x and in f.
    const auto identity = [](arma::Col<double> x) { return x(0); };
    struct Case {
        double xTolerance;
        double fTolerance;
        bool stopsAtOnce;
    };
    const Case cases[] = {{0.5, 0.5, true}, {0.49, 0.5, false}, {0.5, 0.49, false}};
    for (const Case &c : cases) {
        NelderMeadParams params;
        params.relativeInitialSteps = false;
        params.absoluteStep = 0.5;
        params.xTolerance = c.xTolerance;
        params.fTolerance = c.fTolerance;
        const auto result = nelderMeadMinimize(identity, arma::Col<double>{0.0}, params);
        EXPECT_EQ(result.iterations == 1 && result.evaluations == 2, c.stopsAtOnce) << c.xTolerance << ' ' << c.fTolerance;
    }
}

TEST(NelderMead, BudgetIsTwoHundredPerVariable)
{
    // Unbounded below: never converges, so only the budget stops it.
    int calls = 0;
    const auto downhill = [&calls](arma::Col<double> x) {
        ++calls;
        return -x(0) - x(1) - x(2);
    };
    const auto result = nelderMeadMinimize(downhill, arma::Col<double>{1.0, 1.0, 1.0});
    EXPECT_EQ(result.evaluations, calls);
    EXPECT_LE(result.iterations, 600);
    EXPECT_GE(result.evaluations, 600);
    EXPECT_LE(result.evaluations, 600 + 3 + 1); // the last iteration may overshoot by up to n + 1
}

TEST(NelderMead, Failures)
{
    EXPECT_THROW(nelderMeadMinimize(Zan::NelderMeadCost(), arma::Col<double>{1.0}), std::bad_function_call);
}

// Points the cost cannot rate are worse than any it can: the search goes round them instead of
// letting the sort fail.
TEST(NelderMead, CostsThatAreNotFiniteCountAsWorst)
{
    const struct
    {
        const char *name;
        double bad;
    } cases[] = {{"NaN", std::nan("")}, {"+inf", HUGE_VAL}, {"-inf", -HUGE_VAL}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // (x - 1)² + (y + 2)², not rated left of x = -0.5.
        const auto cost = [&](arma::Col<double> v) {
            return v(0) < -0.5 ? c.bad : (v(0) - 1.0) * (v(0) - 1.0) + (v(1) + 2.0) * (v(1) + 2.0);
        };
        const NelderMeadResult r = nelderMeadMinimize(cost, arma::Col<double>{-0.4, 0.0});
        EXPECT_NEAR(r.x(0), 1.0, 1e-2);
        EXPECT_NEAR(r.x(1), -2.0, 1e-2);
        EXPECT_LT(r.fMin, 1e-3);

        const NelderMeadResult nowhere =
            nelderMeadMinimize([&](arma::Col<double>) { return c.bad; }, arma::Col<double>{1.0, 2.0});
        EXPECT_EQ(nowhere.fMin, HUGE_VAL);
        EXPECT_LE(nowhere.evaluations, 400); // an answer within the budget
    }
}

} // namespace
