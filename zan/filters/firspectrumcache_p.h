#pragma once

#include <complex>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace Zan {
namespace FirSpectrumCache {

using Spectrum = std::shared_ptr<const std::vector<std::complex<float>>>;

// The spectrum of taps zero-padded to 2 * (bins - 1) samples, the same numbers each time: a FIR read from
// an unchanged preset is transformed once, not on every build. compute fills out (bins values, zero on
// entry) on a miss; the last few spectra are kept, bit for bit keyed by the taps, and the cache may be
// used from any thread. Filters with equal taps share the one immutable spectrum instead of a copy each.
Spectrum spectrum(const float *taps, std::size_t nTaps, std::size_t bins,
                  const std::function<void(std::complex<float> *out)> &compute);

} // namespace FirSpectrumCache
} // namespace Zan
