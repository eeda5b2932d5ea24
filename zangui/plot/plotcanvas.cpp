/*
 * Swaps a plot's canvas for one whose drawBorder() paints nothing, leaving the frame's width
 * untouched.
 */
#include "zangui/plot/plotcanvas.h"

#include <qwt_plot.h>

namespace ZanGui {

PlotCanvas::PlotCanvas(QwtPlot *plot)
    : QwtPlotCanvas(plot)
{
}

PlotCanvas *PlotCanvas::install(QwtPlot *plot)
{
    auto *canvas = new PlotCanvas(plot);
    plot->setCanvas(canvas);
    return canvas;
}

void PlotCanvas::drawBorder(QPainter *) {}

} // namespace ZanGui
