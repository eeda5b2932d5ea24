/*
 * Draws a renderer's geometry on a plot in three steps: the projection flattens it, the item's
 * transform places it in plot coordinates, and the scale maps take it to canvas pixels.
 */
#include "app/system/views/geomgraphicsitem.h"

#include "qel/speakers/geomjsonrenderer.h"

#include <QPainter>

#include <qwt_scale_map.h>

namespace {

constexpr double MarginM = 0.02;

} // namespace

GeomGraphicsItem::GeomGraphicsItem(std::shared_ptr<const Qel::GeomJsonRenderer> renderer, const QwtText &title)
    : QwtPlotItem(title)
    , m_renderer(std::move(renderer))
    , m_projection(QVector3D(1, 0, 0), QVector3D(0, 0, 1))
    , m_pen(Qt::white, 1)
{
    updateGeomRect();
}

GeomGraphicsItem::~GeomGraphicsItem() = default;

void GeomGraphicsItem::setProjection(const Qel::Projection &projection)
{
    m_projection = projection;
    updateGeomRect();
}

void GeomGraphicsItem::setTransform(const QTransform &transform)
{
    m_transform = transform;
}

void GeomGraphicsItem::setPen(const QPen &pen)
{
    m_pen = pen;
}

void GeomGraphicsItem::updateGeomRect()
{
    const QRectF r = m_renderer ? m_renderer->boundingRectForProjection(m_projection) : QRectF();
    // The margin goes round an empty rectangle too: without a renderer the result is 0.04 wide and
    // high.
    m_geomRect = r.adjusted(-MarginM, -MarginM, MarginM, MarginM);
}

QRectF GeomGraphicsItem::boundingRect() const
{
    return m_transform.mapRect(m_geomRect);
}

void GeomGraphicsItem::draw(QPainter *painter, const QwtScaleMap &xMap, const QwtScaleMap &yMap, const QRectF &) const
{
    if (!m_renderer)
        return;
    painter->setPen(m_pen);
    painter->setRenderHint(QPainter::Antialiasing, true);
    const double x0 = xMap.transform(0.0);
    const double y0 = yMap.transform(0.0);
    // Taken from the pixels of 0 and 1, which suits linear scales only: 0 at pixel 100 and 1 at
    // pixel 150 give a factor of 50.
    const QTransform toCanvas(xMap.transform(1.0) - x0, 0.0, 0.0, yMap.transform(1.0) - y0, x0, y0);
    // In Qt's product the left transform applies first: placement, then canvas.
    m_renderer->render(painter, m_projection, m_transform * toCanvas);
}
