// The side view's band control and the cells of its map.

#include "app/system/beam/beammapgrid.h"
#include "app/system/beam/beamsteeringsideviewplotcontrol.h"

#include <QComboBox>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Checks how the map's cells are counted and placed, and how the band control carries its
// selection from one band type to another. The extents first give a grid of columns and rows, and
// that same grid then has to be passed on with the same extents to get the cell centres along the
// plane. The control is tested on its own, without a view.
TEST(BeamMapGrid, FivePerMetreBetweenTwentyAndThreeHundred)
{
    // Each direction is counted separately: 10 m gives 50 columns, while 3 m would give 15 rows
    // and is raised to 20. 4.1 m gives 20.5 and becomes 21, 1000 m is cut to 300, and a height of
    // 0 still gets 20 rows.
    const struct
    {
        double d, z;
        int columns, rows;
    } cases[] = {{10, 3, 50, 20}, {100, 3, 300, 20}, {30, 10, 150, 50}, {4.1, 4.2, 21, 21},
                 {3.9, 0.5, 20, 20}, {60, 60, 300, 300}, {1000, 0, 300, 20}};
    for (const auto &c : cases) {
        const BeamMapGrid g = beamMapGrid(c.d, c.z);
        EXPECT_EQ(g.nColumns, c.columns) << c.d;
        EXPECT_EQ(g.nRows, c.rows) << c.z;
    }
}

TEST(BeamMapGrid, PointsAreCellCentresFromOneMetreBehind)
{
    // A system at (2, 3) aiming along +y.
    const QLineF plane(QPointF(2, 3), QPointF(2, 4));
    const BeamMapGrid g = beamMapGrid(10, 3);
    const QVector<QVector3D> points = beamMapPoints(plane, 10, 3, g);
    // Points run along the plane first and then upwards, so index 49 ends the lowest row and 50
    // begins the next. Cells are 10 / 50 = 0.2 m long and 3 / 20 = 0.15 m high, which puts the
    // first centre at z = 0.075.
    ASSERT_EQ(points.size(), 50 * 20);
    EXPECT_NEAR(points[0].x(), 2.0, 1e-6);
    EXPECT_NEAR(points[0].y(), 3.0 - 1.0 + 0.1, 1e-5); // s = 0.5 * 10 / 50 - 1
    EXPECT_NEAR(points[0].z(), 0.075, 1e-6);
    EXPECT_NEAR(points[49].y(), 3.0 + 10.0 - 1.0 - 0.1, 1e-5);
    EXPECT_NEAR(points[50].z(), 0.225, 1e-6); // the next row up
    EXPECT_NEAR(points.last().z(), 3.0 - 0.075, 1e-5);
}

TEST(BeamsteeringSideViewPlotControl, DefaultBandAndTheBandKeptAcrossTypes)
{
    BeamsteeringSideViewPlotControl control;
    EXPECT_EQ(control.currentBandType(), Zan::Din::Octave1_12);
    EXPECT_EQ(control.currentBandIndex(), 77);
    EXPECT_NEAR(control.midbandFrequency(77), 2053.5, 0.05);
    EXPECT_EQ(control.bandTypeBox()->count(), Zan::Din::BandTypeNames.size());

    QSignalSpy changed(&control, &BeamsteeringSideViewPlotControl::bandSelectionChanged);
    control.bandTypeBox()->setCurrentIndex(Zan::Din::Octave);
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(control.bandSelectorBox()->currentText(), Zan::Din::frequencyBandName(Zan::Din::Octave, control.currentBandIndex()));
    const double octaveMid = control.midbandFrequency(control.currentBandIndex());
    EXPECT_NEAR(octaveMid, 1995.3, 0.5); // the 2 kHz octave: the last midband not above 2053.5 Hz
    EXPECT_GT(control.midbandFrequency(control.currentBandIndex() + 1), 2053.5);

    // Back to 1/12 octave: the band at or below the octave's 1995 Hz.
    control.bandTypeBox()->setCurrentIndex(Zan::Din::Octave1_12);
    // The way back starts from the octave's midband, not from the band first chosen, so 2053.5 Hz
    // at index 77 is not restored.
    EXPECT_LE(control.midbandFrequency(control.currentBandIndex()), octaveMid + 1e-9);
    EXPECT_GT(control.midbandFrequency(control.currentBandIndex() + 1), octaveMid);
}

} // namespace
