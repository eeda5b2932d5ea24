#pragma once

#include <QVector>

class QLineF;
class QPointF;

namespace Qel::Kep {

// Distance of a point from a segment, in single precision; a segment of zero length measures from
// its end point.
float distanceFromLine(const QPointF &point, const QLineF &segment);

// Smallest distance from the segments between consecutive points. A point whose y is not a number
// breaks the polyline; with no segment left the distance is positive infinity.
float distanceFromPolyline(const QPointF &point, const QVector<QPointF> &polyline);

} // namespace Qel::Kep
