#pragma once

class QwtPlot;

// A response plot's drawing area kept tall enough to be read at any scale: its vertical axes' labels apart
// (a label's height between two of them at least half a label) and their rotated titles whole. Qwt's own
// hint counts 40 pixels a tick whatever the font, which at a high scale stacked the labels and cut titles.
namespace ReadablePlot {

// The least height of the plot's canvas for its vertical axes as they are now, in pixels.
int minimumCanvasHeight(const QwtPlot *plot);

// Keeps the canvas at least that tall as the plot's font, style and scales change, and never narrower
// than its design width at the program's scale; where its place scrolls, never lower than
// leastHeightDesignPx at that scale either.
void keepCanvasReadable(QwtPlot *plot, int leastHeightDesignPx = 0);

} // namespace ReadablePlot
