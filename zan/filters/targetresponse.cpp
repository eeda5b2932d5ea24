/*
 * Multiplies a high pass, a low pass, a chain of EQ bands and a power-law tilt into one target
 * curve, all built once from the configuration and evaluated per frequency.
 */
#include "zan/filters/targetresponse.h"

#include "zan/filters/autoeqconfig.h"
#include "zan/filters/biquadfilter.h"
#include "zan/filters/iirfilter.h"
#include "zan/response/serialfilter.h"

#include <cmath>

namespace Zan {

namespace {

// Turns a slope in dB per octave into an exponent of omega: 3 dB gives 0.498, and doubling omega
// then scales by 2^0.498 = 1.41, which is 3 dB.
constexpr double OctavesPerDb = 0.1660964047443681; // 1 / (20 log10 2)
constexpr double OmegaOf1kHz = 6283.185307179586;

} // namespace

// m_slopeNorm is computed from m_slopeExponent, so the class must go on declaring the exponent
// first.
TargetResponse::TargetResponse(const AutoEqConfig &config, const SamplingMetaData &meta)
    : Filter(meta)
    , m_lowCut(std::make_unique<IirFilter>(config.lowCutOffFreq, FilterHighPass,
                                           static_cast<Characteristic>(config.lowCutOffFilterChar),
                                           config.lowCutOffOrder, meta))
    , m_highCut(std::make_unique<IirFilter>(config.highCutOffFreq, FilterLowPass,
                                            static_cast<Characteristic>(config.highCutOffFilterChar),
                                            config.highCutOffOrder, meta))
    , m_eqChain(std::make_unique<SerialFilter>(meta))
    , m_slopeExponent(config.slopeDbOctave * OctavesPerDb)
    , m_slopeNorm(std::pow(OmegaOf1kHz, -m_slopeExponent))
{
    for (const auto &band : config.biquads) {
        // The flag beside each band says whether it is active; the others leave no trace in the
        // chain.
        if (band.second)
            m_eqChain->addFilter(std::make_shared<BiquadFilter>(band.first, meta));
    }
}

TargetResponse::~TargetResponse() = default;

std::complex<double> TargetResponse::valueAt(double omega) const
{
    // With a falling tilt, omega = 0 makes the power infinite, and a zero of the high pass times
    // that is NaN.
    const std::complex<double> value = m_lowCut->valueAt(omega) * m_highCut->valueAt(omega)
                                       * m_eqChain->valueAt(omega) * std::pow(omega, m_slopeExponent) * m_slopeNorm;
    // At 0 rad/s a tilt meets a zero or a pole of the product; a target has no level there.
    if (!std::isfinite(value.real()) || !std::isfinite(value.imag()))
        return {0.0, 0.0};
    return value;
}

double TargetResponse::absValueAt(double omega) const
{
    return std::abs(valueAt(omega));
}

} // namespace Zan
