#pragma once

#include <QObject>
#include <QPair>
#include <QRectF>
#include <QVector3D>
#include <QVector>

class QPainter;
class QTransform;

namespace Zan {
class JsonObjWithPath;
}

namespace Qel {

class Projection;

// The line drawing of a cabinet: edges between points in space, read from a geometry member of a
// definition file ("format_version" 1, "edges") and drawn through a projection.
class GeomJsonRenderer : public QObject
{
    Q_OBJECT

public:
    // Throws Zan::ConfigurationErrorJP for another format version, an edge without exactly two points
    // and the typed readers' errors.
    GeomJsonRenderer(const Zan::JsonObjWithPath &json, QObject *parent);
    ~GeomJsonRenderer() override;

    const QVector<QPair<QVector3D, QVector3D>> &edges() const { return m_edges; }

    // One line per edge; pen and brush are the caller's.
    void render(QPainter *painter, const Projection &projection, const QTransform &transform) const;
    // The union of the normalised rectangles of the projected edges; a zero rectangle without edges.
    QRectF boundingRectForProjection(const Projection &projection) const;

private:
    QVector<QPair<QVector3D, QVector3D>> m_edges;
};

} // namespace Qel
