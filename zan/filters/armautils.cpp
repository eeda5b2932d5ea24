/*
 * Measures, smooths and reshapes sampled curves and spectra, and builds windows. The impulse
 * measures share one path: a half spectrum is completed by mirroring, transformed back and
 * squared, then goes to the centroid or the threshold search. The Tukey helpers all end in one
 * window builder, and the mixed-phase filter gets its crossover bin from the transition search. No
 * function keeps state between calls.
 */
#include "zan/filters/armautils.h"

#include "zan/response/samplingmetadata.h"

#include <QtGlobal>

#include <algorithm>
#include <climits>
#include <cmath>
#include <stdexcept>

namespace Zan {

namespace {

constexpr double Pi = 3.14159265358979323846;
// Keeps a taper from having zero length. With a ratio of 0 and n = 1025 the left taper is about
// 0.00006 samples long, so only sample 0 falls inside it and becomes 0.
constexpr float MinTaperRatio = 1.1920929e-7f;

template <typename T>
T conjugated(const T &value)
{
    return value;
}

// Preferred over the general template for complex elements. std::conj of a real value returns a
// complex one, which a real column cannot hold, so reals use the overload above.
template <typename T>
std::complex<T> conjugated(const std::complex<T> &value)
{
    return std::conj(value);
}

// Armadillo checks this only in its debug mode; the callers rely on the error in every build.
void requireElements(arma::uword n)
{
    if (n == 0)
        throw std::logic_error("Mat::max(): object has no elements");
}

// Squared real impulse of a half spectrum.
template <typename T>
arma::Col<typename T::value_type> impulseEnergy(const arma::Col<T> &half)
{
    // Imaginary parts in the first and last bin have no mirror partner to cancel them; arma::real
    // drops what they leave.
    const arma::Col<typename T::value_type> h = arma::real(arma::ifft(completeFrequencyVector(half)));
    return arma::square(h);
}

// Planck taper, rising from 0 to 1. At u = 0.5 the fractions are 2 and -2, exp gives 1 and the
// result is 0.5. At u = 0 the infinite exponent gives 0, but u = 1 gives 0 as well, so callers
// must keep u below 1.
double planck(double u)
{
    return 1.0 / (1.0 + std::exp(1.0 / u + 1.0 / (u - 1.0)));
}

} // namespace

template <typename T>
arma::Col<T> logSmooth(const arma::Col<T> &x, double binWidthHz, double k)
{
    if (!(k > 0.0) || binWidthHz == 0.0 || !std::isfinite(binWidthHz))
        throw std::invalid_argument("logSmooth: octave fraction and bin width must be positive");
    const arma::uword n = x.n_elem;
    arma::Col<T> out(n);
    if (n == 0)
        return out;
    const double c = std::pow(2.0, 1.0 / k);
    // Prefix sums turn each mean into two lookups, whatever its width. With k = 1, so c = 2, bin 4
    // averages bins 2 to 8 as (sum[8] - sum[1]) / 7. A NaN in x reaches every mean whose range
    // ends at or above it, so it has to be cleared beforehand.
    const arma::Col<T> sum = arma::cumsum(x);
    const long last = static_cast<long>(n - 1);
    for (arma::uword i = 0; i < n; ++i) {
        const double f = static_cast<double>(i) * binWidthHz;
        // c >= 1, so lo <= i <= hi (before the upper limit, which i never passes).
        const long lo = std::lround((f / c) / binWidthHz);
        const long hi = std::min(last, std::lround((c * f) / binWidthHz));
        const T below = lo > 0 ? sum[static_cast<arma::uword>(lo - 1)] : T(0);
        out[i] = (sum[static_cast<arma::uword>(hi)] - below) / static_cast<T>(hi - lo + 1);
    }
    return out;
}

template <typename T>
arma::Col<T> completeFrequencyVector(const arma::Col<T> &half)
{
    const arma::uword n = half.n_elem;
    // Also keeps the unsigned 2 * n - 2 from wrapping for n = 0.
    if (n < 2)
        return arma::Col<T>();
    const arma::uword full = 2 * n - 2;
    arma::Col<T> out(full);
    for (arma::uword k = 0; k + 1 < n; ++k)
        out[k] = half[k];
    // With n = 5, indexes 4 to 7 take the conjugates of half[4], half[3], half[2] and half[1]; bin
    // 0 is not repeated.
    for (arma::uword k = n - 1; k < full; ++k)
        out[k] = conjugated(half[full - k]);
    return out;
}

template <typename T>
double centreOfDistribution(const arma::Col<T> &x)
{
    if (x.n_elem == 0)
        throw std::logic_error("centreOfDistribution(): object has no elements");
    T weighted = 0;
    T total = 0;
    for (arma::uword i = 0; i < x.n_elem; ++i) {
        weighted += static_cast<T>(i) * x[i];
        total += x[i];
    }
    // [0, 1, 1] gives 3 / 2 = 1.5; a column of zeros gives NaN.
    return static_cast<double>(weighted / total);
}

template <typename T>
int startOfDistribution(const arma::Col<T> &x, double levelDb)
{
    requireElements(x.n_elem);
    // 10^(-L/10) rather than its exp form, whose rounding puts the threshold just below a value exactly
    // L dB down from the peak and so reports that value as above it.
    const T threshold = x.max() * static_cast<T>(std::pow(10.0, -levelDb / 10.0));
    // The comparison is strict: [0.05, 0.1, 1] with 10 dB has the threshold 0.1 and gives 2. At 0
    // dB nothing exceeds the peak, so the length comes back.
    for (arma::uword i = 0; i < x.n_elem; ++i) {
        if (x[i] > threshold)
            return static_cast<int>(i);
    }
    return static_cast<int>(x.n_elem);
}

template <typename T>
double curveOffset_samples(const arma::Col<T> &half)
{
    return centreOfDistribution(impulseEnergy(half));
}

template <typename T>
double curveImpulseStart_samples(const arma::Col<T> &half, double levelDb)
{
    return static_cast<double>(startOfDistribution(impulseEnergy(half), levelDb));
}

// The header only declares the templates, so other source files can link just the element types
// listed here; a new one needs its own line.
template arma::Col<double> logSmooth(const arma::Col<double> &, double, double);
template arma::Col<float> logSmooth(const arma::Col<float> &, double, double);
template arma::Col<double> completeFrequencyVector(const arma::Col<double> &);
template arma::Col<std::complex<double>> completeFrequencyVector(const arma::Col<std::complex<double>> &);
template arma::Col<std::complex<float>> completeFrequencyVector(const arma::Col<std::complex<float>> &);
template double curveOffset_samples(const arma::Col<std::complex<double>> &);
template double curveOffset_samples(const arma::Col<std::complex<float>> &);
template double centreOfDistribution(const arma::Col<double> &);
template double centreOfDistribution(const arma::Col<float> &);
template int startOfDistribution(const arma::Col<double> &, double);
template int startOfDistribution(const arma::Col<float> &, double);
template double curveImpulseStart_samples(const arma::Col<std::complex<double>> &, double);
template double curveImpulseStart_samples(const arma::Col<std::complex<float>> &, double);

arma::fvec taperedWindow(int n, WindowType left, float leftRatio, WindowType right, float rightRatio)
{
    if (n <= 0)
        return arma::fvec();
    arma::fvec w(static_cast<arma::uword>(n), arma::fill::ones);
    const float last = static_cast<float>(n - 1);

    // fmax also turns a NaN ratio into the smallest taper.
    const float rl = std::fmax(leftRatio, MinTaperRatio);
    // Taper length in samples. With n = 9 and a ratio of 0.5 it is 2: samples 0, 1 and 2 hold 0,
    // 0.5 and 1, and the right side mirrors them at 8, 7 and 6.
    const float dl = rl * last * 0.5f;
    if (left == WindowTukey || left == WindowPlanck) {
        // Bounded by n as well: a ratio above 2 would run past the end.
        for (int i = 0; i < n && static_cast<float>(i) < dl; ++i) {
            const float u = static_cast<float>(i) / dl;
            w[static_cast<arma::uword>(i)] = left == WindowTukey
                ? 0.5f * (1.0f + static_cast<float>(std::cos(Pi * (static_cast<double>(u) - 1.0))))
                : static_cast<float>(planck(u));
        }
    }

    const float rr = std::fmax(rightRatio, MinTaperRatio);
    const double dr = static_cast<double>(last) * rr * 0.5;
    if (right == WindowTukey || right == WindowPlanck) {
        const int s = std::max(0, static_cast<int>(std::ceil((1.0f - 0.5f * rr) * last)));
        for (int i = s; i < n; ++i) {
            // Distance from the last sample in units of dr; a one-sample window is its own last sample.
            const double v = n == 1 ? 0.0 : 2.0f / rr - i / dr;
            double value;
            if (right == WindowTukey)
                value = 0.5 * (1.0 + std::cos(Pi * (1.0 - v)));
            else if (v >= 1.0)
                value = 1.0; // the flat part; the formula would turn back towards 0 here
            else if (v <= 0.0)
                value = 0.0; // the last sample, however 2/rr and i/dr round
            else
                value = planck(v);
            w[static_cast<arma::uword>(i)] = static_cast<float>(value);
        }
    }
    return w;
}

arma::fvec tukey(int n, float ratio)
{
    return taperedWindow(n, WindowTukey, ratio, WindowTukey, ratio);
}

arma::fvec asymTukey(int n, float leftRatio, float rightRatio)
{
    return taperedWindow(n, WindowTukey, leftRatio, WindowTukey, rightRatio);
}

arma::fvec oneSidedTukey(int n, float ratio)
{
    if (n < 1)
        throw std::logic_error("Col::subvec(): indices out of bounds or incorrectly used");
    const arma::uword half = static_cast<arma::uword>(n);
    return tukey(2 * n, ratio).subvec(half, 2 * half - 1);
}

int findTransitionIndex(const arma::vec &phases, const SamplingMetaData &grid, double delayThresholdS, int skip)
{
    const long long n = static_cast<long long>(phases.n_elem);
    // Signed, so a short or empty column gives a limit of 0 or less and the loop does not run. The
    // second bound keeps phases[i + 1] inside for a negative skip.
    const long long m = std::min(n - 1 - skip, n - 1);
    const double step = grid.omegaStep();
    int result = 0;
    for (long long i = 0; i < m; ++i) {
        // The phase drop to the next bin, positive for a delay. It is brought into (-3 pi / 2, pi
        // / 2], not the symmetric range of groupDelay: a drop of 3 pi / 4 counts as -5 pi / 4, an
        // advance.
        double d = phases[static_cast<arma::uword>(i)] - phases[static_cast<arma::uword>(i + 1)];
        if (d > Pi / 2.0)
            d -= 2.0 * Pi;
        else if (d <= -3.0 * Pi / 2.0)
            d += 2.0 * Pi;
        if (d / step > delayThresholdS)
            result = static_cast<int>(i + 1);
    }
    return result;
}

arma::cx_vec mixedPhaseFilterFromMinimal(const arma::cx_vec &h, const SamplingMetaData &grid, double delayS)
{
    const arma::uword n = h.n_elem;
    const arma::vec phi = arma::arg(h);
    // The top hundredth of the grid stays out of the transition search.
    const int skip = static_cast<int>(std::min<std::uint64_t>(grid.nSamples() / 100, INT_MAX));
    const auto a = static_cast<arma::uword>(findTransitionIndex(phi, grid, delayS, skip));
    const double step = grid.omegaStep();
    arma::cx_vec out(n);
    for (arma::uword i = 0; i < n; ++i) {
        // Below a the phase moves by one constant, which leaves its group delay unchanged. At i =
        // a this expression would give -a * step * delayS, the value the pure delay starts with,
        // so the parts meet. With a = 0 the whole phase is the pure delay.
        const double phase = i < a ? phi[i] - (static_cast<double>(a) * step * delayS + phi[a])
                                   : -step * static_cast<double>(i) * delayS;
        out[i] = std::polar(std::abs(h[i]), phase);
    }
    return out;
}

arma::cx_vec analyticSignal(const arma::vec &vec)
{
    Q_ASSERT(vec.n_elem % 2 == 0);
    const arma::uword n = vec.n_elem;
    arma::cx_vec spectrum = arma::fft(vec);
    // For n = 8, bins 1 to 3 are doubled, 5 to 7 cleared, and 0 and 4 kept. Doubling makes up for
    // the cleared half, so the real part of the result equals the input.
    for (arma::uword k = 1; k < n; ++k) {
        if (2 * k < n)
            spectrum[k] *= 2.0;
        else if (2 * k > n)
            spectrum[k] = 0.0;
    }
    return arma::ifft(spectrum);
}

arma::vec dBAmpl(const arma::vec &x)
{
    arma::vec out(x.n_elem);
    // std::max returns its first argument when that is NaN, so NaN stays NaN, while zero and
    // negative values give -80 dB.
    for (arma::uword i = 0; i < x.n_elem; ++i)
        out[i] = 20.0 * std::log10(std::max(x[i], 1e-4));
    return out;
}

arma::vec groupDelay(const arma::cx_vec &h, const SamplingMetaData &grid)
{
    const arma::vec phi = arma::arg(h);
    const double step = grid.omegaStep();
    arma::vec out(h.n_elem);
    if (h.n_elem == 0)
        return out;
    out[0] = -phi[0] / step;
    for (arma::uword i = 1; i < h.n_elem; ++i) {
        double d = phi[i] - phi[i - 1];
        if (d > Pi)
            d -= 2.0 * Pi;
        else if (d <= -Pi)
            d += 2.0 * Pi;
        out[i] = -d / step;
    }
    return out;
}

arma::cx_vec resample(const std::vector<std::complex<float>> &source, const SamplingMetaData &sourceGrid,
                      const SamplingMetaData &targetGrid)
{
    arma::cx_vec out(targetGrid.nSamples(), arma::fill::zeros);
    const double ratio = targetGrid.omegaStep() / sourceGrid.omegaStep();
    // Below this limit lround gives a valid index: with 10 source bins, 9.5 would already round to
    // 10. An empty source gives -0.5, so the output stays 0.
    const double end = static_cast<double>(source.size()) - 0.5;
    for (arma::uword i = 0; i < out.n_elem; ++i) {
        const double r = static_cast<double>(i) * ratio;
        // Also stops on a negative or NaN position, as an unset grid (rate -1) would give.
        if (!(r >= 0.0 && r < end))
            break;
        out[i] = std::complex<double>(source[static_cast<std::size_t>(std::lround(r))]);
    }
    return out;
}

} // namespace Zan
