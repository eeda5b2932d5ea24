/*
 * Evaluates a signal flow as a sum of products: each term is a list of stages whose responses are
 * multiplied, and the terms are added. A FlowStage wraps one filter and computes its values on a
 * grid at first use, then serves them from a cache guarded by a once flag or a mutex. The linear
 * and logarithmic grids come from a shared FlowGrids, while valuesOn covers other grids.
 * sumOfProducts combines the cached values, and the small filter classes adapt FIRs, crossover
 * targets and measured curves to the Zan::Filter interface.
 */
#include "qel/signalflow/flowstage_p.h"

#include "zan/filters/crossovertarget.h"
#include "zan/filters/firfilter.h"
#include "zan/response/gaindelayphasefilter.h"
#include "zan/response/logfrequencyset.h"
#include "zan/response/samplingmetadata.h"

#include <cmath>

namespace Qel {

namespace {

constexpr double TwoPi = 2.0 * M_PI;
constexpr int LogBandsPerOctave = 24;
constexpr double LowestLogHz = 10.0;

QVector<double> logFrequenciesBelow(double limitHz)
{
    // Bands of the base-ten series are numbered from 1 kHz; 10 Hz is band -160 at b = 24.
    const double bandsPerDecade = LogBandsPerOctave / 0.3;
    // 24 / 0.3 = 80 bands per decade, and log10(0.01) = -2, hence -160. Rounding to the nearest
    // integer absorbs a logarithm that is off in the last digits.
    const int first = int(std::lround(std::log10(LowestLogHz / 1000.0) * bandsPerDecade));
    // The last band strictly below the limit. For 24000 Hz, 1.380 * 80 = 110.4 gives 111 - 1 =
    // 110, so 271 bands; for 10000 Hz exactly 80 gives 79, which leaves out the band at the limit.
    const int last = int(std::ceil(std::log10(limitHz / 1000.0) * bandsPerDecade)) - 1;
    // A limit below the first band would make the count negative, hence the clamp to 0.
    const Zan::LogFrequencySet set(std::max(0, last - first + 1), first, LogBandsPerOctave);
    QVector<double> hz;
    hz.reserve(int(set.omegas.size()));
    for (const double omega : set.omegas) {
        // Checks the computed frequency once more, as rounding could lift the last band to the
        // limit.
        if (omega / TwoPi < limitHz)
            hz.append(omega / TwoPi);
    }
    return hz;
}

class FirStageFilter : public Zan::Filter
{
public:
    // The base class is initialised first, so fir is still set when its sampling data is read and
    // is moved only afterwards.
    explicit FirStageFilter(std::shared_ptr<const Zan::FirFilter> fir)
        : Zan::Filter(fir->samplingMetaData())
        , m_fir(std::move(fir))
    {
    }

    // The logarithmic grid asks for frequencies between the FIR's own bins, hence the
    // interpolation; getVector hands out the FIR's own values directly.
    std::complex<double> valueAt(double omega) const override { return m_fir->valueAtInterpolate(omega); }
    std::vector<std::complex<float>> getVector() const override { return m_fir->getVector(); }

private:
    std::shared_ptr<const Zan::FirFilter> m_fir;
};

// Overrides only valueAt; getVector stays that of the base class, which was given the grid.
class TargetStageFilter : public Zan::Filter
{
public:
    TargetStageFilter(std::shared_ptr<const Zan::CrossoverTarget> target, const Zan::SamplingMetaData &grid)
        : Zan::Filter(grid)
        , m_target(std::move(target))
    {
    }

    std::complex<double> valueAt(double omega) const override { return m_target->valueAt(omega); }

private:
    std::shared_ptr<const Zan::CrossoverTarget> m_target;
};

class MeasuredStageFilter : public Zan::Filter
{
public:
    MeasuredStageFilter(const QVector<std::complex<float>> &values, const Zan::SamplingMetaData &curveGrid,
                        const Zan::SamplingMetaData &grid)
        : Zan::Filter(grid)
        , m_values(values)
        , m_curveGrid(curveGrid)
    {
    }

