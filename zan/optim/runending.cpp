#include "zan/optim/runending.h"

#include <iostream>

namespace optim {

namespace {
const char *const iterMaxLine = "optim failure: iter_max reached before convergence could be achieved.";
}

void report_result(arma::Col<double> &x, const arma::Col<double> &best, const objective_t &objective,
                   void *data, long long counter, double change, double tolerance, long long limit,
                   int conv_failure_switch, algo_settings_t *settings)
{
    const bool converged = tolerance >= change && counter <= limit;
    std::ostream &out = std::cout;
    switch (conv_failure_switch) {
    case 0:
        x = best;
        break;
    case 1:
        x = best;
        if (!converged)
            out << iterMaxLine << "\noptim failure: returned best guess.\n"
                << "iterations: " << counter << ". error: " << change << "\n";
        break;
    case 2:
        if (converged) {
            x = best;
        } else {
            out << iterMaxLine << "\noptim failure: best guess:\n" << best << "\n"
                << "iterations: " << counter << ". error: " << change << "\n";
        }
        break;
    default:
        out << "optim failure: unrecognized conv_failure_switch value.\n";
        break;
    }
    if (settings) {
        settings->result_value = objective(best, nullptr, data);
        settings->result_iterations = static_cast<std::int32_t>(counter);
        settings->result_change = change;
    }
}

} // namespace optim
