/*
 * Checks how FilterFirizer combines the coded array with a list of beam filters, and how the score
 * callable it returns rates the result. The first test rebuilds the expected stacks one channel at
 * a time with firize and demands identical FIRs and delays. The second compares the callable with
 * two raters built by hand, one on the fixed settings and one on the problem's own. Both tests
 * take their input from problemFor.
 */
#include "codedarray.h"

#include "qel/beam/channelfilterstack.h"
#include "qel/beam/filterfirizer.h"
#include "qel/beam/firize.h"
#include "qel/beam/singlefreqbeamrater.h"
#include "zan/filters/firfilter.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Qel::Mom;
using BeamTest::Kind;

namespace {

constexpr double Pi = 3.141592653589793;

OptimizationProblem problemFor(std::shared_ptr<const Qel::BeamsteeringArray> array)
{
    OptimizerParams p;
    p.loudnessWeight = 0.1; // not the rating's fixed settings
    p.sampleSpacing = 2.0;
    p.frequencyWeighting = false;
    return {BeamTest::referenceSoundAreas(), BeamTest::referenceSilentAreas(), p, std::move(array)};
}

} // namespace

TEST(FilterFirizerTest, SteeredChannelsTakeTheirBeamFiltersInOrder)
{
    // Beam, beam, sub, beam, beam, beam, placeholder: the sub and the placeholder consume no entry.
    const std::shared_ptr<const Qel::BeamsteeringArray> array = BeamTest::referenceArray();
    // Six filters for five steered channels: the sixth stays unused and must not be an error.
    const auto beams = BeamTest::referenceSubstitutes(6);
    const FilterFirizer firizer(problemFor(array), beams);
    const StackVector stacks = firizer.makeVector();
    ASSERT_EQ(stacks.size(), 7u);

    // What the conversion must equal: a copy of each base stack with its beam filter, converted alone.
    const std::vector<int> entry{0, 1, -1, 2, 3, 4, -1};
    for (std::size_t c = 0; c < stacks.size(); ++c) {
        auto expected = std::make_shared<Qel::ChannelFilterStack>(*array->baseStacks()[c].cfs);
        if (entry[c] >= 0)
            expected->setFirSubstitute(beams[static_cast<std::size_t>(entry[c])]);
        const auto converted = Qel::Kep::firize({expected}).front();
        ASSERT_NE(stacks[c]->firFilter(), nullptr) << c;
        // Exact comparison is right here, as both sides run the same conversion on equal input.
        EXPECT_EQ(stacks[c]->firFilter()->getFirCoeffs(), converted->firFilter()->getFirCoeffs()) << c;
        EXPECT_EQ(stacks[c]->firFilter()->getFirCoeffs().size(), 512u);
        EXPECT_EQ(stacks[c]->delay(), converted->delay()) << c;
    }
    // The array's own stacks are untouched.
    for (const CfsPtrPlus &channel : array->baseStacks()) {
        // A substitute found here would mean that the beam filter was set on the array's stack
        // instead of on a copy.
        EXPECT_EQ(channel.cfs->firOrSubstitute(), nullptr);
        for (const auto &stack : stacks)
            EXPECT_NE(stack, channel.cfs);
    }
    // Four filters for five steered channels: the fifth asks for entry 4, past the end.
    EXPECT_THROW(FilterFirizer(problemFor(array), BeamTest::referenceSubstitutes(4)).makeVector(), std::out_of_range);
}

TEST(FilterFirizerTest, ScoreCallableRatesWithTheFixedSettings)
{
    const std::shared_ptr<const Qel::BeamsteeringArray> array = BeamTest::referenceArray();
    const OptimizationProblem problem = problemFor(array);
    const FirResult result = FilterFirizer(problem, BeamTest::referenceSubstitutes(5))();
    ASSERT_EQ(result.first.size(), 7u);

    SingleFreqBeamRater fixed(problem.soundAreas, problem.silentAreas, 2000.0, MultiFreqRater::fixedParams(), array);
    const OptimizerScore want = fixed.rateStack(ConstStackVector(result.first.begin(), result.first.end()));
    const OptimizerScore got = result.second(2000.0);
    EXPECT_DOUBLE_EQ(got.total, want.total);
    EXPECT_DOUBLE_EQ(got.shape, want.shape);

    SingleFreqBeamRater user(problem.soundAreas, problem.silentAreas, 2000.0, problem.params, array);
    // Shows that the settings matter for this problem. If both raters gave the same total, the
    // equalities above could not tell which settings the callable had used.
    EXPECT_NE(user.rateStack(ConstStackVector(result.first.begin(), result.first.end())).total, got.total);
}
