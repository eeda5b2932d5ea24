#pragma once

#include "zan/optim/algosettings.h"

namespace optim {

// The common end of a run: the run has converged when tolerance >= change and counter <= limit.
// conv_failure_switch 0 and 1 return the best point in x (1 reports a failure on standard
// output), 2 returns it only when converged and prints it otherwise, any other value leaves x.
// With a record, result_value (one more objective call at the best point), result_iterations
// and result_change are written. best lies in the caller's bounded space.
void report_result(arma::Col<double> &x, const arma::Col<double> &best, const objective_t &objective,
                   void *data, long long counter, double change, double tolerance, long long limit,
                   int conv_failure_switch, algo_settings_t *settings);

} // namespace optim
