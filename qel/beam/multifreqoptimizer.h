#pragma once

#include "qel/beam/momtypes.h"

#include <armadillo>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace Qel {
namespace Mom {

// Optimises the beam filters of an array over the audio band, one frequency after the other: 1 kHz
// cold, then warm upwards to 20 kHz and downwards to the lowest frequency asked for. Reports progress
// and stops between frequencies when cancelled. Runs on one thread; the seed fixes the run.
class MultiFreqOptimizer
{
public:
    // The seed the program runs with; any seed gives a reproducible run.
    static constexpr std::uint32_t DefaultSeed = 333;

    MultiFreqOptimizer(OptimizationProblem problem, std::shared_ptr<std::atomic<bool>> cancelFlag,
                       std::shared_ptr<std::atomic<double>> progress, std::uint32_t seed = DefaultSeed);

    OptimizerResult operator()();

    // Hz, ascending from 1 kHz to 20 kHz.
    static std::vector<double> upperNodes(int nFreqNodes);
    // Hz, descending from 1 kHz to notBelowHz.
    static std::vector<double> lowerNodes(int nFreqNodes, double notBelowHz);

    // Records beam 0's taper at freqHz from a solution of the single-frequency optimiser.
    void registerPartialSolution(double freqHz, const arma::vec &solution);
    const arma::vec &profileLogOmegas() const { return m_profileLogOmegas; }
    const arma::vec &profileWidths() const { return m_profileWidths; }
    const arma::vec &profileCentres() const { return m_profileCentres; }

private:
    OptimizationProblem m_problem;
    arma::vec m_profileLogOmegas;
    arma::vec m_profileWidths;
    arma::vec m_profileCentres;
    std::shared_ptr<std::atomic<bool>> m_cancelFlag;
    std::shared_ptr<std::atomic<double>> m_progress;
    std::uint32_t m_seed;
};

} // namespace Mom
} // namespace Qel
