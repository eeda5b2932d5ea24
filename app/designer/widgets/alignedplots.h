#pragma once

#include <QList>

class QwtPlot;

// Plots stacked in one column over the same frequency axis keep their drawing areas at the same left and
// right edges, so that one frequency lies at one x in all of them: their vertical axes are as wide as the
// widest of each side, and a plot without a right axis gets an empty one as wide as the others'. Without it
// 20 kHz lay 47 px further left in Group Delay than in Amplitude at 96 DPI.
namespace AlignedPlots {

// Aligns the plots now and again whenever one of their vertical scales, fonts or styles changes. The plots
// own what keeps them aligned; they must share one parent.
void keepAligned(const QList<QwtPlot *> &plots);

} // namespace AlignedPlots
