#pragma once

#include "zan/acoustics/radiatorfieldkernel.h"
#include "zan/measurement/affinetransformation.h"

#include <complex>
#include <memory>
#include <optional>
#include <vector>

namespace Zan {

class Filter;
class HeadroomCache;
class RadiatorEnvironment;
struct LogFrequencySet;

// One sound source of a loudspeaker model: the complex field it produces at a point, per unit input
// signal, for a list of angular frequencies. A radiator lives in its owner's coordinates and is placed
// there by its transformation; its radiating axis is the local +x axis. Built on one thread, then only
// read, so worker threads may evaluate one radiator at the same time.
class Radiator
{
public:
    Radiator();
    virtual ~Radiator();

    virtual std::unique_ptr<Radiator> clone() const = 0;
    // The limit the radiator's parts set when its own power is unknown; none for a plain radiator.
    // With shared, limits found before for the same kept signal are taken again (see
    // maxGainForInputSignal).
    virtual std::optional<double> maxSystemGainForInputSignal(const Filter *signal, HeadroomCache *shared = nullptr) const;
    // p in the radiator's own coordinates; one value per omega.
    virtual std::vector<std::complex<double>> fieldVectorInMyCoords(const std::vector<double> &omegas,
                                                                    const Point &p) const = 0;
    virtual std::vector<std::complex<double>> fieldVectorInMyCoordsLFS(const LogFrequencySet &set,
                                                                       const Point &p) const;
    // The same fields for many points: fieldVectorInMyCoords(omegas, p) and fieldVectorInMyCoordsLFS(set,
    // p) at any p. The defaults ask those for each point; a radiator overrides them to resolve its
    // frequency terms once.
    virtual std::unique_ptr<const RadiatorFieldKernel> fieldKernel(const std::vector<double> &omegas) const;
    virtual std::unique_ptr<const RadiatorFieldKernel> fieldKernelLFS(const LogFrequencySet &set) const;
    // Called after the environment was replaced.
    virtual void setEnvironmentHook(std::shared_ptr<const RadiatorEnvironment> environment);

    const AffineTransformation &transformation() const { return m_transformation; }
    void setTransformation(const AffineTransformation &transformation) { m_transformation = transformation; }

    // Applied by the radiator's owner, never by the radiator itself. Empty removes it.
    const std::shared_ptr<const Filter> &internalFilter() const { return m_internalFilter; }
    void setInternalFilter(std::shared_ptr<const Filter> filter);

    const std::shared_ptr<const RadiatorEnvironment> &environment() const { return m_environment; }
    void setEnvironment(std::shared_ptr<const RadiatorEnvironment> environment);

    // Maximum power times nominal impedance (V^2); the product must be positive.
    void setMaxPowerAndImpedance(double maxPower, double impedance);
    std::optional<double> maxV2() const { return m_maxV2; }

    // p in the owner's coordinates. The internal filter is not applied.
    std::vector<std::complex<double>> responseVectorAt(const std::vector<double> &omegas, Point p) const;
    std::vector<std::complex<double>> responseVectorLFS(const LogFrequencySet &set, Point p) const;

    // The largest gain in dB the signal may get before the radiator exceeds its power. With shared,
    // the limit is found once for a signal, a maximum power and an internal filter: radiators built
    // alike share their filters, so the boxes one output feeds ask once. The same number.
    std::optional<double> maxGainForInputSignal(const Filter *signal, HeadroomCache *shared = nullptr) const;

protected:
    Radiator(const Radiator &other);
    Radiator &operator=(const Radiator &) = delete;

private:
    // The limit for the signal's bins x on a grid of omegaStep; the radiator has its maximum power.
    double limitFor(const std::vector<std::complex<float>> &x, double omegaStep) const;

    AffineTransformation m_transformation;
    std::shared_ptr<const Filter> m_internalFilter;
    std::shared_ptr<const RadiatorEnvironment> m_environment;
    std::optional<double> m_maxV2;
};

} // namespace Zan
