/*
 * Checks the aim line and the bounding rectangle of a position against hand-worked coordinates.
 */
#include "qel/listeners/positiongeometry.h"

#include <gtest/gtest.h>

namespace {

TEST(PositionGeometry, AimLinePointsTowardsCosPhiMinusSinPhi)
{
    // The end is (x + length · cos φ, y − length · sin φ): from (1, 1) with φ = 270 and length 4,
    // sin φ is −1, so y rises to 5.
    const struct
    {
        float x, y, phi;
        double length;
        QPointF end;
    } cases[] = {
        {0, 0, 0, 1, {1, 0}},
        {0, 0, 90, 1, {0, -1}},
        {2, 3, 180, 2, {0, 3}},
        {1, 1, 270, 4, {1, 5}},
        {0, 0, 45, 1, {0.70710678, -0.70710678}},
    };
    for (const auto &c : cases) {
        const QLineF line = Qel::positionAimLine(c.x, c.y, c.phi, c.length);
        EXPECT_EQ(line.p1(), QPointF(c.x, c.y));
        EXPECT_NEAR(line.p2().x(), c.end.x(), 1e-6) << c.phi;
        EXPECT_NEAR(line.p2().y(), c.end.y(), 1e-6) << c.phi;
    }
}

TEST(PositionGeometry, BoundingRectIsATenthOfAMetreSquare)
{
    // The given point is the rectangle's top left corner, not its centre.
    EXPECT_EQ(Qel::positionBoundingRect(2, 3), QRectF(2, 3, 0.1, 0.1));
}

} // namespace
