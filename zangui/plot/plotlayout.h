#pragma once

class QwtPlot;

namespace ZanGui {

// QwtPlotLayout::setAlignCanvasToScales for all axes. Qwt's layout header needs a Qt API this
// project disables, so only this function's source includes it.
void setAlignCanvasToScales(QwtPlot *plot, bool on);

} // namespace ZanGui
