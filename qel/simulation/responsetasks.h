#pragma once

// Responses of an acoustic system at a point, and averaged over weighted points: the bodies the
// simulation starts on the global thread pool. Curves hold x in Hz and y in dB SPL re 20 uPa. Every
// failure ends the returned future with a Zan::Exception (SimulationError for the model's own errors).

#include "zan/acoustics/audiosystem.h"
#include "zan/measurement/din.h"

#include <QFuture>
#include <QPair>
#include <QPointF>
#include <QVector3D>
#include <QVector>

#include <functional>
#include <memory>

namespace Qel {

struct BandCaches;

using WeightedPoints = QVector<QPair<QVector3D, double>>;
using WeightedCurve = QPair<QVector<QPointF>, double>;
// One point's curve and its weight; called on pool threads.
using PointCurve = std::function<WeightedCurve(const QPair<QVector3D, double> &)>;
// Whether the request has been overtaken (its caller cancelled it); called on pool threads.
using StaleCheck = std::function<bool()>;

// One point per band of the sweep: the exact midband and the band level.
QVector<QPointF> responseForBands(const Zan::AudioSystem &system, const Zan::Point &point, Zan::Din::BandType type);
// One point per frequency, in the order given (duplicates kept).
QVector<QPointF> responseAtFrequencies(const Zan::AudioSystem &system, const Zan::Point &point,
                                       const QVector<double> &frequenciesHz);

// The two above as one pool task each, on the task's own copy of the system.
QFuture<QVector<QPointF>> runResponseForBands(Zan::AudioSystem system, const QVector3D &point, Zan::Din::BandType type);
QFuture<QVector<QPointF>> runResponseAtFrequencies(Zan::AudioSystem system, const QVector3D &point,
                                                   QVector<double> frequenciesHz);

// The weighted sum of the points' curves (not normalised: weights summing to 1 give the mean of the dB
// levels), over blocks of a few points, each a pool task queued behind the field maps; the blocks' sums
// are added in block order, so the same points give the same curve. Once cancelled or stale, the blocks
// not yet started compute nothing and the future ends cancelled. An empty point list gives one empty curve.
QFuture<QVector<QPointF>> averageOverPoints(const WeightedPoints &points, PointCurve curveAt, StaleCheck stale = {});
// The same over the points' responses per band, and at the frequencies.
QFuture<QVector<QPointF>> mapAveragedResponseForBands(std::shared_ptr<const BandCaches> caches, const WeightedPoints &points,
                                                      StaleCheck stale = {});
// The same over the system's responses per band, its caches built first on the pool (not on the caller's
// thread: a fine band type over many radiators takes a good part of a second). Ends with the build's
// error when the system does not hold together.
QFuture<QVector<QPointF>> averagedResponseForBands(Zan::AudioSystem system, Zan::Din::BandType type,
                                                   const WeightedPoints &points, StaleCheck stale = {});
QFuture<QVector<QPointF>> mapAveragedResponseAtFrequencies(Zan::AudioSystem system, QVector<double> frequenciesHz,
                                                           const WeightedPoints &points, StaleCheck stale = {});

} // namespace Qel
