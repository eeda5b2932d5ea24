/*
 * Turns the cuts through listener areas into plot input: sample points with marks where a segment
 * starts, the octave band and title of each curve, and the range of the bottom axis. The functions
 * keep no state. Sampling works on the 3D segments themselves, while the axis range is taken after
 * projecting them into the given plane.
 */
#include "app/system/beam/areadistributionmath.h"

#include "zan/measurement/din.h"

#include <QLineF>

#include <algorithm>
#include <array>
#include <cmath>

CutCoords buildCoordsForSegments(const std::vector<Zan::LineSegment> &segments)
{
    CutCoords cut;
    for (std::size_t s = 0; s < segments.size(); ++s) {
        const QVector3D a(float(segments[s].start.x), float(segments[s].start.y), float(segments[s].start.z));
        const QVector3D b(float(segments[s].end.x), float(segments[s].end.y), float(segments[s].end.z));
        // Rounded, so 2.5 m gives 10 points; from 250 m on the cap of 1000 holds and the points
        // move further apart.
        const long n = std::min(1000L, std::lround(4.0 * double((b - a).length())));
        // At least 2 keeps count - 1 above zero in the division below; a segment of no length
        // yields its one point twice.
        const int count = n >= 3 ? int(n) : 2;
        for (int j = 0; j < count; ++j)
            cut.coords.append(a + (float(j) / float(count - 1)) * (b - a));
        // The size now is the index the next segment's first point will get: segments of 10 and 4
        // points give the single mark 10.
        if (s + 1 < segments.size())
            cut.gapIndices.append(cut.coords.size());
    }
    return cut;
}

// The titles start at the third octave of the series ("125 Hz"); the band computed must be that
// one, not the band one octave below it.
int octaveBandIndexForCurve(int curveIndex)
{
    Q_ASSERT(curveIndex >= 1 && curveIndex <= NOctaveCurves);
    // Curve 1 gives band index 2 and curve 8 gives 9.
    return curveIndex + 1;
}

QString octaveCurveTitle(int curveIndex)
{
    return Zan::Din::NominalOctaveMidbands.value(octaveBandIndexForCurve(curveIndex));
}

namespace {

// (d0, z0, d1, z1): the start of the first segment and the end of the last, in the plane.
std::array<double, 4> cutEnds(const std::vector<Zan::LineSegment> &cut, const Qel::Projection &plane)
{
    if (cut.empty())
        return {0.0, 0.0, 0.0, 0.0};
    const QLineF first = plane.project(cut.front()), last = plane.project(cut.back());
    return {first.p1().x(), first.p1().y(), last.p2().x(), last.p2().y()};
}

} // namespace

DistanceScale distanceScaleForCuts(const std::vector<std::vector<Zan::LineSegment>> &cuts, const Qel::Projection &plane,
                                   bool oneArea)
{
    double dMin = 0.0, dMax = 0.0, zMin = 0.0, zMax = 0.0;
    if (oneArea) {
        const std::array<double, 4> e = cutEnds(cuts.empty() ? std::vector<Zan::LineSegment>() : cuts.front(), plane);
        dMin = std::min(e[0], e[2]);
        dMax = e[2];
        zMin = std::min(e[1], e[3]);
        zMax = std::max(e[1], e[3]);
    } else {
        // The minima start high so that the cuts can pull them down; the maxima start at 0 and so
        // do not fall below it.
        dMin = zMin = 1000.0;
        for (const auto &cut : cuts) {
            const std::array<double, 4> e = cutEnds(cut, plane);
            dMin = std::min(dMin, e[0]);
            dMax = std::max(dMax, e[2]);
            zMin = std::min({zMin, e[1], e[3]});
            zMax = std::max({zMax, e[1], e[3]});
        }
        // Without cuts the minima are still 1000 and the maxima 0; this brings the minima down to
        // 0, so that min does not exceed max.
        dMin = std::min(dMin, dMax);
        zMin = std::min(zMin, zMax);
    }
    // A tie stays on the distance: a rise of 10 m over a run of 10 m is not enough for the height
    // axis.
    if (std::abs(zMax - zMin) > std::abs(dMax - dMin))
        return {true, zMin, zMax};
    return {false, dMin, dMax};
}
