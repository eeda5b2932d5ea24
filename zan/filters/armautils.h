#pragma once

// Curve and window functions on sampled curves held as Armadillo columns. A half spectrum is a column of
// n bins from 0 Hz to half the sample rate of its grid; its full spectrum and its time signal have
// 2n - 2 values. Transforms are Armadillo's (forward unscaled, inverse scaled by 1/N).

#include "zan/common/dspenums.h"

#include <armadillo>

#include <complex>
#include <vector>

namespace Zan {

class SamplingMetaData;

// Mean of x over +-1/k octave around each bin: bins round(i / 2^(1/k)) to round(i * 2^(1/k)), the upper
// one limited to the last bin. binWidthHz is the bin spacing. Linear in the length. Throws
// std::invalid_argument for a k that is not positive or a bin width of 0 (the ranges would not exist).
template <typename T>
arma::Col<T> logSmooth(const arma::Col<T> &x, double binWidthHz, double k);

// The full spectrum of 2n - 2 values: the half spectrum, then its mirror image conjugated (the value at
// half the sample rate is stored conjugated). Fewer than two values give an empty column.
template <typename T>
arma::Col<T> completeFrequencyVector(const arma::Col<T> &half);

// Energy centre of the impulse of a half spectrum, in samples.
template <typename T>
double curveOffset_samples(const arma::Col<T> &half);

// Centroid index sum(i x[i]) / sum(x[i]). Throws std::logic_error for an empty column.
template <typename T>
double centreOfDistribution(const arma::Col<T> &x);

// First index whose value exceeds the maximum lowered by levelDb (as a power ratio), or the length when
// none does. Throws std::logic_error("Mat::max(): object has no elements") for an empty column.
template <typename T>
int startOfDistribution(const arma::Col<T> &x, double levelDb);

// First sample of the impulse of a half spectrum whose energy exceeds the peak energy lowered by
// levelDb; the impulse length when none does. Throws as startOfDistribution for fewer than two bins.
template <typename T>
double curveImpulseStart_samples(const arma::Col<T> &half, double levelDb);

// A window of n ones, tapered at each side over ratio * (n - 1) / 2 samples (ratio 1: half the window).
// Types other than Tukey and Planck leave their side flat; where the tapers overlap the right one wins.
arma::fvec taperedWindow(int n, WindowType left, float leftRatio, WindowType right, float rightRatio);
arma::fvec tukey(int n, float ratio);
arma::fvec asymTukey(int n, float leftRatio, float rightRatio);
// The right half of tukey(2n, ratio): flat, then falling to 0 at its last value. Throws
// std::logic_error for n below 1.
arma::fvec oneSidedTukey(int n, float ratio);

// One past the highest bin below n - 1 - skip whose group delay, taken from the unwrapped phase step to
// the next bin, exceeds delayThresholdS; 0 when there is none.
int findTransitionIndex(const arma::vec &phases, const SamplingMetaData &grid, double delayThresholdS, int skip);

// Keeps the minimum phase of h where its group delay exceeds delayS and replaces the phase above by that
// of a pure delay of delayS, joined continuously; magnitudes stay.
arma::cx_vec mixedPhaseFilterFromMinimal(const arma::cx_vec &h, const SamplingMetaData &grid, double delayS);

// x + j Hilbert(x); the length must be even.
arma::cx_vec analyticSignal(const arma::vec &vec);

// 20 log10 of each value, floored at -80 dB.
arma::vec dBAmpl(const arma::vec &x);

// Group delay in s per bin from the wrapped phase step to the previous bin; bin 0 holds -phase / step.
arma::vec groupDelay(const arma::cx_vec &h, const SamplingMetaData &grid);

// The source spectrum on the target grid by nearest bin; bins beyond the source's range stay 0.
arma::cx_vec resample(const std::vector<std::complex<float>> &source, const SamplingMetaData &sourceGrid,
                      const SamplingMetaData &targetGrid);

} // namespace Zan
