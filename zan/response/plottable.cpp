/*
 * Turns complex responses into plot columns of frequency, dB level and phase in degrees. Sampled
 * curves take their frequencies from the grid's bin spacing and have its time offset removed from
 * the phase; irregular curves bring their own frequencies and differ only in the level reference.
 * Group delay is derived afterwards from the finished frequency and phase columns.
 */
#include "zan/response/plottable.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Zan {

namespace {

constexpr double ReferencePressureSquared = 4e-10; // (20 uPa)^2
constexpr double RadToDeg = 180.0 / M_PI;

// Squared magnitudes below the smallest normal double are raised to it, so silence plots as a very
// low level instead of minus infinity.
template <typename T>
double levelDb(const std::complex<T> &value, double referenceSquared)
{
    // Widened to double first, so that squaring float values neither overflows nor underflows. A
    // magnitude of 1 Pa gives 1 / 4e-10 and so about 94 dB.
    const double re = value.real();
    const double im = value.imag();
    const double squared = std::max(re * re + im * im, std::numeric_limits<double>::min());
    return 10.0 * std::log10(squared / referenceSquared);
}

template <typename T>
double phaseDeg(const std::complex<T> &value)
{
    return std::atan2(double(value.imag()), double(value.real())) * RadToDeg;
}

Plottable irregular(const IrregularCurve &curve, double referenceSquared)
{
    // The shorter vector sets the number of points; surplus entries of the other are dropped.
    const int n = std::min(curve.first.size(), curve.second.size());
    Plottable plottable;
    plottable.freqsHz = curve.second.mid(0, n);
    plottable.levelsDb.reserve(n);
    plottable.phasesDeg.reserve(n);
    for (int k = 0; k < n; ++k) {
        plottable.levelsDb.append(levelDb(curve.first.at(k), referenceSquared));
        plottable.phasesDeg.append(phaseDeg(curve.first.at(k)));
    }
    return plottable;
}

} // namespace

QPair<QVector<double>, QVector<double>> Plottable::groupDelay() const
{
    QVector<double> delaysMs;
    QVector<double> freqs;
    const int n = std::min(freqsHz.size(), phasesDeg.size());
    for (int k = 0; k + 1 < n; ++k) {
        const double df = freqsHz.at(k + 1) - freqsHz.at(k);
        if (df == 0.0)
            continue;
        double d = phasesDeg.at(k + 1) - phasesDeg.at(k);
        // The window leans towards falling phase, which is positive delay: a step from -170 to 170
        // degrees is 340, becomes -20 and over 10 Hz gives about 5.6 ms.
        if (d > 90.0)
            d -= 360.0;
        else if (d < -270.0)
            d += 360.0;
        delaysMs.append(-1000.0 * d / (360.0 * df));
        freqs.append((freqsHz.at(k) + freqsHz.at(k + 1)) / 2.0);
    }
    return {delaysMs, freqs};
}

Plottable prepareComplexCurveForPlotting(const SampledCurve &curve)
{
    const QVector<std::complex<float>> &values = curve.first;
    const SamplingMetaData &grid = curve.second;
    const double spacingHz = grid.omegaStep() / (2.0 * M_PI);
    // A grid not set yet has a rate of -1 and thus a negative spacing, so it ends here too.
    if (values.size() < 2 || grid.nSamples() < 2 || !(std::isfinite(spacingHz) && spacingHz > 0.0))
        return {};

    // Without an offset the function stays empty and phases keep the range of atan2, where 180 is
    // not wrapped to -180.
    const auto offset = grid.offsetMs() != 0.0 ? subtractTemporalOffset(grid.offsetMs())
                                               : std::function<double(double, double)>();
    Plottable plottable;
    const int n = values.size();
    plottable.freqsHz.reserve(n);
    plottable.levelsDb.reserve(n);
    plottable.phasesDeg.reserve(n);
    for (int k = 0; k < n; ++k) {
        const double freqHz = k * spacingHz;
        const double phase = phaseDeg(values.at(k));
        // The offset is taken out at the bin's own frequency, before the 0 Hz bin moves.
        plottable.freqsHz.append(k == 0 ? spacingHz / 100.0 : freqHz);
        plottable.levelsDb.append(levelDb(values.at(k), ReferencePressureSquared));
        plottable.phasesDeg.append(offset ? offset(freqHz, phase) : phase);
    }
    return plottable;
}

Plottable prepareIrregularCurveForPlotting(const IrregularCurve &curve)
{
    return irregular(curve, ReferencePressureSquared);
}

Plottable splitEqCurveForPlotting(const IrregularCurve &curve)
{
    return irregular(curve, 1.0);
}

std::function<double(double, double)> subtractTemporalOffset(double offsetMs)
{
    return [offsetMs](double freqHz, double phaseDeg) {
        // An offset in ms turns the phase by 360 * freqHz * offsetMs / 1000 degrees, hence 0.36.
        // With 1 ms at 500 Hz, a phase of 90 gives 450 here, wraps to 90 and returns as -90.
        const double shifted = 0.36 * offsetMs * freqHz + phaseDeg + 180.0;
        // Floored, so that negative sums land in [-180, 180) as well; a tiny negative sum rounds to 360.
        const double wrapped = shifted - 360.0 * std::floor(shifted / 360.0);
        return (wrapped >= 360.0 ? 0.0 : wrapped) - 180.0;
    };
}

} // namespace Zan
