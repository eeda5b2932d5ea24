/*
 * Maps points between a space with optional bounds and an unbounded one, by logarithms one way and
 * exponentials the other. classify_bounds() gives each coordinate a kind that both transforms
 * switch on, so they undo each other, up to rounding and the eps margins, only with the same kinds
 * and bounds.
 */
#include "zan/optim/boundtransform.h"

#include <cmath>
#include <limits>

namespace optim {

namespace {
// Keeps the logarithm finite for a point on its bound: x equal to lower gives log(eps), about -36,
// instead of minus infinity.
constexpr double eps = std::numeric_limits<double>::epsilon();
}

arma::Col<arma::uword> classify_bounds(bool bounded, arma::uword n, const arma::Col<double> &lower,
                                       const arma::Col<double> &upper)
{
    arma::Col<arma::uword> kinds(n, arma::fill::ones);
    if (!bounded)
        return kinds;
    for (arma::uword i = 0; i < n; ++i) {
        const bool hasLower = std::isfinite(lower(i));
        const bool hasUpper = std::isfinite(upper(i));
        kinds(i) = hasLower ? (hasUpper ? 4 : 2) : (hasUpper ? 3 : 1);
    }
    return kinds;
}

arma::Col<double> to_unbounded(const arma::Col<double> &x, const arma::Col<arma::uword> &kinds,
                               const arma::Col<double> &lower, const arma::Col<double> &upper)
{
    arma::Col<double> y(kinds.n_elem);
    for (arma::uword i = 0; i < kinds.n_elem; ++i) {
        switch (kinds(i)) {
        case 2: y(i) = std::log(x(i) - lower(i) + eps); break;
        case 3: y(i) = -std::log(upper(i) - x(i) + eps); break;
        // Between 0 and 10, x = 5 gives 0 and x = 10 about 38.3.
        case 4: y(i) = std::log(x(i) - lower(i) + eps) - std::log(upper(i) - x(i) + eps); break;
        default: y(i) = x(i); break;
        }
    }
    return y;
}

arma::Col<double> to_bounded(const arma::Col<double> &y, const arma::Col<arma::uword> &kinds,
                             const arma::Col<double> &lower, const arma::Col<double> &upper)
{
    arma::Col<double> x(kinds.n_elem);
    for (arma::uword i = 0; i < kinds.n_elem; ++i) {
        const double v = y(i);
        // Unbounded runs may pass empty bound vectors; kind 1 reads neither lo nor hi.
        const double lo = lower.n_elem > i ? lower(i) + eps : 0.0;
        const double hi = upper.n_elem > i ? upper(i) - eps : 0.0;
        switch (kinds(i)) {
        case 2: x(i) = std::isfinite(v) ? std::exp(v) + lo : lo; break;
        case 3: x(i) = std::isfinite(v) ? hi - std::exp(-v) : hi; break;
        case 4:
            if (std::isnan(v)) {
                x(i) = (lower(i) + upper(i)) / 2.0;
            } else if (std::isinf(v)) {
                x(i) = v < 0 ? lo : hi;
            } else {
                const double e = std::exp(v);
                // With bounds 0 and 10, v = 0 gives e = 1 and the midpoint 5.
                const double b = (hi * e + lo) / (e + 1.0);
                x(i) = std::isfinite(b) ? b : hi; // exp overflows for large y
            }
            break;
        default: x(i) = v; break;
        }
    }
    return x;
}

} // namespace optim
