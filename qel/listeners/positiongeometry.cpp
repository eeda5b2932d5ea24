/*
 * Computes a position's aim line and bounding square in the plan; direction 90 and length 2 from
 * (0, 0) end at about (0, -2).
 */
#include "qel/listeners/positiongeometry.h"

#include "qel/listeners/areageometry.h"

#include <cmath>

namespace Qel {

QLineF positionAimLine(float x, float y, float dirPhiDeg, double length)
{
    const double phi = double(dirPhiDeg) * RadPerDeg;
    return QLineF(x, y, x + std::cos(phi) * length, y - std::sin(phi) * length);
}

QRectF positionBoundingRect(float x, float y)
{
    return QRectF(x, y, 0.1, 0.1);
}

} // namespace Qel
