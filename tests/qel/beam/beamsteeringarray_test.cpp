/*
 * Checks an array of steered, sub and placeholder channels, above all that its fast field rating
 * agrees with the full model. The usual path caches the radiators' responses for one frequency and
 * a set of points, installs one substitute filter per steered channel and then reads the squared
 * field at those points. Filters may be exchanged after caching and the cache refilled after
 * installing; reading before the first fill throws. Three sets of stacks matter throughout: the
 * base stacks, the stacks now installed, and stacks handed out to a caller, which later candidates
 * must not alter.
 */
#include "codedarray.h"

#include "qel/beam/beamcandidatefilter.h"
#include "qel/beam/beamerror.h"
#include "qel/beam/beamsteeringarray.h"
#include "qel/beam/channelfilterstack.h"
#include "zan/filters/biquadfilter.h"
#include "zan/response/gaindelayphasefilter.h"
#include "zan/response/samplingmetadata.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <stdexcept>

using BeamTest::Kind;

namespace {

constexpr double Pi = 3.141592653589793;

// The reference speaker stands at (0.5, -0.3, 6.0), so these points lie on both sides of it in x
// and both below and above it in z. Four points at unlike distances make a mix-up of point order
// show as a wrong value.
std::vector<Zan::Point> listenerPoints()
{
    return {{10.0, 0.0, 1.2}, {20.0, 4.0, 1.5}, {-3.0, 2.0, 1.2}, {6.0, -1.0, 9.0}};
}

} // namespace

TEST(BeamsteeringArrayTest, CountsSteeredChannelsPastSubsAndPlaceholders)
{
    // The reference layout has subs at channel 2 and a placeholder at channel 6, which leaves
    // channels 0, 1, 3, 4 and 5 as the steered ones.
    const auto array = BeamTest::referenceArray();
    EXPECT_EQ(array->nChannels(), 7);
    EXPECT_EQ(array->nChannelsBeamsteering(), 5);
    // Each pair is a steered index and the channel it maps to. Index 2 skips the sub and gives
    // channel 3; indices 5 and 9 are past the five steered channels and give 7, the channel count,
    // as an end marker instead of an exception.
    const std::vector<std::pair<int, int>> cases{{0, 0}, {1, 1}, {2, 3}, {4, 5}, {5, 7}, {9, 7}};
    for (const auto &[k, channel] : cases)
        EXPECT_EQ(array->iChanFromIBsChan(k), channel) << k;

    // The same rule with other numbers: the steered channels are 0, 2 and 3, so index 1 gives 2
    // and the out-of-range index 5 gives the channel count 4.
    const auto small = BeamTest::buildArray({Kind::Beam, Kind::Sub, Kind::Beam, Kind::Beam}, [](int i) { return i; });
    EXPECT_EQ(small->iChanFromIBsChan(1), 2);
    EXPECT_EQ(small->iChanFromIBsChan(5), 4);
    EXPECT_FALSE(small->isBeamsteeringChannel(1));
}

TEST(BeamsteeringArrayTest, CachedFieldEqualsTheFullModel)
{
    auto array = BeamTest::referenceArray();
    const std::vector<Zan::Point> points = listenerPoints();
    for (double hz : {200.0, 1000.0, 6300.0}) {
        // The cache takes the frequency in Hz, while normResponseAt below takes the angular
        // frequency, hence the factor 2 Pi there.
        array->cacheRadResponseForPointsAndFrequency(hz, points);
        // The first pass rates the array without substitutes, the second with them. The cache is
        // not refilled between the two, so it must hold nothing that depends on the filters.
        for (bool substituted : {false, true}) {
            if (substituted)
                array->setBeamSubstituteFilters(BeamTest::referenceSubstitutes(5));
            const arma::vec fast = array->normResponseAtCachedPoints();
            ASSERT_EQ(fast.n_elem, points.size());
            for (std::size_t j = 0; j < points.size(); ++j) {
                const double full = array->normResponseAt(2 * Pi * hz, points[j]);
                // The tolerance is relative, because the squared field differs widely between
                // points and frequencies and a fixed bound could be too loose for the small
                // values.
                EXPECT_NEAR(fast(j), full, 1e-12 * full) << hz << " Hz, point " << j;
            }
        }
        // Puts the stacks without substitutes back, so that the false pass of the next frequency
        // really runs without them.
        array->replaceFilters(Qel::Mom::toCfsConstVector(array->baseStacks()));
    }
}

