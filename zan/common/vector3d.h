#pragma once

#include "zan/common/point.h"

#include <QVector3D>

namespace Zan {

// Narrows a point to the float vector of the drawings and the float parts of the simulation. Called by
// name, so that every place a stored double position loses its last digits can be seen.
inline QVector3D toVector3D(const Point &p)
{
    return QVector3D(float(p.x), float(p.y), float(p.z));
}

} // namespace Zan
