// Sound areas' target levels and the virtual silent areas around them.

#include "qel/beam/beamareas.h"

#include <QLineF>
#include <QVector3D>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace Qel::Mom;

// Aim from (1, 2) along +x, one metre long.
const QLineF Aim(1, 2, 2, 2);

SoundAreaDefinition sound(Zan::Point start, Zan::Point end)
{
    return {start, end, 0.0, 0.0};
}

void expectPoint(const Zan::Point &actual, const Zan::Point &expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5);
    EXPECT_NEAR(actual.y, expected.y, 1e-5);
    EXPECT_NEAR(actual.z, expected.z, 1e-5);
}

TEST(BeamSoundAreas, TargetLevelsFallWithDistanceAsTheDistributionSays)
{
    // Ends 2 m and 10 m from the reference point.
    const std::vector<Zan::LineSegment> segments{{{2, 0, 0}, {10, 0, 0}}};
    const QVector3D ref(0, 0, 0);
    const struct
    {
        int distribution;
        double atStartDb;
        double dropDb;
    } cases[] = {
        {Minus3dBPerDoubling, 3 * std::log2(5.0 / 3.0), 3 * std::log2(10.0 / 3.0)},
        {ConstantLevel, 0.0, 0.0},
        {Minus6dBPerDoubling, 6 * std::log2(5.0 / 3.0), 6 * std::log2(10.0 / 3.0)},
        {9, 3 * std::log2(5.0 / 3.0), 3 * std::log2(10.0 / 3.0)}, // outside the table: as the default
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.distribution);
        const std::vector<SoundAreaDefinition> areas = soundAreasFromSegments(segments, ref, c.distribution);
        ASSERT_EQ(areas.size(), 1u);
        EXPECT_NEAR(areas[0].levelAtStart, c.atStartDb, 1e-6);
        EXPECT_NEAR(areas[0].levelDrop, c.dropDb, 1e-6);
        expectPoint(areas[0].start, {2, 0, 0});
        expectPoint(areas[0].end, {10, 0, 0});
    }
    EXPECT_NEAR(soundAreasFromSegments(segments, ref, 0)[0].levelAtStart, 2.21, 5e-3);
    EXPECT_NEAR(soundAreasFromSegments(segments, ref, 0)[0].levelDrop, 5.21, 5e-3);
    // Both ends beyond 5 m: the start is below the 5 m level, the distance is three-dimensional.
    const auto far = soundAreasFromSegments({{{6, 0, 8}, {12, 0, 16}}}, ref, 0);
    EXPECT_NEAR(far[0].levelAtStart, 3 * std::log2(5.0 / 10.0), 1e-6);
    EXPECT_NEAR(far[0].levelDrop, 3.0, 1e-6);

    const auto silent = silentAreasFromSegments(segments);
    ASSERT_EQ(silent.size(), 1u);
    EXPECT_EQ(silent[0].weight, 1.0);
}

TEST(BeamVirtualAreas, CeilingWallAndFloorAroundTheSoundAreas)
{
    // One segment from plan distance 4 m (z 1.2) to 20 m (z 3.0) along the aim, and one nearer to the side.
    const std::vector<SoundAreaDefinition> areas{sound({5, 2, 1.2}, {21, 2, 3.0}), sound({3, 5, 0.5}, {4, 6, 0.6})};
    const double h = virtualAreaHeightM(2.5, areas);
    EXPECT_DOUBLE_EQ(h, 3.0);
    EXPECT_DOUBLE_EQ(virtualAreaHeightM(4.0, areas), 4.0);

    const auto ceiling = silentCeiling(h, Aim, areas);
    ASSERT_EQ(ceiling.size(), 1u);
    expectPoint(ceiling[0].start, {1, 2, 5.0});
    expectPoint(ceiling[0].end, {23, 2, 5.0});
    EXPECT_EQ(ceiling[0].weight, 1.0);

    const auto wall = silentWall(h, Aim, areas);
    ASSERT_EQ(wall.size(), 1u);
    expectPoint(wall[0].start, {23, 2, 3.0});
    expectPoint(wall[0].end, {23, 2, 5.0});

    // To the nearest end's plan position, on the ground.
    const auto floor = silentFloor(Aim, areas);
    ASSERT_EQ(floor.size(), 1u);
    expectPoint(floor[0].start, {1, 2, 0});
    expectPoint(floor[0].end, {3, 5, 0});
}

TEST(BeamVirtualAreas, AudienceBelowTheGroundAndNoSoundAreas)
{
    const std::vector<SoundAreaDefinition> below{sound({5, 2, -3}, {9, 2, -1})};
    const double h = virtualAreaHeightM(-0.5, below);
    EXPECT_DOUBLE_EQ(h, 0.0);
    expectPoint(silentCeiling(h, Aim, below)[0].start, {1, 2, 2.0});

    const std::vector<SoundAreaDefinition> none;
    expectPoint(silentFloor(Aim, none)[0].end, {0, 0, 0});
    expectPoint(silentCeiling(0.0, Aim, none)[0].end, {3, 2, 2.0});
    const auto wall = silentWall(0.0, Aim, none);
    expectPoint(wall[0].start, {3, 2, 0.0});
    expectPoint(wall[0].end, {3, 2, 2.0});
}

// Of two ends equally far, the first visited sets the wall's foot.
TEST(BeamVirtualAreas, TheWallStandsOnTheFirstOfTheFarthestEnds)
{
    const std::vector<SoundAreaDefinition> areas{sound({11, 2, 1.0}, {11, 2, 2.0})};
    expectPoint(silentWall(3.0, Aim, areas)[0].start, {13, 2, 1.0});
}

} // namespace
