/*
 * Checks BeamCandidateFilter, a filter whose beams are overwritten in place, against a
 * MultiGainDelayPhaseFilter built anew from the same beams. The first test compares values and
 * nominal delays directly; the second runs both kinds through SingleFreqBeamRater and compares the
 * total ratings. setBeams and resultFilter turn the same Beam list into the two forms, so a
 * difference can only come from the filters or the rater.
 */
#include "codedarray.h"

#include "qel/beam/beamcandidatefilter.h"
#include "qel/beam/singlefreqbeamrater.h"
#include "zan/filters/multigaindelayphasefilter.h"
#include "zan/response/gaindelayphasefilter.h"
#include "zan/response/samplingmetadata.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace Qel::Mom;

namespace {

constexpr double Pi = 3.141592653589793;
constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// The order delay, gain, phase matters, as the tables below fill it by position.
struct Beam
{
    double delay;
    double gain;
    double phase;
};

// Compares bits, not values: with == a NaN would never match itself, and 0.0 would match -0.0.
bool sameBits(std::complex<double> a, std::complex<double> b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

std::shared_ptr<Zan::MultiGainDelayPhaseFilter> resultFilter(const std::vector<Beam> &beams)
{
    // The beams are added in list order, the same order as the slots in setBeams. Floating-point
    // sums depend on it, so a reordering could break the bitwise match.
    auto filter = std::make_shared<Zan::MultiGainDelayPhaseFilter>(Zan::StandardGrid);
    for (const Beam &b : beams)
        filter->addGainDelayPhaseFilter(std::make_shared<Zan::GainDelayPhaseFilter>(Zan::StandardGrid, b.delay, b.gain, b.phase));
    return filter;
}

// The filter must have been built with at least beams.size() slots. Slots past the list keep their
// earlier beam.
void setBeams(BeamCandidateFilter &filter, const std::vector<Beam> &beams)
{
    for (std::size_t a = 0; a < beams.size(); ++a)
        filter.setBeam(static_cast<int>(a), beams[a].delay, beams[a].gain, beams[a].phase);
}

} // namespace

// The search rates candidates with these filters and keeps the result's filters: both must give the
// same numbers, special values included, or the search optimises something else than it returns.
TEST(BeamCandidateFilterTest, GivesTheNumbersOfTheResultFilter)
{
    // Covers no beam at all, a silent beam with gain 0, negative delay and gain, an infinite gain
    // beside a finite one, and delays that are NaN or infinite.
    const std::vector<std::vector<Beam>> cases{
        {},
        {{0.0012, 0.8, 0.3}},
        {{0.0012, 0.8, 0.3}, {-0.0004, 0.35, -2.0}, {0.0, 0.0, Pi}},
        {{0.001, -0.5, 0.0}},
        {{0.001, Inf, 0.0}, {0.002, 0.5, 0.1}},
        {{NaN, 1.0, 0.0}},
        {{Inf, 1.0, 0.0}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        BeamCandidateFilter candidate(static_cast<int>(cases[i].size()));
        setBeams(candidate, cases[i]);
        const auto result = resultFilter(cases[i]);
        // At omega 0 an infinite delay already gives NaN, since infinity times zero is NaN, so
        // special values arise even at the lowest frequency.
        for (double omega : {0.0, 2 * Pi * 125.0, 2 * Pi * 1000.0, 2 * Pi * 16000.0})
            EXPECT_TRUE(sameBits(candidate.valueAt(omega), result->valueAt(omega))) << "case " << i << ", omega " << omega;
        // EXPECT_EQ uses ==, so this also requires a nominal delay that is not NaN, even for the
        // beam with a NaN delay.
        EXPECT_EQ(candidate.nominalDelay(), result->nominalDelay()) << "case " << i;
    }
}

// One set of candidate filters installed again and again, changed in place between ratings: every
// rating is that of fresh result filters, also after finished stacks were rated in between.
TEST(BeamCandidateFilterTest, ChangedInPlaceRatesAsFreshFilters)
{
    OptimizerParams p;
    p.sampleSpacing = 0.5;
    const std::shared_ptr<const Qel::BeamsteeringArray> array = BeamTest::referenceArray();
    const SingleFreqBeamRater rater(BeamTest::referenceSoundAreas(), BeamTest::referenceSilentAreas(), 1000.0, p, array);
    // Same problem as rater, but it gets new filter objects for each candidate. If a rating
    // depended on what was kept from an earlier one, the two would drift apart.
    const SingleFreqBeamRater fresh(BeamTest::referenceSoundAreas(), BeamTest::referenceSilentAreas(), 1000.0, p, array);

    constexpr int Channels = 5;
    std::vector<std::shared_ptr<BeamCandidateFilter>> candidates;
    std::vector<std::shared_ptr<const Zan::Filter>> installed;
    for (int c = 0; c < Channels; ++c) {
        candidates.push_back(std::make_shared<BeamCandidateFilter>(2));
        // Both lists point to the same objects, so setBeams through candidates changes what the
        // rater sees through installed, with nothing installed anew.
        installed.push_back(candidates.back());
    }
    // Gives each channel and candidate its own beams. Candidate 2 on channel 3 gets delay 0.0012,
    // gain 0.7, phase 0.2 and delay -0.0003, gain 0.4, phase -0.6.
    const auto beamsOf = [](int candidate, int c) {
        return std::vector<Beam>{{0.0002 * c * candidate, 1.0 - 0.1 * c, 0.1 * candidate},
                                 {-0.0001 * c, 0.3 + 0.05 * candidate, -0.2 * c}};
    };
    // -1 is no candidate but a marker for rating finished stacks. Candidate 1 returns at the end,
    // after others have overwritten its values.
    for (int candidate : {1, 2, 3, -1, 4, 1}) {
        if (candidate < 0) {
            rater.rateStack(toCfsConstVector(array->baseStacks()));
            continue;
        }
        std::vector<std::shared_ptr<const Zan::Filter>> results;
        for (int c = 0; c < Channels; ++c) {
            setBeams(*candidates[static_cast<std::size_t>(c)], beamsOf(candidate, c));
            results.push_back(resultFilter(beamsOf(candidate, c)));
        }
        // Exact equality: a rating that is merely close could still order candidates differently.
        EXPECT_EQ(rater.rateSubstituteFilters(installed).total, fresh.rateSubstituteFilters(results).total)
            << "candidate " << candidate;
    }
}
