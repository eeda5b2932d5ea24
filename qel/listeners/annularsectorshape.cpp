#include "qel/listeners/annularsectorshape.h"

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

QRectF squareAbout(const QPointF &c, double radiusM)
{
    return QRectF(c.x() - radiusM, c.y() - radiusM, 2.0 * radiusM, 2.0 * radiusM);
}

} // namespace

double AnnularSectorShape::widthM() const
{
    return outerRadiusM - innerRadiusM;
}

QPainterPath AnnularSectorShape::xyPainterPath() const
{
    const QRectF inner = squareAbout(placement.pos, innerRadiusM);
    const QRectF outer = squareAbout(placement.pos, outerRadiusM);
    const double phi = placement.dirPhiDeg;
    QPainterPath path(placement.pos);
    path.arcMoveTo(inner, -thetaDeg / 2.0 - phi);
    path.arcTo(outer, -thetaDeg / 2.0 - phi, thetaDeg);
    path.arcTo(inner, thetaDeg / 2.0 - phi, -thetaDeg);
    return path;
}

QPolygonF AnnularSectorShape::xyPolygon() const
{
    return flattenedPolygon(xyPainterPath());
}

double AnnularSectorShape::zAtPoint(const QPointF &point) const
{
    const double w = widthM();
    if (!(w > 0.0))
        return placement.posZM;
    const float distance = QVector2D(placement.pos).distanceToPoint(QVector2D(point));
    return placement.posZM + (double(distance) - innerRadiusM) * riseM / w;
}

QPointF AnnularSectorShape::centrePoint() const
{
    return placement.pos + ((outerRadiusM + innerRadiusM) / 2.0) * direction(placement.dirPhiDeg);
}

double AnnularSectorShape::totalLengthM() const
{
    const double w = widthM();
    return std::sqrt(w * w + riseM * riseM);
}

double AnnularSectorShape::area() const
{
    const double flat = thetaDeg / 360.0 * M_PI * (outerRadiusM * outerRadiusM - innerRadiusM * innerRadiusM);
    const double w = widthM();
    if (!(w > 0.0))
        return flat;
    const double slope = riseM / w;
    return flat * std::sqrt(1.0 + slope * slope);
}

QVector<QPointF> AnnularSectorShape::handles() const
{
    const QPointF c = placement.pos;
    const QPointF u = direction(placement.dirPhiDeg);
    const QPointF plus = direction(placement.dirPhiDeg + thetaDeg / 2.0);
    const QPointF minus = direction(placement.dirPhiDeg - thetaDeg / 2.0);
    const double rOut = outerRadiusM;
    const double rIn = innerRadiusM;
    const double mean = (rOut + rIn) / 2.0;
    return {c + rOut * u,     c + rOut * plus, c + rOut * minus, c + rIn * plus,  c + rIn * minus,
            c + rIn * u,      c + rOut * u,    c + mean * plus,  c + mean * minus};
}

AnnularSectorShape AnnularSectorShape::withHandleAt(int index, const QPointF &p) const
{
    AnnularSectorShape next = *this;
    if (index == 0) {
        next.placement.dirPhiDeg = rotationDirPhiDeg(placement.pos, p);
        return next;
    }
    if (index < 1 || index > 8)
        return next;
    const QPointF delta = p - placement.pos;
    const double distance = std::sqrt(dot(delta, delta));
    const double towardsDeg = std::atan2(delta.y(), delta.x()) / RadPerDeg;

    struct Rule
    {
        enum Radius { None, Outer, Inner } radius;
        enum Edge { Keep, Plus, Minus } edge;
    };
    // Indexed by handle, from 1.
    static const Rule rules[] = {
        {Rule::Outer, Rule::Plus}, {Rule::Outer, Rule::Minus}, {Rule::Inner, Rule::Plus},
        {Rule::Inner, Rule::Minus}, {Rule::Inner, Rule::Keep}, {Rule::Outer, Rule::Keep},
        {Rule::None, Rule::Plus},   {Rule::None, Rule::Minus}};
    const Rule &rule = rules[index - 1];
    if (rule.radius == Rule::Outer)
        next.outerRadiusM = std::max(innerRadiusM + MinAreaSizeM, distance);
    else if (rule.radius == Rule::Inner)
        next.innerRadiusM = std::min(std::max(outerRadiusM - MinAreaSizeM, 0.0), distance);
    if (rule.edge != Rule::Keep) {
        const FanDirections fan = swungFanEdge(placement.dirPhiDeg, thetaDeg, towardsDeg, rule.edge == Rule::Plus);
        next.placement.dirPhiDeg = fan.dirPhiDeg;
        next.thetaDeg = fan.thetaDeg;
    }
    return next;
}

QVector<QVector3D> AnnularSectorShape::positionSamples(double resolution) const
{
    const QVector<QPointF> plan = fanArcPoints(placement.pos, innerRadiusM, widthM(), totalLengthM(),
                                               placement.dirPhiDeg, thetaDeg, resolution, "annular sector");
    return onSurface(*this, plan);
}

QVariant AnnularSectorShape::calculated(const QString &name) const
{
    if (name == QLatin1String(CalcField::LTotal.column()))
        return totalLengthM();
    return QVariant();
}

std::pair<AnnularSectorShape, double> AnnularSectorShape::withCalculated(const QString &, double value) const
{
    const double s = std::max(0.0001, value * value - riseM * riseM);
    AnnularSectorShape next = *this;
    next.outerRadiusM = innerRadiusM + std::sqrt(s);
    return {next, std::sqrt(riseM * riseM + s)};
}

QVariant AnnularSectorShape::cleaned(const QString &key, const QVariant &value) const
{
    if (key == AnnularSectorField::OuterRadius)
        return std::max(innerRadiusM + MinAreaSizeM, value.toDouble());
    if (key == AnnularSectorField::InnerRadius)
        return std::max(0.0, std::min(std::max(outerRadiusM - MinAreaSizeM, 0.0), value.toDouble()));
    return value;
}

} // namespace Qel
