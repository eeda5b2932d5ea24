/*
 * Turns points and directions into a rotated, optionally mirrored frame and back. The point
 * methods only shift by the origin and leave the rest to their direction counterparts, so the
 * rotation is written once per direction of travel.
 */
#include "zan/measurement/affinetransformation.h"

#include <cmath>

namespace Zan {

// The angles arrive in the order Y, Z, X and in radians, while the rotation is Rx * Ry * Rz.
// Swapped arguments still compile, since all three are doubles.
AffineTransformation::AffineTransformation(double angleY, double angleZ, double angleX, Point origin, bool mirrorZ)
    : m_origin(origin)
    , m_angleY(angleY)
    , m_mirrorZ(mirrorZ)
    , m_sinX(std::sin(angleX))
    , m_cosX(std::cos(angleX))
    , m_sinY(std::sin(angleY))
    , m_cosY(std::cos(angleY))
    , m_sinZ(std::sin(angleZ))
    , m_cosZ(std::cos(angleZ))
{
}

Point AffineTransformation::transformPoint(const Point &p) const
{
    return transformDirection(p - m_origin);
}

Point AffineTransformation::transformDirection(const Point &v) const
{
    const double sX = m_sinX, cX = m_cosX, sY = m_sinY, cY = m_cosY, sZ = m_sinZ, cZ = m_cosZ;
    Point r;
    // With angleZ at 90 degrees and the others 0, (1, 0, 0) becomes (0, 1, 0).
    r.x = cY * cZ * v.x - cY * sZ * v.y + sY * v.z;
    r.y = (cX * sZ + sX * sY * cZ) * v.x + (cX * cZ - sX * sY * sZ) * v.y - sX * cY * v.z;
    r.z = (sX * sZ - cX * sY * cZ) * v.x + (sX * cZ + cX * sY * sZ) * v.y + cX * cY * v.z;
    if (m_mirrorZ)
        r.z = -r.z;
    return r;
}

Point AffineTransformation::inverseTransformPoint(const Point &p) const
{
    return inverseTransformDirection(p) + m_origin;
}

Point AffineTransformation::inverseTransformDirection(const Point &v) const
{
    // The forward path mirrors last, so the mirror is undone first. The transpose then suffices as
    // the inverse because R is a pure rotation.
    Point m = v;
    if (m_mirrorZ)
        m.z = -m.z;
    const double sX = m_sinX, cX = m_cosX, sY = m_sinY, cY = m_cosY, sZ = m_sinZ, cZ = m_cosZ;
    // The rows of R, read as the columns of its transpose.
    const double r0[3] = {cY * cZ, -cY * sZ, sY};
    const double r1[3] = {cX * sZ + sX * sY * cZ, cX * cZ - sX * sY * sZ, -sX * cY};
    const double r2[3] = {sX * sZ - cX * sY * cZ, sX * cZ + cX * sY * sZ, cX * cY};
    return {r0[0] * m.x + r1[0] * m.y + r2[0] * m.z, r0[1] * m.x + r1[1] * m.y + r2[1] * m.z,
            r0[2] * m.x + r1[2] * m.y + r2[2] * m.z};
}

} // namespace Zan
