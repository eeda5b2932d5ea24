/*
 * Treats a rectangle as a QuadShape with equal edges centred on the axis and takes its corners,
 * outline and heights from there. Edits never change the shape itself: dragging a handle or
 * writing a calculated value returns a modified copy. Writing a corner coordinate goes through the
 * same code as dragging that corner. Sampling has its own grid, whose columns run from front to
 * back.
 */
#include "qel/listeners/rectshape.h"

#include "qel/listeners/areageometry.h"
#include "qel/listeners/listenerfieldkeys.h"
#include "qel/listeners/quadshape.h"

#include <QString>

#include <algorithm>
#include <cmath>

namespace Qel {

QuadShape RectShape::quad() const
{
    QuadShape q;
    q.placement = placement;
    q.lengthM = lengthM;
    q.riseM = riseM;
    q.frontWidthM = widthM;
    q.backWidthM = widthM;
    // Half the width lies right of the axis at both ends, which keeps P and K in the middle of
    // their edges.
    q.frontRightM = widthM / 2.0;
    q.backRightM = widthM / 2.0;
    return q;
}

QPolygonF RectShape::xyPolygon() const
{
    return quad().xyPolygon();
}

double RectShape::zAtPoint(const QPointF &point) const
{
    return quad().zAtPoint(point);
}

QPointF RectShape::centrePoint() const
{
    return quad().centrePoint();
}

double RectShape::totalLengthM() const
{
    return quad().totalLengthM();
}

double RectShape::area() const
{
    return totalLengthM() * widthM;
}

QPointF RectShape::frontLeft() const
{
    return quad().frontLeft();
}

QPointF RectShape::backRight() const
{
    return quad().backRight();
}

QVector<QPointF> RectShape::handles() const
{
    return quad().handles();
}

RectShape RectShape::withHandleAt(int index, const QPointF &p) const
{
    RectShape next = *this;
    // Handle 0 turns the shape about P and leaves the sizes alone, so it needs none of the anchors
    // below.
    if (index == 0) {
        next.placement.dirPhiDeg = rotationDirPhiDeg(placement.pos, p);
        return next;
    }
    // The anchors come from the shape before the drag, while the references below write into the
    // copy. Each case can therefore set sizes first and then rebuild P from an anchor that has not
    // moved.
    const QuadShape q = quad();
    const QPointF d = q.axis();
    const QPointF n = q.leftNormal();
    const QPointF P = placement.pos;
    const QPointF K = q.backMiddle();
    const QPointF fl = q.frontLeft();
    const QPointF fr = q.frontRight();
    const QPointF br = q.backRight();
    const QPointF bl = q.backLeft();
    double &L = next.lengthM;
    double &w = next.widthM;
    QPointF &pos = next.placement.pos;
    switch (index) {
    case 1:
        // The back right corner stays. With direction 0, P at (0, 0) and both sizes 10, it is (10,
        // 5); dragging the front left corner to (2, -3) gives length 8, width 8 and P at (2, 1).
        // When a size stops at the minimum, the dragged corner no longer follows the pointer, but
        // the anchor still holds.
        L = std::max(MinAreaSizeM, dot(br - p, d));
        w = std::max(MinAreaSizeM, dot(br - p, -n));
        pos = br - L * d + (w / 2.0) * n;
        break;
    case 2:
        L = std::max(MinAreaSizeM, dot(bl - p, d));
        w = std::max(MinAreaSizeM, dot(bl - p, n));
        pos = bl - L * d - (w / 2.0) * n;
        break;
    case 3:
        // Handles 3 and 4 leave the front line where it is; P only slides along it, because it
        // must stay in the middle of the new width.
        L = std::max(MinAreaSizeM, dot(p - fl, d));
        w = std::max(MinAreaSizeM, dot(p - fl, -n));
        pos = fl - (w / 2.0) * n;
        break;
    case 4:
        L = std::max(MinAreaSizeM, dot(p - fr, d));
        w = std::max(MinAreaSizeM, dot(p - fr, n));
        pos = fr + (w / 2.0) * n;
        break;
    case 5:
        // Only the part of the drag along the axis counts, so sideways movement has no effect; the
        // back edge stays.
        L = std::max(MinAreaSizeM, dot(K - p, d));
        pos = K - L * d;
        break;
    case 6:
        // The left side stays and P moves by half the change in width. Handle 8 mirrors this with
        // the right side fixed.
        w = std::max(MinAreaSizeM, dot(fl - p, n));
        pos = fl - (w / 2.0) * n;
        break;
    case 7:
        L = std::max(MinAreaSizeM, dot(p - P, d));
        break;
    case 8:
        w = std::max(MinAreaSizeM, dot(p - fr, n));
        pos = fr + (w / 2.0) * n;
        break;
    default:
        break;
    }
    return next;
}

QVector<QVector3D> RectShape::positionSamples(double resolution) const
{
    const QuadShape q = quad();
    const QPointF fl = q.frontLeft();
    const QPointF fr = q.frontRight();
    const QPointF across = fl - fr;
    const double widthSteps = std::sqrt(dot(across, across)) * resolution;
    const double lengthSteps = totalLengthM() * resolution;
    if (!std::isfinite(widthSteps) || !std::isfinite(lengthSteps)) {
        sampleCountAllowed(qQNaN(), "rectangle");
        return {};
    }
    // Very negative counts leave before lround so that they cannot overflow a long. A rounded
    // count of -2 still leaves one column or row after the 3 is added below, while -3 leaves none.
    if (widthSteps < -3.0 || lengthSteps < -3.0)
        return {};
    if (!sampleCountAllowed((std::max(widthSteps, 0.0) + 4.0) * (std::max(lengthSteps, 0.0) + 4.0), "rectangle"))
        return {};
    const long nW = std::lround(widthSteps);
    const long nL = std::lround(lengthSteps);
    if (nW < -2 || nL < -2)
        return {};
    // A level 10 by 10 rectangle at resolution 1 gives 13 columns of 13 points, 169 in all.
    const long columns = nW + 3;
    const long rows = nL + 3;
    // Rows are counted from the sloping length but spread over the plan length, since the plane
    // adds the height separately.
    const QPointF along = lengthM * q.axis();
    const QuadShape::Plane plane(q);
    QVector<QVector3D> points;
    points.reserve(int(columns * rows));
    for (long i = 0; i < columns; ++i) {
        const QPointF columnStart = fr + ((i + 0.5) / columns) * across;
        for (long j = 0; j < rows; ++j) {
            const QPointF p = columnStart + ((j + 0.5) / rows) * along;
            points.append(QVector3D(float(p.x()), float(p.y()), float(plane.zAt(p))));
        }
    }
    return points;
}

QVariant RectShape::calculated(const QString &name) const
{
    // The corner formulas write out frontLeft() and backRight() by coordinate, so a change to the
    // sign of the left normal has to be made here too.
    const double phi = placement.dirPhiDeg * RadPerDeg;
    const double half = widthM / 2.0;
    const double x = placement.pos.x();
    const double y = placement.pos.y();
    if (name == QLatin1String(CalcField::LTotal.column()))
        return totalLengthM();
    if (name == QLatin1String(CalcField::FlX.column()))
        return x + half * std::sin(phi);
    if (name == QLatin1String(CalcField::FlY.column()))
        return y - half * std::cos(phi);
    if (name == QLatin1String(CalcField::BrX.column()))
        return x + lengthM * std::cos(phi) - half * std::sin(phi);
    if (name == QLatin1String(CalcField::BrY.column()))
        return y + lengthM * std::sin(phi) + half * std::cos(phi);
    return QVariant();
}

std::optional<std::pair<RectShape, double>> RectShape::withCalculated(const QString &name, double value) const
{
    if (name == QLatin1String(CalcField::LTotal.column())) {
        // Solves for the plan length with the rise kept: rise 3 and total 5 give 4. A total of 2
        // is shorter than the rise, so the floor keeps a plan length of 0.01 and the accepted
        // total is about 3.00002.
        const double q = std::max(0.0001, value * value - riseM * riseM);
        RectShape next = *this;
        next.lengthM = std::sqrt(q);
        return std::make_pair(next, std::sqrt(riseM * riseM + q));
    }
    // A corner coordinate moves that corner as its handle would, the opposite corner staying.
    struct CornerName
    {
        const char *name;
        int handle;
        bool isX;
    };
    static const CornerName corners[] = {
        {CalcField::FlX.column(), 1, true},
        {CalcField::FlY.column(), 1, false},
        {CalcField::BrX.column(), 3, true},
        {CalcField::BrY.column(), 3, false}};
    for (const CornerName &corner : corners) {
        if (name != QLatin1String(corner.name))
            continue;
        const QPointF current = corner.handle == 1 ? frontLeft() : backRight();
        // Only one coordinate is written, so the other is held at its present value. On a turned
        // rectangle this can still change both length and width.
        const QPointF target = corner.isX ? QPointF(value, current.y()) : QPointF(current.x(), value);
        const RectShape next = withHandleAt(corner.handle, target);
        // The value is read back from the new shape because the minimum size may have stopped the
        // corner short of the requested coordinate.
        return std::make_pair(next, next.calculated(name).toDouble());
    }
    return std::nullopt;
}

QVariant RectShape::cleaned(const QString &key, const QVariant &value) const
{
    // Text that is not a number converts to 0 and so becomes the minimum size. Other keys, the
    // rise among them, pass unchanged and may be negative.
    if (key == RectField::Length || key == RectField::Width)
        return std::max(MinAreaSizeM, value.toDouble());
    return value;
}

} // namespace Qel
