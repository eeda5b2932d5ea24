#pragma once

#include <qwt_plot_canvas.h>

class QwtPlot;

namespace ZanGui {

// A plot canvas that keeps the room of Qwt's sunken frame but does not draw it. In this program's
// palette the frame's shades are the canvas's own background, and drawing them through the style on
// every paint of a map view took more than a third of the paint (1.4 of 3.8 ms).
class PlotCanvas : public QwtPlotCanvas
{
public:
    explicit PlotCanvas(QwtPlot *plot = nullptr);

    // Gives plot such a canvas in place of its own and returns it: before anything is put on the canvas,
    // which the plot deletes with its old one.
    static PlotCanvas *install(QwtPlot *plot);

protected:
    void drawBorder(QPainter *painter) override;
};

} // namespace ZanGui
