#pragma once

#include <memory>

namespace Zan {

class Filter;

// One output limiter of a DSP: how much gain a signal may get before the energy in the limiter's
// detector band reaches the limit.
struct BandLimiter
{
    // Gain in dB that brings the band energy of signal to limitV2; +inf for a signal with no energy in
    // the band. A null bandFilter is a band of no sections, that is flat.
    double allowedAmplificationForInputSignal(const Filter *signal) const;

    bool active = false; // kept with the limiter; the headroom does not depend on it
    double limitV2 = 0.0; // squared voltage: 2 x nominal impedance x min(maximum power, power threshold)
    std::shared_ptr<const Filter> bandFilter;
};

} // namespace Zan
