#pragma once

#include "zan/optim/algosettings.h"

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

} // namespace testfunctions
