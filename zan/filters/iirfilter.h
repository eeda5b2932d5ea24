#pragma once

#include "zan/common/dspenums.h"
#include "zan/filters/biquadfilter.h"
#include "zan/response/filter.h"

namespace Zan {

// The highest Bessel order that IirFilter designs.
constexpr int MaxBesselOrder = 10;

// Whether IirFilter designs characteristic at order: Bessel up to MaxBesselOrder,
// Linkwitz-Riley at even orders only, the others at every order.
constexpr bool isOrderDesignable(Characteristic characteristic, int order)
{
    return !(characteristic == CharBessel && order > MaxBesselOrder)
        && !(characteristic == CharLinkwitzRiley && order % 2 != 0);
}

// A high or low pass of a characteristic and order, built as a cascade of biquad sections whose
// product is 3 dB down at the corner frequency (Linkwitz-Riley: 6 dB).
class IirFilter : public Filter
{
public:
    // freq in Hz. An order of 0 or below gives a pass-through. Throws FilterDesignError for an
    // unknown type or characteristic, and an order isOrderDesignable() rejects.
    // A corner at or above half the sample rate is designed just below it; freq() keeps the
    // value given.
    IirFilter(double freq, Filtertype type, Characteristic characteristic, int order, const SamplingMetaData &meta);
    ~IirFilter() override;

    IirFilter(const IirFilter &) = delete;
    IirFilter &operator=(const IirFilter &) = delete;

    double freq() const { return m_freq; }
    Filtertype filterType() const { return m_type; }
    Characteristic characteristic() const { return m_characteristic; }
    int order() const { return m_order; }

    // The cascade, first section first.
    const std::vector<BiquadFilter> &sections() const { return m_sections; }
    std::vector<BiquadCoeffs> coeffs() const;

    std::complex<double> valueAt(double omega) const override;

private:
    std::vector<BiquadFilter> m_sections;
    double m_freq;
    Filtertype m_type;
    Characteristic m_characteristic;
    int m_order;
};

} // namespace Zan
