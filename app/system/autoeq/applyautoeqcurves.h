#pragma once

// The pure parts of the apply page's curves: the IIR candidate made of a channel's active EQ items,
// and the result of a candidate filter on the subsystem's relative response.

#include "zan/response/samplingmetadata.h"

#include <QPointF>
#include <QVector>

#include <memory>

namespace Zan {
class Filter;
class SerialFilter;
class TreeItem;
} // namespace Zan

// The grid the apply page designs and draws its filters on: the standard grid of 48 kHz from 0 Hz.
inline constexpr Zan::SamplingMetaData ApplyAutoEqGrid(Zan::StandardGridSampleRateHz, Zan::StandardGridBins);

// One biquad per "eq" child of the channel whose "active" child is true, in item order, at 48000 Hz.
std::unique_ptr<Zan::SerialFilter> applyAutoEqCandidateFilter(const Zan::TreeItem *channel);

// (i dw / 2 pi, 20 log10(A[i] |H(i dw)|)) for every bin i of the response A on its grid; a zero
// level shows the floor of Kos::Kep::MinimumMagnitude instead of minus infinity.
QVector<QPointF> applyAutoEqResultCurve(const QVector<double> &relativeResponse, const Zan::SamplingMetaData &sampling,
                                        const Zan::Filter &candidate);
