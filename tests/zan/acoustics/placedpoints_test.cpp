#include "zan/acoustics/placedpoints_p.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

// A block of points is placed as transformPoint places each, bit for bit: rotated and mirrored
// placements, counts that fill the blocks of four or leave points over, points with an infinite part,
// and nothing written beyond the last point.
TEST(PlacedPointsTest, EachPointIsPlacedAsTransformPointPlacesIt)
{
    const struct
    {
        const char *name;
        Zan::AffineTransformation transformation;
    } placements[] = {
        {"identity", Zan::AffineTransformation(0.0, 0.0, 0.0, {0.0, 0.0, 0.0}, false)},
        {"turned and moved", Zan::AffineTransformation(0.0523599, -0.3, 1.1, {0.25, -3.0, 8.0}, false)},
        {"mirrored", Zan::AffineTransformation(-0.7, 0.2, 0.05, {-1.0, 0.5, 0.1}, true)},
    };
    const double inf = std::numeric_limits<double>::infinity();
    for (const auto &placement : placements) {
        const Zan::Placement t(placement.transformation);
        for (std::size_t count : {0, 1, 3, 4, 5, 8, 11}) {
            std::vector<Zan::Point> in;
            for (std::size_t i = 0; i < count; ++i)
                in.push_back({2.0 + 0.37 * double(i), -25.0 + 1.3 * double(i * i), 1.2 - 0.01 * double(i)});
            if (count > 6)
                in[6].y = inf;
            const Zan::Point sentinel{-7.0, -7.0, -7.0};
            std::vector<Zan::Point> out(count + 1, sentinel);
            Zan::placePoints(t, in.data(), count, out.data());
            for (std::size_t i = 0; i < count; ++i) {
                const Zan::Point expected = t.transformPoint(in[i]);
                EXPECT_TRUE(sameBits(out[i].x, expected.x) && sameBits(out[i].y, expected.y) && sameBits(out[i].z, expected.z))
                    << placement.name << ", " << count << " points, point " << i;
            }
            EXPECT_EQ(out[count], sentinel) << placement.name << ", " << count << " points";
        }
    }
}
