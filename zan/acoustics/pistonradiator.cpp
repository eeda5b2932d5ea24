#include "zan/acoustics/pistonradiator.h"

#include "zan/acoustics/radiatorenvironment.h"
#include "zan/measurement/measuredfilter.h"

#include <boost/math/special_functions/bessel.hpp>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <sstream>

namespace Zan {

namespace {

constexpr double HalfPi = 1.57079632679489661923;
constexpr double MaxCorrection = 1e6;

double zeroIfNan(double x)
{
    return std::isnan(x) ? 0.0 : x;
}

} // namespace

PistonRadiator::PistonRadiator(double radius)
    : m_radius(radius)
{
}

PistonRadiator::PistonRadiator(const PistonRadiator &other) = default;

PistonRadiator::~PistonRadiator() = default;

std::unique_ptr<Radiator> PistonRadiator::clone() const
{
    return std::unique_ptr<Radiator>(new PistonRadiator(*this));
}

void PistonRadiator::setFrequencyResponse(std::shared_ptr<const MeasuredFilter> response)
{
    m_frequencyResponse = std::move(response);
    m_responseStep = m_frequencyResponse ? m_frequencyResponse->samplingMetaData().omegaStep() : 0.0;
    updateFreqRespCorrection();
}

void PistonRadiator::setExtension(double radius)
{
    m_radius = radius;
    updateFreqRespCorrection();
}

void PistonRadiator::updateFreqRespCorrection()
{
    m_correction.clear();
    if (!m_frequencyResponse)
        return;
    const std::vector<std::complex<float>> h = m_frequencyResponse->getVector();
    m_correction.resize(h.size());
    const Point onAxis{1.0, 0.0, 0.0};
    for (std::size_t k = 0; k < h.size(); ++k) {
        const double ratio =
            std::abs(h[k]) / std::abs(geometricFactor(static_cast<double>(k) * m_responseStep, onAxis));
        // At 0 rad/s the piston radiates nothing; the ratio is infinite (or 0/0) and is capped.
        m_correction[k] = static_cast<float>(ratio < MaxCorrection ? ratio : MaxCorrection);
    }
}

double PistonRadiator::directivity(double k, double s) const
{
    const double x = k * m_radius * s;
    if (!(x > 0.0))
        return 1.0;
    const long double j1 = boost::math::cyl_bessel_j(1, static_cast<long double>(x));
    return static_cast<double>(2.0L * j1 / static_cast<long double>(x));
}

std::complex<double> PistonRadiator::geometricFactor(double omega, const Point &p) const
{
    const double r = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
    const double sinTheta = std::abs(r) > 1e-7 ? std::sqrt(p.y * p.y + p.z * p.z) / r : 0.0;
    const RadiatorEnvironment &env = *environment();
    const double k = omega / env.speedOfSound();
    const double g = env.dampingFactor(omega, r);
    const double d = directivity(k, sinTheta);
    const double phase = HalfPi - k * r;
    const double magnitude = 1.0 / r;
    const std::complex<double> wave(zeroIfNan(magnitude * std::cos(phase)), zeroIfNan(magnitude * std::sin(phase)));
    return wave * (m_radius * m_radius * (-omega / 2.0) * (0.05 * g) * d);
}

std::complex<double> PistonRadiator::fieldInMyCoords(double omega, const Point &p) const
{
    const std::complex<double> g = geometricFactor(omega, p);
    if (m_correction.empty())
        return g;
    const double u = omega / m_responseStep;
    // Checked as a double first: a negative or NaN omega has no bin and must not be converted.
    if (!(u >= 0.0 && u < static_cast<double>(m_correction.size()))) {
        std::ostringstream line;
        line << "WARNING: Value out of recorded frequency range (w=" << omega << ") requested! Returning 0.\n";
        std::cerr << line.str();
        return 0.0;
    }
    const std::size_t i = static_cast<std::size_t>(u);
    const std::size_t j = i + 1 < m_correction.size() ? i + 1 : i;
    const float f = static_cast<float>(u - static_cast<double>(i));
    const float factor = (1.0f - f) * m_correction[i] + f * m_correction[j];
    return g * static_cast<double>(factor);
}

std::vector<std::complex<double>> PistonRadiator::fieldVectorInMyCoords(const std::vector<double> &omegas,
                                                                        const Point &p) const
{
    std::vector<std::complex<double>> result;
    result.reserve(omegas.size());
    for (double omega : omegas)
        result.push_back(fieldInMyCoords(omega, p));
    return result;
}

} // namespace Zan
