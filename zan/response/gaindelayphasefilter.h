#pragma once

#include "zan/response/filter.h"

namespace Zan {

// gain * exp(i * (phase - omega * delay)), delay in s, phase in radians; a negative or NaN gain gives
// NaN. The one formula of every gain/delay/phase response, so that filters computing it their own way
// give the same numbers.
std::complex<double> gainDelayPhaseValue(double gain, double delay, double phase, double omega);

// A constant linear gain, a pure delay in s and a constant phase in radians.
class GainDelayPhaseFilter : public Filter
{
public:
    GainDelayPhaseFilter(const SamplingMetaData &grid, double delay, double gain, double phase);
    ~GainDelayPhaseFilter() override;

    double delay() const { return m_delay; }
    double gain() const { return m_gain; }
    double phase() const { return m_phase; }
    // Only while the filter is not yet shared: a system under construction sets its input gain stages.
    void setGain(double gain) { m_gain = gain; }

    // gain * exp(i * (phase - omega * delay)); a negative or NaN gain gives NaN.
    std::complex<double> valueAt(double omega) const override;
    void valuesAtSteps(double omegaStep, std::size_t count, std::complex<double> *out) const override;
    double nominalDelay() const override;

private:
    double m_delay;
    double m_gain;
    double m_phase;
};

} // namespace Zan
