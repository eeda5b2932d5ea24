#pragma once

#include "zan/optim/algosettings.h"
#include "zan/optim/boundtransform.h"
#include "zan/optim/randomsource.h"

#include <QString>

namespace optim {

// What every minimiser run sets up before its first draw: its copy of the record, the bound
// kinds and the caller's objective wrapped for the unbounded search space.
class run_setup
{
public:
    // Refuses (Zan::OptimSettingsError) an objective that is empty, a start vector without
    // elements and, when bounded, bound vectors shorter than the start vector. `who` names the
    // minimiser in the message.
    run_setup(const char *who, const arma::Col<double> &x, const objective_t &objective, void *data,
              const algo_settings_t *settings);

    // The initial box: a corner vector of exactly n elements, otherwise x -/+ 0.5.
    arma::Col<double> box_lower(const arma::Col<double> &corner) const;
    arma::Col<double> box_upper(const arma::Col<double> &corner) const;

    // The caller's objective at a point of its own space; infinite or NaN counts as +infinity.
    double caller_value(const arma::Col<double> &x) const;
    // The caller's objective at a point of the unbounded space.
    double bounded_value(const arma::Col<double> &y) const;

    arma::Col<double> to_unbounded(const arma::Col<double> &x) const;
    arma::Col<double> to_bounded(const arma::Col<double> &y) const;

    [[noreturn]] void refuse(const QString &why) const;

    const algo_settings_t s;
    const arma::uword n;
    const objective_t objective;
    void *const data;

private:
    const char *m_who;
    arma::Col<double> m_x;
    arma::Col<arma::uword> m_kinds;
};

// Draws a member of the initial population or swarm uniformly in the box.
arma::Row<double> draw_in_box(random_source &rng, const arma::Col<double> &lower,
                              const arma::Col<double> &upper);

} // namespace optim
