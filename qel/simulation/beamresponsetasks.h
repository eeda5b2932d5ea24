#pragma once

#include <QFuture>
#include <QVector3D>
#include <QVector>

namespace Qel {

class BeamsteeringArray;

// The band level of the array at each point (result i for point i, on the global pool) relative to
// the level of the same array without beam filters 1 m in front of its centre, in dB. The task works
// on its own copies of the array, so later changes to it do not reach a running computation. A null
// array gives a cancelled future.
QFuture<double> computeBSAResponseForBand(const BeamsteeringArray *array, QVector<QVector3D> points,
                                          const QVector<double> &frequencies);

} // namespace Qel
