/*
 * Checks the distance from a point to a segment and to a polyline in which a NaN coordinate marks
 * a gap.
 */
#include "qel/scenario/pickdistance.h"

#include <gtest/gtest.h>

#include <QLineF>

#include <cmath>
#include <limits>

namespace {

TEST(PickDistance, FromASegment)
{
    struct Case
    {
        const char *what;
        QPointF point;
        QLineF segment;
        float expected;
    };
    // Beyond either end the distance goes to the end point, not to the extended line: (-3, 4) is 5
    // from (0, 0), not 4.
    const Case cases[] = {
        {"before the start", {-3, 4}, {0, 0, 10, 0}, 5.0f},
        {"beside the middle", {4, -2}, {0, 0, 10, 0}, 2.0f},
        {"past the end", {13, 4}, {0, 0, 10, 0}, 5.0f},
        {"on the segment", {2, 2}, {0, 0, 4, 4}, 0.0f},
        {"slanted", {0, 2}, {0, 0, 2, 2}, float(std::sqrt(2.0))},
        {"zero length measures from the end", {3, 4}, {0, 0, 0, 0}, 5.0f},
    };
    for (const Case &c : cases)
        EXPECT_NEAR(Qel::Kep::distanceFromLine(c.point, c.segment), c.expected, 1e-6) << c.what;
}

TEST(PickDistance, FromAPolylineBrokenByMissingPoints)
{
    const float inf = std::numeric_limits<float>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        const char *what;
        QVector<QPointF> polyline;
        float expected;
    };
    // The point is (9, 1). Joined across its gap, the fifth line would give 4; it must give
    // infinity, as no segment is left. In the last case the right piece wins with 0.5 over 5.
    // Infinity needs the exact comparison below.
    const Case cases[] = {
        {"no point", {}, inf},
        {"one point", {{0, 0}}, inf},
        {"nearest of the segments", {{0, 0}, {10, 0}, {10, 10}}, 1.0f},
        {"every y missing", {{0, nan}, {1, nan}, {2, nan}}, inf},
        {"a missing point breaks the line", {{0, 5}, {9, nan}, {20, 5}}, inf},
        {"pieces left and right of a break", {{0, 6}, {20, 6}, {0, nan}, {9, 1.5}, {12, 1.5}}, 0.5f},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Qel::Kep::distanceFromPolyline({9, 1}, c.polyline), c.expected) << c.what;
}

} // namespace
