#include "zan/optim/randomsource.h"

namespace optim {

namespace {
constexpr double drawScale = 1.0 / double(random_source::max_draw);
}

double random_source::uniform()
{
    return double(draw()) * drawScale;
}

arma::Col<double> random_source::uniforms(arma::uword n)
{
    arma::Col<double> r(n);
    for (arma::uword i = 0; i < n; ++i)
        r(i) = uniform();
    return r;
}

arma::Row<double> random_source::uniform_row(arma::uword n)
{
    return uniforms(n).t();
}

arma::uword random_source::integer(arma::uword a, arma::uword b)
{
    const double width = double(b - a + 1) / double(max_draw);
    const arma::uword v = a + arma::uword(double(draw()) * width);
    return v >= b ? b : v;
}

} // namespace optim
