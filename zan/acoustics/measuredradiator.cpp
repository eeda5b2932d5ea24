/*
 * Turns a measured magnitude and phase into the complex field at a point in the source's own
 * coordinates. The point becomes a distance and two angles, the measurement is read at those
 * angles, and the result is scaled by damping over distance and delayed by the travel time. The
 * two field methods differ only in the lookup: one asks per frequency, the other once for a whole
 * log-frequency set. Both need a measurement and an environment in place.
 */
#include "zan/acoustics/measuredradiator.h"

#include "zan/acoustics/radiatorenvironment.h"
#include "zan/measurement/radiatormeasurement.h"
#include "zan/response/logfrequencyset.h"

#include <cmath>
#include <limits>

namespace Zan {

namespace {

// Keeps the division by r bounded: at this distance the 1 / r gain is already 1000.
constexpr double MinimumDistance = 0.001;

struct Direction
{
    double r;
    double theta;
    double phi;
};

Direction directionOf(const Point &p)
{
    // Never negative, so theta runs from 0 on the +x axis to pi on the -x axis; (0, 0, 1) gives r
    // = 1, theta = pi/2 and phi = pi/2.
    const double across = std::sqrt(p.y * p.y + p.z * p.z);
    return {std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z), std::atan2(across, p.x), std::atan2(p.z, p.y)};
}

// magnitude * e^(i phase); a NaN or negative magnitude gives NaN parts, a NaN part of an otherwise valid
// value (an infinite magnitude at a zero cosine or sine) becomes 0.
std::complex<double> polarField(double magnitude, double phase)
{
    // NaN needs its own test, since NaN < 0.0 is false.
    if (std::isnan(magnitude) || magnitude < 0.0) {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        return {nan, nan};
    }
    const double re = magnitude * std::cos(phase);
    const double im = magnitude * std::sin(phase);
    return {std::isnan(re) ? 0.0 : re, std::isnan(im) ? 0.0 : im};
}

} // namespace

MeasuredRadiator::MeasuredRadiator(std::shared_ptr<const RadiatorMeasurement> measurement)
    : m_measurement(std::move(measurement))
{
}

// Clones share the measurement, which is const, instead of duplicating its data.
MeasuredRadiator::MeasuredRadiator(const MeasuredRadiator &other) = default;

MeasuredRadiator::~MeasuredRadiator() = default;

std::unique_ptr<Radiator> MeasuredRadiator::clone() const
{
    // std::make_unique cannot reach the private copy constructor.
    return std::unique_ptr<Radiator>(new MeasuredRadiator(*this));
}

std::vector<std::complex<double>> MeasuredRadiator::fieldVectorInMyCoords(const std::vector<double> &omegas,
                                                                          const Point &p) const
{
    const Direction d = directionOf(p);
    std::vector<std::complex<double>> result(omegas.size());
    if (d.r < MinimumDistance)
        return result;
    const RadiatorEnvironment &env = *environment();
    const double c = env.speedOfSound();
    for (std::size_t k = 0; k < omegas.size(); ++k) {
        const double omega = omegas[k];
        const std::pair<float, float> mp = m_measurement->fieldAtAngle(
            static_cast<float>(omega), static_cast<float>(d.theta), static_cast<float>(d.phi));
        const double magnitude = env.dampingFactor(omega, d.r) * mp.first / d.r;
        // The phase falls by one radian for every c / omega of distance.
        result[k] = polarField(magnitude, mp.second - omega * d.r / c);
    }
    return result;
}

std::vector<std::complex<double>> MeasuredRadiator::fieldVectorInMyCoordsLFS(const LogFrequencySet &set,
                                                                             const Point &p) const
{
    const Direction d = directionOf(p);
    std::vector<std::complex<double>> result(set.omegas.size());
    if (d.r < MinimumDistance)
        return result;
    const RadiatorEnvironment &env = *environment();
    const double c = env.speedOfSound();
    // Entry k of both returned parts belongs to set.omegas[k].
    const auto fields =
        m_measurement->fieldsAtAngleLFS(set, static_cast<float>(d.theta), static_cast<float>(d.phi));
    for (std::size_t k = 0; k < result.size(); ++k) {
        const double omega = set.omegas[k];
        const double magnitude = env.dampingFactor(omega, d.r) * fields.first(k) / d.r;
        result[k] = polarField(magnitude, fields.second(k) - omega * d.r / c);
    }
    return result;
}

} // namespace Zan
