// The crossover FIR design of FirFilter: the target made mixed phase, divided by the smoothed measured
// response, windowed and optionally refined by a Nelder-Mead search.

#include "zan/filters/armautils.h"
#include "zan/filters/crossoverconfig.h"
#include "zan/filters/crossovertarget.h"
#include "zan/filters/fastfirfactory.h"
#include "zan/filters/filterprecondition.h"
#include "zan/filters/firdesign.h"
#include "zan/filters/firfilter.h"
#include "zan/optim/neldermead.h"

#include <armadillo>
#include <boost/math/special_functions/legendre.hpp>

#include <algorithm>
#include <cmath>

namespace Zan {

namespace {

constexpr double TwoPi = 6.283185307179586;
constexpr double DbToNeper = 0.1151292546497023; // ln(10) / 20
constexpr double ReferencePressurePa = 2e-5;
// About 10 dB below the smoothed maximum: where a way without high pass starts to radiate usefully.
constexpr float LowPassOnlyThresholdFactor = 3.1627767f;
// The smoothed magnitude is floored 40 dB below its maximum.
constexpr double MagnitudeFloorFactor = 100.0;
constexpr float AutoWindowRatio = 0.5f;

// The optimiser bends the taps by associated Legendre functions of order 1, which vanish at both ends.
constexpr int LegendreDegrees = 9;
constexpr double MinQualityHz = 20.0;
constexpr double MaxQualityHz = 20000.0;
constexpr double GroupDelayWeight = 1000.0;

// The taps of the search: taps0 plus a weighted sum of fixed shapes over the taps.
class TapShapes
{
public:
    // Keeps a reference to taps0, which must outlive this object. nTaps must equal its length,
    // because taps() reads one shape row per element.
    TapShapes(const arma::fvec &taps0, arma::uword nTaps)
        : m_taps0(taps0)
        , m_shapes(nTaps, LegendreDegrees)
    {
        for (arma::uword i = 0; i < nTaps; ++i) {
            // Maps the tap index onto -1 to 1; five taps give -1, -0.5, 0, 0.5, 1. The last one is
            // set to exactly 1 because float rounding could step past it, outside the domain of
            // legendre_p. A single tap has its own case, as the division would be by zero.
            const float r = nTaps == 1 ? 1.0f : (i + 1 == nTaps ? 1.0f : float(i) * 2.0f / float(nTaps - 1) - 1.0f);
            for (int k = 1; k <= LegendreDegrees; ++k)
                m_shapes(i, k - 1) = boost::math::legendre_p(k, 1, r);
        }
    }

    // All-zero params reproduce taps0, which is where the search starts.
    std::vector<float> taps(const arma::vec &params) const
    {
        const arma::fvec p = arma::conv_to<arma::fvec>::from(params);
        std::vector<float> result(m_taps0.n_elem);
        for (arma::uword i = 0; i < m_taps0.n_elem; ++i) {
            float sum = m_taps0[i];
            for (int k = 0; k < LegendreDegrees; ++k)
                sum += p[k] * m_shapes(i, k);
            result[i] = sum;
        }
        return result;
    }

private:
    const arma::fvec &m_taps0;
    arma::fmat m_shapes;
};

// Smaller is better: the weighted level error of the FIR against the target plus the weighted error of
// the group delay of FIR and loudspeaker against the target delay.
class FirQuality
{
public:
    FirQuality(const FastFirFactory &factory, const arma::vec &targetAbsValues, const arma::cx_vec &distortion,
               double targetDelay)
        : m_factory(factory)
        , m_distortion(distortion)
        , m_targetDb(dBAmpl(targetAbsValues))
        , m_targetAbs(targetAbsValues)
        , m_distortionAbs(arma::abs(distortion))
        , m_invFreq(targetAbsValues.n_elem)
        , m_targetDelay(targetDelay)
    {
        const double binHz = factory.samplingMetaData().omegaStep() / TwoPi;
        // The 1/f weight makes octaves count alike: 1000 to 2000 Hz has ten times the bins of 100
        // to 200 Hz, each at a tenth of the weight. The clamp also keeps bin 0 from dividing by
        // zero; it gets 1/20.
        for (arma::uword i = 0; i < m_invFreq.n_elem; ++i)
            m_invFreq[i] = 1.0 / std::clamp(double(i) * binHz, MinQualityHz, MaxQualityHz);
    }

