#include "zan/optim/de.h"
#include "zan/optim/optimsettingserror.h"

#include "testfunctions.h"

#include <gtest/gtest.h>
#include <limits>
#include <thread>
#include <vector>

namespace {

using namespace testfunctions;

optim::algo_settings_t boxSettings(arma::uword n, double box)
{
    optim::algo_settings_t s;
    setBox(s.de_init_lower, s.de_init_upper, n, box);
    s.de_pop_size = 40;
    s.de_generations = 2000;
    s.de_check_interval = 100;
    s.conv_tol = 1e-12;
    return s;
}

TEST(DifferentialEvolution, FindsTheKnownMinima)
{
    expectFindsTheKnownMinima(static_cast<Minimiser>(optim::de), boxSettings);
}

TEST(DifferentialEvolution, BestBaseVectorAlsoConverges)
{
    optim::algo_settings_t s = boxSettings(3, 5.0);
    s.de_base_vector = 2;
    s.de_f = 0.4;
    s.de_cr = 0.7;
    arma::Col<double> x(3, arma::fill::ones);
    optim::random_source rng(5);
    optim::de(x, sphere, nullptr, s, rng);
    EXPECT_LT(arma::norm(x, "inf"), 1e-4);
}

TEST(DifferentialEvolution, BoundedSearchStaysInsideTheBox)
{
    optim::algo_settings_t s = boxSettings(2, 1.0);
    s.de_init_lower = {0.0, -1.0};
    s.de_init_upper = {1.0, 1.0};
    expectBoundedSearchStaysInside(static_cast<Minimiser>(optim::de), s);
}

TEST(DifferentialEvolution, ObjectiveGetsNoGradientAndTheCallersData)
{
    int marker = 0;
    bool sawGradient = false, sawOtherData = false;
    const optim::objective_t check = [&](const arma::Col<double> &x, arma::Col<double> *g, void *d) {
        sawGradient = sawGradient || g != nullptr;
        sawOtherData = sawOtherData || d != &marker;
        return arma::dot(x, x);
    };
    arma::Col<double> x{1.0, 1.0};
    optim::algo_settings_t s = boxSettings(2, 1.0);
    s.de_generations = 5;
    optim::random_source rng(1);
    optim::de(x, check, &marker, s, rng);
    EXPECT_FALSE(sawGradient);
    EXPECT_FALSE(sawOtherData);
}

TEST(DifferentialEvolution, SeedReproducesTheRunOnAnyThread)
{
    expectReproducibleOnAnyThread([](std::uint32_t seed) {
        optim::algo_settings_t s = boxSettings(3, 5.12);
        s.de_generations = 60;
        arma::Col<double> x(3, arma::fill::ones);
        optim::random_source rng(seed);
        optim::de(x, rastrigin, nullptr, s, rng);
        return RunResult{x, s.result_value};
    });
}

TEST(DifferentialEvolution, ZeroToleranceReportsTheBestInitialMember)
{
    std::vector<std::pair<arma::Col<double>, double>> initial;
    const optim::objective_t recording = [&](const arma::Col<double> &x, arma::Col<double> *, void *) {
        const double v = arma::dot(x, x);
        initial.emplace_back(x, v);
        return v;
    };
    optim::algo_settings_t s;
    s.conv_tol = 0.0;
    s.de_pop_size = 10;
    arma::Col<double> x{2.0, -1.0};
    optim::random_source rng(9);
    optim::de(x, recording, nullptr, s, rng);
    ASSERT_EQ(initial.size(), 11u); // ten members and the final value
    auto best = initial.begin();
    for (auto it = initial.begin(); it != initial.begin() + 10; ++it) {
        EXPECT_LE(std::abs(it->first(0) - 2.0), 0.5); // the default box is x -/+ 0.5
        EXPECT_LE(std::abs(it->first(1) + 1.0), 0.5);
        if (it->second < best->second)
            best = it;
    }
    EXPECT_TRUE(arma::approx_equal(x, best->first, "absdiff", 0.0));
    EXPECT_EQ(s.result_iterations, 0);
    EXPECT_EQ(s.result_value, best->second);
}

TEST(DifferentialEvolution, NonFiniteValuesNeverWin)
{
    // NaN left of zero: the run must end on the finite side.
    const optim::objective_t holed = [](const arma::Col<double> &x, arma::Col<double> *, void *) {
        return x(0) < 0.0 ? std::numeric_limits<double>::quiet_NaN() : (x(0) - 0.25) * (x(0) - 0.25);
    };
    optim::algo_settings_t s = boxSettings(1, 1.0);
    arma::Col<double> x{0.0};
    optim::random_source rng(11);
    optim::de(x, holed, nullptr, s, rng);
    EXPECT_NEAR(x(0), 0.25, 1e-5);
}

TEST(DifferentialEvolution, RunThatDoesNotConvergeReportsBySwitch)
{
    struct SwitchCase
    {
        int conv_failure_switch;
        bool movesX;
        const char *output;
    };
    const SwitchCase switchCases[] = {
        {0, true, ""},
        {1, true,
         "optim failure: iter_max reached before convergence could be achieved.\n"
         "optim failure: returned best guess.\niterations: 2. error: "},
        {2, false,
         "optim failure: iter_max reached before convergence could be achieved.\n"
         "optim failure: best guess:\n"},
        {7, false, "optim failure: unrecognized conv_failure_switch value.\n"},
    };
    for (const SwitchCase &c : switchCases) {
        SCOPED_TRACE(c.conv_failure_switch);
        optim::algo_settings_t s = boxSettings(2, 5.0);
        s.de_generations = 1;       // two generations, then the limit
        s.de_check_interval = 1000; // never measured: the change stays twice the tolerance
        s.conv_failure_switch = c.conv_failure_switch;
        arma::Col<double> x{50.0, 50.0};
        optim::random_source rng(2);
        testing::internal::CaptureStdout();
        optim::de(x, rastrigin, nullptr, s, rng);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out.rfind(c.output, 0), 0u) << out;
        EXPECT_EQ(arma::any(x != 50.0), c.movesX);
        EXPECT_EQ(s.result_iterations, 2);
        EXPECT_LT(s.result_value, rastrigin(arma::Col<double>{50.0, 50.0}, nullptr, nullptr));
    }
}

