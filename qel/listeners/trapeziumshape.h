#pragma once

#include "qel/listeners/areaplacement.h"

#include <QPointF>
#include <QPolygonF>
#include <QVariant>
#include <QVector>
#include <QVector3D>

#include <utility>

class QString;

namespace Qel {

class QuadShape;

// A trapezium of audience: front edge frontWidthM wide, back edge backWidthM wide, lengthM apart along
// the axis (seen from above), the plane rising by riseM from front to back. A symmetric trapezium has
// P (placement.pos) in the middle of its front edge and its axis as axis of symmetry; a right-angled one
// has its right side perpendicular to both edges, P on the front edge at h = (w1 + w2)/4 from it.
// Stored sizes: TrapeziumField Length, FrontWidth, Rise and BackWidth.
class TrapeziumShape
{
public:
    enum class Form { Symmetric, RightAngled };

    Form form = Form::Symmetric;
    AreaPlacement placement;
    double lengthM = 10.0;
    double frontWidthM = 7.0;
    double backWidthM = 11.0;
    double riseM = 0.0;

    QuadShape quad() const;
    QPolygonF xyPolygon() const;
    double zAtPoint(const QPointF &point) const;
    QPointF centrePoint() const;
    double totalLengthM() const;
    double area() const;
    QVector<QPointF> handles() const;

    // The shape after handle index was dragged to point; an unknown index leaves it as it is.
    TrapeziumShape withHandleAt(int index, const QPointF &point) const;

    // Points in rows across the shape, front to back, each row from the left side to the right side; a
    // symmetric trapezium rounds each row's count up, a right-angled one to the nearest integer.
    QVector<QVector3D> positionSamples(double resolution) const;

    // CalcField::LTotal by its name without "calc."; an invalid value for any other name.
    QVariant calculated(const QString &name) const;
    // Whatever the name, the shape whose total length is value, and the total length it accepts.
    std::pair<TrapeziumShape, double> withCalculated(const QString &name, double value) const;
    // The stored value that a write of key keeps: length and widths no smaller than the minimum size.
    QVariant cleaned(const QString &key, const QVariant &value) const;
};

} // namespace Qel
