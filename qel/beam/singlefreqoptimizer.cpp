/*
 * Finds the filter parameters of all beams at one frequency by minimising the rater's score plus
 * penalty terms. An empty solution member starts a global search, optionally with fewer
 * parameters, whose result is expanded to the full layout and may then be refined by a simplex
 * search. A filled one is taken as the start point of the simplex search alone. The parameter
 * vector holds one block per beam, followed by the gain and optional phase of each beam after the
 * first, and the index helpers, filter builders and penalties must agree on that layout.
 */
#include "qel/beam/singlefreqoptimizer.h"

#include "qel/beam/beamcandidatefilter.h"
#include "qel/beam/beamerror.h"
#include "qel/beam/beamsteeringarray.h"
#include "qel/beam/singlefreqbeamrater.h"
#include "zan/filters/multigaindelayphasefilter.h"
#include "zan/optim/de.h"
#include "zan/optim/neldermead.h"
#include "zan/optim/pso.h"
#include "zan/response/gaindelayphasefilter.h"
#include "zan/response/samplingmetadata.h"

#include <QtGlobal>

#include <boost/math/special_functions/binomial.hpp>
#include <boost/math/special_functions/legendre.hpp>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace Qel {
namespace Mom {

namespace {

// A finite stand-in for costs the simplex cannot order (NaN) or should never prefer (infinite).
constexpr double NonFinitePenalty = 1e100;

// A beam's block holds its delay coefficients for degrees 1 to order and, with a free Gaussian
// taper, the centre and then the width exponent. An order of 3 with taper takes 5 entries.
int perBeamCount(const OptimizerParams &p)
{
    return p.gaussAmplitude ? p.order + 2 : p.order;
}

// Leading coefficients C(2k, k) / 2^k of the Legendre polynomials of degree 0 ... order.
std::vector<double> legendreLeads(int order)
{
    // Gives 1, 1, 1.5, 2.5 for degrees 0 to 3. The entry for degree 0 only lets the degree serve
    // as the index.
    std::vector<double> leads(static_cast<std::size_t>(std::max(order, 0)) + 1);
    for (std::size_t k = 0; k < leads.size(); ++k)
        leads[k] = boost::math::binomial_coefficient<double>(static_cast<unsigned>(2 * k), static_cast<unsigned>(k)) /
                   std::ldexp(1.0, static_cast<int>(k));
    return leads;
}

// The Legendre terms of the delay law: the leading coefficients, and the polynomials of degree
// 1 ... order at each channel position (a row per channel, column d for degree d). Positions are fixed
// for a run and the objective runs many thousands of times, so a run computes them once.
struct LegendreBasis
{
    std::vector<double> lead;
    arma::mat atChannel;
};

LegendreBasis legendreBasis(const arma::vec &positions, int order)
{
    LegendreBasis basis{legendreLeads(order), {}};
    // Column 0 stays zero and unread, because a delay common to a whole beam is not a parameter.
    basis.atChannel.zeros(positions.n_elem, basis.lead.size());
    for (arma::uword i = 0; i < positions.n_elem; ++i)
        for (int d = 1; d <= order; ++d)
            basis.atChannel(i, static_cast<arma::uword>(d)) = boost::math::legendre_p(d, positions(i));
    return basis;
}

// Both searches compare costs, and a comparison with NaN is false either way, which would upset
// their ordering.
double finiteCost(double v)
{
    return std::isfinite(v) ? v : NonFinitePenalty;
}

std::vector<std::shared_ptr<const Zan::Filter>> asFilters(const SingleFreqOptimizer::FilterVector &v)
{
    return {v.begin(), v.end()};
}

} // namespace

SingleFreqOptimizer::SingleFreqOptimizer(OptimizationProblem problem)
    : m_problem(std::move(problem))
{
}

// Maps the channel heights linearly to -1 ... 1, the range on which the Legendre polynomials are
// evaluated: heights 0, 0.5 and 2 become -1, -0.5 and 1.
arma::vec SingleFreqOptimizer::channelPositions(const BeamsteeringArray &array)
{
    const int n = array.nChannelsBeamsteering();
    arma::vec u(static_cast<arma::uword>(n), arma::fill::zeros);
    for (int i = 0; i < n; ++i) {
        const std::optional<Zan::Point> p = array.radiatorPosInternal(i);
        // A channel without a radiator position counts as height 0 and takes part in the range
        // like the others.
        u(static_cast<arma::uword>(i)) = p ? p->z : 0.0;
    }
    // One channel, or all at one height, leave nothing to steer and would divide by zero below.
    if (n < 2 || !(u.max() > u.min()))
        throw BeamArrayError(QStringLiteral("The beam-steering channels of the array do not span a height"));
    return (u - u.min()) * 2.0 / (u.max() - u.min()) - 1.0;
}

// Beam 0 has no gain or phase entry, as both follow from the others. Two beams of order 3 with
// taper and relative phase need 2 * 5 + 2 = 12 entries.
arma::uword SingleFreqOptimizer::parameterCount(const OptimizerParams &p)
{
    const int b = p.nBeams;
    return static_cast<arma::uword>(b * perBeamCount(p) + (b - 1) * (p.relativePhase ? 2 : 1));
}

arma::vec SingleFreqOptimizer::beamCoefficients(const arma::vec &x, const OptimizerParams &p, int beam)
{
    const arma::uword first = static_cast<arma::uword>(beam * perBeamCount(p));
    // subvec takes an inclusive last index, so the order must be at least 1 here.
    return x.subvec(first, first + static_cast<arma::uword>(p.order) - 1);
}

std::pair<double, double> SingleFreqOptimizer::beamGainAndPhase(const arma::vec &x, const OptimizerParams &p, int beam)
{
    const arma::uword base = static_cast<arma::uword>(p.nBeams * perBeamCount(p));
    // With relative phase the gains and phases alternate after the beam blocks, so gains lie two
    // entries apart; otherwise they are adjacent.
    const auto gainIndex = [&](int a) {
        return base + static_cast<arma::uword>(p.relativePhase ? 2 * (a - 1) : a - 1);
    };
    // Maps an entry of -1 ... 1 to a gain of 0 ... 1. Entries outside that range are not clamped.
    const auto gainOf = [&](int a) { return (x(gainIndex(a)) + 1.0) / 2.0; };
    if (beam >= 1)
        return {gainOf(beam), p.relativePhase ? x(gainIndex(beam) + 1) : 0.0};
    double others = 0.0;
    for (int a = 1; a < p.nBeams; ++a)
        others += gainOf(a) * gainOf(a);
    // Beam 0 takes what remains of a unit sum of squares: with two beams, an entry of 0.2 gives
    // beam 1 a gain of 0.6 and beam 0 a gain of 0.8. If the others already exceed 1, beam 0 is
    // silent instead of NaN.
    return {std::sqrt(std::max(0.0, 1.0 - others)), 0.0};
}

namespace {

using FilterVector = SingleFreqOptimizer::FilterVector;

// Calls visit(channel, beam, delay s, linear gain, phase rad) for every beam of every channel, channel
// after channel. The basis may be of a higher order than p: its lower degrees are the same.
template <typename Visit>
void forEachBeamBranch(const arma::vec &positions, const LegendreBasis &basis, const arma::vec &x,
                       const OptimizerParams &p, Visit &&visit)
{
    const int k = perBeamCount(p);
    for (arma::uword i = 0; i < positions.n_elem; ++i) {
        const double u = positions(i);
        for (int a = 0; a < p.nBeams; ++a) {
            // The delay is a sum of Legendre polynomials, each divided by its leading coefficient,
            // in units of 3 ms. At u = 1 a first-degree coefficient of 1 gives 3 ms and a
            // second-degree one gives 2 ms, since 1 / 1.5 * 0.003 = 0.002.
            double tau = 0.0;
            for (int d = 1; d <= p.order; ++d)
                tau += x(static_cast<arma::uword>(a * k + d - 1)) * basis.atChannel(i, static_cast<arma::uword>(d)) /
                       basis.lead[static_cast<std::size_t>(d)];
            tau *= 0.003;
            auto [gain, phase] = SingleFreqOptimizer::beamGainAndPhase(x, p, a);
            // Scales the gain along the array by a Gaussian around e. A fixed taper uses centre 0
            // and exponent -1 and reads no entries from x, leaving a factor of about 0.69 at
            // either end of the array.
            if (p.gaussAmplitude || p.fixedGaussTaper) {
                const double e = p.fixedGaussTaper ? 0.0 : x(static_cast<arma::uword>(a * k + p.order));
                const double w = p.fixedGaussTaper ? -1.0 : x(static_cast<arma::uword>(a * k + p.order + 1));
                gain *= std::exp(-std::exp(w) * (u - e) * (u - e));
            }
            visit(i, a, tau, gain, phase);
        }
    }
}

// Builds new filters with one branch per beam. They are handed to the caller, so they must not be
// the reused candidate objects.
FilterVector beamFilters(const arma::vec &positions, const LegendreBasis &basis, const arma::vec &x, const OptimizerParams &p)
{
    FilterVector filters;
    filters.reserve(positions.n_elem);
    for (arma::uword i = 0; i < positions.n_elem; ++i)
        filters.push_back(std::make_shared<Zan::MultiGainDelayPhaseFilter>(Zan::StandardGrid));
    forEachBeamBranch(positions, basis, x, p, [&](arma::uword i, int, double tau, double gain, double phase) {
        filters[i]->addGainDelayPhaseFilter(std::make_shared<Zan::GainDelayPhaseFilter>(Zan::StandardGrid, tau, gain, phase));
    });
    return filters;
}

// The filters a search rates its candidates with: one per channel, set in place for each candidate
// and installed as the same objects every time, so a rating allocates nothing and touches no
// reference count. The search's rater is their only other holder.
class CandidateFilters
{
public:
    // Both vectors point to the same filter objects: m_filters allows changing them, m_installed
    // is the const view that the rater takes.
    CandidateFilters(arma::uword nChannels, int nBeams)
    {
        m_filters.reserve(nChannels);
        m_installed.reserve(nChannels);
        for (arma::uword i = 0; i < nChannels; ++i) {
            m_filters.push_back(std::make_shared<BeamCandidateFilter>(nBeams));
            m_installed.push_back(m_filters.back());
        }
    }

