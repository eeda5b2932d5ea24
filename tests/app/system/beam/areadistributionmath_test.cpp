// The distribution plot's sampling of the cuts and the bands of its octave curves.

#include "app/system/beam/areadistributionmath.h"

#include "zan/measurement/din.h"

#include <gtest/gtest.h>

namespace {

TEST(AreaDistributionMath, AboutFourPointsPerMetreBetweenTwoAndAThousand)
{
    const struct
    {
        double lengthM;
        int points;
    } cases[] = {{0.4, 2}, {0.0, 2}, {0.6, 2}, {0.75, 3}, {10.0, 40}, {300.0, 1000}, {250.0, 1000}};
    for (const auto &c : cases) {
        const CutCoords cut = buildCoordsForSegments({{{1.0, 2.0, 0.5}, {1.0 + c.lengthM, 2.0, 0.5}}});
        ASSERT_EQ(cut.coords.size(), c.points) << c.lengthM;
        EXPECT_TRUE(cut.gapIndices.isEmpty());
        EXPECT_EQ(cut.coords.first(), QVector3D(1.0f, 2.0f, 0.5f));
        EXPECT_NEAR(cut.coords.last().x(), 1.0 + c.lengthM, 1e-4);
    }
}

TEST(AreaDistributionMath, EverySegmentButTheFirstStartsAfterAGap)
{
    // 3D lengths: 5 m (a 3-4-0 rise) gives 20 points, then 2 m gives 8, then 0.1 m gives 2.
    const CutCoords cut = buildCoordsForSegments(
        {{{0, 0, 0}, {3, 0, 4}}, {{10, 0, 1}, {12, 0, 1}}, {{20, 0, 1}, {20.1, 0, 1}}});
    EXPECT_EQ(cut.coords.size(), 30);
    EXPECT_EQ(cut.gapIndices, (QVector<int>{20, 28}));
    EXPECT_EQ(cut.coords[20], QVector3D(10, 0, 1));
    EXPECT_TRUE(buildCoordsForSegments({}).coords.isEmpty());
}

// Each curve computes the band its title names (the plain reading computes one octave below).
TEST(AreaDistributionMath, EachOctaveCurveComputesTheBandOfItsTitle)
{
    const QStringList titles{"125 Hz", "250 Hz", "500 Hz", "1 kHz", "2 kHz", "4 kHz", "8 kHz", "16 kHz"};
    for (int i = 1; i <= NOctaveCurves; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(octaveCurveTitle(i), titles.at(i - 1));
        const int band = octaveBandIndexForCurve(i);
        EXPECT_EQ(Zan::Din::frequencyBandName(Zan::Din::Octave, band), titles.at(i - 1));
        const std::vector<double> f = Zan::Din::frequencyBandVector(Zan::Din::Octave, band);
        ASSERT_FALSE(f.empty());
        const double mid = Zan::Din::exactMidbandByIndex(Zan::Din::Octave, band);
        EXPECT_LT(f.front(), mid);
        EXPECT_GT(f.back(), mid);
    }
}

TEST(AreaDistributionMath, BottomAxisShowsHeightWhenTheCutsRiseMoreThanTheyRun)
{
    const Qel::Projection alongX(QVector3D(1, 0, 0), QVector3D(0, 0, 1));
    using Segments = std::vector<Zan::LineSegment>;
    const Segments steep{{{5, 0, 1}, {10, 0, 13}}}; // 12 m up over 5 m
    const Segments flat{{{10, 0, 1}, {25, 0, 1}}, {{30, 0, 1}, {40, 0, 1}}};
    const struct
    {
        const char *what;
        std::vector<Segments> cuts;
        bool oneArea;
        DistanceScale expected;
    } cases[] = {
        {"steep area", {steep}, true, {true, 1, 13}},
        {"flat area", {flat}, true, {false, 10, 40}},
        {"no cut", {Segments{}}, true, {false, 0, 0}},
        {"all areas", {flat, Segments{{{12, 0, 2}, {20, 0, 3}}}}, false, {false, 10, 40}},
        // An area without a cut pulls the minima to 0.
        {"all areas, one uncut", {flat, Segments{}}, false, {false, 0, 40}},
        {"all areas, steep wins", {steep, Segments{{{6, 0, 0}, {8, 0, 0}}}}, false, {true, 0, 13}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const DistanceScale s = distanceScaleForCuts(c.cuts, alongX, c.oneArea);
        EXPECT_EQ(s.height, c.expected.height);
        EXPECT_DOUBLE_EQ(s.min, c.expected.min);
        EXPECT_DOUBLE_EQ(s.max, c.expected.max);
    }
    // Measured from the origin's foot on the aim, not from the system: a point 5 m in front of a
    // system at (10, 0) aiming along +x lies at 15.
    EXPECT_DOUBLE_EQ(alongX.project(QVector3D(15, 0, 1)).x(), 15.0);
}

} // namespace