TEST(DifferentialEvolution, RefusesSettingsThatCannotRun)
{
    struct RefusedCase
    {
        const char *what;
        arma::Col<double> x;
        void (*change)(optim::algo_settings_t &);
    };
    const RefusedCase refused[] = {
        {"no coordinates", arma::Col<double>(), [](optim::algo_settings_t &) {}},
        {"three members", arma::Col<double>{1.0}, [](optim::algo_settings_t &s) { s.de_pop_size = 3; }},
        {"generation limit below -1", arma::Col<double>{1.0},
         [](optim::algo_settings_t &s) { s.de_generations = -2; }},
        {"check interval zero", arma::Col<double>{1.0},
         [](optim::algo_settings_t &s) {
             s.de_generations = 0;
             s.de_check_interval = 0;
         }},
        {"short bounds", arma::Col<double>{1.0, 2.0},
         [](optim::algo_settings_t &s) {
             s.bounded = true;
             s.lower_bounds = {0.0};
             s.upper_bounds = {1.0, 2.0};
         }},
    };
    for (const RefusedCase &c : refused) {
        SCOPED_TRACE(c.what);
        optim::algo_settings_t s;
        c.change(s);
        expectRefused(static_cast<Minimiser>(optim::de), c.x, s);
    }
    arma::Col<double> x{1.0};
    optim::random_source rng(1);
    EXPECT_THROW(optim::de(x, optim::objective_t(), nullptr, rng), Zan::OptimSettingsError);
}

} // namespace
