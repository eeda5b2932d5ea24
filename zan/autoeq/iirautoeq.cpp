/*
 * Fits a chain of biquad filters to a model curve in two passes. The curve is first resampled in
 * dB onto a fixed logarithmic grid; then a pool task adds filters one at a time by differential
 * evolution, and Nelder-Mead finally tunes all their parameters together. Both passes minimise the
 * same weighted squared dB error. Parameters travel as flat vectors of log frequency, q and, for
 * types that have one, gain, so the code that packs them and the code that unpacks them must agree
 * on that order.
 */
#include "zan/autoeq/iirautoeq.h"

#include "zan/autoeq/autoeqcurveerror.h"
#include "zan/common/logging.h"
#include "zan/optim/boundtransform.h"
#include "zan/optim/de.h"
#include "zan/optim/neldermead.h"
#include "zan/response/serialfilter.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QMutex>
#include <QMutexLocker>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace Zan {

namespace {

constexpr arma::uword gridSize = 481;
constexpr double pi = 3.14159265358979323846;

struct Candidate
{
    Eqtype type;
    double minHz, maxHz;
    bool hasGain;
    int population;
};

// In the order they are tried; the bell first, then each shelf and cut type once.
const Candidate candidates[] = {
    {EqBell, 50.0, 20000.0, true, 100},
    {EqHighPass12, 20.0, 1000.0, false, 70},
    {EqLowPass12, 2000.0, 20000.0, false, 70},
    {EqHighShelf12, 500.0, 20000.0, true, 100},
    {EqLowShelf12, 100.0, 10000.0, true, 100},
};

bool hasGain(Eqtype type)
{
    return type != EqHighPass12 && type != EqLowPass12;
}

// p holds the natural log of the frequency, then q, then the gain in dB if the type has one.
// Searching the log makes equal steps equal frequency ratios.
std::shared_ptr<const BiquadFilter> filterFromParams(const arma::Col<double> &p, Eqtype type)
{
    // Filters are designed on the standard grid whatever the grid of the model curve.
    return std::make_shared<const BiquadFilter>(std::exp(p(0)), type, p(1), p.n_elem > 2 ? p(2) : 0.0, StandardGrid);
}

// Takes only the types and their order from bank; the numbers come from p. A bell followed by a
// high-pass reads p(0) to p(2), then p(3) and p(4).
BiquadBank bankFromParams(const BiquadBank &bank, const arma::Col<double> &p)
{
    BiquadBank result;
    arma::uword at = 0;
    for (const auto &filter : bank) {
        const arma::uword count = hasGain(filter->type()) ? 3 : 2;
        result.push_back(filterFromParams(p.subvec(at, at + count - 1), filter->type()));
        at += count;
    }
    return result;
}

// Sort rank per Eqtype 0 ... 10: high-pass first, then low shelves, bells, high shelves, low-pass
// and all-pass.
int typeRank(Eqtype type)
{
    static const int ranks[] = {2, 2, -2, -2, 0, -1, -1, 1, 1, 3, 3};
    return type >= 0 && type <= 10 ? ranks[type] : 0;
}

// Timings and ratings of every search in the process; searches run in parallel on the pool.
struct PassStatistics
{
    arma::running_stat<double> time, rating;
};

QMutex statisticsMutex;

void logPass(const char *took, const char *stats, PassStatistics &s, double ms, double rating)
{
    QMutexLocker lock(&statisticsMutex);
    qCDebug(Zan::lcAutoEq) << took << ms << "ms, rating is" << rating;
    // Values that are not finite are logged above but kept out of the running figures.
    if (std::isfinite(ms))
        s.time(ms);
    if (std::isfinite(rating))
        s.rating(rating);
    qCDebug(Zan::lcAutoEq) << stats << s.rating.mean() << "+/-" << s.rating.stddev() << ", cost =" << s.time.mean()
                           << "+/-" << s.time.stddev() << "(" << s.time.count() << "samples)";
}

PassStatistics firstPassStatistics, secondPassStatistics;

class DEOptimizer
{
public:
    // The weights must be made from the member, as the parameter of the same name has been moved
    // from by then. This relies on freqs being declared before weights.
    DEOptimizer(arma::Col<double> freqs, arma::Col<double> targetDb, int nFilters, std::uint32_t seed)
        : freqs(std::move(freqs)), targetDb(std::move(targetDb)), weights(iirAutoEqWeights(this->freqs)),
          nFilters(nFilters), seed(seed)
    {
    }

