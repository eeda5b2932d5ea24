#pragma once

#include <QColor>
#include <QPointF>
#include <QString>
#include <QVector>

#include <qwt_plot.h>

class QMouseEvent;
class QPen;
class QwtPlotCurve;
class QwtPlotGrid;

namespace ZanGui {

// The base of the frequency-response plots: a light grid, axis titles and curves that leave the legend
// while hidden.
class CurvePlot : public QwtPlot
{
    Q_OBJECT
    Q_PROPERTY(QColor gridColor READ gridColor WRITE setGridColor)

public:
    // 1000 frequencies from 20 Hz to 20 kHz, logarithmically spaced: the grid every response curve
    // of the plots is evaluated on.
    static const QVector<double> DefaultFrequencyVector;

    CurvePlot(QWidget *parent, const QString &xTitle, const QString &yTitle);
    ~CurvePlot() override;

    // Attached and owned by the plot; the title enters the legend only when not empty.
    QwtPlotCurve *createCurve(const QPen &pen, const QString &title);

    QColor gridColor() const;
    void setGridColor(const QColor &colour);

    // The event position in plot coordinates of the xBottom and yLeft axes.
    QPointF pointFromMouseEvent(const QMouseEvent *event) const;

    void updateLayout() override;

protected:
    QwtPlotGrid *grid;

private:
    bool m_layingOut = false;
};

} // namespace ZanGui
