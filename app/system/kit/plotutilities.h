#pragma once

// Free helpers the system-design windows share: auto-EQ curves and filter responses onto Qwt curves,
// band levels as a staircase, one look for the small parameter tables, filter codes on combo boxes.

#include "zan/measurement/din.h"

#include <QPointF>
#include <QVector>

class QComboBox;
class QTableView;
class QwtPlotCurve;

namespace Zan {
class Filter;
}

namespace Qel::Kep {
struct AutoEqCurves;
}

namespace Kos::Kep {

// The lowest level a curve shows, for a zero magnitude: the smallest normal double.
constexpr double MinimumMagnitude = 2.2250738585072014e-308;

// Level limits a level axis or colour map takes, from the user or a file: finite, within
// MaximumSplDb of 0 dB and at least MinimumSplRangeDb apart (a colour map divides by the range). Others
// are ignored and the previous limits kept.
constexpr double MinimumSplRangeDb = 5.0;
constexpr double MaximumSplDb = 1000.0;
bool usableSplLimits(double loDb, double hiDb);

void prepareTableView(QTableView *view);
// The narrowest a table whose columns take these shares of its width can be with every header text whole
// (as its header, polished, sizes the sections for their texts), frame included.
int widthForWholeHeaders(const QTableView *view, const QVector<double> &shares);

// Levels in dB of the model (source) curve over the record's grid, the first point at 0 Hz; a zero bin
// shows the level of MinimumMagnitude instead of minus infinity.
void setModelDataOnCurve(QwtPlotCurve *curve, const Qel::Kep::AutoEqCurves &curves);
void setSourceDataOnCurve(QwtPlotCurve *curve, const Qel::Kep::AutoEqCurves &curves);
// The filter's level in dB at each frequency, its power floored at MinimumMagnitude.
void setFilterDataOnCurve(QwtPlotCurve *curve, const Zan::Filter *filter, const QVector<double> &frequenciesHz);

// Entry i gets the user data 2i + 2 (filter orders), or i (filter characteristic codes).
void setItemDataForFilterOrderBox(QComboBox *box);
void setItemDataForFilterCharBox(QComboBox *box);

// Two points per band, at its lower and upper edge and its level: a staircase when drawn as a line.
// Only for the fractional-octave types; broadband has no edges and gives nothing (with a critical line).
QVector<QPointF> prepareBandSpectrum(Zan::Din::BandType bandType, const QVector<QPointF> &levels);

} // namespace Kos::Kep
