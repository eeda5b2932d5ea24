/*
 * Supplies the base behaviour of radiators: placing points into the radiator's own coordinates,
 * default field kernels, and the gain limit for an input signal. Field requests end in
 * fieldVectorInMyCoords unless a subclass overrides a step on the way. The gain limit comes from
 * the permitted squared voltage once that is set, and from maxSystemGainForInputSignal before.
 */
#include "zan/acoustics/radiator.h"

#include "zan/acoustics/headroomcache.h"
#include "zan/acoustics/radiatorenvironment.h"
#include "zan/response/filter.h"
#include "zan/response/logfrequencyset.h"
#include "zan/response/sampledfilter.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace Zan {

namespace {

// The kernel of a radiator that resolves nothing in advance: its field vector at each point, copied out.
template <typename FieldAt>
class VectorFieldKernel : public RadiatorFieldKernel
{
public:
    explicit VectorFieldKernel(FieldAt fieldAt)
        : m_fieldAt(std::move(fieldAt))
    {
    }

    // out needs room for as many values as the field vector has; the kernel does not check it.
    void fieldInMyCoords(const Point &p, std::complex<double> *out) const override
    {
        const std::vector<std::complex<double>> v = m_fieldAt(p);
        std::copy(v.begin(), v.end(), out);
    }

private:
    FieldAt m_fieldAt;
};

template <typename FieldAt>
std::unique_ptr<const RadiatorFieldKernel> vectorFieldKernel(FieldAt fieldAt)
{
    return std::make_unique<const VectorFieldKernel<FieldAt>>(std::move(fieldAt));
}

} // namespace

Radiator::Radiator()
    : m_transformation(0.0, 0.0, 0.0, Point(), false)
    , m_environment(std::make_shared<const RadiatorEnvironment>(20.0))
{
}

Radiator::Radiator(const Radiator &other) = default;

Radiator::~Radiator() = default;

// Consulted only while no squared voltage limit is set; the base has no limit to report.
std::optional<double> Radiator::maxSystemGainForInputSignal(const Filter *, HeadroomCache *) const
{
    return std::nullopt;
}

// Uses nothing of the set but its frequencies; a subclass can override this to exploit the rest.
std::vector<std::complex<double>> Radiator::fieldVectorInMyCoordsLFS(const LogFrequencySet &set,
                                                                     const Point &p) const
{
    return fieldVectorInMyCoords(set.omegas, p);
}

std::unique_ptr<const RadiatorFieldKernel> Radiator::fieldKernel(const std::vector<double> &omegas) const
{
    // The frequencies are copied but the radiator is held by plain pointer, so the kernel must not
    // outlive it, and later changes to the radiator show in its values.
    return vectorFieldKernel([this, omegas](const Point &p) { return fieldVectorInMyCoords(omegas, p); });
}

std::unique_ptr<const RadiatorFieldKernel> Radiator::fieldKernelLFS(const LogFrequencySet &set) const
{
    return vectorFieldKernel([this, set](const Point &p) { return fieldVectorInMyCoordsLFS(set, p); });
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
    // Copied before the move below, so the member is already current when the hook runs.
    m_environment = environment;
    setEnvironmentHook(std::move(environment));
}

void Radiator::setMaxPowerAndImpedance(double maxPower, double impedance)
{
    // Power times resistance is voltage squared: 100 W into 8 ohms gives 800.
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

std::optional<double> Radiator::maxGainForInputSignal(const Filter *signal, HeadroomCache *shared) const
{
    if (!m_maxV2)
        return maxSystemGainForInputSignal(signal, shared);
    // From here on signal must not be null.
    const SampledFilter::Samples samples = SampledFilter::samplesOf(*signal);
    const double step = signal->samplingMetaData().omegaStep();
    if (!shared)
        return limitFor(*samples, step);
    // The limit depends on the samples, internal filter, squared voltage and step, so all four are
    // handed over. The lambda refers to locals and is valid only during this call.
    return shared->radiatorLimit(samples, m_internalFilter, *m_maxV2, step, [&] { return limitFor(*samples, step); });
}

// Gain in dB that brings the filtered signal's summed squared magnitude up to the limit: with 800
// allowed and an energy of 8 it is 20 dB. m_maxV2 must be set. An empty or silent signal has zero
// energy and yields positive infinity.
double Radiator::limitFor(const std::vector<std::complex<float>> &x, double omegaStep) const
{
    // The internal filter on the signal's grid, as valueAt gives it, or exactly 1.
    std::vector<std::complex<double>> f(m_internalFilter ? x.size() : 0);
    if (m_internalFilter)
        m_internalFilter->valuesAtSteps(omegaStep, f.size(), f.data());
    double energy = 0.0;
    for (std::size_t k = 0; k < x.size(); ++k) {
        const std::complex<double> fk = m_internalFilter ? f[k] : 1.0;
        energy += std::norm(fk * std::complex<double>(x[k]));
    }
    return 10.0 * std::log10(*m_maxV2 / energy);
}

} // namespace Zan