    BiquadBank operator()()
    {
        QElapsedTimer clock;
        clock.start();
        // Seeded anew for each run, so the random sequence depends on the seed alone and not on
        // other searches running in parallel.
        optim::random_source rng(seed);
        while (int(bank.size()) < nFilters && optimizeNext(rng)) {
        }
        logPass("1st pass took", "Stats 1st: Rating =", firstPassStatistics, clock.nsecsElapsed() / 1e6,
                rate(bank));
        clock.restart();
        optimizeBank();
        logPass("2nd pass took", "Stats 2nd: Rating =", secondPassStatistics, clock.nsecsElapsed() / 1e6,
                rate(bank));

        BiquadBank sorted = bank;
        std::sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) {
            const int ra = typeRank(a->type()), rb = typeRank(b->type());
            return ra != rb ? ra < rb : a->freq() < b->freq();
        });
        return sorted;
    }

private:
    double rate(const BiquadBank &b) const { return rateIirAutoEqBank(b, freqs, targetDb, weights); }

    // Adds the best filter of any allowed type; false when no candidate rated below the start value.
    bool optimizeNext(optim::random_source &rng)
    {
        double bestValue = std::numeric_limits<double>::max();
        std::shared_ptr<const BiquadFilter> bestFilter;
        for (const Candidate &c : candidates) {
            if (c.type != EqBell && usedTypes.count(c.type))
                continue;
            arma::Col<double> lower{std::log(c.minHz), 0.1};
            arma::Col<double> upper{std::log(c.maxHz), 10.0};
            if (c.hasGain) {
                lower = arma::join_cols(lower, arma::Col<double>{-20.0});
                upper = arma::join_cols(upper, arma::Col<double>{20.0});
            }
            optim::algo_settings_t s;
            s.conv_tol = 0.1;
            s.bounded = true;
            s.lower_bounds = s.de_init_lower = lower;
            s.upper_bounds = s.de_init_upper = upper;
            s.de_pop_size = c.population;
            s.de_generations = 100;
            s.de_base_vector = 2;
            s.de_check_interval = 10;
            s.de_f = 0.4;
            s.de_cr = 0.7;
            const optim::objective_t objective = [this, &c](const arma::Col<double> &p, arma::Col<double> *,
                                                            void *) {
                // Rates the whole bank with the trial filter added, so the new filter is fitted to
                // the error the earlier ones left. Those stay fixed until optimizeBank.
                BiquadBank trial = bank;
                trial.push_back(filterFromParams(p, c.type));
                return rate(trial);
            };
            // The middle of the ranges; for a bell that is 1000 Hz (the geometric mean of 50 and
            // 20000), q 5.05 and 0 dB.
            arma::Col<double> x = (lower + upper) / 2.0;
            optim::de(x, objective, nullptr, s, rng);
            // Compares the candidates with each other only, not with the bank's rating before this
            // round. On a tie the earlier candidate stays.
            if (s.result_value < bestValue) {
                bestValue = s.result_value;
                bestFilter = filterFromParams(x, c.type);
            }
        }
        // Nothing rated below the start value (a target that is not a number makes every rating
        // NaN): there is no filter to add, and further rounds would find none either.
        if (!bestFilter)
            return false;
        usedTypes.insert(bestFilter->type());
        bank.push_back(bestFilter);
        return true;
    }

    // Tunes all filters at once, since each was chosen before the later ones existed. Number and
    // types stay the same. The ranges here contain those of the first pass, so the start point
    // lies within them.
    void optimizeBank()
    {
        std::vector<double> x0, lower, upper;
        for (const auto &f : bank) {
            x0.insert(x0.end(), {std::log(f->freq()), f->q()});
            lower.insert(lower.end(), {std::log(20.0), 0.1});
            upper.insert(upper.end(), {std::log(24000.0), 100.0});
            if (hasGain(f->type())) {
                x0.push_back(f->gain());
                lower.push_back(-80.0);
                upper.push_back(20.0);
            }
        }
        const arma::Col<double> lo(lower), up(upper);
        const arma::Col<arma::uword> kinds = optim::classify_bounds(true, lo.n_elem, lo, up);
        const BiquadBank chosen = bank;
        // The simplex moves in unbounded coordinates; to_bounded maps each trial back into the
        // ranges before a filter is built from it.
        const auto cost = [&](arma::Col<double> y) {
            return rate(bankFromParams(chosen, optim::to_bounded(y, kinds, lo, up)));
        };
        const NelderMeadResult result =
            nelderMeadMinimize(cost, optim::to_unbounded(arma::Col<double>(x0), kinds, lo, up));
        bank = bankFromParams(chosen, optim::to_bounded(result.x, kinds, lo, up));
    }

    arma::Col<double> freqs;
    arma::Col<double> targetDb;
    arma::Col<double> weights;
    int nFilters;
    std::uint32_t seed;
    BiquadBank bank;
    std::set<int> usedTypes;
};

} // namespace

