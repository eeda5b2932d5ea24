#pragma once

#include "qel/listeners/areaplacement.h"

#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QVariant>
#include <QVector>
#include <QVector3D>

#include <utility>

class QPainterPath;
class QString;

namespace Qel {

// A fan of audience opening from its apex c (placement.pos) over thetaDeg about the axis dirPhiDeg,
// radiusM long seen from above; the surface is a cone rising by riseM from the apex to the arc.
// Stored sizes: SectorField Radius, Theta (central angle) and Rise.
class SectorShape
{
public:
    AreaPlacement placement;
    double radiusM = 7.0;
    double thetaDeg = 90.0;
    double riseM = 0.0;

    // The square about the apex that holds the full circle.
    QRectF circleRect() const;
    // From the apex out to the arc at dirPhiDeg + θ/2, along the arc to dirPhiDeg − θ/2, and back.
    QPainterPath xyPainterPath() const;
    QPolygonF xyPolygon() const;
    // Height on the cone: linear in the distance from the apex, unclamped; level for a radius that is not
    // positive.
    double zAtPoint(const QPointF &point) const;
    QPointF centrePoint() const;
    double totalLengthM() const;
    // The surface of the cone's sector, θ/360 · π · r · √(r² + Δz²).
    double area() const;
    // Middle of the arc (rotation), both arc ends, middle of the arc (radius), middles of both edges.
    QVector<QPointF> handles() const;

    // The shape after handle index was dragged to point; an unknown index leaves it as it is.
    SectorShape withHandleAt(int index, const QPointF &point) const;

    // Points on arcs about the apex, ring by ring outwards, each ring from the dirPhiDeg + θ/2 edge to the
    // other.
    QVector<QVector3D> positionSamples(double resolution) const;

    QVariant calculated(const QString &name) const;
    std::pair<SectorShape, double> withCalculated(const QString &name, double value) const;
    QVariant cleaned(const QString &key, const QVariant &value) const;
};

} // namespace Qel