    // Overwrites the previous candidate, so a rating has to be finished before the next call. The
    // returned reference is valid only as long as this object.
    const std::vector<std::shared_ptr<const Zan::Filter>> &
    set(const arma::vec &positions, const LegendreBasis &basis, const arma::vec &x, const OptimizerParams &p)
    {
        Q_ASSERT(positions.n_elem == m_filters.size());
        forEachBeamBranch(positions, basis, x, p, [this](arma::uword i, int a, double tau, double gain, double phase) {
            m_filters[i]->setBeam(a, tau, gain, phase);
        });
        return m_installed;
    }

private:
    std::vector<std::shared_ptr<BeamCandidateFilter>> m_filters;
    std::vector<std::shared_ptr<const Zan::Filter>> m_installed;
};

// Even tenth powers act as soft walls: they hardly matter inside the intended range and rise
// steeply beyond it, which keeps the unbounded searches near it.
double regularisation(const std::vector<double> &lead, const arma::vec &x, const OptimizerParams &p)
{
    const int k = perBeamCount(p);
    double penalty = 0.0;
    for (int a = 0; a < p.nBeams; ++a) {
        // Whole multiples only: the term stays exactly 0 while every |c| lambda stays below 1.
        double s = 0.0;
        // For degree 2 the leading coefficient is 1.5: a coefficient of 0.6 gives 0.9 and counts
        // 0, while -1.4 gives 2.1 and counts 2, which costs 0.01 * 2^10 = 10.24.
        for (int d = 1; d <= p.order; ++d)
            s += std::trunc(std::abs(x(static_cast<arma::uword>(a * k + d - 1))) * lead[static_cast<std::size_t>(d)]);
        penalty += 0.01 * std::pow(s, 10);
        if (p.gaussAmplitude) {
            const double e = x(static_cast<arma::uword>(a * k + p.order));
            const double w = x(static_cast<arma::uword>(a * k + p.order + 1));
            // A centre of 1 or a width exponent of -5 costs 0.01; doubling either one costs 10.24.
            penalty += 0.01 * std::pow(e, 10) + 0.01 * std::pow(0.2 * w, 10);
        }
        // Discourages a single dominant beam: a gain of 1 costs 1, a gain of 0.5 about 0.001. With
        // one beam this is a constant 1.
        penalty += std::pow(SingleFreqOptimizer::beamGainAndPhase(x, p, a).first, 10);
    }
    return penalty;
}

} // namespace

SingleFreqOptimizer::FilterVector SingleFreqOptimizer::buildBeamFilters(const arma::vec &positions, const arma::vec &x,
                                                                        const OptimizerParams &p)
{
    return beamFilters(positions, legendreBasis(positions, p.order), x, p);
}

double SingleFreqOptimizer::regularisationPenalty(const arma::vec &x, const OptimizerParams &p)
{
    return regularisation(legendreLeads(p.order), x, p);
}

// The reduced form applies only if a local search follows, because that search is what tunes the
// left-out parameters. It limits the order to 2 and replaces a free taper by the fixed one, which
// needs no entries.
OptimizerParams SingleFreqOptimizer::workingParams(const OptimizerParams &params)
{
    OptimizerParams w = params;
    if (params.goReducedAnsatz && params.localOptimization) {
        w.order = std::min(params.order, 2);
        w.gaussAmplitude = false;
        w.fixedGaussTaper = params.gaussAmplitude;
    }
    return w;
}

// Lists the entries that a local search holds near its start point, with phases apart because they
// have their own weight. Width exponents are left out and may move freely. Two beams of order 2
// with taper and phase give 0, 1, 2, 4, 5, 6, 8 for inertia and 9 for the phase.
std::pair<arma::uvec, arma::uvec> SingleFreqOptimizer::inertiaAndPhaseIndices(const OptimizerParams &p)
{
    const int k = perBeamCount(p);
    std::vector<arma::uword> inertia;
    std::vector<arma::uword> phases;
    for (int a = 0; a < p.nBeams; ++a)
        for (int j = 0; j < k; ++j)
            if (!(p.gaussAmplitude && j == p.order + 1))
                inertia.push_back(static_cast<arma::uword>(a * k + j));
    const arma::uword base = static_cast<arma::uword>(p.nBeams * k);
    for (int a = 1; a < p.nBeams; ++a) {
        const arma::uword gain = base + static_cast<arma::uword>(p.relativePhase ? 2 * (a - 1) : a - 1);
        inertia.push_back(gain);
        if (p.relativePhase)
            phases.push_back(gain + 1);
    }
    return {arma::uvec(inertia), arma::uvec(phases)};
}

// Reads frequency, solution and targetOverride as inputs and leaves the new solution and score
// behind, so calling it again continues from the last result. Clearing solution brings back the
// global search.
SingleFreqOptimizer::FilterVector SingleFreqOptimizer::operator()(optim::random_source &rng)
{
    const OptimizerParams &params = m_problem.params;
    if (params.nBeams < 1 || params.order < 0)
        throw BeamArrayError(QStringLiteral("A beam optimisation needs at least one beam and an order of 0 or more"));
    const arma::vec positions = channelPositions(*m_problem.array);
    const OptimizerParams working = workingParams(params);
    // The working order never exceeds the full one, so one basis serves both.
    const LegendreBasis basis = legendreBasis(positions, params.order);

    // The rater reads no ansatz settings, so the reduced working settings rate as the full ones would.
    SingleFreqBeamRater searchRater(m_problem.soundAreas, m_problem.silentAreas, frequency, working, m_problem.array);
    // The working settings keep the beam count.
    CandidateFilters candidates(positions.n_elem, params.nBeams);
    // The sampled target is kept for the final score. An override must have one entry per sound
    // point, as the rater subtracts it element by element.
    const arma::vec sampled = searchRater.targetVec();
    if (!targetOverride.is_empty())
        searchRater.setTargetVec(targetOverride);

    // Evaluated before any search, so the refinement after a cold start runs without inertia:
    // there is no neighbouring frequency to stay close to.
    const bool inertia = !solution.is_empty() && params.inertiaWeight > 0.0;
    arma::uvec inertiaIndices, phaseIndices;
    std::tie(inertiaIndices, phaseIndices) = inertiaAndPhaseIndices(params);

    Zan::NelderMeadParams local;
    local.xTolerance = 1e-4;
    local.fTolerance = 1e-3;
    local.relativeInitialSteps = false;
    local.absoluteStep = 0.01;
    local.relativeStep = 0.05;

    const auto runLocal = [&]() {
        // A copy of the start point, which the penalties below measure distance from throughout
        // the search.
        const arma::vec x0 = solution;
        const Zan::NelderMeadCost cost = [&](arma::vec x) {
            double v = searchRater.rateSubstituteFilters(candidates.set(positions, basis, x, params)).total +
                       regularisation(basis.lead, x, params);
            if (inertia) {
                const arma::vec d = x(inertiaIndices) - x0(inertiaIndices);
                v += params.inertiaWeight * arma::dot(d, d);
            }
            if (!phaseIndices.is_empty()) {
                const arma::vec d = x(phaseIndices) - x0(phaseIndices);
                // Phases are held with a weight of at least 1 even when inertia is off: a change
                // of 0.5 costs 0.25 for any inertia weight up to 1.
                v += std::max(1.0, params.inertiaWeight) * arma::dot(d, d);
            }
            return finiteCost(v);
        };
        solution = Zan::nelderMeadMinimize(cost, x0, local).x;
    };

    if (!solution.is_empty()) {
        // The solution is a public input, and a vector for other settings would be read with wrong
        // indices.
        if (solution.n_elem != parameterCount(params))
            throw BeamArrayError(QStringLiteral("The start point of a warm beam optimisation has %1 entries, not %2")
                                     .arg(solution.n_elem)
                                     .arg(parameterCount(params)));
        runLocal();
    } else {
        const int kFull = perBeamCount(params);
        const int kWork = perBeamCount(working);
        // The global search runs in the layout of the working settings, which may be shorter than
        // the full one.
        const arma::uword d = parameterCount(working);
        solution.zeros(d);

        arma::vec lower(d), upper(d);
        lower.fill(-1.0);
        upper.fill(1.0);
        if (working.gaussAmplitude)
            for (int a = 0; a < working.nBeams; ++a) {
                // The width exponent starts between -10, an almost flat taper, and 0, where the
                // gain drops to 1/e at a distance of 1 from the centre.
                lower(static_cast<arma::uword>(a * kWork + working.order + 1)) = -10.0;
                upper(static_cast<arma::uword>(a * kWork + working.order + 1)) = 0.0;
            }
        const arma::uword beamEntries = static_cast<arma::uword>(working.nBeams * kWork);
        if (beamEntries > 0) {
            // Scales only the beam blocks, including the width exponents; the gain and phase
            // entries keep their start range of -1 ... 1.
            lower.head(beamEntries) *= working.goInitBounds;
            upper.head(beamEntries) *= working.goInitBounds;
        }

        optim::algo_settings_t settings;
        // The limits only spread the initial population. Later candidates may leave them and are
        // held back by the regularisation.
        settings.bounded = false;
        const bool oneBeam = working.nBeams == 1;
        const optim::objective_t objective = [&](const arma::vec &x, arma::vec *, void *) {
            return finiteCost(
                searchRater.rateSubstituteFilters(candidates.set(positions, basis, x, working)).total +
                regularisation(basis.lead, x, working));
        };
        if (working.goStrategy == 1) {
            settings.conv_tol = 0.01;
            // A negative population is raised to 0 first, as the unsigned conversion would turn it
            // into a huge count.
            settings.pso_swarm_size = static_cast<std::uint64_t>(std::max(0, working.goPopulation));
            settings.pso_iterations = 2000;
            settings.pso_check_interval = 200;
            settings.pso_inertia = 0.74;
            settings.pso_inertia_damping = 0.999;
            settings.pso_init_lower = lower;
            settings.pso_init_upper = upper;
            optim::upso_impl(solution, objective, nullptr, settings, rng);
        } else {
            settings.conv_tol = 0.02;
            settings.de_pop_size = working.goPopulation;
            // A single beam has no gains or phases to search, and its run is limited to a tenth of
            // the generations with checks ten times as frequent.
            settings.de_generations = oneBeam ? 200 : 2000;
            settings.de_check_interval = oneBeam ? 10 : 100;
            settings.de_base_vector = 2;
            settings.de_f = working.deParF;
            settings.de_init_lower = lower;
            settings.de_init_upper = upper;
            optim::de(solution, objective, nullptr, settings, rng);
        }
        globalValue = settings.result_value;

        // Expands the blocks to the full layout from beam 0 upwards, so the blocks before beam a
        // already have full length. With kFull = 6 and kWork = 2, four zeros go in at index 2 and
        // then at index 8.
        for (int a = 0; a < params.nBeams; ++a) {
            const arma::uword at = static_cast<arma::uword>(a * kFull + kWork);
            if (kFull > kWork)
                solution.insert_rows(at, arma::vec(static_cast<arma::uword>(kFull - kWork), arma::fill::zeros));
            // Together with the zero centre just inserted, an exponent of -1 reproduces the fixed
            // taper, so the refinement starts from the same beams the global search found.
            if (working.fixedGaussTaper)
                solution(static_cast<arma::uword>(a * kFull + params.order + 1)) = -1.0;
        }
        if (params.localOptimization)
            runLocal();
    }

    // The score is against the sampled target shape, whatever target the search followed.
    searchRater.setTargetVec(sampled);
    FilterVector filters = beamFilters(positions, basis, solution, params);
    // This score is the rater's alone, without the regularisation, inertia and phase penalties
    // that steered the search.
    score = searchRater.rateSubstituteFilters(asFilters(filters));
    return filters;
}

} // namespace Mom
} // namespace Qel
