#include "qel/listeners/areageometry.h"

#include "qel/logging.h"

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

void appendPointsAlongPath(QVector<QPointF> &points, const QPainterPath &path, double resolution)
{
    const double count = std::ceil(path.length() * resolution);
    if (!(count > 0.0) || count > MaxAreaSamples)
        return;
    const int m = int(count);
    for (int j = 0; j < m; ++j)
        points.append(path.pointAtPercent((j + 0.5) / m));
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
    }
    return points;
}

} // namespace Qel
