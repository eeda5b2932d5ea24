#pragma once

#include "zan/measurement/directivitygrid.h"
#include "zan/measurement/radiatormeasurement.h"

namespace Zan {

// An axially symmetric directivity: one .spk file per h angle 0 ... 180 degrees, all at one vertical
// angle; the azimuth does not matter.
class RadiatorMeasurement2D : public RadiatorMeasurement
{
public:
    // Reads every file of vAngle; errors as for the balloons, with a bin count mismatch reported as
    // "Failed reading spk-files: Expecting the same number of samples in each file!".
    RadiatorMeasurement2D(const SpkStreamFactory &streamFactory, int vAngle, int hStep, float scale);
    ~RadiatorMeasurement2D() override;

    std::pair<float, float> fieldAtAngle(float omega, float theta, float phi) const override;

private:
    float hStep;             // radians
    float omegaStep = -1.0f; // rad/s between bins
    MeasurementPlane phases;
    MeasurementPlane magnitudes;
};

} // namespace Zan