TEST(BeamsteeringArrayTest, CacheNeedsFillingAndMayBeEmpty)
{
    auto array = BeamTest::referenceArray();
    // A cache that was never filled is an error, whereas one filled for zero points is valid and
    // yields an empty vector.
    EXPECT_THROW(array->normResponseAtCachedPoints(), std::logic_error);
    array->cacheRadResponseForPointsAndFrequency(1000.0, {});
    EXPECT_EQ(array->normResponseAtCachedPoints().n_elem, 0u);
}

TEST(BeamsteeringArrayTest, SubstitutesGoToSteeredChannelsOnly)
{
    auto array = BeamTest::referenceArray();
    // Four filters cannot serve five steered channels, so the call throws. Six are accepted below,
    // and the surplus sixth filter ends up on no channel.
    EXPECT_THROW(array->setBeamSubstituteFilters(BeamTest::referenceSubstitutes(4)), std::out_of_range);
    const auto filters = BeamTest::referenceSubstitutes(6);
    array->setBeamSubstituteFilters(filters);
    const Qel::Mom::ConstStackVector current = array->currentFilters();
    ASSERT_EQ(current.size(), 7u);
    // For each channel, the index of the filter it must hold, or -1 for none. The sub at channel 2
    // consumes no filter, so channel 3 gets filter 2 and channel 5 gets filter 4.
    const std::vector<int> expected{0, 1, -1, 2, 3, 4, -1};
    for (std::size_t c = 0; c < current.size(); ++c) {
        // Compares addresses: the stack must hold the very filter object passed in, not an equal
        // copy.
        const Zan::Filter *want = expected[c] < 0 ? nullptr : filters[static_cast<std::size_t>(expected[c])].get();
        EXPECT_EQ(current[c]->firOrSubstitute(), want) << c;
        EXPECT_NE(current[c], array->baseStacks()[c].cfs) << "base stacks are never installed for changing";
    }
    // Installing substitutes must leave the base stacks without any, since they are the state a
    // caller can return to through replaceFilters.
    for (const auto &entry : array->baseStacks())
        EXPECT_EQ(entry.cfs->firOrSubstitute(), nullptr);
}

