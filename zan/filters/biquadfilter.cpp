#include "zan/filters/biquadfilter.h"

#include "zan/filters/filterdesignerror.h"

#include <QString>

#include <cmath>
#include <utility>

namespace Zan {

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double DbToNeper = 0.1151292546497023; // ln(10) / 20

// The gain types are flat below this many dB; their pass-through factor is the one the DSPs apply.
constexpr double FlatGainLimitDb = 0.01;
constexpr double PassThroughGain = 1.000000238;

// A corner at or above half the sample rate has no bilinear design (tan(pi/2) and beyond gives
// a pole on or outside the unit circle); it is designed at this fraction of the rate instead.
constexpr double HighestDesignFraction = 0.4999;

// Numerator and denominator of a section before the division by a0.
struct RawSection
{
    double b[3];
    double a[3];
};

bool isGainType(Eqtype type)
{
    return type >= EqBell && type <= EqHighShelf12;
}

// The boost forms (and the gain-less types). The cut form of a gain type is its boost form with
// numerator and denominator exchanged.
RawSection boostSection(Eqtype type, double K, double V, double q, double Qe)
{
    const double K2 = K * K;
    const double sqrtV = std::sqrt(V);
    switch (type) {
    case EqLowPass6:
        return {{K, K, 0.0}, {1.0 + K, K - 1.0, 0.0}};
    case EqLowPass12:
        return {{K2, 2.0 * K2, K2}, {1.0 + K / q + K2, 2.0 * (K2 - 1.0), 1.0 - K / q + K2}};
    case EqHighPass6:
        return {{1.0, -1.0, 0.0}, {1.0 + K, K - 1.0, 0.0}};
    case EqHighPass12:
        return {{1.0, -2.0, 1.0}, {1.0 + K / q + K2, 2.0 * (K2 - 1.0), 1.0 - K / q + K2}};
    case EqBell:
        return {{1.0 + V * K / Qe + K2, 2.0 * (K2 - 1.0), 1.0 - V * K / Qe + K2},
                {1.0 + K / Qe + K2, 2.0 * (K2 - 1.0), 1.0 - K / Qe + K2}};
    case EqLowShelf6:
        return {{1.0 + V * K, V * K - 1.0, 0.0}, {1.0 + K, K - 1.0, 0.0}};
    case EqLowShelf12:
        return {{1.0 + sqrtV * K / q + V * K2, 2.0 * (V * K2 - 1.0), 1.0 - sqrtV * K / q + V * K2},
                {1.0 + K / q + K2, 2.0 * (K2 - 1.0), 1.0 - K / q + K2}};
    case EqHighShelf6:
        return {{V + K, K - V, 0.0}, {1.0 + K, K - 1.0, 0.0}};
    case EqHighShelf12:
        return {{V + sqrtV * K / q + K2, 2.0 * (K2 - V), V - sqrtV * K / q + K2},
                {1.0 + K / q + K2, 2.0 * (K2 - 1.0), 1.0 - K / q + K2}};
    case EqAllpass6:
        return {{K - 1.0, 1.0 + K, 0.0}, {1.0 + K, K - 1.0, 0.0}};
    case EqAllpass12:
        return {{1.0 - K / q + K2, 2.0 * (K2 - 1.0), 1.0 + K / q + K2},
                {1.0 + K / q + K2, 2.0 * (K2 - 1.0), 1.0 - K / q + K2}};
    }
    throw FilterDesignError(QStringLiteral("Illegal Biquad Type"));
}

} // namespace

BiquadFilter::BiquadFilter(double freq, Eqtype type, double q, double gain, const SamplingMetaData &meta)
    : BiquadFilter(BiquadParam{freq, type, q, gain}, meta)
{
}

BiquadFilter::BiquadFilter(const BiquadParam &param, const SamplingMetaData &meta)
    : Filter(meta)
    , m_coeffs(calculateCoeffs(param.type, param.freq, param.gain, param.q, meta.sampleRate()))
    , m_param(param)
{
}

BiquadFilter::~BiquadFilter() = default;

BiquadCoeffs BiquadFilter::calculateCoeffs(Eqtype type, double freq, double gain, double q, double sampleRate)
{
    if (type < EqLowPass6 || type > EqAllpass12)
        throw FilterDesignError(QStringLiteral("Illegal Biquad Type"));

    if (isGainType(type) && std::abs(gain) < FlatGainLimitDb)
        return BiquadCoeffs{0.0, 0.0, PassThroughGain, 0.0, 0.0};

    const double w = Pi * designFrequency(freq, sampleRate) / sampleRate;
    const double K = std::sin(w) / std::cos(w);
    const double V = std::exp(std::abs(gain) * DbToNeper);
    const double Qe = q * std::cos(w);

    RawSection s = boostSection(type, K, V, q, Qe);
    if (isGainType(type) && gain < 0.0)
        std::swap(s.a, s.b);

    const double a0 = s.a[0];
    return BiquadCoeffs{s.a[1] / a0, s.a[2] / a0, s.b[0] / a0, s.b[1] / a0, s.b[2] / a0};
}

double BiquadFilter::designFrequency(double freq, double sampleRate)
{
    return freq >= 0.5 * sampleRate ? HighestDesignFraction * sampleRate : freq;
}

std::complex<double> BiquadFilter::valueAt(double omega) const
{
    const double theta = omega / samplingMetaData().sampleRate();
    const std::complex<double> z1 = std::polar(1.0, -theta);
    const std::complex<double> z2 = std::polar(1.0, -2.0 * theta);
    const BiquadCoeffs &c = m_coeffs;
    // std::complex division scales its operands, so a large numerator cannot overflow.
    return (c.b0 + c.b1 * z1 + c.b2 * z2) / (1.0 + c.a1 * z1 + c.a2 * z2);
}

} // namespace Zan
