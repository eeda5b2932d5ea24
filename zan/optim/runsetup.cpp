#include "zan/optim/runsetup.h"

#include "zan/optim/optimsettingserror.h"

#include <cmath>
#include <limits>

namespace optim {

namespace {

algo_settings_t copyOrDefaults(const algo_settings_t *settings)
{
    return settings ? *settings : algo_settings_t();
}

} // namespace

run_setup::run_setup(const char *who, const arma::Col<double> &x, const objective_t &objective,
                     void *data, const algo_settings_t *settings)
    : s(copyOrDefaults(settings)), n(x.n_elem), objective(objective), data(data), m_who(who), m_x(x)
{
    if (!objective)
        refuse(QStringLiteral("no objective"));
    if (n == 0)
        refuse(QStringLiteral("the start vector has no elements"));
    if (s.bounded && (s.lower_bounds.n_elem < n || s.upper_bounds.n_elem < n))
        refuse(QStringLiteral("%1 lower and %2 upper bounds for %3 coordinates")
                   .arg(s.lower_bounds.n_elem).arg(s.upper_bounds.n_elem).arg(n));
    m_kinds = classify_bounds(s.bounded, n, s.lower_bounds, s.upper_bounds);
}

void run_setup::refuse(const QString &why) const
{
    throw Zan::OptimSettingsError(QStringLiteral("%1: %2").arg(QLatin1String(m_who), why));
}

arma::Col<double> run_setup::box_lower(const arma::Col<double> &corner) const
{
    return corner.n_elem == n ? corner : arma::Col<double>(m_x - 0.5);
}

arma::Col<double> run_setup::box_upper(const arma::Col<double> &corner) const
{
    return corner.n_elem == n ? corner : arma::Col<double>(m_x + 0.5);
}

double run_setup::caller_value(const arma::Col<double> &x) const
{
    const double v = objective(x, nullptr, data);
    return std::isfinite(v) ? v : std::numeric_limits<double>::infinity();
}

double run_setup::bounded_value(const arma::Col<double> &y) const
{
    return caller_value(s.bounded ? to_bounded(y) : y);
}

arma::Col<double> run_setup::to_unbounded(const arma::Col<double> &x) const
{
    return optim::to_unbounded(x, m_kinds, s.lower_bounds, s.upper_bounds);
}

arma::Col<double> run_setup::to_bounded(const arma::Col<double> &y) const
{
    return optim::to_bounded(y, m_kinds, s.lower_bounds, s.upper_bounds);
}

arma::Row<double> draw_in_box(random_source &rng, const arma::Col<double> &lower,
                              const arma::Col<double> &upper)
{
    return (lower + (upper - lower) % rng.uniforms(lower.n_elem)).t();
}

} // namespace optim
