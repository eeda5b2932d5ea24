#pragma once

#include "zan/measurement/din.h"

#include <QFuture>
#include <QPointF>
#include <QVector>

class QObject;
class QVector3D;

namespace Qel {

// What listener positions ask of the simulation, which stands on a higher floor and implements this:
// the level of each band at a point, and news that the acoustic system was rebuilt.
class ListenerLevelSource
{
public:
    virtual ~ListenerLevelSource() = default;

    // One point per band of the type: x the band's midband frequency, y the level in dB at the point. An
    // inactive source answers an empty vector; a failed computation ends cancelled.
    virtual QFuture<QVector<QPointF>> computeFrequencyResponseForBands(const QVector3D &point,
                                                                       Zan::Din::BandType type) = 0;

    // The object that emits the signal audioSystemChanged() once the acoustic system was rebuilt; null
    // when there is none.
    virtual QObject *audioSystemNotifier() = 0;
};

} // namespace Qel
