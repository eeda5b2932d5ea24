#include "zan/acoustics/compositeradiator.h"

#include "zan/response/filter.h"
#include "zan/response/logfrequencyset.h"

#include <QtGlobal>

#include <cmath>
#include <limits>

namespace Zan {

namespace {

// ln(10) / 20: a gain in dB to its linear factor through exp.
constexpr double DbToNeper = 0.1151292546497023;

} // namespace

CompositeRadiator::CompositeRadiator() = default;

CompositeRadiator::CompositeRadiator(const CompositeRadiator &other)
    : Radiator(other)
{
    m_radiators.reserve(other.m_radiators.size());
    for (const auto &radiator : other.m_radiators)
        m_radiators.push_back(radiator->clone());
}

CompositeRadiator::~CompositeRadiator()
{
    clearRadiators();
}

std::unique_ptr<Radiator> CompositeRadiator::clone() const
{
    return std::make_unique<CompositeRadiator>(*this);
}

std::optional<double> CompositeRadiator::maxSystemGainForInputSignal(const Filter *signal) const
{
    if (m_radiators.empty())
        return std::nullopt;
    double limit = std::numeric_limits<double>::max();
    for (const auto &radiator : m_radiators) {
        const std::optional<double> gain = radiator->maxGainForInputSignal(signal);
        if (!gain)
            return std::nullopt;
        limit = std::min(limit, *gain);
    }
    return limit;
}

template <typename Response>
std::vector<std::complex<double>> CompositeRadiator::sum(const std::vector<double> &omegas, Response response) const
{
    std::vector<std::complex<double>> result(omegas.size());
    for (const auto &radiator : m_radiators) {
        const std::vector<std::complex<double>> v = response(*radiator);
        const Filter *filter = radiator->internalFilter().get();
        for (std::size_t k = 0; k < result.size(); ++k)
            result[k] += filter ? v[k] * filter->valueAt(omegas[k]) : v[k];
    }
    const double gain = m_normalizeGain * m_amplifierGain;
    for (std::complex<double> &x : result)
        x *= gain;
    return result;
}

std::vector<std::complex<double>> CompositeRadiator::fieldVectorInMyCoords(const std::vector<double> &omegas,
                                                                           const Point &p) const
{
    return sum(omegas, [&](const Radiator &r) { return r.responseVectorAt(omegas, p); });
}

std::vector<std::complex<double>> CompositeRadiator::fieldVectorInMyCoordsLFS(const LogFrequencySet &set,
                                                                              const Point &p) const
{
    return sum(set.omegas, [&](const Radiator &r) { return r.responseVectorLFS(set, p); });
}

void CompositeRadiator::setEnvironmentHook(std::shared_ptr<const RadiatorEnvironment> environment)
{
    for (const auto &radiator : m_radiators)
        radiator->setEnvironment(environment);
}

void CompositeRadiator::addRadiator(std::unique_ptr<Radiator> radiator)
{
    radiator->setEnvironment(environment());
    m_radiators.push_back(std::move(radiator));
}

void CompositeRadiator::popRadiator()
{
    Q_ASSERT(!m_radiators.empty());
    if (!m_radiators.empty())
        m_radiators.pop_back();
}

std::vector<std::unique_ptr<Radiator>> CompositeRadiator::disassemble()
{
    std::vector<std::unique_ptr<Radiator>> result;
    result.swap(m_radiators);
    return result;
}

void CompositeRadiator::clearRadiators()
{
    while (!m_radiators.empty())
        m_radiators.pop_back();
}

void CompositeRadiator::setNormalizeGain(double gainDb)
{
    m_normalizeGain = std::exp(gainDb * DbToNeper);
}

void CompositeRadiator::setAmplifierGain(double gainDb)
{
    m_amplifierGain = std::exp(gainDb * DbToNeper);
}

} // namespace Zan
