#include "zan/measurement/din.h"
#include "zan/response/logfrequencyset.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

constexpr double TwoPi = 2.0 * 3.14159265358979323846;

TEST(LogFrequencySetTest, PointsAreLowerBandEdges)
{
    // The broadband grid of the top view is the 1/24-octave edge grid of the standard bands.
    const Zan::LogFrequencySet all(241, -132, 24);
    const std::vector<double> edges = Zan::Din::frequencyBandVector(Zan::Din::Broadband, 0);
    ASSERT_EQ(all.omegas.size(), 241u);
    EXPECT_EQ(all.firstBand, -132);
    EXPECT_EQ(all.b, 24);
    for (std::size_t i = 0; i < edges.size(); ++i)
        EXPECT_NEAR(all.omegas[i] / TwoPi, edges[i], edges[i] * 1e-12) << i;
    EXPECT_NEAR(all.omegas.front() / TwoPi, 22.387, 1e-3);
    EXPECT_NEAR(all.omegas.back() / TwoPi, 22387.2, 0.1);

    // Odd series: point i is the lower edge of the third-octave band with midband 1000 * 10^(0.1 x).
    const Zan::LogFrequencySet thirds(31, -16, 3);
    for (int i = 0; i < 30; ++i)
        EXPECT_NEAR(thirds.omegas[static_cast<std::size_t>(i)] / TwoPi,
                    Zan::Din::frequencyBandVector(Zan::Din::Third, i).front(), 1e-9)
            << i;
    EXPECT_NEAR(thirds.omegas.back() / TwoPi, Zan::Din::frequencyBandVector(Zan::Din::Third, 29).back(), 1e-8);
    EXPECT_NEAR(Zan::LogFrequencySet(1, 0, 3).omegas.front() / TwoPi, 891.25, 5e-3);
    EXPECT_NEAR(Zan::LogFrequencySet(2, 0, 1).omegas.back() / TwoPi, 1000.0 * std::pow(10.0, 0.15), 1e-9);

    // Nine 1/24-octave points span one third-octave band.
    const Zan::LogFrequencySet oneThird(9, -4, 24);
    EXPECT_NEAR(oneThird.omegas.back() / oneThird.omegas.front(), std::pow(2.0, 1.0 / 3.0), 1e-2);
    EXPECT_NEAR(oneThird.omegas.back() / oneThird.omegas.front(), std::pow(10.0, 0.1), 1e-12);
}

TEST(LogFrequencySetTest, SizeAndDesignatorChecks)
{
    EXPECT_TRUE(Zan::LogFrequencySet(0, 5, 24).omegas.empty());
    try {
        Zan::LogFrequencySet(-1, 0, 24);
        ADD_FAILURE() << "a negative count was accepted";
    } catch (const std::length_error &e) {
        EXPECT_STREQ(e.what(), "vector");
    }
    EXPECT_THROW(Zan::LogFrequencySet(10, 0, 0), std::invalid_argument);
    EXPECT_THROW(Zan::LogFrequencySet(10, 0, -3), std::invalid_argument);
}

TEST(LogFrequencySetTest, IndexForOmgInvertsThePoints)
{
    for (const int b : {1, 3, 6, 12, 24}) {
        const Zan::LogFrequencySet set(40, -17, b);
        for (std::size_t i = 0; i < set.omegas.size(); ++i)
            EXPECT_NEAR(set.indexForOmg(set.omegas[i]), static_cast<double>(i), 1e-9) << "b " << b;
        // Half way between two points in log frequency is half an index.
        EXPECT_NEAR(set.indexForOmg(std::sqrt(set.omegas[3] * set.omegas[4])), 3.5, 1e-9);
    }
    EXPECT_NEAR(Zan::LogFrequencySet(241, -132, 24).indexForOmg(TwoPi * 1000.0), 132.0, 1e-12);
}

TEST(LogFrequencySetTest, SubItv)
{
    const Zan::LogFrequencySet set(241, -132, 24);
    struct Case
    {
        int n;
        int first;
        int b;
        std::optional<std::pair<int, int>> expected;
    };
    const Case cases[] = {
        {241, -132, 24, std::make_pair(0, 240)}, // itself
        {9, -4, 24, std::make_pair(128, 136)},
        {1, 108, 24, std::make_pair(240, 240)}, // the last point
        {2, 108, 24, std::nullopt},             // one past the end
        {5, -133, 24, std::nullopt},            // starts before
        {9, -4, 12, std::nullopt},              // another series
        {9, -4, 3, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(set.subItv(Zan::LogFrequencySet(c.n, c.first, c.b)), c.expected) << c.n << " " << c.first << " " << c.b;
    // Band numbers far apart must not wrap round.
    const Zan::LogFrequencySet low(3, std::numeric_limits<int>::min(), 24);
    EXPECT_EQ(low.subItv(Zan::LogFrequencySet(3, std::numeric_limits<int>::max(), 24)), std::nullopt);
}

} // namespace
