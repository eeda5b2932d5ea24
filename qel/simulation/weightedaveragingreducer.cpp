#include "qel/simulation/weightedaveragingreducer.h"

namespace Qel {

void WeightedAveragingReducer::operator()(QVector<QPointF> &sum, const QPair<QVector<QPointF>, double> &weighted) const
{
    const QVector<QPointF> &curve = weighted.first;
    if (sum.isEmpty())
        sum.resize(curve.size());
    // Every curve of one request has the same points; a shorter one would be a fault of ours.
    Q_ASSERT(curve.size() == sum.size());
    for (int j = 0; j < qMin(sum.size(), curve.size()); ++j) {
        sum[j].setX(curve[j].x());
        sum[j].setY(curve[j].y() * weighted.second + sum[j].y());
    }
}

} // namespace Qel
