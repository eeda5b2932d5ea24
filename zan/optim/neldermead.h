#pragma once

#include <armadillo>
#include <functional>

namespace Zan {

struct NelderMeadParams
{
    double xTolerance = 1e-4;       // simplex counts as small at this coordinate spread
    double fTolerance = 1e-4;       // values count as flat at this spread
    bool relativeInitialSteps = true;
    double absoluteStep = 2.5e-4;   // relative mode: value for a zero start coordinate; else the step
    double relativeStep = 0.05;     // relative mode: non-zero coordinates are scaled by 1 + this
};

struct NelderMeadResult
{
    arma::Col<double> x;
    double fMin = 0.0;
    int iterations = 0;
    int evaluations = 0;
};

using NelderMeadCost = std::function<double(arma::Col<double>)>;

// Downhill simplex (reflection 1, expansion 2, contractions 0.5, shrink 0.5) with a budget of
// 200 iterations and 200 evaluations per variable. A cost that is not finite (NaN, ±∞) counts as
// +∞, worse than any finite one; where the cost is nowhere finite, fMin is +∞. An empty callable
// throws std::bad_function_call.
NelderMeadResult nelderMeadMinimize(const NelderMeadCost &cost, const arma::Col<double> &x0,
                                    const NelderMeadParams &params = {});

} // namespace Zan