    double operator()(const std::vector<float> &taps) const
    {
        const std::vector<std::complex<float>> fir = m_factory.build(taps, 0)->getVector();
        requireFilterCondition(m_targetAbs.n_elem == fir.size(), "targetAbsValues.size() == firValues.size()");
        requireFilterCondition(m_distortion.n_elem == fir.size(), "distortion.size() == firValues.size()");
        const arma::cx_vec h = arma::conv_to<arma::cx_vec>::from(arma::cx_fvec(fir));
        const arma::vec hAbs = arma::abs(h);
        // The larger of the two magnitudes counts, so a FIR that is loud where the target is quiet
        // still pays for its error. % is Armadillo's element-wise product.
        const arma::vec weights = m_distortionAbs % arma::max(hAbs, m_targetAbs) % m_invFreq;
        const arma::vec levelError = arma::square(dBAmpl(hAbs) - m_targetDb);
        // The delay is judged on FIR and loudspeaker together, the level error on the FIR alone,
        // since the target magnitudes already have the loudspeaker divided out.
        arma::vec delayError = arma::square(groupDelay(h % m_distortion, m_factory.samplingMetaData()) - m_targetDelay);
        delayError[0] = 0.0;
        return std::sqrt(arma::dot(weights, levelError) + GroupDelayWeight * arma::dot(weights, delayError));
    }

private:
    const FastFirFactory &m_factory;
    const arma::cx_vec &m_distortion;
    arma::vec m_targetDb;
    arma::vec m_targetAbs;
    arma::vec m_distortionAbs;
    arma::vec m_invFreq;
    double m_targetDelay;
};

std::vector<float> computeOptimizedCoeffs(const arma::fvec &taps0, const arma::vec &targetAbsValues,
                                          const arma::cx_vec &distortion, const SamplingMetaData &grid,
                                          double targetDelay)
{
    const FastFirFactory factory(grid);
    const TapShapes shapes(taps0, taps0.n_elem);
    const FirQuality quality(factory, targetAbsValues, distortion, targetDelay);
    NelderMeadParams params;
    params.xTolerance = 1e-4;
    params.fTolerance = 1e-4;
    params.relativeInitialSteps = true;
    params.absoluteStep = 2.5e-4;
    params.relativeStep = 0.05;
    // Only the nine shape weights are searched, whatever the number of taps, but each trial
    // computes the spectrum of a whole FIR.
    const NelderMeadResult best = nelderMeadMinimize(
        [&](const arma::vec &p) { return quality(shapes.taps(p)); }, arma::vec(LegendreDegrees, arma::fill::zeros),
        params);
    return shapes.taps(best.x);
}

// The smoothed measured magnitude with the measured phase: what the loudspeaker does to the FIR.
arma::cx_vec loudspeakerResponse(const arma::cx_vec &measured, double binHz, const CrossoverConfig &config)
{
    arma::vec magnitude = arma::abs(measured);
    if (config.lowPassOnly) {
        // Bins below the first one whose unsmoothed magnitude exceeds the threshold are set to the
        // threshold, so the later division does not ask for a large boost where the loudspeaker
        // hardly radiates. A smoothed maximum of 1 Pa gives about 0.316 Pa. Bin 0 is replaced
        // without a test; if no later bin exceeds the threshold, the whole curve is.
        const arma::vec smoothed = logSmooth(magnitude, binHz, 1.0);
        const double threshold = smoothed.max() / static_cast<double>(LowPassOnlyThresholdFactor);
        arma::uword first = 1;
        while (first < magnitude.n_elem && !(static_cast<float>(magnitude[first]) > threshold))
            ++first;
        magnitude.head(first).fill(threshold);
    }
    // Runs after the fill, so the edge of the filled range is smoothed too.
    magnitude = logSmooth(magnitude, binHz, config.smoothingOctFraction);
    const double peak = magnitude.max();
    if (!(peak > 0.0) || !std::isfinite(peak))
        throw FilterDesignError(QStringLiteral("Crossover FIR design: the measurement has no finite level"));
    // The target is later divided by this curve, so the floor limits the boost in deep notches and
    // keeps the divisor above zero: a peak of 2 Pa gives a floor of 0.02 Pa.
    magnitude = arma::clamp(magnitude, peak / MagnitudeFloorFactor, peak);

    arma::cx_vec response(measured.n_elem);
    for (arma::uword i = 0; i < measured.n_elem; ++i) {
        const double a = std::abs(measured[i]);
        // The measured value over its own magnitude is a pure phase; a bin of zero has none and
        // gets the magnitude as a real number.
        response[i] = a > 0.0 ? magnitude[i] * measured[i] / a : std::complex<double>(magnitude[i], 0.0);
    }
    return response;
}

// The measured response advanced by the microphone's travel time: only the loudspeaker's own delay stays.
arma::cx_vec withoutTravelTime(arma::cx_vec measured, double omegaStep, double travelTimeS)
{
    if (travelTimeS != 0.0) {
        // Bin i is taken to lie at i * omegaStep, so the curve must already be on that grid. A
        // positive travel time adds phase: 1 ms at 250 Hz is a quarter turn forward.
        for (arma::uword i = 0; i < measured.n_elem; ++i)
            measured[i] *= std::polar(1.0, static_cast<double>(i) * omegaStep * travelTimeS);
    }
    return measured;
}

arma::fvec impulseWindow(const CrossoverConfig &config, double impulseOffsetSamples, double sampleRateHz)
{
    // With the window switched off, a given iRWindow is ignored and its length is not checked.
    if (!config.applyIrWindow)
        return arma::fvec(config.nTaps, arma::fill::ones);
    if (!config.iRWindow.empty()) {
        requireFilterCondition(static_cast<int>(config.iRWindow.size()) == config.nTaps,
                               "static_cast<int>(config.iRWindow.size()) == config.nTaps");
        return arma::fvec(config.iRWindow);
    }
    // Where the main impulse is expected, as a fraction of the window: the tapers end there.
    const double position = (config.targetDelay * sampleRateHz - impulseOffsetSamples) / config.nTaps;
    // A targetDelay of 10 ms at 48 kHz, an offset of 80 samples and 1024 taps give (480 - 80) /
    // 1024, about 0.39, so the ratios are about 0.195 and 0.305. The clamps hold a position
    // outside the window at its nearer edge.
    return asymTukey(config.nTaps, AutoWindowRatio * static_cast<float>(std::clamp(position, 0.0, 1.0)),
                     AutoWindowRatio * static_cast<float>(std::clamp(1.0 - position, 0.0, 1.0)));
}

} // namespace

// Designs on the standard grid at the filter's sample rate and uses filterMeta's own grid only for
// the finished FIR. Target, equalisation, windowing, optional search and level scaling follow in
// this order. An empty measurement turns equalisation and level scaling off.
std::unique_ptr<FirFilter> FirFilter::buildCrossover(const std::vector<std::complex<float>> &measurement,
                                                     const SamplingMetaData &measurementMeta,
                                                     const CrossoverConfig &config, const CrossoverTarget &target,
                                                     const SamplingMetaData &filterMeta)
{
    const SamplingMetaData computationMeta(filterMeta.sampleRate(), StandardGridBins);
    requireFilterCondition(config.nTaps <= (int)computationMeta.nSamplesTimeDomain(),
                           "config.nTaps <= (int)computationMeta.nSamplesTimeDomain()");
    requireFilterCondition(config.nTaps >= 1, "config.nTaps >= 1");
    requireFilterCondition(config.smoothingOctFraction > 0.0, "config.smoothingOctFraction > 0");
    const double omegaStep = computationMeta.omegaStep();
    const double binHz = omegaStep / TwoPi;

    arma::cx_vec targetValues(StandardGridBins);
    for (arma::uword i = 0; i < StandardGridBins; ++i) {
        targetValues[i] = target.valueAt(static_cast<double>(i) * omegaStep);
        // One non-finite bin would spread into every tap through the inverse transform.
        if (!std::isfinite(targetValues[i].real()) || !std::isfinite(targetValues[i].imag()))
            throw FilterDesignError(
                QStringLiteral("Crossover FIR design: the target response is not finite at %1 Hz").arg(double(i) * binHz));
    }
    arma::cx_vec mixed = mixedPhaseFilterFromMinimal(targetValues, computationMeta, config.targetDelay);

    // Stays at one without equalisation, so the search then sees a loudspeaker that changes
    // nothing.
    arma::cx_vec distortion(StandardGridBins);
    distortion.fill(std::complex<double>(1.0, 0.0));
    double impulseOffset = 0.0;
    const bool equalize = config.equalizeMeasurement && !measurement.empty();
    if (equalize) {
        // Resampled first, because the travel time is removed per bin of the computation grid; the
        // offset is then read from the curve without that delay.
        const arma::cx_vec measured = withoutTravelTime(resample(measurement, measurementMeta, computationMeta),
                                                        omegaStep, config.measurementTravelTime);
        impulseOffset = curveOffset_samples(measured);
        distortion = loudspeakerResponse(measured, binHz, config);
        mixed /= distortion;
    }
    // Taken after the division: this is the magnitude the FIR itself should reach, before the
    // window acts on it.
    const arma::vec targetAbsValues = arma::abs(mixed);

    const arma::fvec window = impulseWindow(config, impulseOffset, filterMeta.sampleRate());
    const arma::fvec taps0 = FirDesign::tapsFromSpectrum(completeFrequencyVector(mixed), computationMeta, window, 0.0, 0.0);
    // The search result is not windowed again; its shapes vanish at the first and last tap, so the
    // ends stay as taps0 has them.
    std::vector<float> taps = config.useOptimizer
                                  ? computeOptimizedCoeffs(taps0, targetAbsValues, distortion, computationMeta,
                                                           config.targetDelay)
                                  : arma::conv_to<std::vector<float>>::from(taps0);
    // Applied after the search, which compares levels without this factor. 94 dB gives about 50119
    // * 2e-5, roughly 1 Pa. Without equalisation targetSpl has no effect.
    if (equalize) {
        // The measurement is in pascals: scale the equalised response to the target level.
        const auto scale = static_cast<float>(std::exp(config.targetSpl * DbToNeper) * ReferencePressurePa);
        for (float &tap : taps)
            tap *= scale;
    }

    const FftBuffer fft(filterMeta.nSamples());
    auto fir = std::make_unique<FirFilter>(filterMeta, std::move(taps), fft, 0);
    fir->setWindowCoeffs(arma::conv_to<std::vector<float>>::from(window));
    return fir;
}

} // namespace Zan
