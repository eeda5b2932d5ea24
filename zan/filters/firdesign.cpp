/*
 * Turns a half spectrum of magnitudes into minimum-phase taps: the curve is mirrored to a full
 * spectrum, its logarithm yields the phase, and the exponential of both goes to a last stage that
 * transforms back, windows and scales. That last stage can also be called alone with a ready
 * complex spectrum. Intermediate columns go to numbered files while an atomic process-wide switch
 * is on. A broken condition or a result that is not finite ends the design with an exception,
 * whereas a failed dump does not.
 */
#include "zan/filters/firdesign.h"

#include "zan/common/logging.h"
#include "zan/filters/armautils.h"
#include "zan/filters/filterprecondition.h"
#include "zan/measurement/spkwriter.h"
#include "zan/response/samplingmetadata.h"

#include <QDebug>

#include <atomic>
#include <cmath>
#include <exception>
#include <string>

namespace Zan::FirDesign {

namespace {

constexpr double TwoPi = 6.283185307179586;
// The minimum-phase taps are scaled to a mean gain of 1 over this band.
constexpr double NormLowHz = 750.0;
constexpr double NormHighHz = 1500.0;
// Log magnitudes are held within this many nepers (about 87 dB) of their median.
constexpr double LogClampNepers = 10.0;
constexpr float MinPhaseWindowRatio = 0.5f;

std::atomic<int> designCounter{0};
std::atomic<bool> dumpsEnabled{false};

void writeDump(const char *prefix, int designNumber, const std::vector<std::complex<float>> &values)
{
    const std::string path = prefix + std::to_string(designNumber) + ".spk";
    try {
        SpkWriter writer(path, SamplingMetaData(48000.0, values.size()), 1);
        writer.write(values);
        writer.commit();
    } catch (const std::exception &e) {
        qCWarning(Zan::lcFilters) << "FIR design dump" << path.c_str() << "not written:" << e.what();
    }
}

} // namespace

int nextDesignNumber()
{
    // The first call returns 1, and the atomic increment gives concurrent callers different
    // values.
    return ++designCounter;
}

bool debugDumpsEnabled()
{
    return dumpsEnabled;
}

void setDebugDumpsEnabled(bool on)
{
    dumpsEnabled = on;
}

void dump(const char *prefix, int designNumber, const arma::vec &column)
{
    if (!dumpsEnabled)
        return;
    std::vector<std::complex<float>> values(column.n_elem);
    for (arma::uword i = 0; i < column.n_elem; ++i)
        values[i] = {static_cast<float>(column[i]), 0.0f};
    writeDump(prefix, designNumber, values);
}

void dump(const char *prefix, int designNumber, const arma::cx_vec &column)
{
    if (!dumpsEnabled)
        return;
    const arma::cx_fvec single = arma::conv_to<arma::cx_fvec>::from(column);
    writeDump(prefix, designNumber, arma::conv_to<std::vector<std::complex<float>>>::from(single));
}

arma::fvec tapsFromSpectrum(const arma::cx_vec &spectrum, const SamplingMetaData &grid, const arma::fvec &window,
                            double normLowHz, double normHighHz)
{
    requireFilterCondition(window.n_elem <= spectrum.n_elem, "the window must not be longer than the impulse");
    double norm = 1.0;
    if (normLowHz > 0.0) {
        const double binHz = grid.omegaStep() / TwoPi;
        const double first = std::floor(normLowHz / binHz);
        const double end = std::min(std::floor(normHighHz / binHz), static_cast<double>(spectrum.n_elem));
        // Both limits stay doubles until this test has passed: a zero or NaN bin spacing makes
        // first infinite or NaN, which the negated comparison refuses before the casts to an
        // index. At 10 Hz per bin, 750 to 1500 Hz gives bins 75 to 149.
        if (!(end > first))
            throw FilterDesignError(
                QStringLiteral("FIR design: no bin of the %1 Hz grid lies between %2 Hz and %3 Hz to scale the filter by")
                    .arg(binHz)
                    .arg(normLowHz)
                    .arg(normHighHz));
        norm = arma::mean(arma::abs(spectrum.subvec(static_cast<arma::uword>(first), static_cast<arma::uword>(end) - 1)));
        if (!(norm > 0.0) || !std::isfinite(norm))
            throw FilterDesignError(
                QStringLiteral("FIR design: the response has no finite level between %1 Hz and %2 Hz to scale the filter by")
                    .arg(normLowHz)
                    .arg(normHighHz));
    }
    // A conjugate-symmetric spectrum has a real impulse, so taking the real part below drops just
    // rounding residue. Samples past the window's length are cut off.
    const arma::cx_vec impulse = arma::ifft(spectrum);
    arma::fvec taps(window.n_elem);
    for (arma::uword i = 0; i < window.n_elem; ++i)
        taps[i] = static_cast<float>(window[i] * impulse[i].real() / norm);
    // The band test above does not cover this: a NaN bin outside the band spreads to the taps
    // through the transform, and a finite double can overflow when narrowed to float.
    if (!taps.is_finite())
        throw FilterDesignError(QStringLiteral("FIR design: the designed taps are not finite"));
    return taps;
}

arma::fvec minimumPhaseTaps(const arma::vec &magnitudes, const SamplingMetaData &grid, int nTaps, int designNumber)
{
    requireFilterCondition(magnitudes.n_elem >= 2, "a magnitude curve of at least two bins");
    // The two-bin check has to come first, since the unsigned 2 * n - 2 would wrap for an empty
    // curve. Five bins allow 1 to 8 taps.
    requireFilterCondition(nTaps >= 1 && arma::uword(nTaps) <= 2 * magnitudes.n_elem - 2,
                           "no more taps than the time signal has samples");
    // Zeros are let through: their logarithm is minus infinity, which the clamp below lifts to the
    // lower limit as long as the median is finite.
    if (magnitudes.has_nan() || arma::any(magnitudes < 0.0))
        throw FilterDesignError(QStringLiteral("FIR design: the magnitude curve holds negative values or no numbers"));

    const arma::vec full = completeFrequencyVector(magnitudes);
    dump("04-with_negative_frequencies-", designNumber, full);
    arma::vec logMagnitude = arma::log(full);
    dump("05-logarithmized-", designNumber, logMagnitude);
    const double median = arma::median(logMagnitude);
    // With a median of 0, a gain of 1, this holds gains between about 0.000045 and 22026, so deep
    // notches cannot dominate the phase derived next.
    logMagnitude = arma::clamp(logMagnitude, median - LogClampNepers, median + LogClampNepers);
    dump("06-clipped-", designNumber, logMagnitude);
    // conj(L + j H(L)) = L - j H(L): the phase of the minimum-phase system of magnitude e^L.
    const arma::cx_vec logSpectrum = arma::conj(analyticSignal(logMagnitude));
    dump("07-analytic_signal-", designNumber, logSpectrum);
    const arma::cx_vec spectrum = arma::exp(logSpectrum);
    dump("08-exped-", designNumber, spectrum);
    // The window is one-sided because a minimum-phase impulse has its energy near sample 0, where
    // a taper would damp it.
    return tapsFromSpectrum(spectrum, grid, oneSidedTukey(nTaps, MinPhaseWindowRatio), NormLowHz, NormHighHz);
}

} // namespace Zan::FirDesign
