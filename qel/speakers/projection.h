#pragma once

#include <QLineF>
#include <QPointF>
#include <QString>
#include <QVector3D>

namespace Zan {
struct LineSegment;
}

namespace Qel {

// A linear map of 3-D points onto a drawing plane: the drawing's x is the dot product with xAxis,
// its y the one with yAxis. The axes need be neither unit vectors nor orthogonal.
class Projection
{
public:
    Projection() = default;
    Projection(const QVector3D &xAxis, const QVector3D &yAxis);

    QPointF project(const QVector3D &p) const;
    QLineF project(const Zan::LineSegment &s) const;
    QString toString() const;

    QVector3D xAxis;
    QVector3D yAxis;
};

} // namespace Qel
