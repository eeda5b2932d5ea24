#pragma once

// Complex responses turned into what plots draw: frequencies, levels and phases.

#include "zan/response/samplingmetadata.h"

#include <QPair>
#include <QVector>

#include <complex>
#include <functional>

namespace Zan {

// Three vectors of equal length, one entry per point.
struct Plottable
{
    QVector<double> freqsHz;
    QVector<double> levelsDb;
    QVector<double> phasesDeg;

    // (delays in ms, frequencies in Hz) from the phase step between neighbouring points, taken as a
    // wrap when above 90 degrees or below -270, at the mean of both frequencies. Pairs of equal
    // frequency have no delay and are left out; empty for fewer than two points.
    QPair<QVector<double>, QVector<double>> groupDelay() const;
};

using SampledCurve = QPair<QVector<std::complex<float>>, SamplingMetaData>;
// Values and their frequencies in Hz.
using IrregularCurve = QPair<QVector<std::complex<double>>, QVector<double>>;

// A curve in pascals on its grid: bin k at k times the bin spacing (the 0 Hz bin at a hundredth of the
// first bin's frequency, for logarithmic axes), dB re 20 uPa, phases in degrees with the grid's time
// offset taken out. Empty when the curve or its grid has fewer than two bins.
Plottable prepareComplexCurveForPlotting(const SampledCurve &curve);

// A curve in pascals at the given frequencies, dB re 20 uPa and degrees.
Plottable prepareIrregularCurveForPlotting(const IrregularCurve &curve);

// A filter response at the given frequencies, in dB relative to unity gain and degrees.
Plottable splitEqCurveForPlotting(const IrregularCurve &curve);

// The phase (degrees) at a frequency (Hz) with a time offset of offsetMs removed, wrapped into
// [-180, 180).
std::function<double(double freqHz, double phaseDeg)> subtractTemporalOffset(double offsetMs);

} // namespace Zan
