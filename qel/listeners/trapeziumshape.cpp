/*
 * Treats a trapezium as a special QuadShape: quad() fixes how far P lies from the right side at
 * each edge, and outline, height, centre, area, handles and samples come from that quad. Dragging
 * and the calculated length are worked out here, because their result must be a trapezium of the
 * same form. withHandleAt measures the drag on the old shape, writes clamped sizes to a copy and
 * moves P where needed to hold the opposite part still. These edits leave riseM alone, so a new
 * length also changes the slope.
 */
#include "qel/listeners/trapeziumshape.h"

#include "qel/listeners/areageometry.h"
#include "qel/listeners/listenerfieldkeys.h"
#include "qel/listeners/quadshape.h"

#include <QString>

#include <algorithm>
#include <cmath>

namespace Qel {

namespace {

double atLeastMin(double value)
{
    // With the minimum as first argument std::max returns it for a NaN value too, because the
    // comparison is false.
    return std::max(MinAreaSizeM, value);
}

} // namespace

QuadShape TrapeziumShape::quad() const
{
    QuadShape q;
    q.placement = placement;
    q.lengthM = lengthM;
    q.riseM = riseM;
    q.frontWidthM = frontWidthM;
    q.backWidthM = backWidthM;
    if (form == Form::Symmetric) {
        q.frontRightM = frontWidthM / 2.0;
        q.backRightM = backWidthM / 2.0;
    } else {
        // Equal distances at both edges keep the right side parallel to the axis. Widths 7 and 11
        // give 4.5, leaving 2.5 to the left of P in front and 6.5 at the back.
        q.frontRightM = (frontWidthM + backWidthM) / 4.0;
        q.backRightM = q.frontRightM;
    }
    return q;
}

QPolygonF TrapeziumShape::xyPolygon() const
{
    return quad().xyPolygon();
}

double TrapeziumShape::zAtPoint(const QPointF &point) const
{
    return quad().zAtPoint(point);
}

QPointF TrapeziumShape::centrePoint() const
{
    return quad().centrePoint();
}

double TrapeziumShape::totalLengthM() const
{
    return quad().totalLengthM();
}

double TrapeziumShape::area() const
{
    return quad().area();
}

QVector<QPointF> TrapeziumShape::handles() const
{
    return quad().handles();
}

TrapeziumShape TrapeziumShape::withHandleAt(int index, const QPointF &p) const
{
    TrapeziumShape next = *this;
    if (index == 0) {
        next.placement.dirPhiDeg = rotationDirPhiDeg(placement.pos, p);
        return next;
    }
    if (index < 1 || index > 8)
        return next;
    const QuadShape q = quad();
    const QPointF d = q.axis();
    const QPointF n = q.leftNormal();
    const QPointF P = placement.pos;
    const QPointF K = q.backMiddle();
    const QPointF fl = q.frontLeft();
    const QPointF fr = q.frontRight();
    const QPointF br = q.backRight();
    const QPointF bl = q.backLeft();
    // These refer to the copy, while q, P and the corners keep the old shape. Where pos is written
    // it reads the new sizes, so it has to come after them.
    double &L = next.lengthM;
    double &w1 = next.frontWidthM;
    double &w2 = next.backWidthM;
    QPointF &pos = next.placement.pos;

    if (form == Form::Symmetric) {
        switch (index) {
        case 1:
        case 2:
            L = atLeastMin(dot(K - p, d));
            // Both sides move together about the axis, so the width is twice the distance of p
            // from it.
            w1 = atLeastMin(2.0 * dot(p - P, index == 1 ? n : -n));
            // Uses the clamped L, so the back edge stays put even when p is dragged past the
            // minimum length.
            pos = K - L * d;
            break;
        case 3:
        case 4:
            L = atLeastMin(dot(p - P, d));
            w2 = atLeastMin(2.0 * dot(p - P, index == 4 ? n : -n));
            break;
        case 5:
            L = atLeastMin(dot(K - p, d));
            pos = K - L * d;
            break;
        case 6:
            // Both widths grow by as much as the right side moves out, while the left side stays.
            // With widths 7 and 11 and p 5.5 to the right of the axis, w1 = 5.25 − 2.75 + 5.5 = 8
            // and w2 = 8.25 − 1.75 + 5.5 = 12; P moves 0.5 to the right.
            w1 = atLeastMin(dot(1.5 * fl - 0.5 * bl - p, n));
            w2 = atLeastMin(dot(1.5 * bl - 0.5 * fl - p, n));
            pos = fl - (w1 / 2.0) * n;
            break;
        case 7:
            L = atLeastMin(dot(p - P, d));
            break;
        case 8:
            w1 = atLeastMin(dot(p - 1.5 * fr + 0.5 * br, n));
            w2 = atLeastMin(dot(p - 1.5 * br + 0.5 * fr, n));
            pos = fr + (w1 / 2.0) * n;
            break;
        }
        return next;
    }

    // Right-angled: P stays h' = (w1' + w2')/4 from the right side.
    const auto h = [&next] { return (next.frontWidthM + next.backWidthM) / 4.0; };
    switch (index) {
    case 1:
        L = atLeastMin(dot(bl - p, d));
        w1 = atLeastMin(dot(p - br, n));
        // Holds the back right corner. h() reads the widths when it is called, so it must follow
        // their assignment.
        pos = br - L * d + h() * n;
        break;
    case 2:
        L = atLeastMin(dot(br - p, d));
        w1 = atLeastMin(dot(fl - p, n));
        w2 = atLeastMin(dot(bl - p, n));
        pos = bl - L * d - (w2 - h()) * n;
        break;
    case 3:
        L = atLeastMin(dot(p - P, d));
        w1 = atLeastMin(dot(fl - p, n));
        w2 = atLeastMin(dot(bl - p, n));
        pos = fl - (w1 - h()) * n;
        break;
    case 4:
        L = atLeastMin(dot(p - fr, d));
        w2 = atLeastMin(dot(p - fr, n));
        pos = fr + h() * n;
        break;
    case 5:
        L = atLeastMin(dot(K - p, d));
        pos = K - L * d;
        break;
    case 6:
        w1 = atLeastMin(dot(fl - p, n));
        w2 = atLeastMin(dot(bl - p, n));
        pos = fl - (w1 - h()) * n;
        break;
    case 7:
        L = atLeastMin(dot(p - P, d));
        break;
    case 8: {
        // t is the new mean width, and skew keeps the difference of the widths: 7 and 11 give skew
        // −2, so t = 10 makes them 8 and 12. The left side keeps its slant unless a width is
        // clamped.
        const double t = dot(p - fr, n);
        const double skew = (frontWidthM - backWidthM) / 2.0;
        w1 = atLeastMin(t + skew);
        w2 = atLeastMin(t - skew);
        pos = fr + h() * n;
        break;
    }
    }
    return next;
}

QVector<QVector3D> TrapeziumShape::positionSamples(double resolution) const
{
    if (form == Form::Symmetric)
        return quad().rowSamples(resolution, QuadShape::RowCount::Ceiling, "trapezium");
    return quad().rowSamples(resolution, QuadShape::RowCount::Nearest, "right trapezium");
}

QVariant TrapeziumShape::calculated(const QString &name) const
{
    if (name == QLatin1String(CalcField::LTotal.column()))
        return totalLengthM();
    return QVariant();
}

std::pair<TrapeziumShape, double> TrapeziumShape::withCalculated(const QString &, double value) const
{
    // Rise 6 and value 10 give length 8. Value 5 is shorter than the rise, so the floor gives
    // length 0.01 and the accepted total is about 6.00001.
    const double q = std::max(0.0001, value * value - riseM * riseM);
    TrapeziumShape next = *this;
    next.lengthM = std::sqrt(q);
    return {next, std::sqrt(riseM * riseM + q)};
}

QVariant TrapeziumShape::cleaned(const QString &key, const QVariant &value) const
{
    // The rise is not among these keys: zero and negative values pass unchanged, for a level or
    // falling area.
    if (key == TrapeziumField::Length || key == TrapeziumField::FrontWidth
        || key == TrapeziumField::BackWidth)
        return atLeastMin(value.toDouble());
    return value;
}

} // namespace Qel
