#pragma once

#include <cstddef>

namespace Zan {

// The far-field directivity of a rigid circular piston, 2 J1(x) / x with x = k a sin(theta), in double
// precision: within about 1e-15 of the function's envelope (which decays like x^(-3/2)), and within about
// 1e-14 of its value away from its zeros. 1 for x <= 0 and NaN, 0 for infinite x. Thread-safe.
double pistonDirectivity(double x);


// values[j] *= pistonDirectivity(kRadius[j] * sinTheta[j]) for j < n: the pass of a piston's field over
// its frequencies and points, without a call per value. The same numbers as pistonDirectivity to within
// a unit or two in the last place (the pass may contract products and sums into fused operations).
void scaleByPistonDirectivity(const double *kRadius, const double *sinTheta, double *values, std::size_t n);

// The same through Boost's long-double Bessel function: the reference of the tests and benchmarks,
// several times slower.
double pistonDirectivityReference(double x);

} // namespace Zan
