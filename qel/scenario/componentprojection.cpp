/*
 * Carries a drawing projection over to a component's own coordinates, so that its lines can be
 * drawn without transforming each point first.
 */
#include "qel/scenario/componentprojection.h"

#include "zan/measurement/affinetransformation.h"

namespace Qel::Kep {

QTransform translationPart(const Projection &projection, const Zan::AffineTransformation &trafo)
{
    const Zan::Point &o = trafo.origin();
    const QPointF p = projection.project(QVector3D(float(o.x), float(o.y), float(o.z)));
    return QTransform::fromTranslate(p.x(), p.y());
}

Projection rotateProjection(const Projection &projection, const Zan::AffineTransformation &trafo)
{
    // transformDirection is M u with the mirror of the third coordinate already applied.
    const auto rotate = [&trafo](const QVector3D &u) {
        const Zan::Point r = trafo.transformDirection({double(u.x()), double(u.y()), double(u.z())});
        return QVector3D(float(r.x), float(r.y), float(r.z));
    };
    // Turns the axes alone. The shift of the component's origin is left to translationPart, so a
    // drawing needs both results.
    return Projection(rotate(projection.xAxis), rotate(projection.yAxis));
}

} // namespace Qel::Kep
