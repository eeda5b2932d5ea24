#pragma once

#include "zan/acoustics/placement_p.h"

#include <cstddef>

namespace Zan {

// out[i] = placement.transformPoint(in[i]) for i < nPoints, the same numbers, a block of points at a
// time; in and out do not overlap.
void placePoints(const Placement &placement, const Point *in, std::size_t nPoints, Point *out);

} // namespace Zan
