#pragma once

#include "qel/beam/momtypes.h"

#include <armadillo>

#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace Zan {
class MultiGainDelayPhaseFilter;
}

namespace optim {
class random_source;
}

namespace Qel {

class BeamsteeringArray;

namespace Mom {

// Finds, at one frequency, the beam filters of an array's beam-steering channels. Each beam is a small
// ansatz (a polynomial delay law over the array height, an optional Gaussian taper, a gain and a phase);
// a cold run searches it globally (differential evolution or particle swarm) and refines it with a
// simplex, a warm run refines a previous solution only.
class SingleFreqOptimizer
{
public:
    using FilterVector = std::vector<std::shared_ptr<Zan::MultiGainDelayPhaseFilter>>;

    explicit SingleFreqOptimizer(OptimizationProblem problem);

    // Runs at `frequency`; cold when `solution` is empty. The global stage draws from rng only. Throws
    // Qel::BeamArrayError for an array whose beam-steering channels do not span a height.
    FilterVector operator()(optim::random_source &rng);

    double frequency = 1000.0;
    arma::vec solution;
    arma::vec targetOverride;
    OptimizerScore score;
    double globalValue = std::numeric_limits<double>::max();

    // Heights of the beam-steering channels mapped onto -1 ... +1.
    static arma::vec channelPositions(const BeamsteeringArray &array);
    static arma::uword parameterCount(const OptimizerParams &params);
    static FilterVector buildBeamFilters(const arma::vec &positions, const arma::vec &x, const OptimizerParams &params);
    // The delay coefficients c(beam, 1 ... order).
    static arma::vec beamCoefficients(const arma::vec &x, const OptimizerParams &params, int beam);
    // Linear gain and phase (rad) of a beam.
    static std::pair<double, double> beamGainAndPhase(const arma::vec &x, const OptimizerParams &params, int beam);
    static double regularisationPenalty(const arma::vec &x, const OptimizerParams &params);
    // The settings of the global stage: a reduced ansatz when it is asked for and refined afterwards.
    static OptimizerParams workingParams(const OptimizerParams &params);
    // Entries kept near the start of a warm run, and the phase entries.
    static std::pair<arma::uvec, arma::uvec> inertiaAndPhaseIndices(const OptimizerParams &params);

private:
    OptimizationProblem m_problem;
};

} // namespace Mom
} // namespace Qel
