#pragma once

#include "qel/speakers/projection.h"

#include <QObject>
#include <QPen>
#include <QPointF>
#include <QPointer>
#include <QRectF>

#include <qwt_plot_item.h>

#include <memory>
#include <vector>

class GeomGraphicsItem;
class QwtPlotCurve;

namespace Qel {
class LoudspeakerSystemObject;
}

// One loudspeaker system drawn in a vertical plane: every component's outline where the rigging puts it
// and an aim line from every speaker component. It knows nothing of views: the owner gives it the
// projection, where the system's origin lies in the plot, the pens and the opacity, and attaches it.
class SpeakerSidePlotItem : public QObject, public QwtPlotItem
{
    Q_OBJECT

public:
    explicit SpeakerSidePlotItem(const Qel::LoudspeakerSystemObject *system);
    ~SpeakerSidePlotItem() override;

    // Rebuilds the drawing; only while the system exists.
    void updateItems();
    void onObjectChange(const QString &key);

    // Take effect at the next updateItems().
    void setPosition(const QPointF &position);
    void setProjection(const Qel::Projection &projection);
    void setPen(const QPen &pen);
    void setAimLinePen(const QPen &pen);
    // Take effect at the next drawing.
    void setOpacity(double opacity);
    void setAimLinesVisible(bool visible);

    double opacity() const { return m_opacity; }
    bool aimLinesVisible() const { return m_aimLinesVisible; }
    const QPen &pen() const { return m_pen; }
    const QPen &aimLinePen() const { return m_aimLinePen; }
    const std::vector<std::unique_ptr<GeomGraphicsItem>> &geometryItems() const { return geomItems; }
    const std::vector<std::unique_ptr<QwtPlotCurve>> &aimLineCurves() const { return aimLines; }

    QRectF boundingRect() const override;
    void draw(QPainter *painter, const QwtScaleMap &xMap, const QwtScaleMap &yMap,
              const QRectF &canvasRect) const override;

signals:
    void speakerItemChanged();

private:
    std::vector<std::unique_ptr<GeomGraphicsItem>> geomItems;
    std::vector<std::unique_ptr<QwtPlotCurve>> aimLines;
    // The component count the drawing was built for.
    int builtComponents = 0;
    QPointF m_position;
    QRectF m_boundingRect;
    QPen m_pen{Qt::white};
    QPen m_aimLinePen;
    double m_opacity = 1.0;
    bool m_aimLinesVisible = true;
    Qel::Projection m_projection{QVector3D(1, 0, 0), QVector3D(0, 0, 1)};
    QPointer<const Qel::LoudspeakerSystemObject> system;
};
