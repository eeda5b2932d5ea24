#include "zangui/plot/curveplot.h"

#include "zangui/plot/curveplotcurve.h"
#include "zangui/plot/frequencyscale.h"
#include "zangui/plot/plotlayout.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPen>
#include <QResizeEvent>
#include <QScopedValueRollback>

#include <qwt_plot_canvas.h>
#include <qwt_plot_grid.h>
#include <qwt_scale_map.h>
#include <qwt_scale_widget.h>

#include <array>
#include <utility>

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

namespace {

// Qwt takes a scale's border distances from its drawing's map, which follows the scale widget's geometry
// only once the widget's resize event arrives; a hidden widget's waits until it is shown. Deliver it now,
// as showing it would, so that the distances asked for next are those of the geometry just given.
void layOutOnGeometry(QwtScaleWidget *scale)
{
    if (!scale->testAttribute(Qt::WA_PendingResizeEvent))
        return;
    QResizeEvent resize(scale->size(), QSize());
    QCoreApplication::sendEvent(scale, &resize);
    scale->setAttribute(Qt::WA_PendingResizeEvent, false);
}

// The border distances of every axis, as the layout reads them.
std::array<std::pair<int, int>, QwtPlot::axisCnt> borderDists(const QwtPlot *plot)
{
    std::array<std::pair<int, int>, QwtPlot::axisCnt> dists{};
    for (int axis = 0; axis < QwtPlot::axisCnt; ++axis)
        if (plot->axisEnabled(axis))
            dists[axis] = {plot->axisWidget(axis)->startBorderDist(), plot->axisWidget(axis)->endBorderDist()};
    return dists;
}

// Brings each shown scale's border distances to those of its present geometry.
void settleBorderDists(QwtPlot *plot)
{
    for (int axis = 0; axis < QwtPlot::axisCnt; ++axis) {
        if (!plot->axisEnabled(axis))
            continue;
        QwtScaleWidget *scale = plot->axisWidget(axis);
        layOutOnGeometry(scale);
        int startPx = 0;
        int endPx = 0;
        scale->getBorderDistHint(startPx, endPx);
        scale->setBorderDist(startPx, endPx);
    }
}

// With the canvas aligned to the scales, the last frequency label reaches half its width past the canvas;
// at the plot's right edge it would be cut off: the room to keep there, beyond what a right axis takes.
// A margin beside a right axis is taken from the canvas, which keeps its minimum width and then covers the
// axis (at scale 2 the amplitude plot's gain axis showed only halves of its end labels).
int lastLabelRoomPx(const QwtPlot *plot)
{
    int startPx = 0;
    int endPx = 0;
    plot->axisWidget(QwtPlot::xBottom)->getBorderDistHint(startPx, endPx);
    if (plot->axisEnabled(QwtPlot::yRight)) {
        const QwtScaleWidget *right = plot->axisWidget(QwtPlot::yRight);
        // The width the plot's layout gives the axis.
        endPx -= right->dimForLength(QWIDGETSIZE_MAX, right->font());
    }
    return qMax(0, endPx);
}

} // namespace

// The layout places each scale by its border distances, and Qwt asks for them on drawings still laid out
// on the scales' previous lengths while the plot is hidden (a page not shown yet): the frequency scale
// then stood shifted against the canvas until some later, event-order dependent pass. Each pass here lays
// out again until the distances are those of the geometry it gives, whatever the order of events.
void CurvePlot::updateLayout()
{
    // A change of the margins sends the plot a resize event, which lays out again within the pass: the
    // passes here do that, and on a plot too small for its scales, whose distances never settle, the
    // nesting would not end.
    if (m_layingOut)
        return;
    const QScopedValueRollback<bool> layingOut(m_layingOut, true);
    // Enough for the distances to settle: the second pass finds those of the first's geometry.
    constexpr int MaxPasses = 3;
    for (int pass = 0; pass < MaxPasses; ++pass) {
        const QMargins margins = contentsMargins();
        const int roomPx = lastLabelRoomPx(this);
        if (margins.right() != roomPx)
            setContentsMargins(margins.left(), margins.top(), roomPx, margins.bottom());
        const auto used = borderDists(this);
        QwtPlot::updateLayout();
        settleBorderDists(this);
        if (borderDists(this) == used && lastLabelRoomPx(this) == roomPx)
            break;
    }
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
