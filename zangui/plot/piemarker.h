#pragma once

#include <QBrush>
#include <QPen>
#include <QPoint>
#include <QVector>

#include <qwt_plot_item.h>

namespace ZanGui {

// Draws a pie clockwise from twelve o'clock; spans in sixteenths of a degree, as QPainter::drawPie.
class PieMarker : public QwtPlotItem
{
public:
    struct Part
    {
        int span = 0;
        QBrush brush;
    };

    int rtti() const override { return QwtPlotItem::Rtti_PlotUserItem; }

    void setParts(const QVector<Part> &parts) { m_parts = parts; }
    const QVector<Part> &parts() const { return m_parts; }
    // topLeft relative to the canvas contents.
    void setGeometry(int diameter, const QPoint &topLeft);
    int diameter() const { return m_diameter; }
    QPoint topLeft() const { return m_topLeft; }
    void setPen(const QPen &pen) { m_pen = pen; }
    QPen pen() const { return m_pen; }

    void draw(QPainter *painter, const QwtScaleMap &xMap, const QwtScaleMap &yMap,
              const QRectF &canvasRect) const override;

private:
    QVector<Part> m_parts;
    int m_diameter = 300;
    QPoint m_topLeft{10, 10};
    QPen m_pen{Qt::black};
};

} // namespace ZanGui
