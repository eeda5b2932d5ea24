#pragma once

#include "qel/listeners/areaplacement.h"

#include <QPointF>
#include <QPolygonF>
#include <QVariant>
#include <QVector>
#include <QVector3D>

#include <optional>
#include <utility>

class QString;

namespace Qel {

class QuadShape;

// A rectangular block of audience: P (placement.pos) is the middle of its front edge, the axis runs
// along dirPhiDeg towards the back edge lengthM away (seen from above), the edges are widthM long, and
// the plane rises by riseM from the front edge to the back edge. Its stored sizes are RectField::Length,
// Width and Rise.
class RectShape
{
public:
    AreaPlacement placement;
    double lengthM = 10.0;
    double widthM = 10.0;
    double riseM = 0.0;

    QuadShape quad() const;
    QPolygonF xyPolygon() const;
    double zAtPoint(const QPointF &point) const;
    QPointF centrePoint() const;
    double totalLengthM() const;
    double area() const;
    QPointF frontLeft() const;
    QPointF backRight() const;
    QVector<QPointF> handles() const;

    // The shape after handle index was dragged to point; an unknown index leaves it as it is.
    RectShape withHandleAt(int index, const QPointF &point) const;

    // Cell centres of a grid over the rectangle, column by column from the right side to the left side,
    // each column from front to back; z on the plane.
    QVector<QVector3D> positionSamples(double resolution) const;

    // The values of CalcField LTotal, FlX, FlY, BrX and BrY by their names without "calc."; an invalid
    // value for any other name.
    QVariant calculated(const QString &name) const;
    // The shape that gives the calculated value, and the value it accepts; nothing for an unknown name.
    std::optional<std::pair<RectShape, double>> withCalculated(const QString &name, double value) const;
    // The stored value that a write of key keeps: length and width no smaller than the minimum size.
    QVariant cleaned(const QString &key, const QVariant &value) const;
};

} // namespace Qel
