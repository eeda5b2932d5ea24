/*
 * Checks the rating of the coded array at a single frequency. A table of independently computed
 * values covers the whole path from sample points through reference levels to the four scores, and
 * the other tests take one rule each: sample counts, centring of the target, shape weight, silent
 * reference and refused input. Their settings come mostly from referenceParams, so the spacings
 * there must stay those that the table was computed with.
 */
#include "codedarray.h"

#include "qel/beam/beamerror.h"
#include "qel/beam/beamsteeringarray.h"
#include "qel/beam/singlefreqbeamrater.h"
#include "support/testdata.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <cmath>

using namespace Qel::Mom;

namespace {

OptimizerParams referenceParams(bool legacy)
{
    OptimizerParams p;
    p.sampleSpacing = 0.5;
    p.sampleSpacingMRad = 15.0;
    p.useLegacyRef = legacy;
    return p;
}

std::shared_ptr<const Qel::BeamsteeringArray> sharedReference()
{
    return BeamTest::referenceArray();
}

SingleFreqBeamRater referenceRater(double hz, const OptimizerParams &p)
{
    return SingleFreqBeamRater(BeamTest::referenceSoundAreas(), BeamTest::referenceSilentAreas(), hz, p,
                               sharedReference());
}

} // namespace

// Ratings of the coded array against numpy's pressure matrix times channel values over the same points.
TEST(SingleFreqBeamRaterTest, MatchesTheIndependentReference)
{
    const QStringList lines = QString::fromUtf8(TestData::read("beam/beam_rating_reference.csv")).split('\n', Qt::SkipEmptyParts);
    // One heading line and eight cases, so that a shortened file cannot pass unnoticed.
    ASSERT_EQ(lines.size(), 9);
    const auto array = sharedReference();
    for (int row = 1; row < lines.size(); ++row) {
        // Columns: 0 frequency, 1 legacy reference, 2 beam filters used, 3 and 4 counts of sound
        // and silent points, 5 and 6 their reference levels, 7 to 10 level, shape, silence and
        // total.
        const QStringList f = lines[row].split(',');
        ASSERT_EQ(f.size(), 11);
        const double hz = f[0].toDouble();
        const bool legacy = f[1].toInt() != 0, substituted = f[2].toInt() != 0;
        SCOPED_TRACE(lines[row].toStdString());
        SingleFreqBeamRater rater(BeamTest::referenceSoundAreas(), BeamTest::referenceSilentAreas(), hz,
                                  referenceParams(legacy), array);
        EXPECT_EQ(static_cast<int>(rater.soundPoints().size()), f[3].toInt());
        EXPECT_EQ(static_cast<int>(rater.silentPoints().size()), f[4].toInt());
        EXPECT_NEAR(rater.soundRefLevel(), f[5].toDouble(), 1e-9);
        EXPECT_NEAR(rater.silentRefLevel(), f[6].toDouble(), 1e-9);
        // The substitutes number five, one per steered channel; the other rows rate the array's
        // own stacks as they are.
        const OptimizerScore s = substituted ? rater.rateSubstituteFilters(BeamTest::referenceSubstitutes(5))
                                             : rater.rateStack(toCfsConstVector(array->baseStacks()));
        EXPECT_NEAR(s.level, f[7].toDouble(), 1e-9);
        EXPECT_NEAR(s.shape, f[8].toDouble(), 1e-9);
        EXPECT_NEAR(s.silence, f[9].toDouble(), 1e-9);
        EXPECT_NEAR(s.total, f[10].toDouble(), 1e-9);
    }
}

