/*
 * Turns fractional grid coordinates into an index and a weight per axis and blends stored values
 * with them. The volume functions pick two neighbouring meridian planes and hand each to the
 * matching plane function, which blends two h rows. Clamping precedes each element access, so
 * lookups stay in the grid if all planes and rows have equal sizes.
 */
#include "zan/measurement/safeinterpolate.h"

#include <QtGlobal>

#include <cmath>

namespace Zan {

namespace {

template <typename Real>
AxisWeight<Real> clamped(Real x, std::size_t count)
{
    Q_ASSERT(count >= 2);
    // The highest index that still has a neighbour above it. With 5 points it is 3: x = 2.25 gives
    // index 2 and weight 0.25, x = 7 gives index 3 and weight 1.
    const std::size_t last = count - 2;
    // Compared as a floating value first: converting a value outside the integer range is undefined.
    if (!(x > Real(0)))
        return {0, Real(0)};
    if (x >= Real(last + 1))
        return {last, Real(1)};
    const auto index = static_cast<std::size_t>(x);
    return {index, x - Real(index)};
}

template <typename Combine>
double alongMeridians(const MeasurementVolume &volume, double meridian, Combine planeValue)
{
    const AxisWeight<double> w = clampedAxisWeight(meridian, volume.size());
    return (1.0 - w.t) * planeValue(volume[w.index]) + w.t * planeValue(volume[w.index + 1]);
}

} // namespace

AxisWeight<double> clampedAxisWeight(double x, std::size_t count)
{
    return clamped(x, count);
}

AxisWeight<float> clampedAxisWeight(float x, std::size_t count)
{
    return clamped(x, count);
}

std::size_t nearestAxisIndex(double x, std::size_t count)
{
    Q_ASSERT(count >= 1);
    // NaN fails this comparison too and lands on the first point.
    if (!(x > 0.0))
        return 0;
    if (x >= double(count - 1))
        return count - 1;
    // x is below count - 1 here, so rounding up reaches at most the last point: of 5 points, 3.5
    // gives 4.
    return static_cast<std::size_t>(std::lround(x));
}

double safeInterpolate2D(const MeasurementPlane &plane, double h, double bin)
{
    const AxisWeight<double> wh = clampedAxisWeight(h, plane.size());
    // The lower h row alone sets the bin count, so its neighbour must be as long.
    const AxisWeight<double> wb = clampedAxisWeight(bin, plane[wh.index].size());
    const auto atH = [&](const std::vector<float> &row) {
        return (1.0 - wb.t) * double(row[wb.index]) + wb.t * double(row[wb.index + 1]);
    };
    return (1.0 - wh.t) * atH(plane[wh.index]) + wh.t * atH(plane[wh.index + 1]);
}

double safeInterpolate2DNgp(const MeasurementPlane &plane, double h, double bin)
{
    const AxisWeight<double> wh = clampedAxisWeight(h, plane.size());
    const std::size_t k = nearestAxisIndex(bin, plane[wh.index].size());
    return (1.0 - wh.t) * double(plane[wh.index][k]) + wh.t * double(plane[wh.index + 1][k]);
}

double safeInterpolate3D(const MeasurementVolume &volume, double meridian, double h, double bin)
{
    return alongMeridians(volume, meridian, [&](const MeasurementPlane &p) { return safeInterpolate2D(p, h, bin); });
}

double safeInterpolate3DNgp(const MeasurementVolume &volume, double meridian, double h, double bin)
{
    return alongMeridians(volume, meridian,
                          [&](const MeasurementPlane &p) { return safeInterpolate2DNgp(p, h, bin); });
}

} // namespace Zan
