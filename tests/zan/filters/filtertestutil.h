#pragma once

#include "zan/filters/biquadcoeffs.h"

#include <cmath>
#include <complex>

namespace FilterTestUtil {

constexpr double Pi = 3.14159265358979323846;

inline double omegaOf(double hz) { return 2.0 * Pi * hz; }

inline double dB(std::complex<double> v) { return 20.0 * std::log10(std::abs(v)); }

// Half and quarter power.
const double Minus3Db = 10.0 * std::log10(0.5);
const double Minus6Db = 20.0 * std::log10(0.5);

inline bool allFinite(const Zan::BiquadCoeffs &c)
{
    return std::isfinite(c.a1) && std::isfinite(c.a2) && std::isfinite(c.b0) && std::isfinite(c.b1)
           && std::isfinite(c.b2);
}

// Both poles strictly inside the unit circle (the stability triangle of a second-order section).
inline bool isStable(const Zan::BiquadCoeffs &c)
{
    return std::abs(c.a2) < 1.0 && std::abs(c.a1) < 1.0 + c.a2;
}

} // namespace FilterTestUtil
