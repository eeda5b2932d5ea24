/*
 * A new projection renews the cached rectangle, while transform and pen are only stored for the
 * next drawing; no setter replots, so that is left to the caller.
 */
#pragma once

#include "qel/speakers/projection.h"

#include <QPen>
#include <QRectF>
#include <QTransform>

#include <qwt_plot_item.h>

#include <memory>

namespace Qel {
class GeomJsonRenderer;
}

// Draws a geometry description through a projection, placed in plot coordinates (metres) by a transform.
class GeomGraphicsItem : public QwtPlotItem
{
public:
    GeomGraphicsItem(std::shared_ptr<const Qel::GeomJsonRenderer> renderer, const QwtText &title);
    ~GeomGraphicsItem() override;

    void setProjection(const Qel::Projection &projection);
    void setTransform(const QTransform &transform);
    void setPen(const QPen &pen);
    const QTransform &transform() const { return m_transform; }
    const QPen &pen() const { return m_pen; }
    const Qel::Projection &projection() const { return m_projection; }

    QRectF boundingRect() const override;
    void draw(QPainter *painter, const QwtScaleMap &xMap, const QwtScaleMap &yMap,
              const QRectF &canvasRect) const override;

private:
    void updateGeomRect();

    // May be null: the item then draws nothing.
    std::shared_ptr<const Qel::GeomJsonRenderer> m_renderer;
    Qel::Projection m_projection;
    QTransform m_transform;
    QPen m_pen;
    // Bounds under the current projection with a margin, before m_transform, which boundingRect
    // applies at each call; a new transform therefore needs no update here.
    QRectF m_geomRect;
};
