#pragma once

#include "zan/measurement/affinetransformation.h"

namespace Zan {

// An AffineTransformation's point transform with its matrix multiplied out once: the same numbers, for
// the passes that place every point of a block.
struct Placement
{
    explicit Placement(const AffineTransformation &t)
        : origin(t.origin())
        , mirrorZ(t.mirrorZ())
    {
        // As AffineTransformation::transformDirection groups its products.
        const double sX = t.sinX(), cX = t.cosX(), sY = t.sinY(), cY = t.cosY(), sZ = t.sinZ(), cZ = t.cosZ();
        m[0][0] = cY * cZ;
        m[0][1] = cY * sZ;
        m[0][2] = sY;
        m[1][0] = cX * sZ + sX * sY * cZ;
        m[1][1] = cX * cZ - sX * sY * sZ;
        m[1][2] = sX * cY;
        m[2][0] = sX * sZ - cX * sY * cZ;
        m[2][1] = sX * cZ + cX * sY * sZ;
        m[2][2] = cX * cY;
    }

    Point transformPoint(const Point &p) const
    {
        const Point v = p - origin;
        Point r;
        r.x = m[0][0] * v.x - m[0][1] * v.y + m[0][2] * v.z;
        r.y = m[1][0] * v.x + m[1][1] * v.y - m[1][2] * v.z;
        r.z = m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z;
        if (mirrorZ)
            r.z = -r.z;
        return r;
    }

    Point origin;
    double m[3][3];
    bool mirrorZ;
};

} // namespace Zan
