#pragma once

#include <QBrush>
#include <QObject>
#include <QPen>

class QwtPlot;
class QwtPlotItem;
class QwtPlotLegendItem;
class QWidget;

namespace ZanGui {

class ClickableIcon;

// A legend drawn in the bottom left of the canvas. A click on it hides it behind a small icon, a click
// on the icon brings it back; it reports which item's entry is under the mouse.
class HideableLegend : public QObject
{
    Q_OBJECT

public:
    // With ownsLegendItem the legend item dies with this object; else the plot's item dictionary
    // deletes it.
    HideableLegend(QwtPlot *plot, bool ownsLegendItem);
    ~HideableLegend() override;

    void hideLegend();
    void setHoveredItem(QwtPlotItem *item);
    QwtPlotItem *hoveredItem() const { return m_hoveredItem; }
    void setMaxColumns(unsigned columns);
    QPen textPen() const;
    void setTextPen(const QPen &pen);
    QBrush backgroundBrush() const;
    void setBackgroundBrush(const QBrush &brush);

    QwtPlotLegendItem *legendItem() const { return m_legendItem; }
    ClickableIcon *showIcon() const { return m_showIcon; }

    bool eventFilter(QObject *watched, QEvent *event) override;

public slots:
    void showLegend();

signals:
    void hoveredItemChanged(QwtPlotItem *hovered, QwtPlotItem *unhovered);

private:
    bool onCanvasMouseMove(const QPoint &pos);
    // Bottom left, 10 px from both edges.
    void placeShowIcon();

    QwtPlot *m_plot;
    QWidget *m_canvas;
    QwtPlotLegendItem *m_legendItem;
    ClickableIcon *m_showIcon;
    QwtPlotItem *m_hoveredItem = nullptr;
    bool m_ownsLegendItem;
};

} // namespace ZanGui
