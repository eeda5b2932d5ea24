/*
 * Turns a measured response into the gain curve that brings it onto the target, and scales
 * responses to their level in the reference band. Both public functions first have the band
 * located and checked, then average the magnitudes in it. The model curve goes on to smooth the
 * cleaned magnitudes, divide the reference by them, multiply by the target and cap the gain. The
 * checks come first because the averaging and smoothing rely on them.
 */
#include "zan/filters/autoeqconfig.h"

#include "zan/filters/armautils.h"
#include "zan/filters/autoeqmodelerror.h"
#include "zan/filters/targetresponse.h"
#include "zan/response/samplingmetadata.h"

#include <algorithm>
#include <cmath>

namespace Zan {

namespace {

constexpr double TwoPi = 6.283185307179586;
constexpr double ReferenceLowHz = 750.0;
constexpr double ReferenceHighHz = 1500.0;

// Bins [first, end) of the reference band. The band must come from the curve itself: a grid that ends
// below 1500 Hz, or whose bins lie so far apart that the band holds none, has no reference level.
struct ReferenceBand
{
    std::size_t first;
    std::size_t end;
};

ReferenceBand referenceBand(const SamplingMetaData &sampling, std::size_t available)
{
    const double binHz = sampling.omegaStep() / TwoPi;
    if (sampling.nSamples() < 2 || !(binHz > 0.0) || !std::isfinite(binHz))
        throw AutoEqModelError(QStringLiteral("The grid %1 has no bin spacing")
                                   .arg(QString::fromStdString(sampling.toString())));
    const double topHz = binHz * static_cast<double>(sampling.nSamples() - 1);
    if (topHz < ReferenceHighHz)
        throw AutoEqModelError(QStringLiteral("The grid ends at %1 Hz, below the 750-1500 Hz reference band").arg(topHz));
    if (binHz > ReferenceLowHz)
        throw AutoEqModelError(QStringLiteral("Bins %1 Hz apart leave the 750-1500 Hz reference band empty").arg(binHz));
    // Bins 46.875 Hz apart give [16, 32). A spacing of at most 750 Hz puts the two quotients at
    // least 1 apart, so the truncated band holds at least one bin and referenceLevel never divides
    // by 0; at exactly 750 Hz it is [1, 2).
    const ReferenceBand band{static_cast<std::size_t>(ReferenceLowHz / binHz),
                             static_cast<std::size_t>(ReferenceHighHz / binHz)};
    // The caller may hold fewer values than the grid has bins; this keeps the indexing in
    // referenceLevel inside them.
    if (band.end > available)
        throw AutoEqModelError(QStringLiteral("%1 values do not reach the end of the reference band at bin %2")
                                   .arg(available)
                                   .arg(band.end));
    return band;
}

template <typename Values>
double referenceLevel(const Values &values, const ReferenceBand &band)
{
    double sum = 0.0;
    for (std::size_t i = band.first; i < band.end; ++i)
        sum += std::abs(static_cast<double>(values[i]));
    return sum / static_cast<double>(band.end - band.first);
}

} // namespace

std::vector<double> AutoEqConfig::computeModelCurve(const std::vector<float> &response, const SamplingMetaData &sampling,
                                                    double sampleRate) const
{
    if (!(logSmoothBWOctFraction > 0.0))
        throw AutoEqModelError(QStringLiteral("A smoothing width of 1/%1 octave is not positive").arg(logSmoothBWOctFraction));
    const std::size_t n = response.size();
    // With n = 513, twice the grid's rate gives a span of 1024 and 1025 values, of which the last
    // 512 have no source and stay 0. The test for an empty response keeps n - 1 from wrapping.
    const double span = sampleRate / sampling.sampleRate() * static_cast<double>(n == 0 ? 0 : n - 1);
    if (!std::isfinite(span) || span < 0.0)
        throw AutoEqModelError(QStringLiteral("A rate of %1 Hz gives no model curve on a %2 Hz grid")
                                   .arg(sampleRate)
                                   .arg(sampling.sampleRate()));
    const std::size_t length = static_cast<std::size_t>(std::llround(span)) + 1;
    const std::size_t common = std::min(length, n);
    const ReferenceBand band = referenceBand(sampling, common);

    arma::vec values(length, arma::fill::zeros);
    for (std::size_t i = 0; i < common; ++i) {
        const double magnitude = std::abs(static_cast<double>(response[i]));
        // A NaN or infinity would otherwise spread through the running sum in logSmooth to all
        // later bins.
        values[i] = std::isfinite(magnitude) ? magnitude : 0.0;
    }
    // The level comes from the unsmoothed values, so a notch inside the band lowers the whole curve.
    const double reference = referenceLevel(values, band);
    // The width and the bin spacing have been checked by now, so the std::invalid_argument of
    // logSmooth cannot occur here.
    const arma::vec smoothed = logSmooth(values, sampling.omegaStep() / TwoPi, logSmoothBWOctFraction);

    const TargetResponse target(*this, StandardGrid);
    // Decibels of amplitude: 20 dB allow a gain of 10.
    const double cap = std::pow(10.0, maxBoost_dB / 20.0);
    std::vector<double> curve(length);
    for (std::size_t i = 0; i < length; ++i) {
        double targetMagnitude = target.absValueAt(static_cast<double>(i) * sampling.omegaStep());
        if (std::isnan(targetMagnitude))
            targetMagnitude = 0.0;
        // A smoothed value of 0 makes the gain infinite, or NaN when the target or the reference
        // is 0 too; both end at the cap. NaN needs its own test, because std::min would return it.
        const double gain = reference / smoothed[i] * targetMagnitude;
        curve[i] = std::isnan(gain) ? cap : std::min(gain, cap);
    }
    return curve;
}

std::vector<double> normalized(const std::vector<float> &response, const SamplingMetaData &sampling)
{
    if (response.empty())
        throw AutoEqModelError(QStringLiteral("An empty response has no reference level"));
    // The band is checked against the response's own length, which may differ from the grid's.
    const ReferenceBand band = referenceBand(sampling, response.size());
    const double reference = referenceLevel(response, band);
    std::vector<double> out(response.size());
    std::transform(response.begin(), response.end(), out.begin(),
                   [reference](float v) { return static_cast<double>(v) / reference; });
    return out;
}

} // namespace Zan
