/*
 * Checks how a group's sample weights and bounding rectangle arise from its members.
 * equallyWeighted gives the points of one member weights that add up to 1, and groupSamples
 * multiplies them by that member's share of the total weight. groupHasSamples answers from flags
 * and weights alone whether a group has samples, so its cases largely mirror those of
 * groupSamples.
 */
#include "qel/listeners/weightedsamples.h"

#include <gtest/gtest.h>

using namespace Qel;

namespace {

// x marks the member a point belongs to and y its index, so both can be recognised after grouping.
WeightedSamples equalSamples(int n, float x)
{
    QVector<QVector3D> points;
    for (int i = 0; i < n; ++i)
        points.append(QVector3D(x, float(i), 0.0f));
    return equallyWeighted(points);
}

TEST(WeightedSamples, EachPointWeighsOneOverTheCount)
{
    const WeightedSamples four = equalSamples(4, 0);
    ASSERT_EQ(four.size(), 4);
    for (const auto &sample : four)
        EXPECT_DOUBLE_EQ(sample.second, 0.25);
    EXPECT_EQ(four[3].first, QVector3D(0, 3, 0));
    EXPECT_TRUE(equallyWeighted({}).isEmpty());
}

TEST(WeightedSamples, GroupScalesEachMemberByItsShareOfTheTotalWeight)
{
    // A: weight 1, four samples of 0.25; B: weight 3, one position of weight 1.
    const WeightedSamples samples = groupSamples({{equalSamples(4, 1), 1.0}, {equalSamples(1, 2), 3.0}});
    // The shares of the total of 4 are 1/4 and 3/4: each point of A gets 0.25 * 0.25 = 0.0625 and
    // the point of B gets 0.75, which again adds up to 1.
    ASSERT_EQ(samples.size(), 5);
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(samples[i].second, 0.0625);
        EXPECT_EQ(samples[i].first.x(), 1.0f);
    }
    EXPECT_DOUBLE_EQ(samples[4].second, 0.75);
    EXPECT_EQ(samples[4].first.x(), 2.0f);
}

TEST(WeightedSamples, GroupWithoutAUsableTotalWeightHasNoSamples)
{
    // A negative weight rules the group out even where the total is positive, as in 1.5 - 0.5 = 1.
    const struct
    {
        const char *what;
        QVector<GroupMemberSamples> members;
    } cases[] = {
        {"no members", {}},
        {"zero total", {{equalSamples(2, 0), 0.0}, {equalSamples(3, 0), 0.0}}},
        {"weights cancelling", {{equalSamples(2, 0), 2.0}, {equalSamples(3, 0), -2.0}}},
        {"negative total", {{equalSamples(2, 0), -1.0}}},
        {"not a number", {{equalSamples(2, 0), qQNaN()}, {equalSamples(1, 0), 1.0}}},
        {"infinite", {{equalSamples(2, 0), qInf()}}},
        {"a negative weight in a positive total", {{equalSamples(2, 0), 1.5}, {equalSamples(1, 0), -0.5}}},
    };
    for (const auto &c : cases)
        EXPECT_TRUE(groupSamples(c.members).isEmpty()) << c.what;
}

TEST(WeightedSamples, GroupHasSamplesOnlyThroughAWeightedMemberWithSamples)
{
    const struct
    {
        const char *what;
        // Each pair tells whether a member has samples, then its weight.
        QVector<QPair<bool, double>> members;
        bool has;
    } cases[] = {
        {"none", {}, false},
        {"member with samples", {{true, 1.0}}, true},
        {"only members without samples", {{false, 1.0}, {false, 2.0}}, false},
        {"sampled member of weight zero", {{true, 0.0}, {false, 1.0}}, false},
        {"sampled member among others", {{false, 1.0}, {true, 0.5}}, true},
        {"total not positive", {{true, 1.0}, {true, -1.0}}, false},
        {"total not finite", {{true, 1.0}, {true, qQNaN()}}, false},
        {"a negative weight in a positive total", {{true, 1.5}, {true, -0.5}}, false},
        {"members without samples weigh nothing", {{true, 1.0}, {false, -1.0}, {false, qQNaN()}}, true},
    };
    // Members without samples are left out before weights are judged, so their -1 and NaN do not
    // matter; a sampled member of weight 0 contributes nothing.
    for (const auto &c : cases)
        EXPECT_EQ(groupHasSamples(c.members), c.has) << c.what;
}

TEST(WeightedSamples, GroupBoundingRectUnitesMembersInOrder)
{
    const struct
    {
        const char *what;
        QVector<QRectF> rects;
        QRectF united;
    } cases[] = {
        {"no members", {}, QRectF(0, 0, 0, 0)},
        {"two positions", {QRectF(0, 0, 0.1, 0.1), QRectF(10, 5, 0.1, 0.1)}, QRectF(0, 0, 10.1, 5.1)},
        {"flat first member is replaced", {QRectF(3, 3, 0, 2), QRectF(1, 1, 1, 1)}, QRectF(1, 1, 1, 1)},
        {"area then position", {QRectF(-5, -5, 10, 10), QRectF(8, 0, 0.1, 0.1)}, QRectF(-5, -5, 13.1, 10)},
    };
    // A first rectangle of zero width is dropped, not united. QRectF::united would keep it, since
    // a rectangle is null only when both sizes are zero, and would give (1, 1, 2, 4).
    for (const auto &c : cases) {
        const QRectF r = groupBoundingRect(c.rects);
        EXPECT_NEAR(r.x(), c.united.x(), 1e-12) << c.what;
        EXPECT_NEAR(r.y(), c.united.y(), 1e-12) << c.what;
        EXPECT_NEAR(r.width(), c.united.width(), 1e-12) << c.what;
        EXPECT_NEAR(r.height(), c.united.height(), 1e-12) << c.what;
    }
}

} // namespace