    std::complex<double> valueAt(double omega) const override
    {
        if (m_values.isEmpty() || !(m_curveGrid.omegaStep() > 0.0))
            return 0.0;
        // Takes the nearest measured bin without interpolation: at a spacing of 10 Hz, 14 Hz reads
        // bin 1 and 15 Hz reads bin 2.
        const double bin = std::round(omega / m_curveGrid.omegaStep());
        // Frequencies beyond the measured bins yield silence. The negated form also rejects NaN,
        // and the test has to come before the cast to int.
        if (!(bin >= 0.0 && bin < double(m_values.size())))
            return 0.0;
        return std::complex<double>(m_values.at(int(bin)));
    }

private:
    QVector<std::complex<float>> m_values;
    Zan::SamplingMetaData m_curveGrid;
};

} // namespace

FlowGrids::FlowGrids(double sampleRateHz)
    : linear(sampleRateHz, Zan::StandardGridBins)
    , logHz(logFrequenciesBelow(sampleRateHz / 2.0))
{
}

FlowStage::FlowStage(std::shared_ptr<const Zan::Filter> filter, std::shared_ptr<const FlowGrids> grids)
    : m_filter(std::move(filter))
    , m_grids(std::move(grids))
{
}

const std::vector<std::complex<float>> &FlowStage::linearValues() const
{
    // Computed once even if several threads ask together. m_linear isn't written again after that,
    // so the returned reference stays valid as long as the stage.
    std::call_once(m_linearOnce, [this] { m_linear = m_filter->getVector(); });
    return m_linear;
}

const std::vector<std::complex<double>> &FlowStage::logValues() const
{
    // Follows the order of logHz, so index k here belongs to logHz[k].
    std::call_once(m_logOnce, [this] {
        m_log.reserve(std::size_t(m_grids->logHz.size()));
        for (const double hz : m_grids->logHz)
            m_log.push_back(m_filter->valueAt(TwoPi * hz));
    });
    return m_log;
}

std::vector<std::complex<float>> FlowStage::valuesOn(const Zan::SamplingMetaData &grid) const
{
    // On the simulation's own grid the values of linearValues() are reused instead of being stored
    // a second time.
    if (grid.sampleRate() == m_grids->linear.sampleRate() && grid.nSamples() == m_grids->linear.nSamples())
        return linearValues();
    // Held during the evaluation as well, so a second caller for the same grid waits and then
    // finds the finished values.
    const std::lock_guard<std::mutex> lock(m_otherGridsMutex);
    // The subscript creates an empty entry for a new grid; being empty is what marks it as not yet
    // computed.
    std::vector<std::complex<float>> &values = m_otherGrids[{grid.sampleRate(), grid.nSamples()}];
    if (values.empty()) {
        // Above the simulation's Nyquist frequency the signal flow carries nothing.
        const double limitOmega = M_PI * m_grids->linear.sampleRate() * (1.0 + 1e-12);
        values.resize(grid.nSamples());
        for (std::size_t k = 0; k < values.size(); ++k) {
            const double omega = double(k) * grid.omegaStep();
            if (omega <= limitOmega)
                values[k] = std::complex<float>(m_filter->valueAt(omega));
        }
    }
    return values;
}

bool allStagesValid(const FlowTerms &terms)
{
    for (const FlowTerm &term : terms) {
        for (const auto &stage : term) {
            // sumOfProducts dereferences the stages without a check, so a flow that may hold null
            // stages has to pass this test first. A flow without terms counts as valid.
            if (!stage || !stage->isValid())
                return false;
        }
    }
    return true;
}

namespace {

// Sum over the terms of the products of their factors' values, accumulated in double.
template <typename Value, typename ValuesOf>
QVector<Value> sumOfProducts(const FlowTerms &terms, int n, ValuesOf valuesOf)
{
    std::vector<std::complex<double>> sum(static_cast<std::size_t>(n), 0.0);
    std::vector<std::complex<double>> product(static_cast<std::size_t>(n));
    for (const FlowTerm &term : terms) {
        // The product starts at one, so a term without stages adds 1 to each bin, whereas a flow
        // without terms sums to 0.
        std::fill(product.begin(), product.end(), std::complex<double>(1.0, 0.0));
        for (const auto &stage : term) {
            // Binds to the cached vector without copying it, or keeps the temporary from valuesOn
            // alive for this pass.
            const auto &values = valuesOf(*stage);
            const std::size_t m = std::min(product.size(), values.size());
            for (std::size_t k = 0; k < m; ++k)
                product[k] *= std::complex<double>(values[k]);
            // A stage with fewer values than the grid passes nothing in the remaining bins.
            // Without this loop they would keep the product of the other stages.
            for (std::size_t k = m; k < product.size(); ++k)
                product[k] = 0.0;
        }
        for (std::size_t k = 0; k < sum.size(); ++k)
            sum[k] += product[k];
    }
    QVector<Value> result(n);
    for (int k = 0; k < n; ++k)
        result[k] = Value(sum[std::size_t(k)]);
    return result;
}

} // namespace

QVector<std::complex<float>> linearValuesOf(const FlowTerms &terms, const FlowGrids &grids)
{
    // The explicit reference return type matters: plain deduction would copy the cached vector for
    // each stage.
    return sumOfProducts<std::complex<float>>(terms, int(grids.linear.nSamples()),
                                              [](const FlowStage &stage) -> const auto & { return stage.linearValues(); });
}

QVector<std::complex<double>> logValuesOf(const FlowTerms &terms, const FlowGrids &grids)
{
    return sumOfProducts<std::complex<double>>(terms, grids.logHz.size(),
                                               [](const FlowStage &stage) -> const auto & { return stage.logValues(); });
}

QVector<std::complex<float>> valuesOf(const FlowTerms &terms, const Zan::SamplingMetaData &grid)
{
    return sumOfProducts<std::complex<float>>(terms, int(grid.nSamples()),
                                              [&grid](const FlowStage &stage) { return stage.valuesOn(grid); });
}

std::shared_ptr<const Zan::Filter> unityStageFilter(const Zan::SamplingMetaData &grid)
{
    // Delay 0, gain 1 and phase 0: a factor that leaves a product unchanged.
    return std::make_shared<Zan::GainDelayPhaseFilter>(grid, 0.0, 1.0, 0.0);
}

std::shared_ptr<const Zan::Filter> firStageFilter(std::shared_ptr<const Zan::FirFilter> fir)
{
    return std::make_shared<FirStageFilter>(std::move(fir));
}

std::shared_ptr<const Zan::Filter> targetStageFilter(std::shared_ptr<const Zan::CrossoverTarget> target,
                                                     const Zan::SamplingMetaData &grid)
{
    return std::make_shared<TargetStageFilter>(std::move(target), grid);
}

std::shared_ptr<const Zan::Filter> measuredStageFilter(const QVector<std::complex<float>> &values,
                                                       const Zan::SamplingMetaData &curveGrid,
                                                       const Zan::SamplingMetaData &grid)
{
    // The two grids differ in role: curveGrid gives the spacing of the measured values, grid is
    // the one handed to the Zan::Filter base.
    return std::make_shared<MeasuredStageFilter>(values, curveGrid, grid);
}

} // namespace Qel
