#pragma once

#include "zan/acoustics/radiator.h"

namespace Zan {

class RadiatorMeasurement;

// A source whose directivity, magnitude (at 1 m) and phase come from a measured balloon or directivity
// file, with the distance law, air damping and propagation phase added.
class MeasuredRadiator : public Radiator
{
public:
    explicit MeasuredRadiator(std::shared_ptr<const RadiatorMeasurement> measurement);
    ~MeasuredRadiator() override;

    std::unique_ptr<Radiator> clone() const override;
    // Zeros closer than 1 mm to the origin.
    std::vector<std::complex<double>> fieldVectorInMyCoords(const std::vector<double> &omegas,
                                                            const Point &p) const override;
    std::vector<std::complex<double>> fieldVectorInMyCoordsLFS(const LogFrequencySet &set,
                                                               const Point &p) const override;

    const std::shared_ptr<const RadiatorMeasurement> &measurement() const { return m_measurement; }

private:
    MeasuredRadiator(const MeasuredRadiator &other);

    std::shared_ptr<const RadiatorMeasurement> m_measurement;
};

} // namespace Zan
