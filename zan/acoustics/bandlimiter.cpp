/*
 * Reduces a signal and a detector band to squared magnitudes per bin, sums their products to an
 * energy and expresses its ratio to limitV2 in decibels. The one-call form chains the same steps
 * that callers may run apart to reuse weights or magnitudes. Bins are paired by index alone, so
 * both vectors must be sampled on one grid.
 */
#include "zan/acoustics/bandlimiter.h"

#include "zan/response/filter.h"
#include "zan/response/sampledfilter.h"

#include <QtGlobal>

#include <cmath>

namespace Zan {

double BandLimiter::allowedAmplificationForInputSignal(const Filter *signal) const
{
    Q_ASSERT(signal);
    const SampledFilter::Samples x = SampledFilter::samplesOf(*signal);
    return allowedAmplification(bandWeights(signal->samplingMetaData().omegaStep(), x->size()), squaredMagnitudes(*x));
}

std::vector<float> BandLimiter::bandWeights(double omegaStep, std::size_t count) const
{
    // Without a band filter nothing is sampled and each weight becomes 1.
    std::vector<std::complex<double>> band(bandFilter ? count : 0);
    if (bandFilter)
        bandFilter->valuesAtSteps(omegaStep, count, band.data());
    std::vector<float> weights(count);
    for (std::size_t k = 0; k < count; ++k) {
        const std::complex<float> w = bandFilter ? std::complex<float>(band[k]) : 1.0f;
        // std::abs is infinite when either part is, whatever the other part holds.
        const float wAbs = std::abs(w);
        weights[k] = wAbs * wAbs;
    }
    return weights;
}

std::vector<float> BandLimiter::squaredMagnitudes(const std::vector<std::complex<float>> &signal)
{
    std::vector<float> squared(signal.size());
    for (std::size_t k = 0; k < signal.size(); ++k) {
        const float xAbs = std::abs(signal[k]);
        squared[k] = xAbs * xAbs;
    }
    return squared;
}

double BandLimiter::allowedAmplification(const std::vector<float> &bandWeights, const std::vector<float> &signalSquared) const
{
    Q_ASSERT(bandWeights.size() == signalSquared.size());
    float energy = 0.0f;
    for (std::size_t k = 0; k < signalSquared.size(); ++k)
        energy += bandWeights[k] * signalSquared[k];
    // Both are squared voltages, hence the halving: limitV2 100 over energy 400 gives about -6 dB.
    return 20.0 * std::log10(limitV2 / static_cast<double>(energy)) / 2.0;
}

} // namespace Zan