// Candidates go in place into the array's own stack copies: a candidate rates as on a fresh array
// whatever was rated before, a refused one changes nothing, and stacks or chains handed out keep the
// filters they had.
TEST(BeamsteeringArrayTest, CandidatesChangeOnlyStacksNobodyHolds)
{
    // Rates the filters on an array that has seen no other candidate. This is the yardstick for an
    // array that is reused from one candidate to the next.
    const auto fresh = [](const std::vector<std::shared_ptr<const Zan::Filter>> &filters) {
        auto a = BeamTest::referenceArray();
        a->cacheRadResponseForPointsAndFrequency(1000.0, listenerPoints());
        a->setBeamSubstituteFilters(filters);
        return a->normResponseAtCachedPoints();
    };
    using Filters = std::vector<std::shared_ptr<const Zan::Filter>>;
    const Filters first = BeamTest::referenceSubstitutes(5);
    Filters secondFilters;
    // All three parameters differ from those of the first set for at least some channels, and the
    // first parameter falls with k (0.0015 down to 0.0003) where the first set's rises, so
    // leftovers of one set would change the rating of the other.
    for (int k = 0; k < 5; ++k)
        secondFilters.push_back(std::make_shared<Zan::GainDelayPhaseFilter>(Zan::StandardGrid, 0.0003 * (5 - k), 0.5 + 0.1 * k, -0.4));
    const Filters &second = secondFilters;
    auto array = BeamTest::referenceArray();
    array->cacheRadResponseForPointsAndFrequency(1000.0, listenerPoints());
    array->setBeamSubstituteFilters(first);
    // From here on the caller shares the installed stacks. The next candidate must therefore go
    // into new copies; written in place, it would change what held points to.
    const Qel::Mom::ConstStackVector held = array->currentFilters();
    const std::unique_ptr<Zan::SerialFilter> chain = array->currentFilterTotalForSpeaker(0);
    const std::complex<double> chainValue = chain->valueAt(2 * Pi * 1000.0);

    // Alternating the two sets shows up state carried over from the previous candidate. The
    // tolerance 0.0 demands identical numbers. The loop ends on the second set, which the check
    // after the refused call relies on.
    for (const Filters *filters : {&second, &first, &second, &first, &second}) {
        array->setBeamSubstituteFilters(*filters);
        EXPECT_TRUE(arma::approx_equal(array->normResponseAtCachedPoints(), fresh(*filters), "absdiff", 0.0));
    }
    // The four filters would fit the first four steered channels, so the refusal must come before
    // anything is installed. The rating afterwards is still that of the complete second set.
    EXPECT_THROW(array->setBeamSubstituteFilters(BeamTest::referenceSubstitutes(4)), std::out_of_range);
    EXPECT_TRUE(arma::approx_equal(array->normResponseAtCachedPoints(), fresh(second), "absdiff", 0.0));

    // Counts steered channels only, so that it runs through the filters in the order in which they
    // were installed while c also passes the sub and the placeholder.
    std::size_t k = 0;
    for (std::size_t c = 0; c < held.size(); ++c) {
        if (array->isBeamsteeringChannel(static_cast<int>(c))) {
            EXPECT_EQ(held[c]->firOrSubstitute(), first[k++].get()) << c;
        }
    }
    // The chain was built before the candidates changed, so its value must be exactly the one
    // noted then.
    EXPECT_EQ(chain->valueAt(2 * Pi * 1000.0), chainValue);
}

// A rating evaluates only the substitutes and keeps the other stages' values for the cached frequency:
// the channel responses are those of the installed stacks bit for bit, with stages before and after
// the substitute, candidates changed in place or replaced, a new frequency and stacks handed out.
TEST(BeamsteeringArrayTest, ChannelResponsesAreTheInstalledStacksExactly)
{
    auto array = BeamTest::referenceArray();
    bool firstSteered = true;
    for (const Qel::Mom::CfsPtrPlus &entry : array->baseStacks()) {
        entry.cfs->addEq(std::make_shared<Zan::BiquadFilter>(800.0, Zan::EqBell, 1.4, -2.0, Zan::StandardGrid));
        // On the first steered channel a substitute is set between the two equalisers. Later
        // candidates replace it in that same slot, so there are stages on both sides of it;
        // multiplying in another order could already round differently.
        if (entry.steers() && firstSteered) {
            firstSteered = false;
            entry.cfs->setFirSubstitute(std::make_shared<Zan::GainDelayPhaseFilter>(Zan::StandardGrid, 0.001, 0.5, 0.0));
            entry.cfs->addEq(std::make_shared<Zan::BiquadFilter>(3000.0, Zan::EqBell, 2.0, 4.0, Zan::StandardGrid));
        }
    }
    // Being a lambda, this is left by a failed ASSERT_EQ on its own; the test itself goes on to
    // the next step.
    const auto expectInstalled = [&](const char *when) {
        arma::cx_vec fast;
        array->channelResponsesAtCachedOmega(fast);
        const auto &installed = array->dsp()._itl->outFilters;
        ASSERT_EQ(fast.n_elem, installed.size()) << when;
        for (std::size_t c = 0; c < installed.size(); ++c) {
            const std::complex<double> plain = installed[c]->valueAt(array->cachedOmega());
            const std::complex<double> got = fast(c);
            // A byte comparison is stricter than ==, which would take 0.0 and -0.0 for equal.
            EXPECT_EQ(std::memcmp(&got, &plain, sizeof got), 0) << when << ", channel " << c << ": " << got << " " << plain;
        }
    };
    using Filters = std::vector<std::shared_ptr<const Zan::Filter>>;
    auto candidate = std::make_shared<Qel::Mom::BeamCandidateFilter>(2);
    candidate->setBeam(0, 0.0002, 0.8, 0.1);
    candidate->setBeam(1, 0.0005, 0.3, -0.2);
    Filters filters = BeamTest::referenceSubstitutes(5);
    filters[0] = candidate;

    array->cacheRadResponseForPointsAndFrequency(1000.0, listenerPoints());
    array->setBeamSubstituteFilters(filters);
    expectInstalled("first candidates");
    // The filter object and its address stay the same and only its content changes. Values
    // remembered per address would be stale here, so the substitute has to be evaluated again.
    candidate->setBeam(1, 0.0007, 0.6, 0.4);
    array->setBeamSubstituteFilters(filters);
    expectInstalled("a candidate changed in place");
    filters[2] = std::make_shared<Zan::GainDelayPhaseFilter>(Zan::StandardGrid, 0.0009, 0.7, 1.0);
    array->setBeamSubstituteFilters(filters);
    expectInstalled("another filter object");
    // No filters are installed after this call. The values kept for the other stages belong to
    // 1000 Hz and must be renewed for 2500 Hz all the same.
    array->cacheRadResponseForPointsAndFrequency(2500.0, listenerPoints());
    expectInstalled("another frequency");
    // Holding the stacks until the end of the test forces the next installation to make copies,
    // and values kept for the old stacks must then fit the new ones.
    const Qel::Mom::ConstStackVector held = array->currentFilters();
    expectInstalled("stacks handed out");
    candidate->setBeam(0, 0.0001, 0.9, 0.0);
    array->setBeamSubstituteFilters(filters);
    expectInstalled("fresh copies after the hand-out");
    // With the base stacks installed the first steered channel has its original substitute back,
    // so nothing kept from the candidates may enter its response.
    array->replaceFilters(Qel::Mom::toCfsConstVector(array->baseStacks()));
    expectInstalled("base stacks");
}

