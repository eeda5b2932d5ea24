#pragma once

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>

// Inline elementary functions for the per-frequency loops of the field models: without the library call,
// the processor overlaps the work of consecutive frequencies. Both agree with the library to within a few
// units in the last place.
namespace Zan {

// e^(-x) for x >= 0; NaN, negative and very large x go to std::exp.
inline double expNegative(double x)
{
    if (!(x >= 0.0 && x < 700.0))
        return std::exp(-x);
    // -x = n ln 2 + y with |y| <= ln 2 / 2; ln 2 in two parts, the first of 29 significant bits.
    constexpr double Log2E = 1.4426950408889634;
    constexpr double Ln2Hi = 0x1.62e42ffp-1;
    constexpr double Ln2Lo = -4.2009150726810846e-11;
    constexpr double RoundingShift = 0x1.8p52;
    const double n = (-x * Log2E + RoundingShift) - RoundingShift;
    const double y = (-x - n * Ln2Hi) - n * Ln2Lo;
    // Taylor series to y^13: the first term left out is below 5e-18 relative.
    const double p = 1.0 + y * (1.0 + y * (1.0 / 2 + y * (1.0 / 6 + y * (1.0 / 24 + y * (1.0 / 120 +
                     y * (1.0 / 720 + y * (1.0 / 5040 + y * (1.0 / 40320 + y * (1.0 / 362880 +
                     y * (1.0 / 3628800 + y * (1.0 / 39916800 + y * (1.0 / 479001600.0 +
                     y * (1.0 / 6227020800.0)))))))))))));
    // 2^n, n >= -1010 here, built from its bits.
    const std::uint64_t bits = static_cast<std::uint64_t>(static_cast<std::int64_t>(n) + 1023) << 52;
    double scale;
    std::memcpy(&scale, &bits, sizeof scale);
    return p * scale;
}

// cos(theta) + i sin(theta). Beyond |theta| = 1e6 (and for NaN and infinities) std::cos and std::sin.
inline std::complex<double> unitPhasor(double theta)
{
    if (!(std::fabs(theta) < 1e6))
        return {std::cos(theta), std::sin(theta)};
    // theta = n pi/2 + y with |y| <= pi/4; pi/2 in three parts, the first two of 31 significant bits so
    // that n times them is exact for |n| < 2^20.
    constexpr double TwoOverPi = 0.63661977236758134308;
    constexpr double HalfPi1 = 0x1.921fb544p0;
    constexpr double HalfPi2 = 0x1.0b4611a8p-34;
    constexpr double HalfPi3 = -2.508278806334166e-20;
    // Rounds to the nearest integer in the default rounding mode, without a library call.
    constexpr double RoundingShift = 0x1.8p52;
    const double n = (theta * TwoOverPi + RoundingShift) - RoundingShift;
    const double y = ((theta - n * HalfPi1) - n * HalfPi2) - n * HalfPi3;
    // Taylor series; on |y| <= pi/4 the first term left out is below 5e-17 relative.
    const double z = y * y;
    const double s = y + y * z * (-1.0 / 6 + z * (1.0 / 120 + z * (-1.0 / 5040 + z * (1.0 / 362880 +
                     z * (-1.0 / 39916800 + z * (1.0 / 6227020800.0 + z * (-1.0 / 1307674368000.0)))))));
    const double c = 1.0 + z * (-1.0 / 2 + z * (1.0 / 24 + z * (-1.0 / 720 + z * (1.0 / 40320 +
                     z * (-1.0 / 3628800 + z * (1.0 / 479001600.0 + z * (-1.0 / 87178291200.0 +
                     z * (1.0 / 20922789888000.0))))))));
    const long q = static_cast<long>(n) & 3;
    const double sinTheta = q == 0 ? s : q == 1 ? c : q == 2 ? -s : -c;
    const double cosTheta = q == 0 ? c : q == 1 ? -s : q == 2 ? -c : s;
    return {cosTheta, sinTheta};
}

} // namespace Zan
