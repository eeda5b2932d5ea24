#pragma once

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>

// Inline elementary functions for the per-frequency loops of the field models. The kernels have no
// branches and no library calls, so that the compiler vectorizes loops over them and the processor
// overlaps consecutive frequencies; the plain forms add the checks. Both agree with the library to within
// a few units in the last place.
namespace Zan {

namespace FieldMathDetail {

// Adding and subtracting it rounds to an integer in the default rounding mode; the integer then also
// stands in the low bits of the sum.
constexpr double RoundingShift = 0x1.8p52;

inline std::uint64_t bitsOf(double x)
{
    std::uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

inline double fromBits(std::uint64_t b)
{
    double x;
    std::memcpy(&x, &b, sizeof x);
    return x;
}

} // namespace FieldMathDetail

// e^(-x) for 0 <= x < 700 only.
inline double expNegativeKernel(double x)
{
    using namespace FieldMathDetail;
    // -x = n ln 2 + y with |y| <= ln 2 / 2; ln 2 in two parts, the first of 29 significant bits.
    constexpr double Log2E = 1.4426950408889634;
    constexpr double Ln2Hi = 0x1.62e42ffp-1;
    constexpr double Ln2Lo = -4.2009150726810846e-11;
    const double shifted = -x * Log2E + RoundingShift;
    const double n = shifted - RoundingShift;
    const double y = (-x - n * Ln2Hi) - n * Ln2Lo;
    // Taylor series to y^13: the first term left out is below 5e-18 relative.
    const double p = 1.0 + y * (1.0 + y * (1.0 / 2 + y * (1.0 / 6 + y * (1.0 / 24 + y * (1.0 / 120 +
                     y * (1.0 / 720 + y * (1.0 / 5040 + y * (1.0 / 40320 + y * (1.0 / 362880 +
                     y * (1.0 / 3628800 + y * (1.0 / 39916800 + y * (1.0 / 479001600.0 +
                     y * (1.0 / 6227020800.0)))))))))))));
    // 2^n from its exponent bits; n + 1023 lies in the low 12 bits of the shifted sum.
    return p * fromBits((bitsOf(shifted) + 1023) << 52);
}

inline bool expNegativeKernelTakes(double x)
{
    return x >= 0.0 && x < 700.0;
}

// e^(-x); NaN, negative and very large x go to std::exp.
inline double expNegative(double x)
{
    return expNegativeKernelTakes(x) ? expNegativeKernel(x) : std::exp(-x);
}

// cos(theta) and sin(theta) for |theta| < 1e6 only.
inline void unitPhasorKernel(double theta, double &cosTheta, double &sinTheta)
{
    using namespace FieldMathDetail;
    // theta = n pi/2 + y with |y| <= pi/4; pi/2 in three parts, the first two of 31 significant bits so
    // that n times them is exact for |n| < 2^20.
    constexpr double TwoOverPi = 0.63661977236758134308;
    constexpr double HalfPi1 = 0x1.921fb544p0;
    constexpr double HalfPi2 = 0x1.0b4611a8p-34;
    constexpr double HalfPi3 = -2.508278806334166e-20;
    const double shifted = theta * TwoOverPi + RoundingShift;
    const double n = shifted - RoundingShift;
    const double y = ((theta - n * HalfPi1) - n * HalfPi2) - n * HalfPi3;
    // Taylor series; on |y| <= pi/4 the first term left out is below 5e-17 relative.
    const double z = y * y;
    const double s = y + y * z * (-1.0 / 6 + z * (1.0 / 120 + z * (-1.0 / 5040 + z * (1.0 / 362880 +
                     z * (-1.0 / 39916800 + z * (1.0 / 6227020800.0 + z * (-1.0 / 1307674368000.0)))))));
    const double c = 1.0 + z * (-1.0 / 2 + z * (1.0 / 24 + z * (-1.0 / 720 + z * (1.0 / 40320 +
                     z * (-1.0 / 3628800 + z * (1.0 / 479001600.0 + z * (-1.0 / 87178291200.0 +
                     z * (1.0 / 20922789888000.0))))))));
    // The quadrant n mod 4 from the low bits: odd ones swap sine and cosine, and the signs follow.
    const std::uint64_t q = bitsOf(shifted);
    const double sinPart = (q & 1) ? c : s, cosPart = (q & 1) ? s : c;
    sinTheta = fromBits(bitsOf(sinPart) ^ ((q & 2) << 62));
    cosTheta = fromBits(bitsOf(cosPart) ^ (((q + 1) & 2) << 62));
}

inline bool unitPhasorKernelTakes(double theta)
{
    return std::fabs(theta) < 1e6;
}

// cos(theta) + i sin(theta); beyond |theta| = 1e6 (and for NaN and infinities) std::cos and std::sin.
inline std::complex<double> unitPhasor(double theta)
{
    if (!unitPhasorKernelTakes(theta))
        return {std::cos(theta), std::sin(theta)};
    double c, s;
    unitPhasorKernel(theta, c, s);
    return {c, s};
}

} // namespace Zan
