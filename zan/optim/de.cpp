/*
 * Minimises an objective by evolving a population, one member per row of pop with its value at the
 * same index of values. de_int() draws the members in the start box, moves them to unbounded space
 * if there are bounds, and lets trials mixed from other members replace them. The best point is
 * kept apart in b and B, mapped back at the end and passed to report_result().
 */
#include "zan/optim/de.h"

#include "zan/optim/runending.h"
#include "zan/optim/runsetup.h"

#include <cmath>

namespace optim {

namespace {

// Three partner indices, none equal to the member's own index or to one another.
void drawPartners(random_source &rng, arma::uword N, arma::uword self, arma::uword (&c)[3])
{
    // Redrawing ends only if three other members exist, which is why de_int() refuses populations
    // below four.
    for (int k = 0; k < 3; ++k) {
        bool clash;
        do {
            c[k] = rng.integer(0, N - 1);
            clash = c[k] == self;
            for (int q = 0; q < k; ++q)
                clash = clash || c[k] == c[q];
        } while (clash);
    }
}

bool de_int(arma::Col<double> &x, const objective_t &objective, void *data, algo_settings_t *settings,
            random_source &rng)
{
    const run_setup run("de", x, objective, data, settings);
    const algo_settings_t &s = run.s;
    const arma::uword n = run.n;
    if (s.de_pop_size < 4)
        run.refuse(QStringLiteral("a population of %1 leaves no three distinct partners").arg(s.de_pop_size));
    if (s.de_generations < -1)
        run.refuse(QStringLiteral("generation limit %1").arg(s.de_generations));
    const std::int32_t G = s.de_generations;
    // Without an interval of its own the check waits for generation G: a limit of 1000 gives K =
    // 1000.
    const std::int32_t K = s.de_check_interval >= 1 ? s.de_check_interval : G;
    if (K == 0)
        run.refuse(QStringLiteral("a check interval of zero generations"));

    const arma::uword N = arma::uword(s.de_pop_size);
    const arma::Col<double> lower = run.box_lower(s.de_init_lower);
    const arma::Col<double> upper = run.box_upper(s.de_init_upper);

    arma::Mat<double> pop(N, n);
    arma::Col<double> values(N);
    for (arma::uword i = 0; i < N; ++i) {
        const arma::Row<double> member = draw_in_box(rng, lower, upper);
        values(i) = run.caller_value(member.t());
        pop.row(i) = s.bounded ? arma::Row<double>(run.to_unbounded(member.t()).t()) : member;
    }

    arma::uword bestIndex = values.index_min(); // the first member holding the minimum
    double B = values(bestIndex);
    arma::Row<double> b = pop.row(bestIndex);
    arma::Row<double> p = b;
    double C = B;

    // Starts above a positive tolerance so that the loop runs until the first check; a tolerance
    // of 0 skips it.
    double change = 2.0 * s.conv_tol;
    std::int32_t k = 0;
    if (change > s.conv_tol && G != -1) {
        do {
            ++k;
            // Trials mix the members as they stood when the generation began, so rows replaced
            // below do not affect later trials.
            const arma::Mat<double> X0 = pop;
            for (arma::uword i = 0; i < N; ++i) {
                arma::uword c[3];
                drawPartners(rng, N, i, c);
                const arma::uword j = rng.integer(0, n - 1);
                const arma::Col<double> r = rng.uniforms(n);
                arma::Col<double> trial(n);
                for (arma::uword m = 0; m < n; ++m) {
                    // Coordinate j is always mutated, even with de_cr at 0. With de_f = 0.8,
                    // partners at 3 and 1 and a base of 5 give 0.8 * 2 + 5 = 6.6.
                    if (s.de_cr > r(m) || m == j) {
                        const double base = s.de_base_vector == 1 ? X0(c[2], m) : p(m);
                        trial(m) = (X0(c[0], m) - X0(c[1], m)) * s.de_f + base;
                    } else {
                        trial(m) = X0(i, m);
                    }
                }
                const double w = run.bounded_value(trial);
                // An equal value also replaces the member, which lets it move across flat regions;
                // a NaN trial fails the test and is dropped.
                if (values(i) >= w) {
                    pop.row(i) = trial.t();
                    values(i) = w;
                }
            }
            const arma::uword pi = values.index_min();
            p = pop.row(pi);
            if (B > values(pi)) {
                B = values(pi);
                b = p;
            }
            if (std::uint32_t(k) % std::uint32_t(K) == 0) {
                // C is the best value at the previous check, so change is the gain over the last K
                // generations.
                change = std::abs(B - C);
                if (C > B)
                    C = B;
            }
        } while (change > s.conv_tol && k < G + 1);
    }

    const arma::Col<double> best = s.bounded ? run.to_bounded(b.t()) : arma::Col<double>(b.t());
    report_result(x, best, objective, data, k, change, s.conv_tol, G, s.conv_failure_switch, settings);
    return true;
}

} // namespace

bool de(arma::Col<double> &x, objective_t objective, void *data, random_source &rng)
{
    return de_int(x, objective, data, nullptr, rng);
}

bool de(arma::Col<double> &x, objective_t objective, void *data, algo_settings_t &settings,
        random_source &rng)
{
    return de_int(x, objective, data, &settings, rng);
}

} // namespace optim
