#include "zangui/plot/curveplot.h"

#include "zangui/plot/curveplotcurve.h"
#include "zangui/plot/frequencyscale.h"
#include "zangui/plot/plotlayout.h"

#include <QMouseEvent>
#include <QPen>

#include <qwt_plot_canvas.h>
#include <qwt_plot_grid.h>
#include <qwt_scale_map.h>
#include <qwt_scale_widget.h>

namespace ZanGui {

const QVector<double> CurvePlot::DefaultFrequencyVector = ZanGui::logSpacedFrequencies(20.0, 20000.0, 1000);

CurvePlot::CurvePlot(QWidget *parent, const QString &xTitle, const QString &yTitle)
    : QwtPlot(parent), grid(new QwtPlotGrid)
{
    grid->setPen(QColor(100, 100, 100, 50), 0, Qt::SolidLine);
    grid->attach(this);
    ZanGui::setAlignCanvasToScales(this, true);
    setAxisTitle(xBottom, QwtText(xTitle, QwtText::PlainText));
    setAxisTitle(yLeft, QwtText(yTitle, QwtText::PlainText));
    axisWidget(xBottom)->setMargin(1);
    axisWidget(yLeft)->setMargin(1);
    canvas()->setCursor(Qt::ArrowCursor);
}

CurvePlot::~CurvePlot()
{
    // With auto-delete the item dictionary frees the grid with the other items.
    if (!autoDelete()) {
        grid->detach();
        delete grid;
    }
}

QwtPlotCurve *CurvePlot::createCurve(const QPen &pen, const QString &title)
{
    auto *curve = new CurvePlotCurve;
    curve->setPen(pen);
    curve->setRenderHint(QwtPlotItem::RenderAntialiased);
    curve->setLegendAttribute(QwtPlotCurve::LegendShowLine);
    if (!title.isEmpty())
        curve->setTitle(title);
    curve->attach(this);
    curve->setVisible(true);
    return curve;
}

void CurvePlot::updateLayout()
{
    // With the canvas aligned to the scales, the last frequency label reaches half its width past the
    // canvas; at the plot's right edge it would be cut off, so keep that much room there.
    int startPx = 0;
    int endPx = 0;
    axisWidget(xBottom)->getBorderDistHint(startPx, endPx);
    const QMargins margins = contentsMargins();
    if (margins.right() != endPx)
        setContentsMargins(margins.left(), margins.top(), endPx, margins.bottom());
    QwtPlot::updateLayout();
}

QColor CurvePlot::gridColor() const
{
    return grid->majorPen().color();
}

void CurvePlot::setGridColor(const QColor &colour)
{
    grid->setPen(colour, 0, Qt::SolidLine);
}

QPointF CurvePlot::pointFromMouseEvent(const QMouseEvent *event) const
{
    const QPoint pos = event->localPos().toPoint() - canvas()->pos();
    return {canvasMap(xBottom).invTransform(pos.x()), canvasMap(yLeft).invTransform(pos.y())};
}

} // namespace ZanGui
