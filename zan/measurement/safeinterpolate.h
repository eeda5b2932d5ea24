#pragma once

#include <cstddef>
#include <vector>

// Interpolation on measurement grids without extrapolation: a coordinate below the first grid point
// takes the first point's value, one beyond the last the last point's value. Coordinates are fractional
// grid indices; NaN counts as the first point. Every axis needs at least two points.
namespace Zan {

// h angles by bins, and meridians by h angles by bins.
using MeasurementPlane = std::vector<std::vector<float>>;
using MeasurementVolume = std::vector<MeasurementPlane>;

// A point on one axis of count points: value = (1 - t) a[index] + t a[index + 1].
template <typename Real>
struct AxisWeight
{
    std::size_t index; // 0 ... count - 2
    Real t;            // 0 ... 1
};

AxisWeight<double> clampedAxisWeight(double x, std::size_t count);
AxisWeight<float> clampedAxisWeight(float x, std::size_t count);
// The nearest grid point (halves away from zero), limited to 0 ... count - 1.
std::size_t nearestAxisIndex(double x, std::size_t count);

// Bilinear along h and bin.
double safeInterpolate2D(const MeasurementPlane &plane, double h, double bin);
// Linear along h, the nearest bin.
double safeInterpolate2DNgp(const MeasurementPlane &plane, double h, double bin);
// Linear along the meridians between two planes interpolated by safeInterpolate2D.
double safeInterpolate3D(const MeasurementVolume &volume, double meridian, double h, double bin);
// Linear along the meridians between two planes interpolated by safeInterpolate2DNgp.
double safeInterpolate3DNgp(const MeasurementVolume &volume, double meridian, double h, double bin);

} // namespace Zan
