/*
 * shapeOf() reads a case's kind, fills the matching shape from the JSON fields and hands it to
 * wrap(), which reduces it to an AnyShape. Checks can then treat the kinds alike, without a common
 * base class.
 */
#pragma once

// The listener-area cases that tests/data/listeners/make_area_references.py describes, as shapes of the
// program's own kinds, for the tests that check them against references computed from the geometry.

#include "qel/listeners/annularsectorshape.h"
#include "qel/listeners/rectshape.h"
#include "qel/listeners/sectorshape.h"
#include "qel/listeners/trapeziumshape.h"

#include <QJsonObject>
#include <QPolygonF>
#include <QVector3D>

#include <functional>

namespace AreaCases {

using namespace Qel;

// What the checks need of a shape, whatever its kind.
struct AnyShape
{
    QPolygonF outline;
    double area = 0.0;
    // Takes the sample spacing argument of positionSamples() and runs anew at each call, whereas
    // outline and area are computed once in wrap().
    std::function<QVector<QVector3D>(double)> samples;
    std::function<double(const QPointF &)> zAt;
    bool curved = false;
    // The length of a rectangle or trapezium, the radius of a sector, the outer radius of an
    // annular sector.
    double sizeM = 0.0;
};

inline AreaPlacement placementOf(const QJsonObject &c)
{
    AreaPlacement p;
    p.pos = QPointF(c["x"].toDouble(), c["y"].toDouble());
    p.posZM = c["z"].toDouble();
    p.dirPhiDeg = c["phi"].toDouble();
    return p;
}

template <class Shape>
AnyShape wrap(const Shape &shape, bool curved, double sizeM)
{
    AnyShape any;
    any.outline = shape.xyPolygon();
    any.area = shape.area();
    // Captures the shape by value: the original is a local of shapeOf() and is gone when the check
    // calls this.
    any.samples = [shape](double r) { return shape.positionSamples(r); };
    any.zAt = [shape](const QPointF &p) { return shape.zAtPoint(p); };
    any.curved = curved;
    any.sizeM = sizeM;
    return any;
}

inline AnyShape shapeOf(const QJsonObject &c)
{
    const QString kind = c["kind"].toString();
    if (kind == "rectangle") {
        RectShape r;
        r.placement = placementOf(c);
        r.lengthM = c["length"].toDouble();
        r.widthM = c["w1"].toDouble();
        r.riseM = c["rise"].toDouble();
        return wrap(r, false, r.lengthM);
    }
    // Both trapezium kinds share the fields and differ only in form; w1 is the front width and w2
    // the back.
    if (kind == "trapezium" || kind == "righttrapezium") {
        TrapeziumShape t;
        t.form = kind == "trapezium" ? TrapeziumShape::Form::Symmetric : TrapeziumShape::Form::RightAngled;
        t.placement = placementOf(c);
        t.lengthM = c["length"].toDouble();
        t.frontWidthM = c["w1"].toDouble();
        t.backWidthM = c["w2"].toDouble();
        t.riseM = c["rise"].toDouble();
        return wrap(t, false, t.lengthM);
    }
    if (kind == "sector") {
        SectorShape s;
        s.placement = placementOf(c);
        s.radiusM = c["radius"].toDouble();
        s.thetaDeg = c["theta"].toDouble();
        s.riseM = c["rise"].toDouble();
        return wrap(s, true, s.radiusM);
    }
    // Reached by any kind not matched above, so a new kind needs its own branch before this point.
    AnnularSectorShape a;
    a.placement = placementOf(c);
    a.innerRadiusM = c["inner"].toDouble();
    a.outerRadiusM = c["outer"].toDouble();
    a.thetaDeg = c["theta"].toDouble();
    a.riseM = c["rise"].toDouble();
    return wrap(a, true, a.outerRadiusM);
}

} // namespace AreaCases
