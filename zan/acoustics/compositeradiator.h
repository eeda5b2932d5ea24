#pragma once

#include "zan/acoustics/radiator.h"

namespace Zan {

// A group of sub-radiators, each placed in the composite's coordinates, summed with their internal
// filters and scaled by a normalising and an amplifier gain. Owns its sub-radiators.
class CompositeRadiator : public Radiator
{
public:
    CompositeRadiator();
    // Clones every sub-radiator; the copy's gains start at 1 (0 dB).
    CompositeRadiator(const CompositeRadiator &other);
    ~CompositeRadiator() override;

    std::unique_ptr<Radiator> clone() const override;
    // The smallest limit of the sub-radiators; none when empty or when any sub-radiator has none. The
    // composite's own gains are not taken into account.
    std::optional<double> maxSystemGainForInputSignal(const Filter *signal, HeadroomCache *shared = nullptr) const override;
    std::vector<std::complex<double>> fieldVectorInMyCoords(const std::vector<double> &omegas,
                                                            const Point &p) const override;
    std::vector<std::complex<double>> fieldVectorInMyCoordsLFS(const LogFrequencySet &set,
                                                               const Point &p) const override;
    // The sub-radiators' kernels with their filters' responses resolved once; the gains as they are now.
    std::unique_ptr<const RadiatorFieldKernel> fieldKernel(const std::vector<double> &omegas) const override;
    std::unique_ptr<const RadiatorFieldKernel> fieldKernelLFS(const LogFrequencySet &set) const override;
    // Hands the environment down, so a whole tree shares one.
    void setEnvironmentHook(std::shared_ptr<const RadiatorEnvironment> environment) override;

    const std::vector<std::unique_ptr<Radiator>> &radiators() const { return m_radiators; }
    double amplifierGain() const { return m_amplifierGain; }
    double normalizeGain() const { return m_normalizeGain; }

    void addRadiator(std::unique_ptr<Radiator> radiator);
    // Deletes the last sub-radiator; the composite must not be empty.
    void popRadiator();
    // Moves all sub-radiators out; the gains stay.
    std::vector<std::unique_ptr<Radiator>> disassemble();
    void clearRadiators();
    void setNormalizeGain(double gainDb);
    void setAmplifierGain(double gainDb);

private:
    class FieldKernel;
    template <typename MakeKernel>
    std::unique_ptr<const RadiatorFieldKernel> kernel(const std::vector<double> &omegas, MakeKernel makeKernel) const;
    template <typename Response>
    std::vector<std::complex<double>> sum(const std::vector<double> &omegas, Response response) const;

    std::vector<std::unique_ptr<Radiator>> m_radiators;
    double m_amplifierGain = 1.0;
    double m_normalizeGain = 1.0;
};

} // namespace Zan
