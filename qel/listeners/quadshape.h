#pragma once

#include "qel/listeners/areaplacement.h"

#include <QPointF>
#include <QPolygonF>
#include <QVector>
#include <QVector2D>
#include <QVector3D>

namespace Qel {

// The four-cornered plan shape that rectangles and both trapezia share: front and back edges across
// the axis d = (cos φ, sin φ), L apart, rising by Δz from front to back. n = (sin φ, −cos φ) points from
// the axis towards the left side. Each edge is placed by its width and by how far its right end lies
// from the axis: FR = P − frontRight·n, FL = FR + frontWidth·n, and likewise at the back, around
// K = P + L·d.
class QuadShape
{
public:
    AreaPlacement placement;
    double lengthM = 0.0;
    double riseM = 0.0;
    double frontWidthM = 0.0;
    double backWidthM = 0.0;
    double frontRightM = 0.0;
    double backRightM = 0.0;

    QPointF axis() const;
    QPointF leftNormal() const;
    QPointF backMiddle() const;
    QPointF frontLeft() const;
    QPointF frontRight() const;
    QPointF backRight() const;
    QPointF backLeft() const;

    // FL, FR, BR, BL and FL again.
    QPolygonF xyPolygon() const;
    // The length along the slope, √(L² + Δz²).
    double totalLengthM() const;
    // The height of the raked plane: pos_z plus the rise over the unsigned distance from the front edge's
    // line, unclamped. A length that is not positive gives a level plane at pos_z.
    double zAtPoint(const QPointF &point) const;
    // P + (L/2)·d.
    QPointF centrePoint() const;
    // The sloping surface: the mean width times the total length.
    double area() const;
    // K, FL, FR, BR, BL, P, the middle of the right side, K, the middle of the left side.
    QVector<QPointF> handles() const;

    // zAtPoint with what it needs computed once, for many points.
    class Plane
    {
    public:
        explicit Plane(const QuadShape &shape);
        double zAt(const QPointF &point) const;

    private:
        QVector2D m_origin;
        QVector2D m_direction;
        double m_posZM;
        double m_slope;
        bool m_level;
    };

    // How many points a row across the shape gets from its width times the resolution.
    enum class RowCount { Ceiling, Nearest };
    // Points in rows parallel to the front edge, row by row from front to back and within a row from
    // the left side to the right side: the rows split the plan length into round(total length ·
    // resolution) + 3 equal parts and take the middle of each; a row of width w holds RowCount(w ·
    // resolution) points, each in the middle of its stretch. kind names the area in a warning.
    QVector<QVector3D> rowSamples(double resolution, RowCount count, const char *kind) const;
};

} // namespace Qel