// Spans exactly three decades with 160 steps each: the exponent runs from -1.646875 at m = 0 to
// 1.353125 at m = 480, about 22.5 Hz to 22.5 kHz.
arma::Col<double> iirAutoEqGridHz()
{
    arma::Col<double> f(gridSize);
    for (arma::uword m = 0; m < gridSize; ++m)
        f(m) = 1000.0 * std::pow(10.0, 0.3 * (2.0 * double(m) - 527.0) / 96.0);
    return f;
}

// The constants are the squares of 12194 and 20.6 Hz. The weight is close to 1 between these
// corners (0.993 at 1 kHz), about one half at each, and falls off outside.
arma::Col<double> iirAutoEqWeights(const arma::Col<double> &freqsHz)
{
    const arma::Col<double> f2 = arma::square(freqsHz);
    return f2 * 148693636.0 / ((f2 + 148693636.0) % (f2 + 424.36));
}

arma::Col<double> iirAutoEqTargetDb(const std::vector<double> &curve, const SamplingMetaData &sampling,
                                    const arma::Col<double> &freqsHz)
{
    const double binHz = sampling.omegaStep() / (2.0 * pi);
    if (curve.empty())
        throw AutoEqCurveError(QStringLiteral("The model curve has no values."));
    // Written as a negation so that a step that is NaN is refused too.
    if (!(binHz > 0.0) || !std::isfinite(binHz))
        throw AutoEqCurveError(QStringLiteral("The model curve's grid has no bin spacing."));

    const std::size_t last = curve.size() - 1;
    arma::Col<double> target(freqsHz.n_elem);
    for (arma::uword m = 0; m < freqsHz.n_elem; ++m) {
        const double c = freqsHz(m) / binHz;
        double value;
        // Beyond the curve's end its last value is held. This also keeps curve[e + 1] below in
        // range and covers a curve of a single value.
        if (c >= double(last)) {
            value = curve[last];
        } else {
            // Linear interpolation between bins, with bin 0 at 0 Hz: at 10 Hz per bin, 25 Hz gives
            // c = 2.5 and the mean of curve[2] and curve[3].
            const std::size_t e = std::size_t(c);
            const double t = c - double(e);
            value = (1.0 - t) * curve[e] + t * curve[e + 1];
        }
        const double db = 20.0 * std::log10(value);
        // The curve holds linear magnitudes, so 0 becomes -40 dB by the clamp. A negative value
        // gives NaN, which is kept and turns every rating into NaN.
        target(m) = std::isnan(db) ? db : std::clamp(db, -40.0, 40.0);
    }
    return target;
}

// Weighted squared dB error divided by the number of points, not by the sum of the weights; lower
// is better.
double rateIirAutoEqBank(const BiquadBank &bank, const arma::Col<double> &freqsHz,
                         const arma::Col<double> &targetDb, const arma::Col<double> &weights)
{
    SerialFilter chain(StandardGrid);
    for (const auto &f : bank)
        chain.addFilter(f);
    double sum = 0.0;
    for (arma::uword m = 0; m < freqsHz.n_elem; ++m) {
        const double magnitude = std::abs(chain.valueAt(2.0 * pi * freqsHz(m)));
        // The floor of 1e-4 is -80 dB and keeps the logarithm finite for a zero magnitude. A NaN
        // magnitude is rated as that same deep cut, so it costs much but does not spoil the sum.
        const double db = 20.0 * std::log10(std::isnan(magnitude) ? 1e-4 : std::max(magnitude, 1e-4));
        sum += weights(m) * (db - targetDb(m)) * (db - targetDb(m));
    }
    return sum / double(freqsHz.n_elem);
}

QFuture<BiquadBank> computeIirAutoEq(const std::vector<double> &curve, const SamplingMetaData &sampling,
                                     int nFilters, std::uint32_t seed)
{
    const arma::Col<double> freqs = iirAutoEqGridHz();
    // The target is made on the calling thread, so an AutoEqCurveError reaches the caller directly
    // and not through the future. The search owns its data, so the task does not depend on curve
    // or sampling afterwards.
    DEOptimizer search(freqs, iirAutoEqTargetDb(curve, sampling, freqs), nFilters, seed);
    return QtConcurrent::run(std::move(search));
}

} // namespace Zan
