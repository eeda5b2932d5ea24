#pragma once

#include "zan/common/point.h"

namespace Zan {

// The placement of a radiator: a translation to an origin, a rotation R = Rx * Ry * Rz and an
// optional mirror of the third axis applied after the rotation. Sines and cosines are computed
// once, in the constructor.
class AffineTransformation
{
public:
    AffineTransformation(double angleY, double angleZ, double angleX, Point origin, bool mirrorZ);

    const Point &origin() const { return m_origin; }
    double angleY() const { return m_angleY; }
    bool mirrorZ() const { return m_mirrorZ; }
    double sinX() const { return m_sinX; }
    double cosX() const { return m_cosX; }
    double sinY() const { return m_sinY; }
    double cosY() const { return m_cosY; }
    double sinZ() const { return m_sinZ; }
    double cosZ() const { return m_cosZ; }

    // A point into the transformed frame: M * R * (p - origin).
    Point transformPoint(const Point &p) const;
    // A direction into the transformed frame: M * R * v.
    Point transformDirection(const Point &v) const;
    // The inverses, from the transformed frame back: R^T * M * p + origin and R^T * M * v.
    Point inverseTransformPoint(const Point &p) const;
    Point inverseTransformDirection(const Point &v) const;

private:
    Point m_origin;
    double m_angleY;
    bool m_mirrorZ;
    double m_sinX;
    double m_cosX;
    double m_sinY;
    double m_cosY;
    double m_sinZ;
    double m_cosZ;
};

} // namespace Zan
