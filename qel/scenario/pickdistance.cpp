/*
 * Measures how far a point lies from a segment or, as the minimum over the segments, from a
 * polyline.
 */
#include "qel/scenario/pickdistance.h"

#include <QLineF>
#include <QPointF>
#include <QVector2D>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Qel::Kep {

namespace {

float lengthOf(const QPointF &v)
{
    return QVector2D(float(v.x()), float(v.y())).length();
}

} // namespace

float distanceFromLine(const QPointF &point, const QLineF &segment)
{
    const QPointF p1 = segment.p1(), p2 = segment.p2();
    const QVector2D d(p2 - p1);
    const QVector2D v(point - p1);
    // Position of the foot along the segment, 0 at p1 and 1 at p2: from (0, 0) to (4, 0) the point
    // (1, 3) gives 4 / 16 = 0.25.
    const float t = QVector2D::dotProduct(v, d) / d.lengthSquared();
    if (t < 0.0f)
        return lengthOf(point - p1);
    if (t < 1.0f)
        return lengthOf(point - (p1 + double(t) * (p2 - p1)));
    return lengthOf(point - p2); // also t not a number: p1 = p2
}

float distanceFromPolyline(const QPointF &point, const QVector<QPointF> &polyline)
{
    float best = std::numeric_limits<float>::infinity();
    for (int i = 1; i < polyline.size(); ++i) {
        // One such point drops both segments that touch it.
        if (std::isnan(polyline[i - 1].y()) || std::isnan(polyline[i].y()))
            continue;
        best = std::min(best, distanceFromLine(point, QLineF(polyline[i - 1], polyline[i])));
    }
    return best;
}

} // namespace Qel::Kep
