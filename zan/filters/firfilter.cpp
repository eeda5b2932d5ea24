/*
 * Holds FIR taps beside their half spectrum and answers frequency queries from the spectrum, not
 * from the taps. Both constructors end in one step that fits the taps to the grid and fetches the
 * spectrum through a cache, transforming on a miss. The static builders reach those constructors
 * by different routes: they multiply the responses of a filter chain, take ready taps, or design
 * minimum-phase taps from a curve, which the auto-EQ first smooths, limits and inverts. The delay
 * is a number declared by the builder; it is not measured from the taps.
 */
#include "zan/filters/firfilter.h"

#include "zan/fft/fftbuffer.h"
#include "zan/filters/armautils.h"
#include "zan/filters/autoeqconfig.h"
#include "zan/filters/fastfirfactory.h"
#include "zan/filters/filterprecondition.h"
#include "zan/filters/firdesign.h"
#include "zan/filters/firspectrumcache_p.h"
#include "zan/filters/targetresponse.h"

#include <armadillo>

#include <algorithm>
#include <cmath>
#include <iostream>

namespace Zan {

namespace {

constexpr double TwoPi = 6.283185307179586;
constexpr float TwoPiF = 6.2831855f;
constexpr double DbToNeper = 0.1151292546497023; // ln(10) / 20
constexpr float SeriesWindowRatio = 0.5f;
// The auto-EQ limits its correction around the curve's mean level over this band.
constexpr double AutoEqNormLowHz = 750.0;
constexpr double AutoEqNormHighHz = 1500.0;

void warnOutOfRange(double omega)
{
    std::cerr << "WARNING: requested filter frequency " << omega << " out of range." << std::endl;
}

std::unique_ptr<FirFilter> buildOn(const SamplingMetaData &meta, const arma::fvec &taps, int delay)
{
    return std::make_unique<FirFilter>(meta, arma::conv_to<std::vector<float>>::from(taps), delay);
}

} // namespace

FirFilter::FirFilter(const SamplingMetaData &meta, std::vector<float> taps, const FftBuffer &fft, int delay)
    : Filter(meta)
    , m_taps(std::move(taps))
    , m_delay(delay)
{
    computeAmplitudesFromCoeffs(&fft);
}

FirFilter::FirFilter(const SamplingMetaData &meta, std::vector<float> taps, int delay)
    : Filter(meta)
    , m_taps(std::move(taps))
    , m_delay(delay)
{
    computeAmplitudesFromCoeffs(nullptr);
}

FirFilter::~FirFilter() = default;

// Half a spectrum of n bins stands for 2n - 2 time samples, so 5 bins take 8. Three taps are
// padded with five zeros; of twelve taps the first eight enter the spectrum, while m_taps keeps
// its full length.
void FirFilter::computeAmplitudesFromCoeffs(const FftBuffer *fft)
{
    const std::size_t bins = samplingMetaData().nSamples();
    if (fft)
        requireFilterCondition(fft->binCount() == bins, "amplitudes.size() == _amplitudeVec.size()");
    const std::size_t timeSamples = 2 * bins - 2;
    const std::size_t nTaps = std::min(timeSamples, m_taps.size());
    // A kept spectrum was transformed on this bin count before, so the grid's own FFT exists: the
    // FFT (its scratch buffers) is made only on a miss.
    m_spectrum = FirSpectrumCache::spectrum(m_taps.data(), nTaps, bins, [&](std::complex<float> *out) {
        // First, so that a bin count the transform does not take is refused before anything is sized by it.
        const std::unique_ptr<const FftBuffer> own = fft ? nullptr : std::make_unique<const FftBuffer>(bins);
        arma::fvec signal(timeSamples, arma::fill::zeros);
        std::copy_n(m_taps.begin(), nTaps, signal.begin());
        const arma::cx_fvec amplitudes = (fft ? *fft : *own).rfft(signal);
        std::copy(amplitudes.begin(), amplitudes.end(), out);
    });
}

std::complex<double> FirFilter::valueAt(double omega) const
{
    const double bin = omega / samplingMetaData().omegaStep();
    // lround takes halves away from zero: -0.5 is bin -1.
    const std::vector<std::complex<float>> &spectrum = *m_spectrum;
    // These limits admit just what rounds to an existing bin: with 5 bins, 4.49 gives bin 4 but
    // 4.5 would give 5. Written as a negation, the test also sends NaN to the warning.
    if (!(bin > -0.5 && bin < static_cast<double>(spectrum.size()) - 0.5)) {
        warnOutOfRange(omega);
        return {0.0, 0.0};
    }
    const std::complex<float> v = spectrum[static_cast<std::size_t>(std::lround(bin))];
    return {v.real(), v.imag()};
}

void FirFilter::valuesAtSteps(double omegaStep, std::size_t count, std::complex<double> *out) const
{
    // k * step / step lies within k * 2^-51 of k, so valueAt rounds it to bin k.
    if (omegaStep == samplingMetaData().omegaStep() && omegaStep > 0.0 && count <= m_spectrum->size()) {
        std::copy_n(m_spectrum->begin(), count, out);
        return;
    }
    // Other steps are looked up one by one, with a warning for each frequency off the grid. The
    // qualified name bypasses virtual dispatch.
    for (std::size_t k = 0; k < count; ++k)
        out[k] = FirFilter::valueAt(static_cast<double>(k) * omegaStep);
}

// Interpolates the logarithm of the magnitude and the phase linearly between two bins, so
// magnitudes 1 and 4 give 2 halfway. Interpolating real and imaginary parts instead would dip in
// level wherever the phase turns quickly. Unlike valueAt, it refuses frequencies just below zero.
std::complex<double> FirFilter::valueAtInterpolate(double omega) const
{
    const double bin = omega / samplingMetaData().omegaStep();
    const std::vector<std::complex<float>> &spectrum = *m_spectrum;
    const std::size_t n = spectrum.size();
    if (!(bin >= 0.0 && bin < static_cast<double>(n))) {
        warnOutOfRange(omega);
        return {0.0, 0.0};
    }
    const auto c = static_cast<std::size_t>(bin);
    const double t = bin - static_cast<double>(c);
    const std::complex<float> g = spectrum[c];
    // Past the centre of the last bin there is no right neighbour; using g twice holds its value
    // up to bin n.
    const std::complex<float> h = c + 1 < n ? spectrum[c + 1] : g;
    // A zero has no logarithm and no meaningful phase, so the nearer bin is returned as it is.
    if (g == std::complex<float>(0.0f, 0.0f) || h == std::complex<float>(0.0f, 0.0f)) {
        const std::complex<float> nearest = t < 0.5 ? g : h;
        return {nearest.real(), nearest.imag()};
    }
    const float tf = static_cast<float>(t);
    const float lg = std::log(std::abs(g));
    const float lh = std::log(std::abs(h));
    const float pg = std::arg(g);
    float ph = std::arg(h);
    // Takes the shorter way round the circle. For phases 3.0 and -3.0 the second becomes about
    // 3.283, and halfway lies near 3.142 instead of 0.
    if (ph - pg > static_cast<float>(M_PI))
        ph -= TwoPiF;
    else if (ph - pg < -static_cast<float>(M_PI))
        ph += TwoPiF;
    const std::complex<float> v = std::polar(std::exp((1.0f - tf) * lg + tf * lh), (1.0f - tf) * pg + tf * ph);
    return {v.real(), v.imag()};
}

std::vector<std::complex<float>> FirFilter::getVector() const
{
    // Returns a copy, so a caller's changes do not reach the spectrum held through the cache.
    return *m_spectrum;
}

double FirFilter::nominalDelay() const
{
    return delayIntroduced();
}

void FirFilter::setWindowCoeffs(std::vector<float> window)
{
    requireFilterCondition(window.size() == m_taps.size(), "windowCoeffs.size() == _firCoeffs.size()");
    // The window is stored beside the taps; neither they nor the spectrum are recomputed.
    m_window = std::move(window);
}

double FirFilter::delayIntroduced() const
{
    // Samples to seconds: a delay of 480 at 48000 Hz is 0.01.
    return m_delay / samplingMetaData().sampleRate();
}

double FirFilter::estimateDelay_smp() const
{
    const arma::fvec taps(m_taps);
    // Squaring keeps taps of opposite sign from cancelling. The result comes from the taps
    // themselves and may differ from the declared m_delay.
    return centreOfDistribution(arma::fvec(arma::square(taps)));
}

float FirFilter::passbandGain() const
{
    float gain = 0.0f;
    // Looks at the bins alone, so a peak between two bins is missed. The largest magnitude counts
    // wherever it lies in the spectrum.
    for (const auto &v : *m_spectrum)
        gain = std::max(gain, std::abs(v));
    return gain;
}

std::unique_ptr<FirFilter> FirFilter::fromFilter(const Filter &filter, std::size_t nTaps)
{
    return fromSeries({&filter}, nTaps, false);
}

std::unique_ptr<FirFilter> FirFilter::fromSeries(const std::vector<const Filter *> &filters, std::size_t nTaps,
                                                 bool invert)
{
    // The first filter's grid becomes the grid of the result; at() throws on an empty chain before
    // a factory is made.
    const FastFirFactory factory(filters.at(0)->samplingMetaData());
    return fromSeries(factory, filters, nTaps, invert);
}

std::unique_ptr<FirFilter> FirFilter::fromSeries(const FastFirFactory &factory,
                                                 const std::vector<const Filter *> &filters, std::size_t nTaps,
                                                 bool invert)
{
    (void)filters.at(0); // an empty chain is refused like an access past its end
    const SamplingMetaData &meta = factory.samplingMetaData();
    const std::size_t n = meta.nSamples();
    requireFilterCondition(nTaps >= 1 && nTaps <= meta.nSamplesTimeDomain(), "nTaps <= meta.nSamplesTimeDomain()");

    // Multiplying the responses bin by bin equals convolving the filters in time, circularly over
    // the grid's time samples. It starts from 1, the neutral response.
    arma::cx_fvec product(n);
    product.fill(std::complex<float>(1.0f, 0.0f));
    for (const Filter *filter : filters) {
        const std::vector<std::complex<float>> response = filter->getVector();
        requireFilterCondition(response.size() == n, "filt.size() == meta.nSamples()");
        for (std::size_t i = 0; i < n; ++i)
            product[i] *= response[i];
    }
    const std::size_t half = nTaps / 2;
    // The impulse sits at sample 0 and wraps around; moving it to the middle of the taps makes them causal.
    const arma::fvec impulse = arma::shift(factory.fftBuffer().irfft(product), static_cast<arma::sword>(half));
    const arma::fvec window = tukey(static_cast<int>(nTaps), SeriesWindowRatio);
    std::vector<float> taps(nTaps);
    for (std::size_t i = 0; i < nTaps; ++i)
        taps[i] = invert ? -(window[i] * impulse[i]) : window[i] * impulse[i];
    // The declared delay equals the shift made above; changing one without the other would make
    // delayIntroduced misreport it.
    return factory.build(taps, static_cast<int>(half));
}

std::unique_ptr<FirFilter> FirFilter::buildBypass(std::size_t nTaps, const SamplingMetaData &meta)
{
    std::vector<float> taps(nTaps, 0.0f);
    // at() makes a request for zero taps throw instead of writing past the end.
    taps.at(0) = 1.0f;
    return std::make_unique<FirFilter>(meta, std::move(taps), 0);
}

std::unique_ptr<FirFilter> FirFilter::fromFirCoeffs(std::vector<float> taps, const SamplingMetaData &meta,
                                                    PhaseCharacteristic phase)
{
    // Must be read before taps is moved from below. A linear-phase filter is delayed by its
    // middle: 5 taps give 2 samples.
    const int delay = phase == LinearPhase ? static_cast<int>(taps.size() / 2) : 0;
    return std::make_unique<FirFilter>(meta, std::move(taps), delay);
}

std::unique_ptr<FirFilter> FirFilter::fromModelCurveMinPhase(const std::vector<double> &curve,
                                                             const SamplingMetaData &curveMeta, std::size_t nTaps,
                                                             const SamplingMetaData &filterMeta)
{
    const int designNumber = FirDesign::nextDesignNumber();
    const arma::fvec taps
        = FirDesign::minimumPhaseTaps(arma::vec(curve), curveMeta, static_cast<int>(nTaps), designNumber);
    // Nothing resamples the taps, so the curve should reach up to half the filter's sample rate
    // for its frequencies to keep their place.
    return buildOn(filterMeta, taps, 0);
}

// Builds a correction that flattens the measured curve and then gives it the target's shape. The
// curve is fitted to the filter's band, smoothed, limited around its mean level, inverted and
// multiplied by the target's magnitude; minimumPhaseTaps supplies the phase. Limiting must precede
// inverting, because that is what bounds the boost.
std::unique_ptr<FirFilter> FirFilter::fromAutoEq(const std::vector<float> &curve, const SamplingMetaData &curveMeta,
                                                 const AutoEqConfig &config, std::size_t filterLen,
                                                 const SamplingMetaData &filterMeta)
{
    requireFilterCondition(curveMeta.nSamples() == curve.size(), "curveMeta.nSamples() == curve.size()");
    requireFilterCondition(filterLen < curveMeta.nSamplesTimeDomain(), "filterLen < curveMeta.nSamplesTimeDomain()");
    // The negated comparison refuses NaN too. Zero is allowed: the limits then meet at the mean
    // and the correction is flat before the target is applied.
    if (!(config.maxBoost_dB >= 0.0))
        throw FilterDesignError(QStringLiteral("Auto-EQ: the largest boost must not be negative"));
    if (!(config.logSmoothBWOctFraction > 0.0))
        throw FilterDesignError(QStringLiteral("Auto-EQ: the smoothing octave fraction must be positive"));
    const int designNumber = FirDesign::nextDesignNumber();

    // The curve's bins up to half the filter's sample rate, on the curve's spacing.
    const std::size_t n = curve.size();
    // A 96 kHz curve of 4097 bins and a 48 kHz filter give 4096 / 2 = 2048, so bins 0 to 2048 are
    // used. Dropping the rest makes the designed taps run at the filter's rate without resampling.
    const double binsToFilterNyquist = std::lround(static_cast<double>(n - 1) * filterMeta.sampleRate() / curveMeta.sampleRate());
    requireFilterCondition(binsToFilterNyquist >= 1.0 && filterLen <= 2 * static_cast<std::size_t>(binsToFilterNyquist),
                           "filterLen fits the time signal up to half the filter's sample rate");
    const auto m = static_cast<arma::uword>(binsToFilterNyquist) + 1;
    arma::vec s(m, arma::fill::zeros);
    // When the filter's rate exceeds the curve's, the bins beyond the curve stay 0. They and the
    // non-finite values zeroed here depend on the clamp below to be invertible.
    for (arma::uword i = 0; i < std::min<arma::uword>(m, n); ++i) {
        const double v = std::abs(curve[i]);
        s[i] = std::isfinite(v) ? v : 0.0;
    }
    FirDesign::dump("00-original-", designNumber, s);

    const double binHz = curveMeta.omegaStep() / TwoPi;
    const auto first = static_cast<arma::uword>(std::floor(AutoEqNormLowHz / binHz));
    const auto end = std::min<arma::uword>(static_cast<arma::uword>(std::floor(AutoEqNormHighHz / binHz)), m);
    // Compared before subtracting, as the unsigned difference would wrap if the band starts beyond
    // the last bin. At 5.859375 Hz per bin the band is bins 128 to 255.
    const double count = end > first ? static_cast<double>(end - first) : 0.0;
    const double sum = count > 0.0 ? arma::accu(s.subvec(first, end - 1)) : 0.0;
    // A curve without level in the band has nothing to equalise to: its inverse would be infinite.
    if (!(count > 0.0) || !(sum > 0.0) || !std::isfinite(sum))
        throw FilterDesignError(
            QStringLiteral("Auto-EQ: the curve has no level between %1 Hz and %2 Hz to equalise to")
                .arg(AutoEqNormLowHz)
                .arg(AutoEqNormHighHz));

    s = logSmooth(s, binHz, config.logSmoothBWOctFraction);
    FirDesign::dump("00a-smoothed-", designNumber, s);

    // The sum was taken before smoothing, so the reference level does not depend on the smoothing
    // width.
    const double mean = sum / count;
    const double maxBoost = std::exp(config.maxBoost_dB * DbToNeper);
    // The limit works both ways: 6 dB gives a maxBoost of about 1.995, so around a mean of 1 the
    // curve stays within 0.501 and 1.995, and its inverse does as well.
    s = arma::clamp(s, mean / maxBoost, mean * maxBoost);
    FirDesign::dump("01-clipped-", designNumber, s);

    s = 1.0 / s;
    FirDesign::dump("02-inverted-", designNumber, s);

    // The target's filters are designed on the standard grid, whatever the curve's rate.
    const TargetResponse target(config, StandardGrid);
    const double omegaStep = curveMeta.omegaStep();
    // The target contributes its magnitude alone, read at the curve's bin spacing; its phase is
    // not carried over.
    for (arma::uword j = 0; j < m; ++j)
        s[j] *= target.absValueAt(static_cast<double>(j) * omegaStep);
    FirDesign::dump("03-bandpassfiltered-", designNumber, s);

    // The taps are rescaled to a mean gain of 1 in the band, so the curve's absolute level drops
    // out: doubling the whole curve yields the same filter apart from rounding.
    const arma::fvec taps = FirDesign::minimumPhaseTaps(s, curveMeta, static_cast<int>(filterLen), designNumber);
    return buildOn(filterMeta, taps, 0);
}

void FirFilter::setDebugFlag(bool on)
{
    // The switch belongs to the process, not to a filter, so it also affects designs running on
    // other threads.
    FirDesign::setDebugDumpsEnabled(on);
}

bool FirFilter::debugFlag()
{
    return FirDesign::debugDumpsEnabled();
}

} // namespace Zan
