#include "zan/response/gaindelayphasefilter.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Zan {

namespace {

// Polar form with the special values of C99 annex G: a magnitude that is NaN or negative is not a
// complex number, and a part that is NaN only because an infinite magnitude met a zero
// cosine or sine is 0.
std::complex<double> fromPolar(double magnitude, double angle)
{
    constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
    if (std::isnan(magnitude) || magnitude < 0.0)
        return {NaN, NaN};
    if (std::isnan(angle))
        return std::isinf(magnitude) ? std::complex<double>(magnitude, angle) : std::complex<double>(angle, angle);
    if (std::isinf(angle))
        return std::isinf(magnitude) ? std::complex<double>(magnitude, NaN) : std::complex<double>(NaN, NaN);
    double re = magnitude * std::cos(angle);
    double im = magnitude * std::sin(angle);
    if (std::isnan(re))
        re = 0.0;
    if (std::isnan(im))
        im = 0.0;
    return {re, im};
}

} // namespace

std::complex<double> gainDelayPhaseValue(double gain, double delay, double phase, double omega)
{
    return fromPolar(gain, phase - omega * delay);
}

GainDelayPhaseFilter::GainDelayPhaseFilter(const SamplingMetaData &grid, double delay, double gain, double phase)
    : Filter(grid)
    , m_delay(delay)
    , m_gain(gain)
    , m_phase(phase)
{
}

GainDelayPhaseFilter::~GainDelayPhaseFilter() = default;

std::complex<double> GainDelayPhaseFilter::valueAt(double omega) const
{
    return gainDelayPhaseValue(m_gain, m_delay, m_phase, omega);
}

void GainDelayPhaseFilter::valuesAtSteps(double omegaStep, std::size_t count, std::complex<double> *out) const
{
    // Without delay the angle is the phase at every finite omega of the step's sign (omega * delay is
    // the same signed zero for all of them), so one value serves.
    if (m_delay == 0.0 && !std::signbit(omegaStep) && std::isfinite(omegaStep * static_cast<double>(count))) {
        std::fill(out, out + count, gainDelayPhaseValue(m_gain, m_delay, m_phase, 0.0));
        return;
    }
    for (std::size_t k = 0; k < count; ++k)
        out[k] = gainDelayPhaseValue(m_gain, m_delay, m_phase, static_cast<double>(k) * omegaStep);
}

double GainDelayPhaseFilter::nominalDelay() const
{
    return m_delay;
}

} // namespace Zan
