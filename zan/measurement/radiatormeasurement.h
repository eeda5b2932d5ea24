#pragma once

#include <armadillo>

#include <utility>

namespace Zan {

struct LogFrequencySet;

// The measured directivity of a loudspeaker: magnitude (linear) and phase (radians) over angular
// frequency and direction in the loudspeaker's own frame. theta (0 ... pi) is the angle off the main
// axis x, phi (-pi ... pi) the angle around it. Built once, then read by many threads without locks.
class RadiatorMeasurement
{
public:
    virtual ~RadiatorMeasurement();

    // (magnitude, phase) at omega in rad/s. Requires 0 <= theta <= pi and -pi <= phi <= pi.
    virtual std::pair<float, float> fieldAtAngle(float omega, float theta, float phi) const = 0;
    // (magnitudes, phases), one element per frequency of set, in the set's order. This one asks
    // fieldAtAngle for each frequency.
    virtual std::pair<arma::Col<float>, arma::Col<float>> fieldsAtAngleLFS(const LogFrequencySet &set, float theta,
                                                                          float phi) const;
};

} // namespace Zan
