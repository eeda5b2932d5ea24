#pragma once

#include "zan/filters/interpolation.h"
#include "zan/response/filter.h"

#include <vector>

namespace arma {
template <typename eT>
class Col;
}

namespace Zan {

// One channel of a beam-steered array: the gain, delay and phase the beam optimiser found at a set of
// frequencies (the nodes), interpolated in between over the log of the angular frequency.
class BeamsteeringPatchedModulationFilter : public Filter
{
public:
    // The anchor added by setTightenUlf(true), in Hz.
    static constexpr double FreqUltraLow = 10.0;

    // No nodes, tighten ULF off.
    BeamsteeringPatchedModulationFilter(Interpolation itp, SamplingMetaData meta);
    ~BeamsteeringPatchedModulationFilter() override;

    // freq in Hz, gain linear, delay in s, phi0 in radians. Of equal frequencies the newer node goes after
    // the older one.
    void addGainDelayPhaseForFreq(double freq, double gain, double delay, double phi0);

    // On: adds the anchor (10 Hz, gain 1, delay 0, phase 0) so that below the lowest optimised frequency the
    // filter returns to a plain pass-through; the lowest node must lie above 10 Hz. Off: removes the anchor.
    // Throws FilterDesignError when the condition of the switch does not hold. Setting the current state
    // changes nothing.
    void setTightenUlf(bool on);
    bool tightenUlf() const { return m_tightenUlf; }

    Interpolation itpStrategy() const { return m_itp; }
    void setItpStrategy(Interpolation itp) { m_itp = itp; }

    int nNodes() const { return static_cast<int>(m_logOmgs.size()); }
    // ln(2 pi f) of each node, ascending.
    const std::vector<double> &logOmgs() const { return m_logOmgs; }

    double delayForFreq(double freq) const;
    double delayForLogOmg(double logOmega) const;
    // Never below 0.
    double gainForLogOmg(double logOmega) const;
    double phi0ForLogOmg(double logOmega) const;

    // values holds one value per node. Throws FilterDesignError without nodes or for a column of another
    // length. Barycentric interpolation needs four nodes at distinct frequencies; with fewer, or with
    // nodes it cannot take, it interpolates linearly. Linear interpolation through a single distinct
    // frequency answers the end value on the side of logOmega.
    double interpolateVectorForLogOmg(double logOmega, const arma::Col<double> &values) const;

    // gain * exp(j (phi0 - omega * delay)); at 0 rad/s the lowest node's values apply.
    std::complex<double> valueAt(double omega) const override;

private:
    double interpolate(double logOmega, const std::vector<double> &values) const;
    void insertNode(double logOmega, double gain, double delay, double phi0);

    Interpolation m_itp;
    std::vector<double> m_logOmgs;
    std::vector<double> m_gains;
    std::vector<double> m_delays;
    std::vector<double> m_phases;
    bool m_tightenUlf = false;
};

} // namespace Zan
