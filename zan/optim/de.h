#pragma once

#include "zan/optim/algosettings.h"
#include "zan/optim/randomsource.h"

namespace optim {

// Differential evolution (rand/1 or best/1 mutation, binomial crossover). x is the start vector
// and receives the best point; all draws come from rng, so a seed reproduces the run. Returns
// true whether or not the run converged: convergence shows in the run ending (report_result).
// Settings that cannot run (no coordinates, bound vectors shorter than x, fewer than four
// members, a generation limit below -1, a check interval of zero) throw Zan::OptimSettingsError
// before the first draw.
bool de(arma::Col<double> &x, objective_t objective, void *data, random_source &rng);
bool de(arma::Col<double> &x, objective_t objective, void *data, algo_settings_t &settings,
        random_source &rng);

} // namespace optim
