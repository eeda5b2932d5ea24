/*
 * Checks that the transformation subtracts an origin from a point, rotates the difference and,
 * when asked, flips z, while a direction skips the origin. The constructor takes its angles in the
 * order Y, Z, X, which is not the order in which the turns apply. Results are compared with
 * coordinates worked out by hand.
 */
#include "zan/measurement/affinetransformation.h"

#include <gtest/gtest.h>

namespace {

constexpr double Pi = 3.14159265358979323846;

void expectNear(const Zan::Point &actual, const Zan::Point &expected, const char *what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-12) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-12) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-12) << what;
}

TEST(AffineTransformationTest, TranslationAndMirror)
{
    const Zan::Point origin{1.0, -2.0, 3.5};
    const Zan::Point offset{0.25, 4.0, -1.5};
    const Zan::AffineTransformation plain(0.0, 0.0, 0.0, origin, false);
    expectNear(plain.transformPoint(origin + offset), offset, "no rotation");

    const Zan::AffineTransformation mirrored(0.0, 0.0, 0.0, origin, true);
    // With the flag set, z changes sign after the origin is subtracted: the offset (0.25, 4, -1.5)
    // must come out as (0.25, 4, 1.5).
    expectNear(mirrored.transformPoint(origin + offset), {offset.x, offset.y, -offset.z}, "mirror");
    expectNear(mirrored.transformDirection(offset), {offset.x, offset.y, -offset.z}, "direction mirror");
    EXPECT_TRUE(mirrored.mirrorZ());
}

TEST(AffineTransformationTest, RotationsOfUnitAxes)
{
    const Zan::Point origin{5.0, 6.0, 7.0};
    const struct
    {
        const char *name;
        double angleY, angleZ, angleX;
        Zan::Point offset, expected;
    } cases[] = {
        {"angleZ quarter turn", 0.0, Pi / 2, 0.0, {1, 0, 0}, {0, 1, 0}},
        {"angleY quarter turn", Pi / 2, 0.0, 0.0, {0, 0, 1}, {1, 0, 0}},
        {"angleX quarter turn", 0.0, 0.0, Pi / 2, {0, 1, 0}, {0, 0, 1}},
        // R = Rx * Ry * Rz: z is turned first, then y, then x.
        {"z then y", Pi / 2, Pi / 2, 0.0, {1, 0, 0}, {0, 1, 0}},
        {"y then x", Pi / 2, 0.0, Pi / 2, {1, 0, 0}, {0, 1, 0}},
    };
    for (const auto &c : cases) {
        // The order of the turns matters in the last two cases. For y then x, (1, 0, 0) goes to
        // (0, 0, -1) and on to (0, 1, 0); with x first it would end at (0, 0, -1).
        const Zan::AffineTransformation t(c.angleY, c.angleZ, c.angleX, origin, false);
        expectNear(t.transformPoint(origin + c.offset), c.expected, c.name);
        expectNear(t.transformDirection(c.offset), c.expected, c.name);
    }
}

TEST(AffineTransformationTest, KeepsAngleYAndSines)
{
    const Zan::AffineTransformation t(0.3, -0.7, 1.1, {}, false);
    EXPECT_EQ(t.angleY(), 0.3);
    EXPECT_DOUBLE_EQ(t.sinY(), std::sin(0.3));
    EXPECT_DOUBLE_EQ(t.cosZ(), std::cos(-0.7));
    EXPECT_DOUBLE_EQ(t.sinX(), std::sin(1.1));
    // A rotation keeps lengths.
    const Zan::Point v = t.transformDirection({1.0, 2.0, -2.0});
    // 1 + 4 + 4 = 9 is the squared length before the rotation.
    EXPECT_NEAR(v.x * v.x + v.y * v.y + v.z * v.z, 9.0, 1e-12);
}

} // namespace
