#pragma once

#include "zan/measurement/radiatormeasurement.h"
#include "zan/response/logfrequencyset.h"

#include <iosfwd>
#include <memory>

namespace Zan {

// A directivity read from one .dat file: little-endian 32-bit floats without header, first all
// magnitudes, then all phases, each ordered by meridian (Min, Min + vStep, ...), h angle (0, hStep, ...
// 180) and frequency of the set. Meridians Min ... Max degrees as for the balloons; the full coverage
// does not store its meridian 360, which repeats meridian 0.
template <int Min, int Max>
class RadiatorMeasurementDat : public RadiatorMeasurement
{
public:
    // Reads the whole stream. Magnitudes are divided by scale, phases get omega * delay (seconds) added.
    // Throws Zan::MeasurementInconsistency "Could not read dat file" when the stream holds less, and for
    // steps, frequency sets or a scale the grid cannot work with.
    RadiatorMeasurementDat(std::unique_ptr<std::istream> stream, int vStep, int hStep, float scale,
                           LogFrequencySet frequencySet, float delay);
    ~RadiatorMeasurementDat() override;

    // Grid sizes for a step in degrees (0 for a step below 1).
    static int nHAngles(int step);
    static int nVAngles(int step);
    // What a file holds.
    static int nHAnglesExpectedInDat(int step);
    static int nVAnglesExpectedInDat(int step);

    // Trilinear along frequency, h and meridians.
    std::pair<float, float> fieldAtAngle(float omega, float theta, float phi) const override;
    // On a run of the own frequency set: whole rows, interpolated along h and meridians only.
    std::pair<arma::Col<float>, arma::Col<float>> fieldsAtAngleLFS(const LogFrequencySet &set, float theta,
                                                                  float phi) const override;

private:
    float hStep; // radians
    float vStep; // radians
    LogFrequencySet frequencySet;
    arma::Cube<float> phases;     // frequencies x h angles x meridians
    arma::Cube<float> magnitudes; // the same
};

extern template class RadiatorMeasurementDat<0, 90>;
extern template class RadiatorMeasurementDat<-90, 90>;
extern template class RadiatorMeasurementDat<0, 360>;

} // namespace Zan
