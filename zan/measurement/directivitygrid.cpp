/*
 * Turns the spectra of one polar series into the phase and magnitude rows that the measured
 * directivities interpolate. readPolarSeries opens one file per h angle, takes phases through
 * phasesRad and scaled magnitudes, then lets unwrapAlongH make the phases continuous from row to
 * row. The caller's SpkBinGrid carries the bin count and spacing from one series to the next, so
 * the same object must go into successive calls of one measurement. The step and scale checks have
 * to run before any reading.
 */
#include "zan/measurement/directivitygrid.h"

#include "zan/measurement/measurementerrors.h"
#include "zan/measurement/spkreader.h"

#include <algorithm>
#include <istream>

namespace Zan::DirectivityGrid {

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double TwoPi = 2.0 * Pi;
constexpr int LastHAngleDeg = 180;

} // namespace

void phasesRad(const std::complex<float> *values, float *phases, std::size_t n)
{
    // Branch-free so that the compiler can vectorise it: octant reduction, a second reduction about
    // tan(pi/8) folded into one division, an odd minimax polynomial (Cephes) evaluated in double so
    // that only the final rounding is seen in float. Non-finite inputs are mended afterwards.
    constexpr double TanPiBy8 = 0.41421356237309503;
    for (std::size_t k = 0; k < n; ++k) {
        const double re = values[k].real();
        const double im = values[k].imag();
        const double ax = std::fabs(re);
        const double ay = std::fabs(im);
        const double hi = ax > ay ? ax : ay;
        const double lo = ax > ay ? ay : ax;
        const bool shifted = lo > TanPiBy8 * hi;
        // For 1 + 1i, lo equals hi, so x is 0 and the pi/4 added below is the whole angle. A zero
        // value divides by 1 instead of 0 and gives x = 0.
        const double x = (shifted ? lo - hi : lo) / (shifted ? lo + hi : (hi == 0.0 ? 1.0 : hi));
        const double z = x * x;
        double r = (((8.05374449538e-2 * z - 1.38776856032e-1) * z + 1.99777106478e-1) * z - 3.33329491539e-1) * z * x
                   + x;
        r += shifted ? Pi / 4 : 0.0;
        // Undoes the folding in reverse order: octant, left half plane, lower half plane. For -1 +
        // 2i, r is 0.464 here, then 1.107, then pi - 1.107 = 2.034. signbit, unlike a comparison
        // with zero, also sees -0.0.
        r = ay > ax ? Pi / 2 - r : r;
        r = std::signbit(re) ? Pi - r : r;
        phases[k] = static_cast<float>(std::signbit(im) ? -r : r);
    }
    for (std::size_t k = 0; k < n; ++k) {
        if (!std::isfinite(values[k].real()) || !std::isfinite(values[k].imag()))
            phases[k] = std::atan2(values[k].imag(), values[k].real());
    }
}

float phaseRad(std::complex<float> value)
{
    float phase = 0.0f;
    phasesRad(&value, &phase, 1);
    return phase;
}

void requireStep(int stepDeg, int maxDeg, const char *which)
{
    if (stepDeg < 1 || stepDeg > maxDeg)
        throw MeasurementInconsistency(std::string("Expecting a ") + which + " step of 1 to " + std::to_string(maxDeg)
                                       + " degrees!");
}

void requireScale(float scale)
{
    // The scale divides every magnitude, so zero or NaN would spread through the whole grid.
    if (!std::isfinite(scale) || scale == 0.0f)
        throw MeasurementInconsistency("Expecting a finite, non-zero scale!");
}

void readPolarSeries(const SpkStreamFactory &streamFactory, int vAngleDeg, int hStepDeg, float scale,
                     SpkBinGrid &grid, const std::string &mismatchText, MeasurementVolume &phases,
                     MeasurementVolume &magnitudes)
{
    MeasurementPlane seriesPhases;
    MeasurementPlane seriesMagnitudes;
    for (int h = 0; h <= LastHAngleDeg; h += hStepDeg) {
        SpkReader reader(streamFactory(vAngleDeg, h));
        const std::uint64_t n = reader.meta().nSamples();
        if (grid.binCount == 0) {
            if (n < 2)
                throw MeasurementInconsistency("Expecting at least two samples in each file!");
            grid.binCount = n;
            // The n bins span 0 to half the sample rate, which is n - 1 gaps: 48000 Hz and 4097
            // bins give 48000 pi / 4096 = 36.8 rad/s.
            grid.omegaStep = static_cast<float>(reader.meta().sampleRate() * Pi / double(n - 1));
        } else if (n != grid.binCount) {
            throw MeasurementInconsistency(mismatchText);
        }
        const std::vector<std::complex<float>> values = reader.readNextChannel();
        std::vector<float> rowPhases(n);
        std::vector<float> rowMagnitudes(n);
        phasesRad(values.data(), rowPhases.data(), n);
        for (std::size_t k = 0; k < n; ++k) {
            // Squared in double, since the square of a large float such as 1e30 would overflow
            // single precision.
            const double re = values[k].real();
            const double im = values[k].imag();
            rowMagnitudes[k] = static_cast<float>(std::sqrt(re * re + im * im)) / scale;
        }
        seriesPhases.push_back(std::move(rowPhases));
        seriesMagnitudes.push_back(std::move(rowMagnitudes));
    }
    // Needs the complete series in ascending h. The output volumes grow only after this, so an
    // error while reading a file leaves them as they were.
    unwrapAlongH(seriesPhases);
    phases.push_back(std::move(seriesPhases));
    magnitudes.push_back(std::move(seriesMagnitudes));
}

void unwrapAlongH(MeasurementPlane &phases)
{
    if (phases.empty())
        return;
    // Row by row, one turn count per bin: the rows are contiguous, the bins of one h angle are not.
    const std::size_t bins = phases.front().size();
    std::vector<int> turns(bins, 0);
    for (std::size_t j = 1; j < phases.size(); ++j) {
        const std::vector<float> &previous = phases[j - 1];
        std::vector<float> &row = phases[j];
        for (std::size_t k = 0; k < bins; ++k) {
            // previous is already unwrapped, so the turns so far are added before comparing. Raw
            // phases 3.0, -3.0, -2.5 give d = -6.0 and one turn, hence 3.28, then d = 0.5 and 3.78
            // with the same turn.
            const float d = static_cast<float>(turns[k] * TwoPi) + row[k] - previous[k];
            if (d > Pi)
                --turns[k];
            else if (d < -Pi)
                ++turns[k];
            row[k] += static_cast<float>(turns[k] * TwoPi);
        }
    }
}

} // namespace Zan::DirectivityGrid
