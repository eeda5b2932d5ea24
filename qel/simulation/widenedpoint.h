#pragma once

#include "zan/common/point.h"

#include <QVector3D>

namespace Qel {

// A scenario point (metres, single precision) as the acoustic model takes it: each coordinate widened,
// not rounded to the nearest decimal.
inline Zan::Point widened(const QVector3D &p)
{
    return Zan::Point{static_cast<double>(p.x()), static_cast<double>(p.y()), static_cast<double>(p.z())};
}

} // namespace Qel
