#pragma once

#include <QPair>
#include <QPointF>
#include <QVector>

namespace Qel {

// Adds one weighted curve into the running sum of a map-reduce over weighted points: y += w * y_point,
// x taken over. The weights are used as given (no division by their sum), so weights summing to 1 give
// the weighted mean of the levels in dB. Stateless; the map-reduce calls it for one curve at a time.
struct WeightedAveragingReducer
{
    void operator()(QVector<QPointF> &sum, const QPair<QVector<QPointF>, double> &weighted) const;
};

} // namespace Qel
