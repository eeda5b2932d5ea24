#pragma once

// The factors the curves of a signal-flow simulation are made of, and the sums of their products
// that the curves are. Everything here is immutable once built on the GUI thread, so that
// computations on the thread pool share it without locks.

#include "zan/response/filter.h"

#include <QVector>

#include <complex>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace Zan {
class CrossoverTarget;
class FirFilter;
} // namespace Zan

namespace Qel {

// The grids of a simulation: the half spectrum at the preset's rate (Zan::StandardGridBins) and the
// logarithmic 1/24-octave set from 10 Hz to below half the rate.
struct FlowGrids
{
    explicit FlowGrids(double sampleRateHz);

    double nyquistHz() const { return linear.sampleRate() / 2.0; }

    Zan::SamplingMetaData linear;
    QVector<double> logHz;
};

// One factor: a filter on the linear grid and its values on both grids, each worked out once by
// whoever needs it first. A stage without a filter could not be built from its items.
class FlowStage
{
public:
    FlowStage(std::shared_ptr<const Zan::Filter> filter, std::shared_ptr<const FlowGrids> grids);

    bool isValid() const { return bool(m_filter); }
    // Must be valid.
    const Zan::Filter &filter() const { return *m_filter; }
    const std::vector<std::complex<float>> &linearValues() const;
    const std::vector<std::complex<double>> &logValues() const;
    // The values on any half-spectrum grid, 0 above half the simulation's rate; worked out once per
    // grid, so that the curves sharing a stage evaluate it once.
    std::vector<std::complex<float>> valuesOn(const Zan::SamplingMetaData &grid) const;

private:
    std::shared_ptr<const Zan::Filter> m_filter;
    std::shared_ptr<const FlowGrids> m_grids;
    mutable std::once_flag m_linearOnce;
    mutable std::once_flag m_logOnce;
    mutable std::vector<std::complex<float>> m_linear;
    mutable std::vector<std::complex<double>> m_log;
    mutable std::mutex m_otherGridsMutex;
    mutable std::map<std::pair<double, std::uint64_t>, std::vector<std::complex<float>>> m_otherGrids;
};

using FlowTerm = std::vector<std::shared_ptr<const FlowStage>>;
// A curve: the sum of its terms, each the product of its factors. No terms is silence.
using FlowTerms = std::vector<FlowTerm>;

bool allStagesValid(const FlowTerms &terms);
// The terms must be valid.
QVector<std::complex<float>> linearValuesOf(const FlowTerms &terms, const FlowGrids &grids);
QVector<std::complex<double>> logValuesOf(const FlowTerms &terms, const FlowGrids &grids);
QVector<std::complex<float>> valuesOf(const FlowTerms &terms, const Zan::SamplingMetaData &grid);

// Stage filters, all on grid.
std::shared_ptr<const Zan::Filter> unityStageFilter(const Zan::SamplingMetaData &grid);
// The FIR's own bins on its grid, between bins interpolated in log magnitude and phase.
std::shared_ptr<const Zan::Filter> firStageFilter(std::shared_ptr<const Zan::FirFilter> fir);
std::shared_ptr<const Zan::Filter> targetStageFilter(std::shared_ptr<const Zan::CrossoverTarget> target,
                                                     const Zan::SamplingMetaData &grid);
// A measured half spectrum read at the nearest of its own bins; 0 beyond them.
std::shared_ptr<const Zan::Filter> measuredStageFilter(const QVector<std::complex<float>> &values,
                                                       const Zan::SamplingMetaData &curveGrid,
                                                       const Zan::SamplingMetaData &grid);

} // namespace Qel
