#include "qel/simulation/responsetasks.h"

#include "qel/simulation/bandcaches.h"
#include "qel/simulation/bandsweep.h"
#include "qel/simulation/makeomgvector.h"
#include "qel/simulation/taskguard_p.h"
#include "qel/simulation/weightedaveragingreducer.h"
#include "qel/simulation/widenedpoint.h"

#include <QtConcurrent>

#include <functional>

namespace Qel {

namespace {

using WeightedCurve = QPair<QVector<QPointF>, double>;
using PointCurve = std::function<WeightedCurve(const QPair<QVector3D, double> &)>;

QFuture<QVector<QPointF>> mapAndAverage(const WeightedPoints &points, PointCurve curveAt)
{
    return QtConcurrent::mappedReduced<QVector<QPointF>>(points, std::move(curveAt), WeightedAveragingReducer(),
                                                         QtConcurrent::UnorderedReduce | QtConcurrent::SequentialReduce);
}

} // namespace

QVector<QPointF> responseForBands(const Zan::AudioSystem &system, const Zan::Point &point, Zan::Din::BandType type)
{
    QVector<QPointF> curve;
    for (const SweepBand &band : bandSweep(type))
        curve.append(QPointF(band.midbandHz, system.dBAtFreqBand(makeOmgVector(band.frequenciesHz), point)));
    return curve;
}

QVector<QPointF> responseAtFrequencies(const Zan::AudioSystem &system, const Zan::Point &point,
                                       const QVector<double> &frequenciesHz)
{
    const std::vector<double> levels = system.dBVectorAt(makeOmgVector(frequenciesHz), point);
    QVector<QPointF> curve;
    curve.reserve(static_cast<int>(levels.size()));
    for (std::size_t j = 0; j < levels.size() && j < static_cast<std::size_t>(frequenciesHz.size()); ++j)
        curve.append(QPointF(frequenciesHz[static_cast<int>(j)], levels[j]));
    return curve;
}

QFuture<QVector<QPointF>> runResponseForBands(Zan::AudioSystem system, const QVector3D &point, Zan::Din::BandType type)
{
    return QtConcurrent::run([system = std::move(system), point, type] {
        return guarded([&] { return responseForBands(system, widened(point), type); });
    });
}

QFuture<QVector<QPointF>> runResponseAtFrequencies(Zan::AudioSystem system, const QVector3D &point,
                                                   QVector<double> frequenciesHz)
{
    return QtConcurrent::run([system = std::move(system), p = widened(point), frequenciesHz = std::move(frequenciesHz)] {
        return guarded([&] { return responseAtFrequencies(system, p, frequenciesHz); });
    });
}

QFuture<QVector<QPointF>> mapAveragedResponseForBands(std::shared_ptr<const BandCaches> caches, const WeightedPoints &points)
{
    return mapAndAverage(points, [caches = std::move(caches)](const QPair<QVector3D, double> &weighted) {
        return guarded([&] {
            const Zan::Point p = widened(weighted.first);
            QVector<QPointF> curve;
            curve.reserve(caches->midbandsHz.size());
            for (int i = 0; i < caches->midbandsHz.size(); ++i)
                curve.append(QPointF(caches->midbandsHz[i], caches->systems[static_cast<std::size_t>(i)].dBAtCachedBand(p)));
            return WeightedCurve(curve, weighted.second);
        });
    });
}

QFuture<QVector<QPointF>> mapAveragedResponseAtFrequencies(Zan::AudioSystem system, QVector<double> frequenciesHz,
                                                           const WeightedPoints &points)
{
    auto shared = std::make_shared<const Zan::AudioSystem>(std::move(system));
    return mapAndAverage(points, [shared, frequenciesHz = std::move(frequenciesHz)](const QPair<QVector3D, double> &weighted) {
        return guarded([&] {
            return WeightedCurve(responseAtFrequencies(*shared, widened(weighted.first), frequenciesHz), weighted.second);
        });
    });
}

} // namespace Qel
