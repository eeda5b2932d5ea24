/*
 * Solves the beam problem node by node on a log-spaced frequency grid, handing each solution on as
 * the start of the next. One SingleFreqOptimizer serves the whole run, because its solution member
 * carries the warm start and its score belongs to the latest solve. After each node the channel
 * filters, the score and beam 0's taper are stored under that frequency. The tapers sit in three
 * parallel vectors sorted by log angular frequency, from which the result's amplitude profile
 * interpolates.
 */
#include "qel/beam/multifreqoptimizer.h"

#include "qel/beam/beamerror.h"
#include "qel/beam/beamsteeringarray.h"
#include "qel/beam/singlefreqbeamrater.h"
#include "qel/beam/singlefreqoptimizer.h"
#include "zan/filters/beamsteeringmultibeamfilter.h"
#include "zan/filters/multigaindelayphasefilter.h"
#include "zan/optim/randomsource.h"
#include "zan/response/samplingmetadata.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Qel {
namespace Mom {

namespace {

constexpr double Pi = 3.141592653589793;
constexpr double Log10Of20000 = 4.301029995663981;
constexpr double Log10Of50 = 1.6989700043360187;

// Keeps the list ascending in frequency although the lower band delivers its nodes in descending
// order; an equal frequency goes after the existing one.
void insertScore(std::vector<std::pair<double, OptimizerScore>> &scores, double freqHz, const OptimizerScore &score)
{
    const auto at = std::upper_bound(scores.begin(), scores.end(), freqHz,
                                     [](double f, const std::pair<double, OptimizerScore> &e) { return f < e.first; });
    scores.insert(at, {freqHz, score});
}

void insertAt(arma::vec &v, arma::uword at, double value)
{
    v.insert_rows(at, arma::vec{value});
}

} // namespace

MultiFreqOptimizer::MultiFreqOptimizer(OptimizationProblem problem, std::shared_ptr<std::atomic<bool>> cancelFlag,
                                       std::shared_ptr<std::atomic<double>> progress, std::uint32_t seed)
    : m_problem(std::move(problem))
    , m_cancelFlag(std::move(cancelFlag))
    , m_progress(std::move(progress))
    , m_seed(seed)
{
}

// Spaces the nodes evenly in log frequency: three nodes give 1000, about 4472 and 20000 Hz. The
// run skips entry 0 of a node list as already solved, so the single entry returned for a count
// below two means that no upper band is run.
std::vector<double> MultiFreqOptimizer::upperNodes(int nFreqNodes)
{
    // A negative count is as good as none (read as unsigned it would ask for billions of nodes).
    if (nFreqNodes < 2)
        return {20000.0};
    const unsigned n = static_cast<unsigned>(nFreqNodes);
    std::vector<double> nodes;
    nodes.reserve(n);
    for (unsigned i = 0; i + 1 < n; ++i)
        nodes.push_back(std::pow(10.0, 3.0 + i * std::log10(20.0) / (n - 1)));
    nodes.push_back(std::pow(10.0, Log10Of20000));
    return nodes;
}

std::vector<double> MultiFreqOptimizer::lowerNodes(int nFreqNodes, double notBelowHz)
{
    const double lowest = std::log10(notBelowHz);
    // The count applies to a span from 20 Hz to 1 kHz and shrinks with a shorter one: 10 nodes
    // down to 100 Hz give round(10 * 1 / 1.699) = 6. A limit above 1 kHz makes it negative.
    const double m = std::round(nFreqNodes * (3.0 - lowest) / Log10Of50);
    // A count that is not a number or not positive leaves only 1 kHz, as a count below two does.
    if (!(m >= 2.0))
        return {1000.0};
    const unsigned count = static_cast<unsigned>(std::min(m, 1e6));
    std::vector<double> nodes;
    nodes.reserve(count);
    for (unsigned i = 0; i + 1 < count; ++i)
        nodes.push_back(std::pow(10.0, lowest + i * (3.0 - lowest) / (count - 1)));
    nodes.push_back(1000.0);
    // Warm starts move away from 1 kHz, so the neighbour of 1 kHz has to come first.
    std::reverse(nodes.begin(), nodes.end());
    return nodes;
}

void MultiFreqOptimizer::registerPartialSolution(double freqHz, const arma::vec &solution)
{
    const OptimizerParams &p = m_problem.params;
    const double t = std::log(2.0 * Pi * freqHz);
    // Counting the entries not above t gives the index that keeps the log frequencies ascending,
    // which the range check and the interpolation rely on. All three vectors must take their entry
    // at this same index.
    const arma::uword at = static_cast<arma::uword>(
        std::count_if(m_profileLogOmegas.begin(), m_profileLogOmegas.end(), [t](double v) { return !(v > t); }));
    double width = std::numeric_limits<double>::max();
    double centre = 0.0;
    // This width is 1 / exp(-1), matching the taper exponent of -1 that the single-frequency code
    // uses for a fixed taper.
    if (p.gaussAmplitude && p.fixedGaussTaper) {
        width = 2.718281828459045;
    } else if (p.gaussAmplitude) {
        const arma::uword at0 = static_cast<arma::uword>(p.order);
        // Beam 0's taper centre follows its delay coefficients, and the exponent w comes next. The
        // gain falls as exp(-exp(w) * (u - centre)^2), so w = -2 is stored as a width of about
        // 7.39.
        width = 1.0 / std::exp(solution(at0 + 1));
        centre = solution(at0);
    }
    insertAt(m_profileLogOmegas, at, t);
    insertAt(m_profileWidths, at, width);
    insertAt(m_profileCentres, at, centre);
}

OptimizerResult MultiFreqOptimizer::operator()()
{
    const OptimizerParams &params = m_problem.params;
    const std::vector<double> upper = upperNodes(params.nFreqNodes);
    const std::vector<double> lower = lowerNodes(params.nFreqNodes, params.notBelowFrequency);

    SingleFreqOptimizer single(m_problem);
    single.frequency = 1000.0;
    optim::random_source rng(m_seed);

    OptimizerResult result;
    const int nChannels = m_problem.array->nChannelsBeamsteering();
    const auto itp = static_cast<Zan::Interpolation>(params.itpStrategy);
    for (int j = 0; j < nChannels; ++j) {
        auto filter = std::make_shared<Zan::BeamsteeringMultiBeamFilter>(itp, params.nBeams, Zan::StandardGrid);
        filter->setTightenUlf(params.tightenUlf);
        result.beamFilters.push_back(std::move(filter));
    }
    std::vector<std::pair<double, OptimizerScore>> scores;
    // Reads the score and solution of the latest solve from single, so it has to run before the
    // next one.
    const auto addFilters = [&](double freqHz, const SingleFreqOptimizer::FilterVector &filters) {
        for (int j = 0; j < nChannels; ++j)
            result.beamFilters[static_cast<std::size_t>(j)]->addFilterForFreq(freqHz, filters.at(static_cast<std::size_t>(j)).get());
        insertScore(scores, freqHz, single.score);
        registerPartialSolution(freqHz, single.solution);
    };

    const SingleFreqOptimizer::FilterVector oneKHz = single(rng);
    addFilters(1000.0, oneKHz);

    if (params.useOneKHzTarget) {
        std::unique_ptr<BeamsteeringArray> copy = m_problem.array->clone();
        copy->setBeamSubstituteFilters({oneKHz.begin(), oneKHz.end()});
        const auto sampled = sampleSoundAreas(m_problem.soundAreas, *copy, params);
        // The level shape reached at 1 kHz becomes the target for the other nodes. It is sampled
        // with the same areas and spacings as the rater uses, so the lengths agree, and its mean
        // is removed as in a sampled target.
        arma::vec target = normResponsesAt(*copy, sampled.first, 1000.0);
        target.transform([](double v) { return powerToDb(v); });
        target -= arma::mean(target);
        single.targetOverride = target;
    }

    m_progress->store(0.3);
    const arma::vec oneKHzSolution = single.solution;

    // With 10 upper and 6 lower nodes each of the 14 remaining solves adds 0.05. If both lists
    // hold one node the quotient is infinite, but then no loop pass reads it.
    const double share = 0.7 / static_cast<double>((upper.size() - 1) + (lower.size() - 1));
    const auto runBand = [&](const std::vector<double> &nodes) {
        for (std::size_t i = 1; i < nodes.size(); ++i) {
            if (m_cancelFlag->load())
                return false;
            single.frequency = nodes[i];
            addFilters(nodes[i], single(rng));
            m_progress->store(m_progress->load() + share);
        }
        return true;
    };
    bool finished = runBand(upper);
    if (finished) {
        // The upper band leaves the 20 kHz solution behind; the lower band must start from its
        // neighbour at 1 kHz instead.
        single.solution = oneKHzSolution;
        finished = runBand(lower);
    }
    if (!finished) {
        result.amplitudeProfile = [](double) { return AbstractAmplitudeProfile{}; };
        result.bestValue = std::numeric_limits<double>::max();
        return result;
    }

    result.scores = std::move(scores);
    // Only the cold global search sets this value, so it belongs to 1 kHz and predates the local
    // refinement.
    result.bestValue = single.globalValue;
    const arma::vec logOmegas = m_profileLogOmegas;
    const arma::vec widths = m_profileWidths;
    const arma::vec centres = m_profileCentres;
    // The vectors are captured by value, so the profile stays usable after the optimiser is gone.
    result.amplitudeProfile = [logOmegas, widths, centres](double freqHz) {
        const double t = std::log(2.0 * Pi * freqHz);
        constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
        if (logOmegas.is_empty() || t < logOmegas.front() || t > logOmegas.back())
            return AbstractAmplitudeProfile{NaN, NaN};
        // interp1 needs at least two distinct abscissae, so a single node is answered directly.
        if (logOmegas.n_elem == 1)
            return AbstractAmplitudeProfile{widths(0), centres(0)};
        arma::vec w, c;
        arma::interp1(logOmegas, widths, arma::vec{t}, w, "linear", NaN);
        arma::interp1(logOmegas, centres, arma::vec{t}, c, "linear", NaN);
        return AbstractAmplitudeProfile{w(0), c(0)};
    };
    return result;
}

} // namespace Mom
} // namespace Qel
