/*
 * Works out the geometry of a fan of audience from its placement, radius, angle and rise. The
 * methods are const: an edit returns a changed copy, and nothing is stored here. Angles are in
 * degrees and turn from the x axis towards the y axis. withHandleAt reads its index in the order
 * in which handles lists the points, so the two must change together.
 */
#include "qel/listeners/sectorshape.h"

#include "qel/listeners/areageometry.h"
#include "qel/listeners/listenerfieldkeys.h"

#include <QPainterPath>
#include <QString>
#include <QVector2D>

#include <algorithm>
#include <cmath>

namespace Qel {

namespace {

QPointF direction(double deg)
{
    return QPointF(std::cos(deg * RadPerDeg), std::sin(deg * RadPerDeg));
}

} // namespace

QRectF SectorShape::circleRect() const
{
    const QPointF c = placement.pos;
    return QRectF(c.x() - radiusM, c.y() - radiusM, 2.0 * radiusM, 2.0 * radiusM);
}

QPainterPath SectorShape::xyPainterPath() const
{
    QPainterPath path(placement.pos);
    // QPainterPath counts angles the other way round, with the point at angle a being c + r · (cos
    // a, −sin a), hence the minus signs. For dirPhiDeg 90 and thetaDeg 90 the arc starts at −135,
    // which is direction 135, and ends at direction 45.
    path.arcTo(circleRect(), -thetaDeg / 2.0 - placement.dirPhiDeg, thetaDeg);
    path.closeSubpath();
    return path;
}

QPolygonF SectorShape::xyPolygon() const
{
    return flattenedPolygon(xyPainterPath());
}

double SectorShape::zAtPoint(const QPointF &point) const
{
    // Written as a negation so that a NaN radius takes this branch too instead of reaching the
    // division.
    if (!(radiusM > 0.0))
        return placement.posZM;
    const float distance = QVector2D(placement.pos).distanceToPoint(QVector2D(point));
    return placement.posZM + double(distance) * (riseM / radiusM);
}

QPointF SectorShape::centrePoint() const
{
    return placement.pos + (radiusM / 2.0) * direction(placement.dirPhiDeg);
}

double SectorShape::totalLengthM() const
{
    return std::sqrt(radiusM * radiusM + riseM * riseM);
}

double SectorShape::area() const
{
    return thetaDeg / 360.0 * M_PI * radiusM * totalLengthM();
}

QVector<QPointF> SectorShape::handles() const
{
    const QPointF c = placement.pos;
    const QPointF u = direction(placement.dirPhiDeg);
    const QPointF plus = direction(placement.dirPhiDeg + thetaDeg / 2.0);
    const QPointF minus = direction(placement.dirPhiDeg - thetaDeg / 2.0);
    return {c + radiusM * u,          c + radiusM * plus,           c + radiusM * minus,
            c + radiusM * u,          c + (radiusM / 2.0) * plus,   c + (radiusM / 2.0) * minus};
}

SectorShape SectorShape::withHandleAt(int index, const QPointF &p) const
{
    SectorShape next = *this;
    if (index == 0) {
        next.placement.dirPhiDeg = rotationDirPhiDeg(placement.pos, p);
        return next;
    }
    if (index < 1 || index > 5)
        return next;
    const QPointF delta = p - placement.pos;
    const double distance = std::sqrt(dot(delta, delta));
    const double towardsDeg = std::atan2(delta.y(), delta.x()) / RadPerDeg;
    if (index <= 3)
        next.radiusM = std::max(MinAreaSizeM, distance);
    // Handles 1 and 4 swing the dirPhiDeg + θ/2 edge, 2 and 5 the other one. Handle 3 lies on the
    // same point as handle 0 but changes just the radius.
    if (index != 3) {
        const FanDirections fan =
            swungFanEdge(placement.dirPhiDeg, thetaDeg, towardsDeg, index == 1 || index == 4);
        next.placement.dirPhiDeg = fan.dirPhiDeg;
        next.thetaDeg = fan.thetaDeg;
    }
    return next;
}

QVector<QVector3D> SectorShape::positionSamples(double resolution) const
{
    const QVector<QPointF> plan = fanArcPoints(placement.pos, 0.0, radiusM, totalLengthM(), placement.dirPhiDeg,
                                               thetaDeg, resolution, "circular sector");
    return onSurface(*this, plan);
}

QVariant SectorShape::calculated(const QString &name) const
{
    if (name == QLatin1String(CalcField::LTotal.column()))
        return totalLengthM();
    return QVariant();
}

std::pair<SectorShape, double> SectorShape::withCalculated(const QString &, double value) const
{
    // Solves value² = r² + Δz² for r: rise 3 and value 5 give radius 4. A value shorter than the
    // rise would put a negative number under the root; the floor gives radius 0.01 instead, and
    // the length returned is the one reached, about 3.00002.
    const double w = std::max(0.0001, value * value - riseM * riseM);
    SectorShape next = *this;
    next.radiusM = std::sqrt(w);
    return {next, std::sqrt(riseM * riseM + w)};
}

QVariant SectorShape::cleaned(const QString &key, const QVariant &value) const
{
    if (key == SectorField::Radius)
        return std::max(MinAreaSizeM, value.toDouble());
    return value;
}

} // namespace Qel
