#pragma once

class QwtPlot;

namespace ZanGui {

// Qwt's layout header needs a Qt API this project disables, so only this file's source includes it.

// QwtPlotLayout::setAlignCanvasToScales for all axes.
void setAlignCanvasToScales(QwtPlot *plot, bool on);
// QwtPlotLayout::setCanvasMargin for all axes.
void setCanvasMargin(QwtPlot *plot, int margin);

} // namespace ZanGui
