#pragma once

#include "qel/beam/momtypes.h"

#include <memory>
#include <vector>

namespace Zan {
class Filter;
}

namespace Qel {
namespace Mom {

// Turns the beam filters of an optimisation into one FIR per array channel: each beam filter takes the
// FIR's place in a copy of its channel's base stack, and the FIR converter folds substitute, gain and
// fractional delay into 512 taps. The array's stacks are never changed.
class FilterFirizer
{
public:
    // One beam filter per beam-steering channel, in channel order.
    FilterFirizer(OptimizationProblem problem, std::vector<std::shared_ptr<const Zan::Filter>> substituteFilters);

    // One stack per DSP output; fewer beam filters than beam-steering channels throw std::out_of_range.
    StackVector makeVector() const;
    FirResult operator()() const;

private:
    OptimizationProblem m_problem;
    std::vector<std::shared_ptr<const Zan::Filter>> m_substituteFilters;
};

} // namespace Mom
} // namespace Qel
