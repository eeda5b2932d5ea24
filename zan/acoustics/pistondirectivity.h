#pragma once

namespace Zan {

// The far-field directivity of a rigid circular piston, 2 J1(x) / x with x = k a sin(theta), in double
// precision: about 1e-15 relative to the envelope of the function (1e-13 near its zeros, where only an
// absolute error has a meaning). 1 for x <= 0 and NaN, 0 for infinite x. Thread-safe.
double pistonDirectivity(double x);

// The same through Boost's long-double Bessel function: the reference of the tests and benchmarks,
// several times slower.
double pistonDirectivityReference(double x);

} // namespace Zan
