#pragma once

#include "zan/common/point.h"

namespace Zan {

// A straight piece of line between two points in space.
struct LineSegment
{
    Point start;
    Point end;
};

} // namespace Zan
