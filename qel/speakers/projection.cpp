/*
 * Projects 3-D points by two dot products, and a line segment by its two end points, which
 * suffices because the map is linear.
 */
#include "qel/speakers/projection.h"

#include "zan/common/linesegment.h"
#include "zan/common/vector3d.h"

namespace Qel {

Projection::Projection(const QVector3D &x, const QVector3D &y) : xAxis(x), yAxis(y) {}

QPointF Projection::project(const QVector3D &p) const
{
    // With axes (1, 0, 0) and (0, 0, 1), the point (1, 2, 3) lands at (1, 3).
    return QPointF(double(QVector3D::dotProduct(p, xAxis)), double(QVector3D::dotProduct(p, yAxis)));
}

QLineF Projection::project(const Zan::LineSegment &s) const
{
    return QLineF(project(Zan::toVector3D(s.start)), project(Zan::toVector3D(s.end)));
}

QString Projection::toString() const
{
    return QStringLiteral("Projection((%1, %2, %3), (%4, %5, %6))")
        .arg(double(xAxis.x()))
        .arg(double(xAxis.y()))
        .arg(double(xAxis.z()))
        .arg(double(yAxis.x()))
        .arg(double(yAxis.y()))
        .arg(double(yAxis.z()));
}

} // namespace Qel
