/*
 * Reads a single polar series once and answers queries by interpolating in its two planes, h angle
 * by frequency bin.
 */
#include "zan/measurement/radiatormeasurement2d.h"

namespace Zan {

RadiatorMeasurement2D::RadiatorMeasurement2D(const SpkStreamFactory &streamFactory, int vAngle, int hStepDeg,
                                             float scale)
    : hStep(DirectivityGrid::radians(hStepDeg))
{
    DirectivityGrid::requireStep(hStepDeg, 180, "horizontal");
    DirectivityGrid::requireScale(scale);

    DirectivityGrid::SpkBinGrid grid;
    MeasurementVolume series;
    MeasurementVolume seriesMagnitudes;
    DirectivityGrid::readPolarSeries(streamFactory, vAngle, hStepDeg, scale, grid,
                                     "Failed reading spk-files: Expecting the same number of samples in each file!",
                                     series, seriesMagnitudes);
    // readPolarSeries appended exactly one plane to each volume, so front() exists and is the
    // whole measurement.
    phases = std::move(series.front());
    magnitudes = std::move(seriesMagnitudes.front());
    omegaStep = grid.omegaStep;
}

RadiatorMeasurement2D::~RadiatorMeasurement2D() = default;

std::pair<float, float> RadiatorMeasurement2D::fieldAtAngle(float omega, float theta, float /*phi*/) const
{
    // Fractional grid positions: at a 10 degree step, a theta of 25 degrees gives h = 2.5, halfway
    // between rows 2 and 3.
    const double h = theta / hStep;
    const double bin = omega / omegaStep;
    return {static_cast<float>(safeInterpolate2D(magnitudes, h, bin)),
            static_cast<float>(safeInterpolate2DNgp(phases, h, bin))};
}

} // namespace Zan
