/*
 * Multiplies the bins of a borrowed excitation spectrum by one factor that joins the voltage with
 * the spectrum's normalisation. The setters refresh that factor and both evaluations read it, so a
 * single value and a row of steps agree.
 */
#include "zan/acoustics/excitationspectrumfilter.h"

#include "zan/acoustics/excitationspectrum.h"

#include <algorithm>
#include <cmath>

namespace Zan {

ExcitationSpectrumFilter::ExcitationSpectrumFilter(const SamplingMetaData &grid)
    : Filter(grid)
{
}

ExcitationSpectrumFilter::~ExcitationSpectrumFilter() = default;

void ExcitationSpectrumFilter::setExcitationSpectrum(const ExcitationSpectrum *spectrum)
{
    // The voltage is kept only inside the scale, so it has to be divided out before the old
    // normalisation is lost: a scale of 6 at a normalisation of 2 gives 3 volts.
    const double volts = m_scale / m_normalisation;
    m_spectrum = spectrum;
    m_normalisation = 1.0;
    if (spectrum) {
        const double nSpectrum = static_cast<double>(spectrum->meta().nSamples());
        const double nFilter = static_cast<double>(samplingMetaData().nSamples());
        // 800 spectrum samples, 200 filter samples and an energy of 1 give sqrt(800 / 200) = 2.
        const double normalisation = std::sqrt(nSpectrum / (nFilter * spectrum->energy()));
        // A silent (all-zero) spectrum has no normalisation; an infinite one would turn its zeros into
        // NaN and lose the voltage for every later spectrum.
        if (std::isfinite(normalisation))
            m_normalisation = normalisation;
    }
    m_scale = volts * m_normalisation;
}

void ExcitationSpectrumFilter::setSignalVoltage(double volts)
{
    m_scale = volts * m_normalisation;
}

SamplingMetaData ExcitationSpectrumFilter::excitationMeta() const
{
    return m_spectrum ? m_spectrum->meta() : SamplingMetaData();
}

std::complex<double> ExcitationSpectrumFilter::valueAt(double omega) const
{
    if (!m_spectrum)
        return 1.0;
    return m_scale * m_spectrum->valueAt(omega);
}

void ExcitationSpectrumFilter::valuesAtSteps(double omegaStep, std::size_t count, std::complex<double> *out) const
{
    if (!m_spectrum) {
        std::fill(out, out + count, std::complex<double>(1.0));
        return;
    }
    for (std::size_t k = 0; k < count; ++k)
        out[k] = m_scale * m_spectrum->valueAt(static_cast<double>(k) * omegaStep);
}

} // namespace Zan
