#pragma once

// The crossover target of a preset's output and the response of EQ and filter items on a curve.

#include "zan/filters/channelcrossovertarget.h"

#include <QList>
#include <QVector>

#include <complex>

namespace Zan {
class DPreset;
class TreeItem;
} // namespace Zan

namespace Qel {

namespace Dev {

// The target of output's crossover FIR at the preset's sample rate: its "crossover-fir" high pass
// (edge 0, left out when "low-pass-only"), low pass (edge 1) and active "eq" children. An
// "xover-lock" with "overlap-active" compensates the overlap of its two outputs ("output-map" [0]
// the lower, [1] the upper): the upper output takes "overlap-ratio" of the compensation, the lower
// one the rest. Only the first crossover on either side of the output counts. A unity target for
// an output without a crossover FIR. Item values without a design throw TreeItemDataOutOfRange.
Zan::ChannelCrossoverTarget buildChannelCrossoverTarget(const Zan::DPreset *preset, int output);

} // namespace Dev

// Multiplies curve, whose bins lie at freqsHz, by the response of every "eq" or "filter" item whose
// "active" child is true, each designed at sampleRateHz. The preset ends at half the sample rate:
// bins at or above it become 0, whether or not any item applies.
void applyActiveFilterItems(QVector<std::complex<float>> &curve, const QVector<double> &freqsHz,
                            const QList<Zan::TreeItem *> &items, double sampleRateHz);

} // namespace Qel
