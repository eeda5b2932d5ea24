#pragma once

#include "zan/optim/algosettings.h"
#include "zan/optim/optimsettingserror.h"
#include "zan/optim/randomsource.h"

#include <gtest/gtest.h>
#include <functional>
#include <thread>
#include <vector>

#include <cmath>

// Standard test objectives with known minima, in the minimisers' objective form.
namespace testfunctions {

inline double sphere(const arma::Col<double> &x, arma::Col<double> *, void *)
{
    return arma::dot(x, x);
}

// Minimum 0 at (1, 1, ..., 1) inside a long curved valley.
inline double rosenbrock(const arma::Col<double> &x, arma::Col<double> *, void *)
{
    double sum = 0.0;
    for (arma::uword i = 0; i + 1 < x.n_elem; ++i)
        sum += 100.0 * std::pow(x(i + 1) - x(i) * x(i), 2) + std::pow(1.0 - x(i), 2);
    return sum;
}

// Minimum 0 at the origin among a lattice of local minima.
inline double rastrigin(const arma::Col<double> &x, arma::Col<double> *, void *)
{
    const double twoPi = 2.0 * 3.14159265358979323846;
    double sum = 10.0 * double(x.n_elem);
    for (double v : x)
        sum += v * v - 10.0 * std::cos(twoPi * v);
    return sum;
}

struct Case
{
    const char *name;
    optim::objective_t objective;
    arma::Col<double> minimum;
    double box;       // the initial population is drawn in [-box, box] per coordinate
    double tolerance; // largest distance of the point found from the minimum
};

inline void setBox(arma::Col<double> &lower, arma::Col<double> &upper, arma::uword n, double box)
{
    lower = arma::Col<double>(n).fill(-box);
    upper = arma::Col<double>(n).fill(box);
}

// One minimiser's long form, as both minimisers offer it.
using Minimiser = bool (*)(arma::Col<double> &, optim::objective_t, void *, optim::algo_settings_t &,
                           optim::random_source &);

struct RunResult
{
    arma::Col<double> x;
    double value;
};

// Runs with one seed on the calling thread, then four times concurrently, and once with another
// seed: concurrent runs with the same seed must not disturb each other, another seed must differ.
inline void expectReproducibleOnAnyThread(const std::function<RunResult(std::uint32_t)> &run)
{
    const RunResult expected = run(42);
    constexpr int runs = 4;
    std::vector<RunResult> found(runs);
    std::vector<std::thread> threads;
    for (int i = 0; i < runs; ++i)
        threads.emplace_back([&, i] { found[i] = run(42); });
    for (std::thread &t : threads)
        t.join();
    for (const RunResult &r : found) {
        EXPECT_TRUE(arma::approx_equal(r.x, expected.x, "absdiff", 0.0));
        EXPECT_EQ(r.value, expected.value);
    }
    EXPECT_FALSE(arma::approx_equal(run(43).x, expected.x, "absdiff", 0.0));
}

// The minimiser throws before it calls the objective and leaves x as it was.
inline void expectRefused(Minimiser minimise, arma::Col<double> x, optim::algo_settings_t s)
{
    const arma::Col<double> before = x;
    int calls = 0;
    const optim::objective_t counting = [&calls](const arma::Col<double> &, arma::Col<double> *, void *) {
        ++calls;
        return 0.0;
    };
    optim::random_source rng(1);
    EXPECT_THROW(minimise(x, counting, nullptr, s, rng), Zan::OptimSettingsError);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(arma::approx_equal(x, before, "absdiff", 0.0));
}

inline std::vector<Case> standardCases()
{
    return {
        {"sphere", sphere, arma::Col<double>(4, arma::fill::zeros), 5.0, 1e-4},
        {"rosenbrock", rosenbrock, arma::Col<double>{1.0, 1.0}, 2.0, 1e-3},
        {"rastrigin", rastrigin, arma::Col<double>(2, arma::fill::zeros), 5.12, 1e-4},
    };
}

// Each standard function, with two seeds, from a start away from the minimum.
inline void expectFindsTheKnownMinima(Minimiser minimise,
                                      const std::function<optim::algo_settings_t(arma::uword n, double box)> &settings)
{
    for (const Case &c : standardCases()) {
        for (std::uint32_t seed : {1u, 77u}) {
            SCOPED_TRACE(testing::Message() << c.name << " seed " << seed);
            optim::algo_settings_t s = settings(c.minimum.n_elem, c.box);
            arma::Col<double> x = arma::Col<double>(c.minimum.n_elem).fill(0.7 * c.box);
            optim::random_source rng(seed);
            EXPECT_TRUE(minimise(x, c.objective, nullptr, s, rng));
            EXPECT_LT(arma::norm(x - c.minimum, "inf"), c.tolerance);
            EXPECT_NEAR(s.result_value, 0.0, 1e-6);
            EXPECT_LE(s.result_change, s.conv_tol);
        }
    }
}

// The unconstrained minimum (3, -4) of the objective lies outside the bounds [0, 1] x [-1, 1]:
// the search must end on the nearest corner and never evaluate a point outside. `s` holds the
// minimiser's own settings with its initial box on the bounds; it returns with the results.
inline void expectBoundedSearchStaysInside(Minimiser minimise, optim::algo_settings_t &s)
{
    std::vector<arma::Col<double>> seen;
    const optim::objective_t shifted = [&seen](const arma::Col<double> &x, arma::Col<double> *, void *) {
        seen.push_back(x);
        return std::pow(x(0) - 3.0, 2) + std::pow(x(1) + 4.0, 2);
    };
    s.bounded = true;
    s.lower_bounds = {0.0, -1.0};
    s.upper_bounds = {1.0, 1.0};
    arma::Col<double> x{0.5, 0.0};
    optim::random_source rng(3);
    minimise(x, shifted, nullptr, s, rng);
    EXPECT_NEAR(x(0), 1.0, 1e-6);
    EXPECT_NEAR(x(1), -1.0, 1e-6);
    for (const arma::Col<double> &p : seen)
        ASSERT_TRUE(p(0) >= 0.0 && p(0) <= 1.0 && p(1) >= -1.0 && p(1) <= 1.0) << p.t();
}

} // namespace testfunctions
