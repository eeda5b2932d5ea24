#include "zan/optim/optimsettingserror.h"
#include "zan/optim/pso.h"

#include "testfunctions.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <thread>
#include <vector>

namespace {

using namespace testfunctions;

optim::algo_settings_t swarmSettings(arma::uword n, double box)
{
    optim::algo_settings_t s;
    setBox(s.pso_init_lower, s.pso_init_upper, n, box);
    s.pso_swarm_size = 40;
    s.pso_iterations = 3000;
    s.pso_check_interval = 200;
    s.pso_inertia = 0.74;
    s.pso_inertia_damping = 0.999;
    s.pso_cognitive = 1.5;
    s.pso_social = 1.5;
    s.conv_tol = 1e-12;
    return s;
}

TEST(ParticleSwarm, FindsTheKnownMinima)
{
    expectFindsTheKnownMinima(static_cast<Minimiser>(optim::upso_impl), swarmSettings);
}

TEST(ParticleSwarm, StopsAtACheckThatShowsNoProgress)
{
    optim::algo_settings_t s = swarmSettings(2, 5.0);
    s.conv_tol = 0.01;
    s.pso_iterations = 2000;
    arma::Col<double> x(2, arma::fill::zeros);
    optim::random_source rng(4);
    optim::upso_impl(x, sphere, nullptr, s, rng);
    EXPECT_EQ(s.result_iterations % 200, 0);
    EXPECT_LT(s.result_iterations, 2000);
    EXPECT_LE(s.result_change, 0.01);
}

TEST(ParticleSwarm, BoundedSwarmStaysInsideTheBox)
{
    optim::algo_settings_t s = swarmSettings(2, 1.0);
    s.pso_init_lower = {0.0, -1.0};
    s.pso_init_upper = {1.0, 1.0};
    s.pso_return_swarm = true;
    expectBoundedSearchStaysInside(static_cast<Minimiser>(optim::upso_impl), s);
    // The final swarm comes back in the caller's space, one row per particle.
    ASSERT_EQ(s.pso_final_swarm.n_rows, 40u);
    ASSERT_EQ(s.pso_final_swarm.n_cols, 2u);
    EXPECT_TRUE(arma::all(arma::vectorise(s.pso_final_swarm.col(0)) >= 0.0));
    EXPECT_TRUE(arma::all(arma::vectorise(s.pso_final_swarm.col(0)) <= 1.0));
}

TEST(ParticleSwarm, SeedReproducesTheRunOnAnyThread)
{
    expectReproducibleOnAnyThread([](std::uint32_t seed) {
        optim::algo_settings_t s = swarmSettings(3, 5.12);
        s.pso_iterations = 60;
        arma::Col<double> x(3, arma::fill::ones);
        optim::random_source rng(seed);
        optim::upso_impl(x, rastrigin, nullptr, s, rng);
        return RunResult{x, s.result_value};
    });
}

TEST(ParticleSwarm, NoIterationReportsTheBestInitialParticle)
{
    struct NoRunCase
    {
        std::uint64_t iterations;
        double tolerance;
    };
    for (const NoRunCase &c : {NoRunCase{0, 1e-8}, NoRunCase{100, 0.0}}) {
        SCOPED_TRACE(testing::Message() << c.iterations << " iterations, tolerance " << c.tolerance);
        std::vector<double> initial;
        const optim::objective_t recording = [&](const arma::Col<double> &x, arma::Col<double> *, void *) {
            initial.push_back(arma::dot(x, x));
            return initial.back();
        };
        optim::algo_settings_t s;
        s.pso_swarm_size = 12;
        s.pso_iterations = c.iterations;
        s.conv_tol = c.tolerance;
        arma::Col<double> x{2.0, -1.0};
        optim::random_source rng(9);
        optim::upso_impl(x, recording, nullptr, s, rng);
        ASSERT_EQ(initial.size(), 13u); // twelve particles and the final value
        EXPECT_EQ(s.result_iterations, 0);
        EXPECT_EQ(s.result_value, *std::min_element(initial.begin(), initial.end() - 1));
    }
}

TEST(ParticleSwarm, DefaultCheckIntervalRunsEveryIterationWithoutConverging)
{
    optim::algo_settings_t s;
    s.pso_swarm_size = 10;
    s.pso_iterations = 25;
    s.conv_failure_switch = 1;
    arma::Col<double> x{1.0, 1.0};
    optim::random_source rng(6);
    testing::internal::CaptureStdout();
    optim::upso_impl(x, sphere, nullptr, s, rng);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(s.result_iterations, 25);
    EXPECT_EQ(s.result_change, 2e-8);
    EXPECT_NE(out.find("optim failure: returned best guess.\niterations: 25. error: 2e-08\n"), std::string::npos)
        << out;
}

TEST(ParticleSwarm, TracePrintsEachIteration)
{
    optim::algo_settings_t s;
    s.pso_swarm_size = 5;
    s.pso_iterations = 2;
    s.print_level = 1;
    arma::Col<double> x{1.0};
    optim::random_source rng(6);
    testing::internal::CaptureStdout();
    optim::upso_impl(x, sphere, nullptr, s, rng);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "\n  - Iteration:                          1\n"
              "    Change in objective value:          2e-08\n"
              "\n  - Iteration:                          2\n"
              "    Change in objective value:          2e-08\n");
}

TEST(ParticleSwarm, RefusesSettingsThatCannotRun)
{
    struct RefusedCase
    {
        const char *what;
        arma::Col<double> x;
        void (*change)(optim::algo_settings_t &);
    };
    const RefusedCase refused[] = {
        {"no coordinates", arma::Col<double>(), [](optim::algo_settings_t &) {}},
        {"empty swarm", arma::Col<double>{1.0}, [](optim::algo_settings_t &s) { s.pso_swarm_size = 0; }},
        {"check interval zero", arma::Col<double>{1.0}, [](optim::algo_settings_t &s) { s.pso_check_interval = 0; }},
        {"negative radius", arma::Col<double>{1.0}, [](optim::algo_settings_t &s) { s.pso_ring_radius = -1; }},
        {"radius above the swarm", arma::Col<double>{1.0},
         [](optim::algo_settings_t &s) {
             s.pso_swarm_size = 4;
             s.pso_ring_radius = 5;
         }},
        {"short bounds", arma::Col<double>{1.0, 2.0},
         [](optim::algo_settings_t &s) {
             s.bounded = true;
             s.lower_bounds = {0.0, 0.0};
             s.upper_bounds = {1.0};
         }},
    };
    for (const RefusedCase &c : refused) {
        SCOPED_TRACE(c.what);
        optim::algo_settings_t s;
        c.change(s);
        expectRefused(static_cast<Minimiser>(optim::upso_impl), c.x, s);
    }
}

TEST(ParticleSwarm, RingOfTheWholeSwarmStillWorks)
{
    // 2r + 1 > P: neighbourhoods repeat particles but still cover the whole swarm.
    optim::algo_settings_t s = swarmSettings(2, 5.0);
    s.pso_swarm_size = 4;
    s.pso_ring_radius = 4;
    s.pso_global_share = 0.0;
    arma::Col<double> x(2, arma::fill::zeros);
    optim::random_source rng(8);
    optim::upso_impl(x, sphere, nullptr, s, rng);
    EXPECT_LT(s.result_value, 1e-6);
}

} // namespace
