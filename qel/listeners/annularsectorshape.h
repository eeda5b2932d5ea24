#pragma once

#include "qel/listeners/areaplacement.h"

#include <QPointF>
#include <QPolygonF>
#include <QVariant>
#include <QVector>
#include <QVector3D>

#include <utility>

class QPainterPath;
class QString;

namespace Qel {

// Audience between two arcs about the centre c (placement.pos), over thetaDeg about the axis dirPhiDeg,
// from innerRadiusM to outerRadiusM seen from above; the surface rises by riseM from the inner arc to
// the outer one. Stored sizes: AnnularSectorField InnerRadius, Theta (central angle),
// Rise and OuterRadius.
class AnnularSectorShape
{
public:
    AreaPlacement placement;
    double innerRadiusM = 5.0;
    double outerRadiusM = 10.0;
    double thetaDeg = 90.0;
    double riseM = 0.0;

    double widthM() const;
    // Out along the dirPhiDeg + θ/2 edge, along the outer arc, in along the other edge, back along the
    // inner arc.
    QPainterPath xyPainterPath() const;
    QPolygonF xyPolygon() const;
    // Height linear in the distance from the centre, pos_z at the inner arc, unclamped; level when the
    // width is not positive.
    double zAtPoint(const QPointF &point) const;
    QPointF centrePoint() const;
    double totalLengthM() const;
    // The surface of the cone's ring sector, θ/360 · π · (r_out² − r_in²) · √(1 + (Δz/w)²); the flat
    // ring when the width is not positive.
    double area() const;
    // Nine handles: middle of the outer arc (rotation), the outer and inner arc ends, the middles of the
    // inner and outer arcs, the middles of both edges.
    QVector<QPointF> handles() const;

    // The shape after handle index was dragged to point; an unknown index leaves it as it is.
    AnnularSectorShape withHandleAt(int index, const QPointF &point) const;

    // Points on arcs between the inner and the outer arc, ring by ring outwards, each ring from the
    // dirPhiDeg + θ/2 edge to the other.
    QVector<QVector3D> positionSamples(double resolution) const;

    QVariant calculated(const QString &name) const;
    std::pair<AnnularSectorShape, double> withCalculated(const QString &name, double value) const;
    // The outer radius stays at least the minimum size beyond the inner one; the inner radius within
    // [0, outer − minimum size].
    QVariant cleaned(const QString &key, const QVariant &value) const;
};

} // namespace Qel
