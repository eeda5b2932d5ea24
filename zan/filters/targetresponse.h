#pragma once

#include "zan/response/filter.h"

#include <memory>

namespace Zan {

class IirFilter;
class SerialFilter;
struct AutoEqConfig;

// The response the auto-EQ aims at: the configuration's band limits (a high pass at the low cut-off,
// a low pass at the high cut-off), its active EQ bands and a constant tilt that is 0 dB at 1 kHz.
class TargetResponse : public Filter
{
public:
    // The filters are designed for meta's sample rate. Throws FilterDesignError for a characteristic
    // or order the IIR design has no form for.
    TargetResponse(const AutoEqConfig &config, const SamplingMetaData &meta);
    ~TargetResponse() override;

    TargetResponse(const TargetResponse &) = delete;
    TargetResponse &operator=(const TargetResponse &) = delete;

    // 0 where the product is not finite (0 rad/s with a tilt).
    std::complex<double> valueAt(double omega) const override;
    double absValueAt(double omega) const;

private:
    std::unique_ptr<IirFilter> m_lowCut;
    std::unique_ptr<IirFilter> m_highCut;
    std::unique_ptr<SerialFilter> m_eqChain;
    double m_slopeExponent;
    double m_slopeNorm;
};

} // namespace Zan