TEST(BeamsteeringArrayTest, CloneKeepsFiltersAndCacheApart)
{
    auto array = BeamTest::referenceArray();
    array->cacheRadResponseForPointsAndFrequency(1000.0, listenerPoints());
    const arma::vec before = array->normResponseAtCachedPoints();

    auto copy = array->clone();
    // The clone brings the filled cache along and can be rated at once.
    EXPECT_TRUE(arma::approx_equal(copy->normResponseAtCachedPoints(), before, "absdiff", 0.0));
    copy->setBeamSubstituteFilters(BeamTest::referenceSubstitutes(5));
    // Refilling the clone's cache with another frequency and a single point must not touch the
    // original's, which still has four points at 1000 Hz.
    copy->cacheRadResponseForPointsAndFrequency(2000.0, {{5.0, 0.0, 1.0}});

    EXPECT_TRUE(arma::approx_equal(array->normResponseAtCachedPoints(), before, "absdiff", 0.0));
    EXPECT_EQ(array->currentFilters()[0]->firOrSubstitute(), nullptr);
    // The base stacks are shared, not copied: a change made to one through either array is seen by
    // both.
    for (int c = 0; c < array->nChannels(); ++c)
        EXPECT_EQ(copy->baseStacks()[static_cast<std::size_t>(c)].cfs, array->baseStacks()[static_cast<std::size_t>(c)].cfs);
}

TEST(BeamsteeringArrayTest, ExtensionMeasuresTheArrayWhereverItHangs)
{
    // Spread over 0.6 m in z (plus the driver offsets of a tilted element); wholly below its pivot.
    const auto flown = BeamTest::buildArray({Kind::Beam, Kind::Beam, Kind::Beam}, [](int i) { return -2.0 - 0.3 * i; });
    const std::optional<Zan::Point> top = flown->radiatorPosInternal(0);
    const std::optional<Zan::Point> bottom = flown->radiatorPosInternal(2);
    ASSERT_TRUE(top && bottom);
    const Zan::Point d = *top - *bottom;
    const double expected = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // The extension is the distance between the first and last steered radiators; the second
    // number of the pair is its square.
    EXPECT_NEAR(flown->extensionBSA().first, expected, 1e-12);
    EXPECT_NEAR(flown->extensionBSA().second, expected * expected, 1e-12);
    EXPECT_LT(expected, 0.7);

    // No steered channel at all: no extension and the centre at the origin instead of NaN.
    const auto subsOnly = BeamTest::buildArray({Kind::Sub, Kind::Sub}, [](int i) { return -0.3 * i; });
    EXPECT_EQ(subsOnly->nChannelsBeamsteering(), 0);
    EXPECT_EQ(subsOnly->extensionBSA(), std::make_pair(0.0, 0.0));
    EXPECT_EQ(subsOnly->centreInSpeakerTiltedCoords(), (Zan::Point{}));
}

