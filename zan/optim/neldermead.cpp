#include "zan/optim/neldermead.h"

#include <cmath>
#include <limits>

namespace Zan {

namespace {

class Simplex
{
public:
    Simplex(const NelderMeadCost &cost, arma::uword n)
        : m_cost(cost), vertices(n + 1, n), values(n + 1)
    {
    }

    double evaluate(const arma::Col<double> &x)
    {
        ++evaluations;
        const double value = m_cost(x); // the cost takes its argument by value: it always gets a fresh copy
        // A point the cost cannot rate is worse than any it can; the sort needs an order for it.
        return std::isfinite(value) ? value : std::numeric_limits<double>::infinity();
    }

    void setVertex(arma::uword i, const arma::Col<double> &x, double value)
    {
        vertices.row(i) = x.t();
        values(i) = value;
    }

    arma::Col<double> vertex(arma::uword i) const { return vertices.row(i).t(); }

    void sort()
    {
        const arma::uvec order = arma::sort_index(values, "ascend");
        vertices = vertices.rows(order);
        values = values(order);
    }

    const NelderMeadCost &m_cost;
    arma::Mat<double> vertices; // one vertex per row
    arma::Col<double> values;
    int evaluations = 0;
};

} // namespace

NelderMeadResult nelderMeadMinimize(const NelderMeadCost &cost, const arma::Col<double> &x0,
                                    const NelderMeadParams &params)
{
    if (!cost)
        throw std::bad_function_call();

    const arma::uword n = x0.n_elem;
    if (n == 0) // nothing to move: Armadillo's zero-width rows are best not touched at all
        return {x0, cost(x0), 1, 1};

    Simplex s(cost, n);

    s.setVertex(0, x0, s.evaluate(x0));
    for (arma::uword j = 0; j < n; ++j) {
        arma::Col<double> v = x0;
        if (params.relativeInitialSteps)
            v(j) = v(j) != 0.0 ? v(j) * (1.0 + params.relativeStep) : params.absoluteStep;
        else
            v(j) += params.absoluteStep;
        s.setVertex(j + 1, v, s.evaluate(v));
    }
    s.sort();

    const int budget = 200 * static_cast<int>(n);
    int iterations = 1;
    while (iterations < budget && s.evaluations < budget) {
        const arma::Mat<double> spread = arma::abs(s.vertices.rows(1, n).each_row() - s.vertices.row(0));
        if (spread.max() <= params.xTolerance
            && arma::abs(s.values.subvec(1, n) - s.values(0)).max() <= params.fTolerance)
            break;

        const arma::Col<double> c = arma::mean(s.vertices.rows(0, n - 1), 0).t();
        const arma::Col<double> w = s.vertex(n);
        const double fw = s.values(n);

        const arma::Col<double> xr = 2.0 * c - w;
        const double fr = s.evaluate(xr);
        bool shrink = false;
        if (fr < s.values(0)) {
            const arma::Col<double> xe = 3.0 * c - 2.0 * w;
            const double fe = s.evaluate(xe);
            if (fe < fr)
                s.setVertex(n, xe, fe);
            else
                s.setVertex(n, xr, fr);
        } else if (fr < s.values(n - 1)) {
            s.setVertex(n, xr, fr);
        } else if (fr < fw) {
            const arma::Col<double> xc = 1.5 * c - 0.5 * w;
            const double fc = s.evaluate(xc);
            if (fc <= fr)
                s.setVertex(n, xc, fc);
            else
                shrink = true;
        } else {
            const arma::Col<double> xcc = 0.5 * c + 0.5 * w;
            const double fcc = s.evaluate(xcc);
            if (fcc < fw)
                s.setVertex(n, xcc, fcc);
            else
                shrink = true;
        }
        if (shrink) {
            const arma::Col<double> best = s.vertex(0);
            for (arma::uword i = 1; i <= n; ++i) {
                const arma::Col<double> v = best + 0.5 * (s.vertex(i) - best);
                s.setVertex(i, v, s.evaluate(v));
            }
        }
        s.sort();
        ++iterations;
    }

    NelderMeadResult result;
    result.x = s.vertex(0);
    result.fMin = s.values.min();
    result.iterations = iterations;
    result.evaluations = s.evaluations;
    return result;
}

} // namespace Zan