TEST(SingleFreqBeamRaterTest, SampleCountsFollowLengthAndViewAngle)
{
    const auto array = sharedReference();
    // Silent segments: two samples per metre, at least 3, at most 500.
    const std::vector<std::pair<double, std::size_t>> silent{{1.2, 3}, {2.4, 5}, {400.0, 500}};
    // 1.2 m would give 2.4 samples and is raised to 3, 2.4 m gives 4.8 and gets 5, and 400 m would
    // give 800 and is cut to 500. Both ends are sampled, so the step is the length divided by
    // count - 1.
    for (const auto &[length, count] : silent) {
        SingleFreqBeamRater rater(BeamTest::referenceSoundAreas(), {{{0, 0, 1}, {length, 0, 1}, 1.0}}, 1000.0,
                                  referenceParams(false), array);
        ASSERT_EQ(rater.silentPoints().size(), count) << length;
        EXPECT_NEAR(rater.silentPoints().back().x, length, 1e-12);
        EXPECT_NEAR(rater.silentPoints()[1].x, length / static_cast<double>(count - 1), 1e-12);
    }

    // 10 m seen under 0.2 rad from the array centre: 20 samples by distance (0.5 m) and by angle (10 mrad).
    const Zan::Point c = array->fromCentreBSA({});
    // Half the area is 5 m long and seen under 0.1 rad, so both ends lie 5 / sin(0.1), about 50.1
    // m, from the centre. The two rules then agree: 10 m / 0.5 m and 200 mrad / 10 mrad both give
    // 20.
    const double r = 5.0 / std::sin(0.1);
    const Zan::Point start{c.x + r * std::cos(0.1), c.y - 5.0, c.z};
    const Zan::Point end{c.x + r * std::cos(0.1), c.y + 5.0, c.z};
    OptimizerParams p;
    p.sampleSpacing = 0.5;
    p.sampleSpacingMRad = 10.0;
    SingleFreqBeamRater rater({{start, end, 0.0, 0.0}}, {}, 1000.0, p, array);
    ASSERT_EQ(rater.soundPoints().size(), 20u);
    // Twenty points with both ends included leave 19 gaps of about 0.526 m.
    EXPECT_NEAR(rater.soundPoints()[1].y, start.y + 10.0 / 19.0, 1e-12);

    // An area seen straight along its line spans no angle (the cosine rounds past 1) and still samples.
    SingleFreqBeamRater inLine({{{c.x + 10, c.y, c.z}, {c.x + 40, c.y, c.z}, 0.0, 0.0}}, {}, 1000.0, p, array);
    // The 30 m at 0.5 m spacing give 60; the zero angle must not reduce that count.
    EXPECT_EQ(inLine.soundPoints().size(), 60u);
}

TEST(SingleFreqBeamRaterTest, TargetIsCentredOverAllSoundAreas)
{
    OptimizerParams p = referenceParams(false);
    p.sampleSpacing = 1.0;
    // The last value is the fall in dB along the area: 3 for the first area, none for the second.
    const std::vector<SoundAreaDefinition> areas{{{10, -2, 1}, {10, 2, 1}, 0.0, 3.0}, {{20, -2, 1}, {20, 2, 1}, 0.0, 0.0}};
    SingleFreqBeamRater rater(areas, {}, 1000.0, p, sharedReference());
    const arma::vec &t = rater.targetVec();
    ASSERT_EQ(t.n_elem, rater.soundPoints().size());
    EXPECT_NEAR(arma::mean(t), 0.0, 1e-12);
    std::size_t first = 0;
    // The points are stored area by area, at x = 10 and then x = 20, so the first one beyond 15
    // starts the second area.
    while (rater.soundPoints()[first].x < 15.0)
        ++first;
    ASSERT_LT(first + 1, t.n_elem);
    // Both areas start at 0 dB before centring; the common mean, pulled below 0 by the first area's fall
    // to -3 dB, lifts both starts by the same amount and the flat second area stays flat.
    const double lift = t(first);
    EXPECT_GT(lift, 0.0);
    EXPECT_NEAR(t(0), lift, 1e-12);
    EXPECT_NEAR(t.back(), lift, 1e-12);
    EXPECT_NEAR(t(0) - t(first - 1), 3.0, 1e-12);
}

