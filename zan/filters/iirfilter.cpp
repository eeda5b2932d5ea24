/*
 * Designs a high or low pass as a cascade of biquad sections. The constructor checks the request,
 * asks the characteristic's rule for one normalised analogue factor per section, and turns each
 * factor into the frequency and Q of a BiquadFilter. The rules know nothing of low or high pass;
 * that choice enters only when a factor is mapped onto its section. valueAt multiplies the
 * sections' responses, so a cascade without sections has a gain of 1.
 */
#include "zan/filters/iirfilter.h"

#include "zan/filters/filterdesignerror.h"

#include <QString>

#include <array>
#include <cmath>

namespace Zan {

namespace {

constexpr double Pi = 3.14159265358979323846;

// An analogue denominator factor 1 + g s + h s^2 (h = 0: first order), s normalised to the corner.
struct AnalogFactor
{
    double g;
    double h;
};

// Bessel factors normalised to 3 dB at the corner; besselOrderOffset[n] is the first factor of
// order n.
constexpr std::array<int, MaxBesselOrder + 1> besselOrderOffset = {0, 0, 1, 2, 4, 6, 9, 12, 16, 20, 25};
constexpr std::array<AnalogFactor, 30> besselFactors = {{
    {1.0, 0.0},                                                                               // 0, 1
    {1.3617, 0.6180},                                                                         // 2
    {0.7560, 0.0}, {0.9996, 0.4772},                                                          // 3
    {1.3397, 0.4889}, {0.7743, 0.3890},                                                       // 4
    {0.6656, 0.0}, {1.1402, 0.4128}, {0.6216, 0.3245},                                        // 5
    {1.2217, 0.3887}, {0.9686, 0.3505}, {0.5131, 0.2756},                                     // 6
    {0.5937, 0.0}, {1.0944, 0.3395}, {0.8304, 0.3011}, {0.4332, 0.2381},                      // 7
    {1.1112, 0.3162}, {0.9754, 0.2979}, {0.7202, 0.2621}, {0.3728, 0.2087},                   // 8
    {0.5386, 0.0}, {1.0244, 0.2834}, {0.8710, 0.2636}, {0.6320, 0.2311}, {0.3257, 0.1854},    // 9
    {1.0215, 0.2650}, {0.9393, 0.2549}, {0.7815, 0.2351}, {0.5604, 0.2059}, {0.2883, 0.1665}, // 10
}};

// Each of the n first-order terms has a squared magnitude of 1 + e^2 = 2^(1/n) at the corner, so
// together they give 2, which is 3 dB. For order 2, e is 0.6436 and the one section is {1.2872,
// 0.4142}.
AnalogFactor criticalFactor(int n, int i)
{
    // Every section critically damped, its corner moved so that the product is 3 dB down at 1.
    const double e = std::sqrt(std::pow(2.0, 1.0 / n) - 1.0);
    if (n % 2 == 1 && i == 0)
        return {e, 0.0};
    return {2.0 * e, e * e};
}

AnalogFactor besselFactor(int n, int i)
{
    // Odd orders list their first-order factor first: order 3, section 1 reads entry 2 + 1 = 3,
    // {0.9996, 0.4772}.
    return besselFactors[static_cast<std::size_t>(besselOrderOffset[static_cast<std::size_t>(n)] + i)];
}

// The poles lie on the unit circle, hence h = 1. Order 4 gives g = 1.848 and 0.765; order 3 gives
// the first-order factor, then g = 1.
AnalogFactor butterworthFactor(int n, int i)
{
    if (n % 2 == 1)
        return i == 0 ? AnalogFactor{1.0, 0.0} : AnalogFactor{2.0 * std::cos(i * Pi / n), 1.0};
    return {2.0 * std::cos((2 * i + 1) * Pi / (2 * n)), 1.0};
}

// A Butterworth of half the order, squared: each of its factors taken twice.
AnalogFactor linkwitzRileyFactor(int n, int i)
{
    // The number of second-order factors in the half-order Butterworth. Order 8 has k = 2, so
    // sections 2 and 3 repeat 0 and 1; order 6 has k = 1 and gives {2, 1}, then g = 1 twice.
    const int k = n / 4;
    if (n % 4 == 0)
        return i < k ? AnalogFactor{2.0 * std::cos((2 * i + 1) * Pi / n), 1.0} : linkwitzRileyFactor(n, i - k);
    if (i == 0)
        return {2.0, 1.0}; // the first-order factor squared
    return i <= k ? AnalogFactor{2.0 * std::cos(2 * i * Pi / n), 1.0} : linkwitzRileyFactor(n, i - k);
}

using FactorRule = AnalogFactor (*)(int order, int section);

// Indexed by Characteristic.
constexpr std::array<FactorRule, 4> factorRules = {criticalFactor, besselFactor, butterworthFactor,
                                                   linkwitzRileyFactor};

void checkDesignable(Filtertype type, Characteristic characteristic, int order)
{
    // Must hold before the characteristic is used as an index into factorRules.
    if (characteristic < CharCritical || characteristic > CharLinkwitzRiley)
        throw FilterDesignError(QStringLiteral("Logical error: Unknown filter type!"));
    if (type != FilterLowPass && type != FilterHighPass)
        throw FilterDesignError(QStringLiteral("Unknown IIR filter type %1: only low pass (0) and high pass (1) "
                                               "can be designed.")
                                    .arg(static_cast<int>(type)));
    if (characteristic == CharBessel && order > MaxBesselOrder)
        throw FilterDesignError(
            QStringLiteral("Bessel filters can be designed up to order %1, not order %2.").arg(MaxBesselOrder).arg(order));
    // Half of an odd order is no whole Butterworth order, and linkwitzRileyFactor would not end:
    // at order 3, k is 0 and section 1 would call itself with the same arguments.
    if (characteristic == CharLinkwitzRiley && order % 2 != 0)
        throw FilterDesignError(
            QStringLiteral("Linkwitz-Riley filters need an even order, not order %1.").arg(order));
}

} // namespace

IirFilter::IirFilter(double freq, Filtertype type, Characteristic characteristic, int order,
                     const SamplingMetaData &meta)
    : Filter(meta)
    , m_freq(freq)
    , m_type(type)
    , m_characteristic(characteristic)
    , m_order(order)
{
    if (order <= 0)
        return;
    checkDesignable(type, characteristic, order);

    const double rate = meta.sampleRate();
    const double K = std::tan(Pi * BiquadFilter::designFrequency(freq, rate) / rate);
    const bool lowPass = type == FilterLowPass;
    const FactorRule factor = factorRules[static_cast<std::size_t>(characteristic)];
    const int nSections = order / 2 + order % 2; // (order + 1) / 2 without overflow
    m_sections.reserve(static_cast<std::size_t>(nSections));
    for (int i = 0; i < nSections; ++i) {
        const auto [g, h] = factor(order, i);
        // A low-pass section has its corner at 1/m of the filter's. A high pass swaps s for 1/s,
        // which moves it to m times the filter's instead.
        const double m = g > 0.0 && h > 0.0 ? std::sqrt(h) : g;
        // The section's frequency is chosen so that its own pre-warped K is exactly this one.
        const double sectionK = lowPass ? K / m : K * m;
        const double sectionFreq = rate / Pi * std::atan(sectionK);
        const Eqtype sectionType = h != 0.0 ? (lowPass ? EqLowPass12 : EqHighPass12)
                                            : (lowPass ? EqLowPass6 : EqHighPass6);
        // Matching 1 + g s + h s^2 with 1 + s/(Q w) + (s/w)^2 gives Q = sqrt(h)/g. Butterworth
        // order 2 has g = 1.4142, so Q = 0.7071; a first-order section gets 0.
        m_sections.emplace_back(sectionFreq, sectionType, std::sqrt(h) / g, 0.0, meta);
    }
}

IirFilter::~IirFilter() = default;

std::vector<BiquadCoeffs> IirFilter::coeffs() const
{
    std::vector<BiquadCoeffs> result;
    result.reserve(m_sections.size());
    for (const BiquadFilter &section : m_sections)
        result.push_back(section.coeffs());
    return result;
}

std::complex<double> IirFilter::valueAt(double omega) const
{
    std::complex<double> value(1.0, 0.0);
    for (const BiquadFilter &section : m_sections)
        value *= section.valueAt(omega);
    return value;
}

} // namespace Zan
