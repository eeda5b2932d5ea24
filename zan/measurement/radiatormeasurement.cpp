/*
 * Answers a whole frequency set with one virtual fieldAtAngle call per frequency, which derived
 * classes may replace by something faster.
 */
#include "zan/measurement/radiatormeasurement.h"

#include "zan/response/logfrequencyset.h"

namespace Zan {

RadiatorMeasurement::~RadiatorMeasurement() = default;

std::pair<arma::Col<float>, arma::Col<float>> RadiatorMeasurement::fieldsAtAngleLFS(const LogFrequencySet &set,
                                                                                  float theta, float phi) const
{
    const arma::uword n = set.omegas.size();
    arma::Col<float> magnitudes(n);
    arma::Col<float> phases(n);
    for (arma::uword i = 0; i < n; ++i) {
        // The set holds its frequencies in a wider type; they are narrowed here to the float that
        // fieldAtAngle takes.
        const auto [magnitude, phase] = fieldAtAngle(static_cast<float>(set.omegas[i]), theta, phi);
        magnitudes[i] = magnitude;
        phases[i] = phase;
    }
    return {magnitudes, phases};
}

} // namespace Zan
