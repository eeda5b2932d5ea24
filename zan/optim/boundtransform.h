#pragma once

#include <armadillo>

namespace optim {

// Bound kind per coordinate: 1 none, 2 lower only, 3 upper only, 4 both. All 1 unless bounded.
// The bound vectors must hold at least n elements when bounded is set.
arma::Col<arma::uword> classify_bounds(bool bounded, arma::uword n, const arma::Col<double> &lower,
                                       const arma::Col<double> &upper);

// Between the caller's bounded space and the unbounded space the minimisers search. A point
// outside its bounds maps to NaN coordinates; nothing clamps it.
arma::Col<double> to_unbounded(const arma::Col<double> &x, const arma::Col<arma::uword> &kinds,
                               const arma::Col<double> &lower, const arma::Col<double> &upper);
arma::Col<double> to_bounded(const arma::Col<double> &y, const arma::Col<arma::uword> &kinds,
                             const arma::Col<double> &lower, const arma::Col<double> &upper);

} // namespace optim
