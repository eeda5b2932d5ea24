/*
 * Folds weighted curves into one with WeightedAveragingReducer and checks that each point becomes
 * the sum of weight times level in dB, not divided by the sum of the weights, whatever the order
 * of the curves.
 */
#include "qel/simulation/weightedaveragingreducer.h"

#include <gtest/gtest.h>

namespace {

using Weighted = QPair<QVector<QPointF>, double>;

// Starts from an empty sum and uses a new reducer for each curve, so the running state lies in sum
// alone.
QVector<QPointF> reduce(const QVector<Weighted> &curves)
{
    QVector<QPointF> sum;
    for (const Weighted &c : curves)
        Qel::WeightedAveragingReducer()(sum, c);
    return sum;
}

TEST(WeightedAveragingReducerTest, SumsWeightedLevelsInDecibels)
{
    const struct
    {
        const char *name;
        double first, second, w1, w2, expected;
    } cases[] = {
        {"equal weights average the dB values, not energies", 90.0, 80.0, 0.5, 0.5, 85.0},
        {"weights are not normalised", 90.0, 80.0, 1.0, 1.0, 170.0},
        {"unequal weights", 80.0, 90.0, 0.25, 0.75, 87.5},
        {"a zero weight leaves the point out", 80.0, 60.0, 1.0, 0.0, 80.0},
    };
    for (const auto &c : cases) {
        const QVector<Weighted> curves{{{QPointF(1000.0, c.first), QPointF(2000.0, c.first - 10.0)}, c.w1},
                                       {{QPointF(1000.0, c.second), QPointF(2000.0, c.second - 10.0)}, c.w2}};
        for (const QVector<QPointF> &sum : {reduce(curves), reduce({curves[1], curves[0]})}) {
            ASSERT_EQ(sum.size(), 2) << c.name;
            EXPECT_DOUBLE_EQ(sum[0].x(), 1000.0) << c.name;
            EXPECT_DOUBLE_EQ(sum[1].x(), 2000.0) << c.name;
            EXPECT_DOUBLE_EQ(sum[0].y(), c.expected) << c.name;
            // Each curve's second point lies 10 dB lower, which the weights scale too: with
            // weights 1 and 1, 80 + 70 = 150, or 170 - 20.
            EXPECT_DOUBLE_EQ(sum[1].y(), c.expected - 10.0 * (c.w1 + c.w2)) << c.name;
        }
    }
}

TEST(WeightedAveragingReducerTest, EmptyCurvesStayEmpty)
{
    EXPECT_TRUE(reduce({{{}, 1.0}, {{}, 0.5}}).isEmpty());
}

} // namespace