TEST(SingleFreqBeamRaterTest, ShapeWeightFollowsFrequency)
{
    // With weighting the shape counts f / (f + 100): one half at 100 Hz and about 0.909 at 1 kHz.
    // Without it the weight is 1 at any frequency.
    const std::vector<std::tuple<double, bool, double>> cases{
        {100.0, true, 0.5}, {1000.0, true, 1000.0 / 1100.0}, {1000.0, false, 1.0}};
    for (const auto &[hz, weighting, weight] : cases) {
        OptimizerParams p = referenceParams(false);
        p.frequencyWeighting = weighting;
        EXPECT_NEAR(referenceRater(hz, p).shapeWeight(), weight, 1e-15) << hz;
    }
}

TEST(SingleFreqBeamRaterTest, SilentReferenceFollowsTheArraySizeOrStaysAtOneKilohertz)
{
    const auto array = sharedReference();
    const double extension = array->extensionBSA().first;
    // f x 0.0068 x extension: below 2 at 100 Hz, above 20 at 20 kHz.
    for (const auto &[hz, x] : std::vector<std::pair<double, double>>{{100.0, 2.0}, {20000.0, 20.0}}) {
        // The expected values hold just where the product is outside 2 to 20 and gets limited.
        // This guards the test against a change in the size of the coded array.
        ASSERT_TRUE(hz * 0.0068 * extension < 2.0 || hz * 0.0068 * extension > 20.0);
        const SingleFreqBeamRater rater = referenceRater(hz, referenceParams(false));
        // The silent reference lies 30 log10(x) below the sound reference, about 9 dB for x = 2
        // and 39 dB for x = 20.
        EXPECT_NEAR(rater.soundRefLevel() - rater.silentRefLevel(), 30 * std::log10(x), 1e-12) << hz;
    }
    // With the legacy reference the frequency has no influence, so 200 Hz and 5 kHz give the same
    // level.
    EXPECT_DOUBLE_EQ(referenceRater(200.0, referenceParams(true)).silentRefLevel(),
                     referenceRater(5000.0, referenceParams(true)).silentRefLevel());
}

TEST(SingleFreqBeamRaterTest, WithoutSilentAreasOnlyLevelAndShapeCount)
{
    SingleFreqBeamRater rater(BeamTest::referenceSoundAreas(), {}, 1000.0, referenceParams(false), sharedReference());
    const OptimizerScore s = rater.rateSubstituteFilters(BeamTest::referenceSubstitutes(5));
    EXPECT_EQ(s.silence, 0.0);
    // The silence term drops out. What remains is the shape, weighted by 1000 / 1100 at this
    // frequency, and 0.7 times the level.
    EXPECT_NEAR(s.total, rater.shapeWeight() * s.shape + 0.7 * s.level, 1e-12);
}

TEST(SingleFreqBeamRaterTest, RefusesInconsistentInput)
{
    EXPECT_THROW(SingleFreqBeamRater({}, {}, 1000.0, referenceParams(false), sharedReference()), Zan::Exception);
    SingleFreqBeamRater rater = referenceRater(1000.0, referenceParams(false));
    // Setting a target of the wrong length is accepted; the mismatch with the number of sound
    // points is reported when a rating is asked for.
    rater.setTargetVec(arma::vec(3, arma::fill::zeros));
    EXPECT_THROW(rater.rateSubstituteFilters(BeamTest::referenceSubstitutes(5)), std::logic_error);

    // This problem has no sound areas. The single-frequency rater refuses that in its constructor,
    // but MultiFreqRater must answer with a score of zeros.
    OptimizationProblem problem;
    problem.array = sharedReference();
    const OptimizerScore none = MultiFreqRater(problem, toCfsConstVector(problem.array->baseStacks()))(1000.0);
    EXPECT_EQ(none.level, 0.0);
    EXPECT_EQ(none.shape, 0.0);
    EXPECT_EQ(none.silence, 0.0);
    EXPECT_EQ(none.total, 0.0);
}
