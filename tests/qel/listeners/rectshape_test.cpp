/*
 * Checks a rectangular area described by the middle of its front edge, an axis direction, a
 * length, a width and a rise. The outline, handles, corner values, heights and samples are derived
 * from these fields, so the tests set fields and compare the result with hand-worked numbers.
 * Edits by handle or by named value return a changed copy and hold length and width at 0.01 m or
 * more. Fields written directly have no such floor, so heights and samples are also tested with
 * zero, negative and non-finite sizes.
 */
#include "qel/listeners/rectshape.h"

#include "shapetestsupport.h"

#include <QString>

#include <cmath>

using Qel::RectShape;

namespace {

// A rectangle as the model creates it: front edge centred on the origin, axis along +x, 10 m × 10 m.
RectShape newRect()
{
    return RectShape();
}

TEST(RectShape, NewRectangleHasItsOutlineHandlesCentreAreaAndCorners)
{
    const RectShape r = newRect();
    EXPECT_TRUE(pointsNear(r.xyPolygon(), {{0, -5}, {0, 5}, {10, 5}, {10, -5}, {0, -5}}));
    // Handle numbers are positions in this list: 0 rotates, 1 to 4 are the corners front left,
    // front right, back right and back left, 5 to 8 the middles of the front, right, back and left
    // sides. 0 and 7 share the point (10, 0), so the number alone tells them apart.
    EXPECT_TRUE(pointsNear(r.handles(), {{10, 0}, {0, -5}, {0, 5}, {10, 5}, {10, -5}, {0, 0}, {5, 5}, {10, 0}, {5, -5}}));
    EXPECT_TRUE(pointNear(r.centrePoint(), {5, 0}));
    EXPECT_DOUBLE_EQ(r.area(), 100.0);
    EXPECT_DOUBLE_EQ(r.calculated("l_total").toDouble(), 10.0);
    EXPECT_DOUBLE_EQ(r.calculated("fl_x").toDouble(), 0.0);
    EXPECT_DOUBLE_EQ(r.calculated("fl_y").toDouble(), -5.0);
    EXPECT_DOUBLE_EQ(r.calculated("br_x").toDouble(), 10.0);
    EXPECT_DOUBLE_EQ(r.calculated("br_y").toDouble(), 5.0);
    EXPECT_FALSE(r.calculated("w_total").isValid());
}

TEST(RectShape, LeftSideLiesOnPlusXWhenTheAxisPointsAlongPlusY)
{
    RectShape r;
    r.placement.pos = {3, 1};
    r.placement.dirPhiDeg = 90;
    r.widthM = 4;
    // Left is the direction φ − 90°. At φ = 90 that is +x, so half the width of 4 takes the corner
    // from x = 3 to 5.
    EXPECT_TRUE(pointNear(r.frontLeft(), {5, 1}, 1e-12));
    EXPECT_NEAR(r.calculated("fl_x").toDouble(), 5.0, 1e-12);
    EXPECT_NEAR(r.calculated("fl_y").toDouble(), 1.0, 1e-12);
}

TEST(RectShape, HeightRisesWithTheUnsignedDistanceFromTheFrontEdge)
{
    RectShape r;
    r.placement.posZM = 1;
    r.riseM = 2;
    // z = 1 + 2 · |distance along the axis| / 10. Three metres in front of the edge gives 1.6, 12
    // m behind it gives 3.4 because the slope goes on past the back edge, and the sideways 7 has
    // no effect.
    const struct
    {
        QPointF point;
        double z;
    } cases[] = {{{5, 0}, 2.0}, {{10, 3}, 3.0}, {{12, 0}, 3.4}, {{-3, 0}, 1.6}, {{0, 7}, 1.0}};
    for (const auto &c : cases)
        EXPECT_NEAR(r.zAtPoint(c.point), c.z, 1e-6) << c.point.x() << ", " << c.point.y();
    // A raked area is measured along its slope.
    EXPECT_NEAR(r.area(), std::sqrt(104.0) * 10.0, 1e-12);
}

TEST(RectShape, ZeroLengthGivesALevelPlaneInsteadOfDividing)
{
    RectShape r;
    r.placement.posZM = 1.5;
    r.riseM = 2;
    for (double length : {0.0, -4.0}) {
        r.lengthM = length;
        const double z = r.zAtPoint({3, 2});
        EXPECT_DOUBLE_EQ(z, 1.5) << length;
    }
}

struct Drag
{
    int handle;
    QPointF to;
    double length;
    double width;
    QPointF pos;
    double dirPhi;
};

TEST(RectShape, HandleDragsFollowTheirRules)
{
    // Each row starts from a new rectangle. pos is the middle of the front edge, so widening one
    // side moves it by half: handle 3 at (12, 8) leaves the left side at −5, which makes the width
    // 13 and the middle 1.5. At the floor the opposite side still holds: the back edge stays at 10
    // and the front one stops at 9.99.
    const Drag drags[] = {
        {3, {12, 8}, 12, 13, {0, 1.5}, 0},      // back right; FL stays
        {1, {2, -6}, 8, 11, {2, -0.5}, 0},      // front left; BR stays
        {2, {1, 6}, 9, 11, {1, 0.5}, 0},        // front right; BL stays
        {4, {7, -8}, 7, 13, {0, -1.5}, 0},      // back left; FR stays
        {5, {12, 0}, 0.01, 10, {9.99, 0}, 0},   // front edge beyond the back edge: floor
        {5, {3, 9}, 7, 10, {3, 0}, 0},          // front edge
        {6, {4, 7}, 10, 12, {0, 1}, 0},         // right side
        {6, {4, -9}, 10, 0.01, {0, -4.995}, 0}, // right side across the left one: floor
        {7, {4, -20}, 4, 10, {0, 0}, 0},        // back edge: only the component along the axis counts
        {8, {1, -8}, 10, 13, {0, -1.5}, 0},     // left side
        {0, {0, 10}, 10, 10, {0, 0}, 90},       // rotation
        {0, {0, -1}, 10, 10, {0, 0}, 270},
        {0, {-1, 0}, 10, 10, {0, 0}, 180},
        {9, {3, 3}, 10, 10, {0, 0}, 0},         // unknown handles change nothing
        {-1, {3, 3}, 10, 10, {0, 0}, 0},
    };
    for (const Drag &drag : drags) {
        const RectShape r = newRect().withHandleAt(drag.handle, drag.to);
        SCOPED_TRACE(::testing::Message() << "handle " << drag.handle << " to " << drag.to.x() << ", " << drag.to.y());
        EXPECT_NEAR(r.lengthM, drag.length, 1e-12);
        EXPECT_NEAR(r.widthM, drag.width, 1e-12);
        EXPECT_TRUE(pointNear(r.placement.pos, drag.pos, 1e-12));
        EXPECT_NEAR(r.placement.dirPhiDeg, drag.dirPhi, 1e-12);
        EXPECT_EQ(r.riseM, 0.0);
    }
}

TEST(RectShape, DraggedCornersLandOnThePointOnARotatedRectangle)
{
    RectShape r;
    r.placement.pos = {2, -1};
    r.placement.dirPhiDeg = 33;
    // About 6.6 m along the axis and 1.95 m to its right, inside the rectangle, so no corner
    // dragged here reaches the size floor, which would keep it off the target.
    const QPointF target(6.5, 4.25);
    for (int corner = 1; corner <= 4; ++corner) {
        const RectShape moved = r.withHandleAt(corner, target);
        EXPECT_TRUE(pointNear(moved.handles()[corner], target, 1e-9)) << corner;
        // The opposite corner stays where it was.
        const int opposite = corner <= 2 ? corner + 2 : corner - 2;
        EXPECT_TRUE(pointNear(moved.handles()[opposite], r.handles()[opposite], 1e-9)) << corner;
    }
}

TEST(RectShape, CalculatedValuesReshapeTheRectangle)
{
    // l_total is the slope length, so 5 with a rise of 3 needs a length of √(25 − 9) = 4. A total
    // of 2 is less than the rise: the length stops at 0.01 and the accepted value is the total
    // really reached, √(9 + 0.01²).
    const struct
    {
        const char *name;
        double rise;
        double value;
        double accepted;
        double length;
        double width;
        QPointF pos;
    } cases[] = {
        {"l_total", 3, 5, 5, 4, 10, {0, 0}},
        {"l_total", 3, 2, std::sqrt(9.0001), 0.01, 10, {0, 0}},
        {"fl_x", 0, -2, -2, 12, 10, {-2, 0}},
        {"fl_y", 0, -7, -7, 10, 12, {0, -1}},
        {"br_x", 0, 13, 13, 13, 10, {0, 0}},
        {"br_y", 0, 7, 7, 10, 12, {0, 1}},
        {"fl_x", 0, 20, 9.99, 0.01, 10, {9.99, 0}}, // beyond the opposite corner: floor
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.name << " = " << c.value);
        RectShape r = newRect();
        r.riseM = c.rise;
        const auto result = r.withCalculated(c.name, c.value);
        ASSERT_TRUE(result.has_value());
        EXPECT_NEAR(result->second, c.accepted, 1e-12);
        EXPECT_NEAR(result->first.lengthM, c.length, 1e-12);
        EXPECT_NEAR(result->first.widthM, c.width, 1e-12);
        EXPECT_TRUE(pointNear(result->first.placement.pos, c.pos, 1e-12));
    }
    EXPECT_FALSE(newRect().withCalculated("colour", 1.0).has_value());
}

