#pragma once

#include "zan/response/filter.h"

namespace Zan {

class ExcitationSpectrum;

// Feeds an excitation spectrum at a chosen voltage into a signal chain, normalised so that the spectrum
// sampled on this filter's grid has a total energy of about the voltage squared. Without a spectrum the
// filter is exactly 1 and the voltage is not applied.
class ExcitationSpectrumFilter : public Filter
{
public:
    explicit ExcitationSpectrumFilter(const SamplingMetaData &grid);
    ~ExcitationSpectrumFilter() override;

    // Not owned; the owner keeps it alive while set. Null switches the excitation off. The voltage is
    // kept.
    void setExcitationSpectrum(const ExcitationSpectrum *spectrum);
    void setSignalVoltage(double volts);

    const ExcitationSpectrum *excitationSpectrum() const { return m_spectrum; }
    double scale() const { return m_scale; }
    double normalisation() const { return m_normalisation; }
    // The spectrum's grid; the "not set" grid without a spectrum.
    SamplingMetaData excitationMeta() const;

    std::complex<double> valueAt(double omega) const override;
    void valuesAtSteps(double omegaStep, std::size_t count, std::complex<double> *out) const override;

private:
    const ExcitationSpectrum *m_spectrum = nullptr;
    double m_scale = 1.0;
    double m_normalisation = 1.0;
};

} // namespace Zan
