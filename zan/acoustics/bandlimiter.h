#pragma once

#include <complex>
#include <cstddef>
#include <memory>
#include <vector>

namespace Zan {

class Filter;

// One output limiter of a DSP: how much gain a signal may get before the energy in the limiter's
// detector band reaches the limit.
struct BandLimiter
{
    // Gain in dB that brings the band energy of signal to limitV2; +inf for a signal with no energy in
    // the band. A null bandFilter is a band of no sections, that is flat.
    double allowedAmplificationForInputSignal(const Filter *signal) const;

    // The same in two parts, for many limiters of one signal or one band for many signals: the
    // squared magnitudes of the band at k * omegaStep and of the signal's bins, as the energy weighs
    // them (single precision).
    std::vector<float> bandWeights(double omegaStep, std::size_t count) const;
    static std::vector<float> squaredMagnitudes(const std::vector<std::complex<float>> &signal);
    double allowedAmplification(const std::vector<float> &bandWeights, const std::vector<float> &signalSquared) const;

    bool active = false; // kept with the limiter; the headroom does not depend on it
    double limitV2 = 0.0; // squared voltage: 2 x nominal impedance x min(maximum power, power threshold)
    std::shared_ptr<const Filter> bandFilter;
};

} // namespace Zan
