#pragma once

// Steps shared by the FIR designs: taps from a full spectrum, minimum-phase taps from a magnitude,
// the process-wide design numbering and the optional debug dumps of intermediate columns.

#include <armadillo>

namespace Zan {

class SamplingMetaData;

namespace FirDesign {

// Numbers a design for its debug file names. Two designs running at once may share a number.
int nextDesignNumber();

bool debugDumpsEnabled();
void setDebugDumpsEnabled(bool on);

// When dumps are enabled, writes column as the one-channel file prefix + designNumber + ".spk" in the
// working directory, on a 48 kHz grid of as many bins as the column has values. A dump that cannot be
// written is logged and does not stop the design.
void dump(const char *prefix, int designNumber, const arma::vec &column);
void dump(const char *prefix, int designNumber, const arma::cx_vec &column);

// taps[i] = window[i] * Re(IFFT(spectrum))[i] / norm, where norm is the mean magnitude of the spectrum's
// bins from normLowHz (inclusive) to normHighHz (exclusive) when normLowHz > 0, else 1. spectrum is a
// full spectrum on grid's bin spacing. Throws FilterDesignError when the window is longer than the
// spectrum, when the band holds no bin or no level, or when a tap is not finite.
arma::fvec tapsFromSpectrum(const arma::cx_vec &spectrum, const SamplingMetaData &grid, const arma::fvec &window,
                            double normLowHz, double normHighHz);

// The minimum-phase taps of a half spectrum of linear magnitudes on grid's bin spacing, windowed by a
// one-sided Tukey window and scaled to a mean gain of 1 between 750 Hz and 1500 Hz. Throws
// FilterDesignError for fewer than two bins, magnitudes that are negative or not numbers, more taps
// than the time signal has samples, and wherever tapsFromSpectrum throws.
arma::fvec minimumPhaseTaps(const arma::vec &magnitudes, const SamplingMetaData &grid, int nTaps, int designNumber);

} // namespace FirDesign

} // namespace Zan
