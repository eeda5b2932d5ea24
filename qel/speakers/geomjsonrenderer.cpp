/*
 * Reads a cabinet's edges once in the constructor and keeps them as pairs of 3-D points. render()
 * and boundingRectForProjection() both project the end points afresh, so one object can serve
 * several views.
 */
#include "qel/speakers/geomjsonrenderer.h"

#include "qel/speakers/projection.h"
#include "zan/common/exception.h"
#include "zan/common/vector3d.h"
#include "zan/device/jsonobjwithpath.h"

#include <QPainter>
#include <QTransform>

namespace Qel {

GeomJsonRenderer::GeomJsonRenderer(const Zan::JsonObjWithPath &json, QObject *parent) : QObject(parent)
{
    const int version = json.parseInt(QStringLiteral("format_version"));
    if (version != 1)
        throw Zan::ConfigurationErrorJP(json.path().cd(QStringLiteral("format_version")).toString(),
                                        QStringLiteral("Unsupported version: %1").arg(version));
    const QVector<Zan::JsonArrWithPath> edges = json.parseArray(QStringLiteral("edges")).asArrVector();
    m_edges.reserve(edges.size());
    for (const Zan::JsonArrWithPath &edge : edges) {
        // Tested before points.at(1) is used, which needs two entries.
        if (edge.array().size() != 2)
            throw Zan::ConfigurationErrorJP(edge.path().toString(),
                                            QStringLiteral("edge has %1 elements (needs 2)").arg(edge.array().size()));
        const QVector<Zan::JsonArrWithPath> points = edge.asArrVector();
        m_edges.append(qMakePair(Zan::toVector3D(points.at(0).asPoint()), Zan::toVector3D(points.at(1).asPoint())));
    }
}

GeomJsonRenderer::~GeomJsonRenderer() = default;

void GeomJsonRenderer::render(QPainter *painter, const Projection &projection, const QTransform &transform) const
{
    // The transform is applied after the projection, so the bounds from
    // boundingRectForProjection() are in coordinates before it.
    for (const auto &edge : m_edges)
        painter->drawLine(transform.map(QLineF(projection.project(edge.first), projection.project(edge.second))));
}

QRectF GeomJsonRenderer::boundingRectForProjection(const Projection &projection) const
{
    QRectF bounds;
    for (const auto &edge : m_edges) {
        // Corners such as (3, 0) and (1, 2) would give a width of -2; normalized() turns this into
        // x 1 and width 2.
        const QRectF r = QRectF(projection.project(edge.first), projection.project(edge.second)).normalized();
        // The first rectangle replaces the null start value, so the origin does not count towards
        // the bounds.
        bounds = bounds.isNull() ? r : bounds.united(r);
    }
    return bounds;
}

} // namespace Qel
