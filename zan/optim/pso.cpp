#include "zan/optim/pso.h"

#include "zan/optim/runending.h"
#include "zan/optim/runsetup.h"

#include <cmath>
#include <iostream>

namespace optim {

namespace {

// Column j lists particles j - r ... j + r around the ring, j itself included.
arma::Mat<arma::uword> ringTable(arma::uword P, arma::uword r)
{
    arma::Mat<arma::uword> table(2 * r + 1, P);
    for (arma::uword j = 0; j < P; ++j)
        for (arma::uword k = 0; k <= 2 * r; ++k)
            table(k, j) = (P - r + j + k) % P;
    return table;
}

void trace(int printLevel, std::uint64_t t, double change, double V, double C, const arma::Row<double> &g)
{
    if (printLevel < 1)
        return;
    std::cout << "\n  - Iteration:                          " << t << "\n"
              << "    Change in objective value:          " << change << "\n";
    if (printLevel < 2)
        return;
    std::cout << "\n    Current lowest objective function value achieved: " << V << "\n"
              << "    Stored lowest objective function value achieved:  " << C << "\n"
              << "    Current best values:\n"
              << g << "\n";
}

bool upso_int(arma::Col<double> &x, const objective_t &objective, void *data, algo_settings_t *settings,
              random_source &rng)
{
    const run_setup run("upso", x, objective, data, settings);
    const algo_settings_t &s = run.s;
    const arma::uword n = run.n;
    const arma::uword P = s.pso_swarm_size;
    const std::uint64_t T = s.pso_iterations;
    const std::uint64_t K = std::uint64_t(s.pso_check_interval);
    if (P == 0)
        run.refuse(QStringLiteral("an empty swarm"));
    if (K == 0)
        run.refuse(QStringLiteral("a check interval of zero iterations"));
    if (s.pso_ring_radius < 0 || arma::uword(s.pso_ring_radius) > P)
        run.refuse(QStringLiteral("ring radius %1 for %2 particles").arg(s.pso_ring_radius).arg(P));

    const arma::Col<double> lower = run.box_lower(s.pso_init_lower);
    const arma::Col<double> upper = run.box_upper(s.pso_init_upper);

    arma::Mat<double> pos(P, n);
    arma::Col<double> values(P);
    for (arma::uword i = 0; i < P; ++i) {
        const arma::Row<double> particle = draw_in_box(rng, lower, upper);
        values(i) = run.caller_value(particle.t());
        pos.row(i) = s.bounded ? arma::Row<double>(run.to_unbounded(particle.t()).t()) : particle;
    }

    arma::Mat<double> pbest = pos;
    arma::Col<double> pbestValues = values;
    arma::Mat<double> vel(P, n, arma::fill::zeros);
    const arma::uword first = values.index_min();
    double C = values(first);
    double V = C;
    arma::Row<double> g = pos.row(first);
    const arma::Mat<arma::uword> ring = ringTable(P, arma::uword(s.pso_ring_radius));

    double change = 2.0 * s.conv_tol;
    std::uint64_t t = 0;
    double w = s.pso_inertia;
    if (change > s.conv_tol && T != 0) {
        do {
            w *= s.pso_inertia_damping;
            for (arma::uword j = 0; j < P; ++j) {
                arma::uword l = ring(0, j);
                for (arma::uword k = 1; k < ring.n_rows; ++k)
                    if (pbestValues(ring(k, j)) < pbestValues(l))
                        l = ring(k, j);

                const arma::Row<double> R1 = rng.uniform_row(n);
                const arma::Row<double> R2 = rng.uniform_row(n);
                const arma::Row<double> R3 = rng.uniform_row(n);
                const arma::Row<double> p = pos.row(j);
                vel.row(j) = w * vel.row(j) + s.pso_cognitive * R1 % (pbest.row(j) - p)
                    + s.pso_social * (s.pso_global_share * R2 % (g - p)
                                      + (1.0 - s.pso_global_share) * R3 % (pbest.row(l) - p));
                pos.row(j) += vel.row(j);

                const double value = run.bounded_value(pos.row(j).t());
                values(j) = value;
                if (pbestValues(j) > value) {
                    pbest.row(j) = pos.row(j);
                    pbestValues(j) = value;
                }
            }
            const arma::uword best = pbestValues.index_min();
            if (V > pbestValues(best)) {
                V = pbestValues(best);
                g = pbest.row(best);
            }
            ++t;
            if (t % K == 0) {
                change = std::abs(V - C);
                if (C > V)
                    C = V;
            }
            trace(s.print_level, t, change, V, C, g);
        } while (change > s.conv_tol && t < T);
    }

    if (settings && s.pso_return_swarm) {
        if (s.bounded)
            for (arma::uword i = 0; i < P; ++i)
                pos.row(i) = run.to_bounded(pos.row(i).t()).t();
        settings->pso_final_swarm = pos;
    }
    const arma::Col<double> best = s.bounded ? run.to_bounded(g.t()) : arma::Col<double>(g.t());
    report_result(x, best, objective, data, (long long)t, change, s.conv_tol, std::int32_t(T),
                  s.conv_failure_switch, settings);
    return true;
}

} // namespace

bool upso_impl(arma::Col<double> &x, objective_t objective, void *data, random_source &rng)
{
    return upso_int(x, objective, data, nullptr, rng);
}

bool upso_impl(arma::Col<double> &x, objective_t objective, void *data, algo_settings_t &settings,
               random_source &rng)
{
    return upso_int(x, objective, data, &settings, rng);
}

} // namespace optim
