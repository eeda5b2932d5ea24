#pragma once

#include "zan/measurement/directivitygrid.h"
#include "zan/measurement/radiatormeasurement.h"

namespace Zan {

// A directivity balloon read from one .spk file per pair of angles: meridians Min ... Max degrees
// (<0, 90> a quarter, <-90, 90> the right half, <0, 360> the whole sphere; directions outside are mirrored
// onto them) and h angles 0 ... 180 degrees. Bins keep the spacing of the first file.
template <int Min, int Max>
class RadiatorMeasurementBalloon : public RadiatorMeasurement
{
public:
    // Reads every file. Errors of the factory and of the .spk reader pass out unchanged; files of another
    // bin count than the first, or steps, bin counts or a scale the grid cannot work with, throw
    // Zan::MeasurementInconsistency.
    RadiatorMeasurementBalloon(const SpkStreamFactory &streamFactory, int vStep, int hStep, float scale);
    ~RadiatorMeasurementBalloon() override;

    // Magnitude linear along meridians and h and between bins; phase linear along meridians and h, from
    // the nearest bin.
    std::pair<float, float> fieldAtAngle(float omega, float theta, float phi) const override;

private:
    float hStep;             // radians
    float vStep;             // radians
    float omegaStep = -1.0f; // rad/s between bins
    MeasurementVolume phases;
    MeasurementVolume magnitudes;
};

extern template class RadiatorMeasurementBalloon<0, 90>;
extern template class RadiatorMeasurementBalloon<-90, 90>;
extern template class RadiatorMeasurementBalloon<0, 360>;

} // namespace Zan
