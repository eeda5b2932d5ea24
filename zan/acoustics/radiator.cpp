#include "zan/acoustics/radiator.h"

#include "zan/acoustics/radiatorenvironment.h"
#include "zan/response/filter.h"
#include "zan/response/logfrequencyset.h"

#include <QtGlobal>

#include <cmath>

namespace Zan {

Radiator::Radiator()
    : m_transformation(0.0, 0.0, 0.0, Point(), false)
    , m_environment(std::make_shared<const RadiatorEnvironment>(20.0))
{
}

Radiator::Radiator(const Radiator &other) = default;

Radiator::~Radiator() = default;

std::optional<double> Radiator::maxSystemGainForInputSignal(const Filter *) const
{
    return std::nullopt;
}

std::vector<std::complex<double>> Radiator::fieldVectorInMyCoordsLFS(const LogFrequencySet &set,
                                                                     const Point &p) const
{
    return fieldVectorInMyCoords(set.omegas, p);
}

void Radiator::setEnvironmentHook(std::shared_ptr<const RadiatorEnvironment>)
{
}

void Radiator::setInternalFilter(std::shared_ptr<const Filter> filter)
{
    m_internalFilter = std::move(filter);
}

void Radiator::setEnvironment(std::shared_ptr<const RadiatorEnvironment> environment)
{
    m_environment = environment;
    setEnvironmentHook(std::move(environment));
}

void Radiator::setMaxPowerAndImpedance(double maxPower, double impedance)
{
    const double maxV2 = maxPower * impedance;
    Q_ASSERT_X(maxV2 > 0, "setMaxPowerAndImpedance", "_maxV2 > 0");
    m_maxV2 = maxV2;
}

std::vector<std::complex<double>> Radiator::responseVectorAt(const std::vector<double> &omegas, Point p) const
{
    return fieldVectorInMyCoords(omegas, m_transformation.transformPoint(p));
}

std::vector<std::complex<double>> Radiator::responseVectorLFS(const LogFrequencySet &set, Point p) const
{
    return fieldVectorInMyCoordsLFS(set, m_transformation.transformPoint(p));
}

std::optional<double> Radiator::maxGainForInputSignal(const Filter *signal) const
{
    if (!m_maxV2)
        return maxSystemGainForInputSignal(signal);
    const std::vector<std::complex<float>> x = signal->getVector();
    const double step = signal->samplingMetaData().omegaStep();
    double energy = 0.0;
    for (std::size_t k = 0; k < x.size(); ++k) {
        const std::complex<double> f =
            m_internalFilter ? m_internalFilter->valueAt(static_cast<double>(k) * step) : 1.0;
        energy += std::norm(f * std::complex<double>(x[k]));
    }
    return 10.0 * std::log10(*m_maxV2 / energy);
}

} // namespace Zan
