#pragma once

#include <armadillo>
#include <cstdint>
#include <functional>
#include <limits>

namespace optim {

// Objective of the minimisers: point, gradient output (always null: no minimiser asks for a
// gradient) and the caller's data, handed through unchanged. Smaller is better.
using objective_t = std::function<double(const arma::Col<double> &x, arma::Col<double> *grad, void *data)>;

// Settings and result record shared by the minimisers; copying copies its vectors.
struct algo_settings_t
{
    std::int32_t conv_failure_switch = 0;
    double conv_tol = 1e-8;
    std::int32_t print_level = 0;

    bool bounded = false;
    arma::Col<double> lower_bounds; // an infinite or NaN element: no bound on that side
    arma::Col<double> upper_bounds;

    double result_value = std::numeric_limits<double>::quiet_NaN();
    std::int32_t result_iterations = 0;
    double result_change = std::numeric_limits<double>::quiet_NaN();

    std::int32_t de_pop_size = 200;
    std::int32_t de_generations = 1000;
    std::int32_t de_base_vector = 1;    // 1: a random member; any other value: the population best
    std::int32_t de_check_interval = -1; // below 1: every de_generations generations
    double de_f = 0.8;
    double de_cr = 0.9;
    arma::Col<double> de_init_lower;
    arma::Col<double> de_init_upper;

    std::uint64_t pso_swarm_size = 100;
    std::uint64_t pso_iterations = 1000;
    std::int32_t pso_variant = 1;
    std::int64_t pso_check_interval = -1; // taken unsigned: the default is never reached
    double pso_inertia = 1.0;
    double pso_inertia_damping = 0.99;
    double pso_cognitive = 2.0;
    double pso_social = 2.0;
    arma::Col<double> pso_init_lower;
    arma::Col<double> pso_init_upper;
    bool pso_return_swarm = false;
    arma::Mat<double> pso_final_swarm;
    double pso_global_share = 0.1;
    std::int32_t pso_ring_radius = 2;
};

} // namespace optim
