/*
 * Turns cuts of listener areas into the optimiser's sound and silent segments, and derives virtual
 * silent segments from the sound areas. The sound areas therefore have to be built first;
 * virtualAreaHeightM then gives the height that silentCeiling and silentWall take. Target levels
 * use the distance in space from the reference point, while the virtual areas use distances in the
 * plan from the start of the aim line.
 */
#include "qel/beam/beamareas.h"

#include <QLineF>
#include <QVector2D>
#include <QVector3D>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Qel::Mom {

namespace {

// Distances under this count as this much: the target level is not raised further near the array.
constexpr float NearestDistanceM = 3.0f;
// The target levels are relative to the level at this distance.
constexpr float LevelReferenceDistanceM = 5.0f;
// How far ceiling and wall stand beyond the audience.
constexpr double VirtualAreaMarginM = 2.0;

QVector3D toVector(const Zan::Point &p)
{
    return QVector3D(float(p.x), float(p.y), float(p.z));
}

float planDistance(const QPointF &from, const Zan::Point &to)
{
    return QVector2D(float(to.x - from.x()), float(to.y - from.y())).length();
}

// The two ends of every sound area, start before end.
template <class F>
void forEachEnd(const std::vector<SoundAreaDefinition> &soundAreas, F &&f)
{
    for (const SoundAreaDefinition &area : soundAreas) {
        f(area.start);
        f(area.end);
    }
}

Zan::Point alongAim(const QLineF &aimLine, double t, double zM)
{
    // t counts lengths of the aim line, so it is in metres only because that line is one metre
    // long; a longer line would stretch the ceiling and wall distances by the same factor.
    const QPointF q = aimLine.p1() + t * (aimLine.p2() - aimLine.p1());
    return {q.x(), q.y(), zM};
}

} // namespace

std::vector<SoundAreaDefinition> soundAreasFromSegments(const std::vector<Zan::LineSegment> &segments,
                                                        const QVector3D &referencePoint, int splDistribution)
{
    const double k = levelFallPerDoubling(splDistribution);
    std::vector<SoundAreaDefinition> areas;
    areas.reserve(segments.size());
    for (const Zan::LineSegment &s : segments) {
        // The lower bound also keeps the logarithms below finite when an end coincides with the
        // reference point.
        const float m1 = std::max(NearestDistanceM, referencePoint.distanceToPoint(toVector(s.start)));
        const float m2 = std::max(NearestDistanceM, referencePoint.distanceToPoint(toVector(s.end)));
        // The first number is the level at the start, the second the fall from start to end. With
        // ends at 10 m and 20 m they are k * log2(5/10) = -k and k * log2(20/10) = k, which puts
        // the end at -2k, the same as k * log2(5/20).
        areas.push_back({s.start, s.end, k * std::log2(LevelReferenceDistanceM / m1), k * std::log2(m2 / m1)});
    }
    return areas;
}

std::vector<SilentAreaDefinition> silentAreasFromSegments(const std::vector<Zan::LineSegment> &segments)
{
    std::vector<SilentAreaDefinition> areas;
    areas.reserve(segments.size());
    for (const Zan::LineSegment &s : segments)
        areas.push_back({s.start, s.end, 1.0});
    return areas;
}

double virtualAreaHeightM(double highestSpeakerZM, const std::vector<SoundAreaDefinition> &soundAreas)
{
    double h = std::max(0.0, highestSpeakerZM);
    forEachEnd(soundAreas, [&](const Zan::Point &p) { h = std::max(h, p.z); });
    return h;
}

std::vector<SilentAreaDefinition> silentCeiling(double heightM, const QLineF &aimLine,
                                                const std::vector<SoundAreaDefinition> &soundAreas)
{
    float r = 0.0f;
    forEachEnd(soundAreas, [&](const Zan::Point &p) { r = std::max(r, planDistance(aimLine.p1(), p)); });
    const double z = heightM + VirtualAreaMarginM;
    // With the farthest end 20 m away and heightM 6, the ceiling runs from 0 to 22 m at a height
    // of 8 m. Without sound areas r stays 0 and it is 2 m long.
    return {{alongAim(aimLine, 0.0, z), alongAim(aimLine, r + VirtualAreaMarginM, z), 1.0}};
}

std::vector<SilentAreaDefinition> silentWall(double heightM, const QLineF &aimLine,
                                             const std::vector<SoundAreaDefinition> &soundAreas)
{
    float r = 0.0f;
    double zFar = 0.0;
    bool found = false;
    forEachEnd(soundAreas, [&](const Zan::Point &p) {
        const float d = planDistance(aimLine.p1(), p);
        // The flag lets the first end count even at distance 0, where d > r fails and its height
        // would be lost. The strict comparison keeps the first of equally distant ends, so a later
        // one does not change the wall's foot.
        if (!found || d > r) {
            r = d;
            zFar = p.z;
            found = true;
        }
    });
    const double t = r + VirtualAreaMarginM;
    return {{alongAim(aimLine, t, zFar), alongAim(aimLine, t, heightM + VirtualAreaMarginM), 1.0}};
}

std::vector<SilentAreaDefinition> silentFloor(const QLineF &aimLine, const std::vector<SoundAreaDefinition> &soundAreas)
{
    float nearest = std::numeric_limits<float>::max();
    Zan::Point n{0.0, 0.0, 0.0};
    forEachEnd(soundAreas, [&](const Zan::Point &p) {
        const float d = planDistance(aimLine.p1(), p);
        if (d < nearest) {
            nearest = d;
            // The floor ends at the plan position of the sound-area end itself, which may lie
            // beside the aim line; its height is dropped to keep the segment on the ground.
            n = {p.x, p.y, 0.0};
        }
    });
    return {{alongAim(aimLine, 0.0, 0.0), n, 1.0}};
}

} // namespace Qel::Mom