TEST(BeamsteeringArrayTest, CoordinateFramesRoundTripAndTopFallsBackToTheOrigin)
{
    const auto array = BeamTest::referenceArray();
    const Zan::Point p{3.0, -1.5, 2.25};
    // Going into the outer frame and back must give the same point, which fails if rotation and
    // shift are undone in the wrong order.
    const Zan::Point back = array->toSpeakerCoordinates(array->fromSpeakerCoordinates(p));
    EXPECT_NEAR(back.x, p.x, 1e-12);
    EXPECT_NEAR(back.y, p.y, 1e-12);
    EXPECT_NEAR(back.z, p.z, 1e-12);
    // Every element of the reference array sits at z <= 0 in speaker coordinates.
    EXPECT_EQ(array->fromSpeakerTop(p), array->fromSpeakerCoordinates(p));
    // The speaker stands at (0.5, -0.3, 6) turned by 0.1 rad about z.
    const Zan::Point ahead = array->fromSpeakerCoordinates({1.0, 0.0, 0.0});
    EXPECT_NEAR(ahead.x, 0.5 + std::cos(0.1), 1e-12);
    // The absolute value leaves the sense of rotation open: y may be -0.3 plus or minus sin(0.1),
    // about 0.0998.
    EXPECT_NEAR(std::abs(ahead.y + 0.3), std::sin(0.1), 1e-12);
    EXPECT_NEAR(ahead.z, 6.0, 1e-12);
}

TEST(BeamsteeringArrayTest, ResetInstallsFirVersionsOfTheBaseStacks)
{
    auto array = BeamTest::referenceArray();
    EXPECT_FALSE(array->hasBeamFirs());
    array->resetBeamFirs();
    EXPECT_TRUE(array->hasBeamFirs());
    // The FIR versions are separate stacks; the base stacks still have no FIR filter after the
    // reset.
    EXPECT_EQ(array->baseStacks()[0].cfs->firFilter(), nullptr);
    // The list must match the array's seven channels, so an empty one is refused.
    EXPECT_THROW(array->replaceFilters(Qel::Mom::ConstStackVector{}), Zan::Exception);
}

TEST(BeamsteeringArrayTest, FilterTotalOfAnElementIsItsChannelChain)
{
    auto array = BeamTest::referenceArray();
    array->setBeamSubstituteFilters(BeamTest::referenceSubstitutes(5));
    const Qel::Mom::ConstStackVector current = array->currentFilters();
    // Element 3 is fed by channel 3 (the inverted one); the DSP input passes everything unchanged.
    const std::unique_ptr<Zan::SerialFilter> total = array->currentFilterTotalForSpeaker(3);
    for (double hz : {125.0, 2500.0}) {
        const std::complex<double> want = current[3]->valueAt(2 * Pi * hz);
        EXPECT_NEAR(std::abs(total->valueAt(2 * Pi * hz) - want), 0.0, 1e-12) << hz;
    }
    // A band of one frequency has no width: the level floor, never minus infinity.
    EXPECT_TRUE(std::isfinite(array->dBResponseAtFreqBand({2 * Pi * 1000.0}, {10.0, 0.0, 1.2})));
    // The absolute response is the square root of the norm response, which is therefore a squared
    // magnitude.
    EXPECT_NEAR(array->absResponseAt(2 * Pi * 1000.0, {10.0, 0.0, 1.2}),
                std::sqrt(array->normResponseAt(2 * Pi * 1000.0, {10.0, 0.0, 1.2})), 1e-15);
}
