#pragma once

// Small pieces of plan geometry that every kind of listener area shares.

#include <QPointF>
#include <QVector>
#include <QVector3D>

class QPainterPath;
class QPolygonF;

namespace Qel {

constexpr double RadPerDeg = 0.017453292519943295;
// Every editing path keeps lengths, widths and radii at this size or more.
constexpr double MinAreaSizeM = 0.01;
// Arcs larger than this are not sampled: Qt measures a curve by halving it until each piece is within
// 0.01 of its chord, which for an arc of astronomic radius never ends in practice.
constexpr double MaxArcRadiusM = 1.0e6;
// More sample points than this are refused: a stored size from a file could ask for any number.
constexpr double MaxAreaSamples = 1.0e6;

inline double dot(const QPointF &a, const QPointF &b)
{
    return a.x() * b.x() + a.y() * b.y();
}

// The direction of point seen from origin, in degrees within [0, 360): the rotation handle's rule.
double rotationDirPhiDeg(const QPointF &origin, const QPointF &point);

// An angle brought once towards [0, 360]: below 0 gains 360, above 360 loses 360, nothing more.
double correctedOnceDeg(double deg);

// The fan of a sector after one of its straight edges was swung to the direction towardsDeg (in
// (−180, 180]), the other edge keeping its direction: the edge at dirPhiDeg + thetaDeg/2 when plusEdge,
// else the one at dirPhiDeg − thetaDeg/2. Both results are corrected once.
struct FanDirections
{
    double dirPhiDeg;
    double thetaDeg;
};
FanDirections swungFanEdge(double dirPhiDeg, double thetaDeg, double towardsDeg, bool plusEdge);

// Whether a computation may make about estimate sample points; a non-finite or too large estimate is
// refused with a warning naming the kind.
bool sampleCountAllowed(double estimate, const char *kind);

// The fill polygon of a path, with curves flattened at a hundred times the scale of metres.
QPolygonF flattenedPolygon(const QPainterPath &path);

// The arc of radius radiusM about centre from direction dirPhiDeg + thetaDeg/2 to dirPhiDeg - thetaDeg/2.
QPainterPath sectorArcPath(const QPointF &centre, double radiusM, double dirPhiDeg, double thetaDeg);

// Appends ceil(length · resolution) points spread evenly along the path, each in the middle of its
// stretch; nothing when that count is not positive or the path is larger than arcs may be.
void appendPointsAlongPath(QVector<QPointF> &points, const QPainterPath &path, double resolution);

// The sample points of a fan: N = round(slopeLengthM · resolution) + 3 arcs (none when that round is
// below −2) at the radii innerM + (i + 0.5) · widthM / N, from the inside out, each with the points of
// appendPointsAlongPath; kind names the area in a warning about too many points or too large arcs.
QVector<QPointF> fanArcPoints(const QPointF &centre, double innerM, double widthM, double slopeLengthM,
                              double dirPhiDeg, double thetaDeg, double resolution, const char *kind);

// The plan points lifted onto the shape's surface (its zAtPoint), in single precision.
template <class Shape>
QVector<QVector3D> onSurface(const Shape &shape, const QVector<QPointF> &plan)
{
    QVector<QVector3D> points;
    points.reserve(plan.size());
    for (const QPointF &p : plan)
        points.append(QVector3D(float(p.x()), float(p.y()), float(shape.zAtPoint(p))));
    return points;
}

} // namespace Qel
