#include "qel/simulation/beamresponsetasks.h"

#include "qel/beam/beamsteeringarray.h"
#include "qel/simulation/makeomgvector.h"
#include "qel/simulation/taskguard_p.h"
#include "qel/simulation/widenedpoint.h"

#include <QtConcurrent>

#include <functional>
#include <memory>

namespace Qel {

QFuture<double> computeBSAResponseForBand(const BeamsteeringArray *array, QVector<QVector3D> points,
                                          const QVector<double> &frequencies)
{
    Q_ASSERT(array);
    if (!array)
        return {};
    const std::vector<double> omegas = makeOmgVector(frequencies);
    const double refLevel = guarded([&] {
        const std::unique_ptr<BeamsteeringArray> unsteered = array->clone();
        unsteered->replaceFilters(Mom::toCfsConstVector(unsteered->baseStacks()));
        return unsteered->dBResponseAtFreqBand(omegas, unsteered->fromCentreBSA(Zan::Point{1.0, 0.0, 0.0}));
    });
    const std::shared_ptr<const BeamsteeringArray> steered = array->clone();
    const std::function<double(const QVector3D &)> relativeLevelAt = [steered, omegas, refLevel](const QVector3D &p) {
        return guarded([&] { return steered->dBResponseAtFreqBand(omegas, widened(p)) - refLevel; });
    };
    return QtConcurrent::mapped(std::move(points), relativeLevelAt);
}

} // namespace Qel
