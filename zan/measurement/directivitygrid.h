#pragma once

#include "zan/measurement/safeinterpolate.h"
#include "zan/measurement/spkreader.h"

#include <cmath>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

// Shared pieces of the directivity measurements: angle grids, the meridian coordinate of an azimuth and
// the reading of one polar series of .spk files.
namespace Zan {

// Opens the .spk file of a vertical angle (meridian) and a horizontal angle (off the axis), both in
// degrees, with its size when known. May throw; its errors leave the measurement's constructor unchanged.
using SpkStreamFactory = std::function<SpkSource(int vAngleDeg, int hAngleDeg)>;

namespace DirectivityGrid {

// Degrees to radians in single precision, as the grids store their steps.
inline float radians(int degrees)
{
    return static_cast<float>(degrees) * 0.017453292f;
}

// Throws Zan::MeasurementInconsistency unless 1 <= stepDeg <= maxDeg: a smaller step never ends, a larger
// one leaves fewer than two grid angles to interpolate between. which names the axis in the text.
void requireStep(int stepDeg, int maxDeg, const char *which);
// Throws Zan::MeasurementInconsistency unless scale is finite and not zero.
void requireScale(float scale);

// The meridian coordinate of the azimuth phi (radians) on meridians Min ... Max degrees: phi mapped onto
// the measured range by the coverage's mirror rules, in radians from the first meridian.
template <int Min, int Max>
float mappedPhi(float phi)
{
    constexpr float Pi = 3.14159265358979f;
    constexpr double HalfPi = 1.5707963267948966;
    if constexpr (Min == 0 && Max == 90) {
        const float mirrored = std::abs(phi);
        return double(mirrored) > HalfPi ? Pi - mirrored : mirrored;
    } else if constexpr (Min == -90 && Max == 90) {
        if (double(phi) < -HalfPi)
            return -Pi / 2 - phi;
        if (double(phi) > HalfPi)
            return 3 * Pi / 2 - phi;
        return phi + Pi / 2;
    } else {
        static_assert(Min == 0 && Max == 360, "coverages: <0, 90>, <-90, 90>, <0, 360>");
        return phi < 0.0f ? phi + 2 * Pi : phi;
    }
}

// The bin grid of a series of files: set by the first file read, checked against every later one.
struct SpkBinGrid
{
    std::uint64_t binCount = 0; // 0 until the first file is read
    float omegaStep = -1.0f;    // rad/s
};

// Reads the files of one polar series (h = 0, hStep, ... <= 180 degrees) at the file angle vAngleDeg and
// appends their magnitudes (|value| / scale) and unwrapped phases, one row per h angle, to magnitudes and
// phases. A bin count other than the grid's throws Zan::MeasurementInconsistency with mismatchText.
void readPolarSeries(const SpkStreamFactory &streamFactory, int vAngleDeg, int hStepDeg, float scale,
                     SpkBinGrid &grid, const std::string &mismatchText, MeasurementVolume &phases,
                     MeasurementVolume &magnitudes);

// The phase of value in radians, (-pi, pi], as std::atan2(imag, real) gives it (signed zeros and
// quadrants alike) to within two units in the last place, at a fraction of its cost.
float phaseRad(std::complex<float> value);
// phaseRad of each of n values into phases, for whole spectra at once.
void phasesRad(const std::complex<float> *values, float *phases, std::size_t n);

// Unwraps each bin's phases along h: every step corrects by at most one turn, the axis value stays.
void unwrapAlongH(MeasurementPlane &phases);

} // namespace DirectivityGrid
} // namespace Zan
