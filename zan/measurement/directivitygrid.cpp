#include "zan/measurement/directivitygrid.h"

#include "zan/measurement/measurementerrors.h"
#include "zan/measurement/spkreader.h"

#include <istream>

namespace Zan::DirectivityGrid {

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double TwoPi = 2.0 * Pi;
constexpr int LastHAngleDeg = 180;

} // namespace

void requireStep(int stepDeg, int maxDeg, const char *which)
{
    if (stepDeg < 1 || stepDeg > maxDeg)
        throw MeasurementInconsistency(std::string("Expecting a ") + which + " step of 1 to " + std::to_string(maxDeg)
                                       + " degrees!");
}

void requireScale(float scale)
{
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
            grid.omegaStep = static_cast<float>(reader.meta().sampleRate() * Pi / double(n - 1));
        } else if (n != grid.binCount) {
            throw MeasurementInconsistency(mismatchText);
        }
        const std::vector<std::complex<float>> values = reader.readNextChannel();
        std::vector<float> rowPhases(n);
        std::vector<float> rowMagnitudes(n);
        for (std::size_t k = 0; k < n; ++k) {
            rowPhases[k] = std::atan2(values[k].imag(), values[k].real());
            rowMagnitudes[k] = std::hypot(values[k].real(), values[k].imag()) / scale;
        }
        seriesPhases.push_back(std::move(rowPhases));
        seriesMagnitudes.push_back(std::move(rowMagnitudes));
    }
    unwrapAlongH(seriesPhases);
    phases.push_back(std::move(seriesPhases));
    magnitudes.push_back(std::move(seriesMagnitudes));
}

void unwrapAlongH(MeasurementPlane &phases)
{
    if (phases.empty())
        return;
    const std::size_t bins = phases.front().size();
    for (std::size_t k = 0; k < bins; ++k) {
        int turns = 0;
        for (std::size_t j = 1; j < phases.size(); ++j) {
            const float d = static_cast<float>(turns * TwoPi) + phases[j][k] - phases[j - 1][k];
            if (d > Pi)
                --turns;
            else if (d < -Pi)
                ++turns;
            phases[j][k] += static_cast<float>(turns * TwoPi);
        }
    }
}

} // namespace Zan::DirectivityGrid
