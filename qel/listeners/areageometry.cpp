#include "qel/listeners/areageometry.h"

#include "qel/logging.h"

#include <QLineF>
#include <QPainterPath>
#include <QPolygonF>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace Qel {

double rotationDirPhiDeg(const QPointF &origin, const QPointF &point)
{
    double phi = std::atan2(point.y() - origin.y(), point.x() - origin.x()) / RadPerDeg;
    if (phi < 0.0)
        phi += 360.0;
    return phi;
}

double correctedOnceDeg(double deg)
{
    if (deg < 0.0)
        return deg + 360.0;
    if (deg > 360.0)
        return deg - 360.0;
    return deg;
}

FanDirections swungFanEdge(double dirPhiDeg, double thetaDeg, double towardsDeg, bool plusEdge)
{
    if (plusEdge) {
        const double fixedEdge = dirPhiDeg - thetaDeg / 2.0;
        const double theta = correctedOnceDeg(towardsDeg - fixedEdge);
        return {correctedOnceDeg(fixedEdge + theta / 2.0), theta};
    }
    const double fixedEdge = dirPhiDeg + thetaDeg / 2.0;
    const double theta = correctedOnceDeg(fixedEdge - towardsDeg);
    return {correctedOnceDeg(fixedEdge - theta / 2.0), theta};
}

bool sampleCountAllowed(double estimate, const char *kind)
{
    if (std::isfinite(estimate) && estimate <= MaxAreaSamples)
        return true;
    qCWarning(lcListeners) << "No samples for the" << kind << "area: its stored sizes ask for" << estimate
                           << "points";
    return false;
}

QPolygonF flattenedPolygon(const QPainterPath &path)
{
    static const QTransform up = QTransform::fromScale(100.0, 100.0);
    static const QTransform down = QTransform::fromScale(0.01, 0.01);
    return down.map(path.toFillPolygon(up));
}

QPainterPath sectorArcPath(const QPointF &centre, double radiusM, double dirPhiDeg, double thetaDeg)
{
    // Qt counts arc angles against the plan's direction angles.
    const QRectF square(centre.x() - radiusM, centre.y() - radiusM, 2.0 * radiusM, 2.0 * radiusM);
    const double startDeg = -thetaDeg / 2.0 - dirPhiDeg;
    QPainterPath path;
    path.arcMoveTo(square, startDeg);
    path.arcTo(square, startDeg, thetaDeg);
    return path;
}

namespace {

// One piece of a path as QPainterPath measures it: a cubic (lines as cubics with control points at the
// thirds) and its length.
struct Piece
{
    QPointF p0, p1, p2, p3;
    double length;

    QPointF at(double t) const
    {
        const double u = 1.0 - t;
        return u * u * u * p0 + 3.0 * u * u * t * p1 + 3.0 * u * t * t * p2 + t * t * t * p3;
    }
};

double measured(const QPointF &from, const QPointF &c1, const QPointF &c2, const QPointF &to)
{
    QPainterPath piece(from);
    piece.cubicTo(c1, c2, to);
    return piece.length();
}

QVector<Piece> piecesOf(const QPainterPath &path)
{
    QVector<Piece> pieces;
    for (int i = 1; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        const QPointF from = path.elementAt(i - 1);
        if (e.isLineTo()) {
            const QPointF to = e;
            const QPointF delta = to - from;
            pieces.append({from, from + delta / 3, from + 2 * delta / 3, to, QLineF(from, to).length()});
        } else if (e.isCurveTo() && i + 2 < path.elementCount()) {
            const QPointF c1 = e;
            const QPointF c2 = path.elementAt(i + 1);
            const QPointF to = path.elementAt(i + 2);
            pieces.append({from, c1, c2, to, measured(from, c1, c2, to)});
            i += 2;
        }
    }
    return pieces;
}

} // namespace

void appendPointsAlongPath(QVector<QPointF> &points, const QPainterPath &path, double resolution)
{
    const QRectF extent = path.controlPointRect();
    if (!(extent.width() <= 2.0 * MaxArcRadiusM && extent.height() <= 2.0 * MaxArcRadiusM))
        return;
    const double total = path.length();
    const double count = std::ceil(total * resolution);
    if (!(count > 0.0) || count > MaxAreaSamples)
        return;
    const int m = int(count);
    // The points QPainterPath::pointAtPercent gives at (j + 0.5)/m, found in one walk along the pieces
    // instead of one walk per point: the piece is the first whose end reaches the fraction, the place
    // on it the remaining length over its own length, as a cubic parameter.
    const QVector<Piece> pieces = piecesOf(path);
    if (pieces.isEmpty())
        return;
    int piece = 0;
    double before = 0.0;
    for (int j = 0; j < m; ++j) {
        const double t = (j + 0.5) / m;
        while (piece + 1 < pieces.size() && (before + pieces[piece].length) / total < t) {
            before += pieces[piece].length;
            ++piece;
        }
        const double realT = (total * t - before) / pieces[piece].length;
        points.append(pieces[piece].at(qBound(0.0, realT, 1.0)));
    }
}

QVector<QPointF> fanArcPoints(const QPointF &centre, double innerM, double widthM, double slopeLengthM,
                              double dirPhiDeg, double thetaDeg, double resolution, const char *kind)
{
    const double ringSteps = slopeLengthM * resolution;
    // The longest arc bounds every ring's count.
    const double arcSteps = std::abs(thetaDeg) * RadPerDeg * (std::abs(innerM) + std::abs(widthM))
                            * std::abs(resolution);
    if (!std::isfinite(ringSteps) || !std::isfinite(arcSteps) || !std::isfinite(dirPhiDeg)
        || !std::isfinite(centre.x()) || !std::isfinite(centre.y())) {
        sampleCountAllowed(qQNaN(), kind);
        return {};
    }
    if (ringSteps < -3.0)
        return {};
    if (std::abs(innerM) + std::abs(widthM) > MaxArcRadiusM) {
        qCWarning(lcListeners) << "No samples for the" << kind << "area: its arcs reach" << std::abs(innerM) + std::abs(widthM)
                               << "m";
        return {};
    }
    if (!sampleCountAllowed((std::max(ringSteps, 0.0) + 4.0) * (arcSteps + 2.0), kind))
        return {};
    const long n = std::lround(ringSteps);
    if (n < -2)
        return {};
    const long rings = n + 3;
    QVector<QPointF> points;
    for (long i = 0; i < rings; ++i) {
        const double radius = (i + 0.5) * widthM / rings + innerM;
        appendPointsAlongPath(points, sectorArcPath(centre, radius, dirPhiDeg, thetaDeg), resolution);
        if (!sampleCountAllowed(points.size(), kind))
            return {};
    }
    return points;
}

} // namespace Qel
