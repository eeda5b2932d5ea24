#pragma once

#include "zan/optim/algosettings.h"
#include "zan/optim/randomsource.h"

namespace optim {

// Unified particle swarm: the social pull mixes the global best point (share pso_global_share)
// with the best point of a ring neighbourhood of pso_ring_radius particles on each side. x is
// the start vector and receives the best point; all draws come from rng. Returns true whether or
// not the run converged. Settings that cannot run (no coordinates, bound vectors shorter than x,
// an empty swarm, a check interval of zero, a ring radius below zero or above the swarm size)
// throw Zan::OptimSettingsError before the first draw.
bool upso_impl(arma::Col<double> &x, objective_t objective, void *data, random_source &rng);
bool upso_impl(arma::Col<double> &x, objective_t objective, void *data, algo_settings_t &settings,
               random_source &rng);

} // namespace optim
