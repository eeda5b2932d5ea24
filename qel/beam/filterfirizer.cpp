/*
 * Copies the base stacks with the beam filters put in, converts the copies to FIRs and pairs them
 * with a rater for the result.
 */
#include "qel/beam/filterfirizer.h"

#include "qel/beam/beamsteeringarray.h"
#include "qel/beam/channelfilterstack.h"
#include "qel/beam/firize.h"
#include "qel/beam/singlefreqbeamrater.h"

namespace Qel {
namespace Mom {

FilterFirizer::FilterFirizer(OptimizationProblem problem, std::vector<std::shared_ptr<const Zan::Filter>> substituteFilters)
    : m_problem(std::move(problem))
    , m_substituteFilters(std::move(substituteFilters))
{
}

StackVector FilterFirizer::makeVector() const
{
    return Kep::firize(withBeamFilters(m_problem.array->baseStacks(), m_substituteFilters));
}

FirResult FilterFirizer::operator()() const
{
    StackVector stacks = makeVector();
    // Shares the stack pointers, so the scores refer to the very stacks returned; it must be built
    // before stacks is moved from.
    MultiFreqRater rater(m_problem, ConstStackVector(stacks.begin(), stacks.end()));
    return {std::move(stacks), rater};
}

} // namespace Mom
} // namespace Qel
