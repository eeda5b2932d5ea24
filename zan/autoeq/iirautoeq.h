#pragma once

#include "zan/filters/biquadfilter.h"

#include <QFuture>
#include <armadillo>
#include <cstdint>
#include <memory>
#include <vector>

namespace Zan {

using BiquadBank = std::vector<std::shared_ptr<const BiquadFilter>>;

// The fit grid: the 481 mid-band frequencies of the base-ten 1/48-octave bands -264 ... +216
// around 1 kHz, about 22.55 Hz to 22549 Hz.
arma::Col<double> iirAutoEqGridHz();

// C-weighting R_C(f) without its normalisation to 1 kHz, per grid frequency.
arma::Col<double> iirAutoEqWeights(const arma::Col<double> &freqsHz);

// The model curve (linear gains, one per bin of sampling) at the grid frequencies, linearly
// interpolated between bins, in dB limited to -40 ... +40. Beyond the last bin the curve holds its
// last value. Throws AutoEqCurveError for an empty curve or a grid without a positive bin spacing.
arma::Col<double> iirAutoEqTargetDb(const std::vector<double> &curve, const SamplingMetaData &sampling,
                                    const arma::Col<double> &freqsHz);

// The weighted mean squared dB error of the bank's chained response against the target; the
// response is floored at -80 dB. An empty bank is flat.
double rateIirAutoEqBank(const BiquadBank &bank, const arma::Col<double> &freqsHz,
                         const arma::Col<double> &targetDb, const arma::Col<double> &weights);

// Fits up to nFilters biquads to the model curve on the global thread pool: a greedy pass adds
// one filter at a time, found by differential evolution (each shelf and cut type at most once,
// bells any number of times), then Nelder-Mead refines all of them together. When no candidate rates
// below the largest finite value (a target that is not a number), the greedy pass stops there
// and the bank comes back shorter. All random draws come
// from one source seeded with seed: the same seed and curve give the same filters. The result
// is sorted by filter type (high-pass, low shelf, bell, high shelf, low-pass, all-pass), then
// frequency. The curve is checked on the calling thread (AutoEqCurveError).
QFuture<BiquadBank> computeIirAutoEq(const std::vector<double> &curve, const SamplingMetaData &sampling,
                                     int nFilters, std::uint32_t seed);

} // namespace Zan