TEST(RectShape, CornerSettersKeepTheOtherCoordinateAndTheOppositeCorner)
{
    // At φ = 90 the x coordinates lie across the axis, so fl_x changes the width: front left goes
    // from (6, 2) to (8, 2), back right stays at (−4, 12), and the width becomes 12.
    RectShape r;
    r.placement.pos = {1, 2};
    r.placement.dirPhiDeg = 90;
    const auto result = r.withCalculated("fl_x", 8.0);
    ASSERT_TRUE(result.has_value());
    EXPECT_NEAR(result->first.calculated("fl_x").toDouble(), 8.0, 1e-9);
    EXPECT_NEAR(result->first.calculated("fl_y").toDouble(), r.calculated("fl_y").toDouble(), 1e-9);
    EXPECT_TRUE(pointNear(result->first.backRight(), r.backRight(), 1e-9));
}

TEST(RectShape, CleanKeepsLengthAndWidthAtTheFloor)
{
    const RectShape r = newRect();
    // Under these keys pos_x carries the length and pos_y the width, while pos_z may be negative
    // and other keys pass through. NaN fails every ordering comparison, so it has a row of its own
    // to make sure it ends at the floor.
    const struct
    {
        const char *key;
        QVariant value;
        QVariant cleaned;
    } cases[] = {
        {"rect.pos_x", 0.0, 0.01},  {"rect.pos_x", -3.0, 0.01}, {"rect.pos_x", 4.5, 4.5},
        {"rect.pos_y", 0.0, 0.01},  {"rect.pos_y", -1e9, 0.01}, {"rect.pos_z", -3.0, -3.0},
        {"rect.pos_y", qQNaN(), 0.01}, {"name", "x", "x"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(r.cleaned(c.key, c.value), c.cleaned) << c.key << " " << c.value.toString().toStdString();
}

TEST(RectShape, SamplesFillAGridColumnByColumnFromTheRightSide)
{
    const QVector<QVector3D> samples = newRect().positionSamples(1.0);
    // 10 m · 1 + 3 gives 13 points per side, each in the middle of its cell. The index runs along
    // the axis first: samples 0 and 1 are 10/13 m apart in x, and sample 13 starts the next
    // column.
    ASSERT_EQ(samples.size(), 169);
    EXPECT_TRUE(pointNear(plan(samples[0]), {5.0 / 13, 60.0 / 13}, 1e-5));
    EXPECT_TRUE(pointNear(plan(samples[1]), {15.0 / 13, 60.0 / 13}, 1e-5));
    EXPECT_TRUE(pointNear(plan(samples[13]), {5.0 / 13, 50.0 / 13}, 1e-5));
    EXPECT_TRUE(pointNear(plan(samples[168]), {125.0 / 13, -60.0 / 13}, 1e-5));
}

TEST(RectShape, SampleCountsAtLowAndNegativeResolutions)
{
    // Each side gets the whole part of 10 · resolution + 3 points: −0.15 gives 1.5, so one. −1
    // gives −7 for both sides, whose product would be a positive 49, so the sides have to be
    // judged before they are multiplied.
    const struct
    {
        double resolution;
        int count;
    } cases[] = {{0.0, 9}, {-1.0, 0}, {-0.1, 4}, {-0.15, 1}, {-0.25, 0}, {-0.3, 0}, {0.1, 16}};
    for (const auto &c : cases)
        EXPECT_EQ(newRect().positionSamples(c.resolution).size(), c.count) << c.resolution;
    // Resolution 0 gives the centres of a 3 × 3 grid.
    const QVector<QVector3D> coarse = newRect().positionSamples(0.0);
    EXPECT_TRUE(pointNear(plan(coarse[4]), {5, 0}, 1e-5));
}

TEST(RectShape, StoredSizesThatAskForImpossibleGridsGiveNoSamples)
{
    // 1e9 is finite but asks for some 13 · 10⁹ points, and 1e300 is beyond the range of int.
    const double sizes[] = {qQNaN(), qInf(), -qInf(), 1e9, 1e300};
    for (double size : sizes) {
        RectShape length = newRect();
        length.lengthM = size;
        EXPECT_TRUE(length.positionSamples(1.0).isEmpty()) << size;
        RectShape width = newRect();
        width.widthM = size;
        EXPECT_TRUE(width.positionSamples(1.0).isEmpty()) << size;
    }
    EXPECT_TRUE(newRect().positionSamples(qQNaN()).isEmpty());
    EXPECT_TRUE(newRect().positionSamples(1e7).isEmpty());
}

} // namespace
