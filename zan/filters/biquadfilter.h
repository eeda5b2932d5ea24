#pragma once

#include "zan/filters/biquadcoeffs.h"
#include "zan/filters/biquadparam.h"
#include "zan/response/filter.h"

namespace Zan {

// One digital section designed from an EQ band with the bilinear transform and frequency
// pre-warping, for the sample rate of its grid.
class BiquadFilter : public Filter
{
public:
    // freq in Hz, gain in dB. Throws FilterDesignError for a type outside the EQ types.
    BiquadFilter(double freq, Eqtype type, double q, double gain, const SamplingMetaData &meta);
    BiquadFilter(const BiquadParam &param, const SamplingMetaData &meta);
    ~BiquadFilter() override;

    // The design rule. A frequency at or above half the sample rate is designed just below it,
    // so that the section stays stable. Throws FilterDesignError for a type outside 0 to 10.
    static BiquadCoeffs calculateCoeffs(Eqtype type, double freq, double gain, double q, double sampleRate);
    // The frequency a corner is designed at: freq itself below half the sample rate, else just
    // below half the rate (0.4999 times the rate), where the bilinear design is still stable.
    static double designFrequency(double freq, double sampleRate);

    // The band as given, unchanged by the design.
    const BiquadParam &param() const { return m_param; }
    double freq() const { return m_param.freq; }
    Eqtype type() const { return m_param.type; }
    double q() const { return m_param.q; }
    double gain() const { return m_param.gain; }
    const BiquadCoeffs &coeffs() const { return m_coeffs; }

    std::complex<double> valueAt(double omega) const override;

private:
    BiquadCoeffs m_coeffs;
    BiquadParam m_param;
};

} // namespace Zan
