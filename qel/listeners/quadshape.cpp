/*
 * Derives the corners, heights, surface and sample points of a four-cornered area from its
 * placement and sizes. Corners are built from the axis and the left normal, and nothing is cached,
 * so a changed field shows in the next call. Sampling walks from the front edge to the back,
 * interpolates the row ends between the two edges and reads heights from one prepared plane.
 */
#include "qel/listeners/quadshape.h"

#include "qel/listeners/areageometry.h"

#include <QVector2D>

#include <algorithm>
#include <cmath>

namespace Qel {

QPointF QuadShape::axis() const
{
    const double phi = placement.dirPhiDeg * RadPerDeg;
    return QPointF(std::cos(phi), std::sin(phi));
}

QPointF QuadShape::leftNormal() const
{
    const double phi = placement.dirPhiDeg * RadPerDeg;
    return QPointF(std::sin(phi), -std::cos(phi));
}

QPointF QuadShape::backMiddle() const
{
    return placement.pos + lengthM * axis();
}

QPointF QuadShape::frontRight() const
{
    return placement.pos - frontRightM * leftNormal();
}

QPointF QuadShape::frontLeft() const
{
    return placement.pos + (frontWidthM - frontRightM) * leftNormal();
}

QPointF QuadShape::backRight() const
{
    return backMiddle() - backRightM * leftNormal();
}

QPointF QuadShape::backLeft() const
{
    return backMiddle() + (backWidthM - backRightM) * leftNormal();
}

QPolygonF QuadShape::xyPolygon() const
{
    const QPointF fl = frontLeft();
    return QPolygonF({fl, frontRight(), backRight(), backLeft(), fl});
}

double QuadShape::totalLengthM() const
{
    return std::sqrt(riseM * riseM + lengthM * lengthM);
}

// The direction must have unit length for distanceToLine. With a front width of 0 it is a null
// vector, and Qt then measures the distance from the origin point instead of from a line.
QuadShape::Plane::Plane(const QuadShape &shape)
    : m_origin(shape.frontLeft())
    , m_direction(QVector2D(shape.frontRight() - shape.frontLeft()).normalized())
    , m_posZM(shape.placement.posZM)
    , m_slope(shape.riseM / shape.lengthM)
    , m_level(!(shape.lengthM > 0.0))
{
}

double QuadShape::Plane::zAt(const QPointF &point) const
{
    // A length of 0 makes the slope infinite or NaN, so it must not be used here. The negated
    // comparison that sets the flag also catches a NaN length.
    if (m_level)
        return m_posZM;
    // With length 10 and rise 2 the slope is 0.2, so a point 5 m from the front line lies 1 m
    // above pos_z.
    const float distance = QVector2D(point).distanceToLine(m_origin, m_direction);
    return m_posZM + double(distance) * m_slope;
}

double QuadShape::zAtPoint(const QPointF &point) const
{
    return Plane(*this).zAt(point);
}

QPointF QuadShape::centrePoint() const
{
    return placement.pos + (lengthM / 2.0) * axis();
}

double QuadShape::area() const
{
    // Widths 10 and 6, length 4 and rise 3 give a sloping length of 5 and an area of 16 * 2.5 =
    // 40.
    return (frontWidthM + backWidthM) * (totalLengthM() * 0.5);
}

QVector<QPointF> QuadShape::handles() const
{
    // The order is a contract with the code that handles drags by index. K appears twice for that
    // reason: in RectShape::withHandleAt index 0 turns the shape and index 7 changes its length.
    const QPointF k = backMiddle();
    const QPointF fl = frontLeft();
    const QPointF fr = frontRight();
    const QPointF br = backRight();
    const QPointF bl = backLeft();
    return {k, fl, fr, br, bl, placement.pos, (fr + br) / 2.0, k, (fl + bl) / 2.0};
}

QVector<QVector3D> QuadShape::rowSamples(double resolution, RowCount count, const char *kind) const
{
    const double lengthSteps = totalLengthM() * resolution;
    const double widthSteps = std::max(std::abs(frontWidthM), std::abs(backWidthM)) * std::abs(resolution);
    // Infinite and NaN counts must leave before lround, which has no defined result for them.
    if (!std::isfinite(lengthSteps) || !std::isfinite(widthSteps)) {
        sampleCountAllowed(qQNaN(), kind);
        return {};
    }
    if (lengthSteps < -3.0)
        return {};
    // An upper estimate made before any point is stored: the 4 covers the three extra rows and
    // rounding up, and the wider edge bounds every interpolated row.
    if (!sampleCountAllowed((std::max(lengthSteps, 0.0) + 4.0) * (widthSteps + 2.0), kind))
        return {};
    const long nL = std::lround(lengthSteps);
    if (nL < -2)
        return {};
    const long rows = nL + 3;
    const QPointF d = axis();
    const QPointF n = leftNormal();
    const Plane plane(*this);
    QVector<QVector3D> points;
    for (long i = 0; i < rows; ++i) {
        // A sloping length of 10 at resolution 1 gives 13 rows, the first at 0.5 / 13 of the plan
        // length, so no row lies on an edge.
        const double f = (i + 0.5) / rows;
        const QPointF middle = placement.pos + (f * lengthM) * d;
        const double left = (1.0 - f) * (frontWidthM - frontRightM) + f * (backWidthM - backRightM);
        const double right = (1.0 - f) * frontRightM + f * backRightM;
        const QPointF e1 = middle + left * n;
        const QPointF e2 = middle - right * n;
        const QPointF span = e2 - e1;
        const double steps = std::sqrt(dot(span, span)) * resolution;
        const double m = count == RowCount::Ceiling ? std::ceil(steps) : std::round(steps);
        // Rows without points are skipped, as near the tip of a shape that narrows to nothing. At
        // resolution 1 a row 0.4 wide gets one point with Ceiling and none with Nearest.
        if (!(m > 0.0))
            continue;
        // Rows measured from points far out in the plan may come out longer than the sizes promised.
        if (!sampleCountAllowed(points.size() + m, kind))
            return {};
        for (int j = 0; j < int(m); ++j) {
            const QPointF p = e1 + ((j + 0.5) / m) * span;
            points.append(QVector3D(float(p.x()), float(p.y()), float(plane.zAt(p))));
        }
    }
    return points;
}

} // namespace Qel
