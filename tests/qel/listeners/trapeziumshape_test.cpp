/*
 * Checks the trapezium's geometry against hand-worked numbers: outline, handles, slope, area,
 * drags, field limits and position samples. The tests start from newTrapezium, which sets just the
 * form, so the expected values rest on the default sizes of TrapeziumShape. Edits such as
 * withHandleAt and withCalculated hand back a changed shape, which the tests then inspect. In its
 * own frame a shape has its front edge at x = 0 and its axis along +x.
 */
#include "qel/listeners/trapeziumshape.h"

#include "shapetestsupport.h"

#include <QString>

#include <cmath>

using Qel::TrapeziumShape;
using Form = Qel::TrapeziumShape::Form;

namespace {

// Both kinds as the model creates them: 10 m long, 7 m wide at the front and 11 m at the back.
TrapeziumShape newTrapezium(Form form)
{
    TrapeziumShape t;
    t.form = form;
    return t;
}

TEST(TrapeziumShape, NewShapesHaveTheirOutlinesHandlesCentreAndArea)
{
    // The mean width is (7 + 11) / 2 = 9, so the right-angled form has its straight side at y =
    // 4.5 and its left corners at 4.5 - 7 = -2.5 and 4.5 - 11 = -6.5. The outline repeats its
    // first point to close. Handles 1 to 4 are the corners, 5 and 7 the middles of front and back,
    // 6 and 8 those of the sides; handle 0 shares its point with 7.
    const struct
    {
        Form form;
        QVector<QPointF> outline;
        QVector<QPointF> handles;
    } cases[] = {
        {Form::Symmetric,
         {{0, -3.5}, {0, 3.5}, {10, 5.5}, {10, -5.5}, {0, -3.5}},
         {{10, 0}, {0, -3.5}, {0, 3.5}, {10, 5.5}, {10, -5.5}, {0, 0}, {5, 4.5}, {10, 0}, {5, -4.5}}},
        {Form::RightAngled,
         {{0, -2.5}, {0, 4.5}, {10, 4.5}, {10, -6.5}, {0, -2.5}},
         {{10, 0}, {0, -2.5}, {0, 4.5}, {10, 4.5}, {10, -6.5}, {0, 0}, {5, 4.5}, {10, 0}, {5, -4.5}}},
    };
    for (const auto &c : cases) {
        const TrapeziumShape t = newTrapezium(c.form);
        SCOPED_TRACE(c.form == Form::Symmetric ? "symmetric" : "right-angled");
        EXPECT_TRUE(pointsNear(t.xyPolygon(), c.outline));
        EXPECT_TRUE(pointsNear(t.handles(), c.handles));
        EXPECT_TRUE(pointNear(t.centrePoint(), {5, 0}));
        EXPECT_DOUBLE_EQ(t.area(), 90.0);
        EXPECT_DOUBLE_EQ(t.calculated("l_total").toDouble(), 10.0);
        EXPECT_FALSE(t.calculated("fl_x").isValid());
    }
}

TEST(TrapeziumShape, HeightFollowsTheFrontEdgeOfEitherForm)
{
    for (Form form : {Form::Symmetric, Form::RightAngled}) {
        TrapeziumShape t = newTrapezium(form);
        t.placement.pos = {1, 1};
        t.placement.dirPhiDeg = 90;
        t.placement.posZM = 2;
        t.riseM = -4;
        // Along +y the front edge is the line y = 1.
        EXPECT_NEAR(t.zAtPoint({1, 6}), 0.0, 1e-6);
        // Height depends on the distance from the line through the front edge, even beyond the
        // ends of that edge: 10 m gives 2 - 4 * 10 / 10 = -2.
        EXPECT_NEAR(t.zAtPoint({-20, 11}), -2.0, 1e-6);
        // The distance has no sign: 5 m behind the edge gives 2 - 4 * 5 / 10 = 0, just as 5 m in
        // front does.
        EXPECT_NEAR(t.zAtPoint({4, -4}), 0.0, 1e-6);
        // This is the area of the sloping surface: the plan area times slant over length, sqrt(10
        // * 10 + 4 * 4) / 10.
        EXPECT_NEAR(t.area(), 90.0 * std::sqrt(116.0) / 10.0, 1e-9);
        t.lengthM = 0;
        // Without a length there is no slope, and the height stays that of the front edge.
        EXPECT_DOUBLE_EQ(t.zAtPoint({3, 3}), 2.0);
    }
}

struct Drag
{
    Form form;
    int handle;
    QPointF to;
    double length;
    double front;
    double back;
    QPointF pos;
};

TEST(TrapeziumShape, HandleDragsFollowTheRulesOfEachForm)
{
    // On the symmetric form a corner sets its edge's width to twice its distance from the axis:
    // handle 1 at (1, -5) gives a front of 10 and a length of 10 - 1 = 9. On the right-angled form
    // a left corner changes one width while the straight side stays: handle 1 at (2, -4) gives 4.5
    // + 4 = 8.5, and the position moves to 4.5 - (8.5 + 11) / 4 = -0.375. A right corner moves the
    // straight side and so changes both widths.
    const Drag drags[] = {
        {Form::Symmetric, 1, {1, -5}, 9, 10, 11, {1, 0}},
        {Form::Symmetric, 2, {2, 6}, 8, 12, 11, {2, 0}},
        {Form::Symmetric, 1, {1, 5}, 9, 0.01, 11, {1, 0}}, // across the axis: floor
        {Form::Symmetric, 3, {12, 7}, 12, 7, 14, {0, 0}},
        {Form::Symmetric, 4, {11, -3}, 11, 7, 6, {0, 0}},
        {Form::Symmetric, 5, {4, 30}, 6, 7, 11, {4, 0}},
        {Form::Symmetric, 6, {5, 6}, 10, 8.5, 12.5, {0, 0.75}},
        {Form::Symmetric, 7, {3, 9}, 3, 7, 11, {0, 0}},
        {Form::Symmetric, 8, {5, -6}, 10, 8.5, 12.5, {0, -0.75}},
        {Form::Symmetric, 8, {5, 20}, 10, 0.01, 0.01, {0, 3.495}},
        {Form::RightAngled, 1, {2, -4}, 8, 8.5, 11, {2, -0.375}},
        {Form::RightAngled, 2, {3, 6}, 7, 8.5, 12.5, {3, 0.75}},
        {Form::RightAngled, 3, {12, 6}, 12, 8.5, 12.5, {0, 0.75}},
        {Form::RightAngled, 4, {12, -8}, 12, 7, 12.5, {0, -0.375}},
        {Form::RightAngled, 5, {-2, 1}, 12, 7, 11, {-2, 0}},
        {Form::RightAngled, 6, {5, 6}, 10, 8.5, 12.5, {0, 0.75}},
        {Form::RightAngled, 7, {14, -1}, 14, 7, 11, {0, 0}},
        {Form::RightAngled, 8, {5, -6}, 10, 8.5, 12.5, {0, -0.75}},
        {Form::RightAngled, 8, {5, 5}, 10, 0.01, 1.5, {0, 4.1225}},
    };
    // A side handle changes both widths by its travel: from 4.5 to 6 adds 1.5 to each and shifts
    // the position by half of that, 0.75. The last row pulls the left side 9.5 m across, which
    // leaves 11 - 9.5 = 1.5 at the back, the floor of 0.01 at the front, and a position of 4.5 -
    // 1.51 / 4 = 4.1225.
    for (const Drag &drag : drags) {
        SCOPED_TRACE(::testing::Message() << (drag.form == Form::Symmetric ? "symmetric" : "right-angled")
                                          << " handle " << drag.handle << " to " << drag.to.x() << ", "
                                          << drag.to.y());
        const TrapeziumShape t = newTrapezium(drag.form).withHandleAt(drag.handle, drag.to);
        EXPECT_NEAR(t.lengthM, drag.length, 1e-12);
        EXPECT_NEAR(t.frontWidthM, drag.front, 1e-12);
        EXPECT_NEAR(t.backWidthM, drag.back, 1e-12);
        EXPECT_TRUE(pointNear(t.placement.pos, drag.pos, 1e-12));
        EXPECT_EQ(t.placement.dirPhiDeg, 0.0);
    }
}

TEST(TrapeziumShape, CornersLandWhereTheyAreDragged)
{
    // Symmetric: every corner; right-angled: the corners its rules carry onto the point.
    const struct
    {
        Form form;
        int handle;
    } cases[] = {{Form::Symmetric, 1}, {Form::Symmetric, 2}, {Form::Symmetric, 3}, {Form::Symmetric, 4},
                 {Form::RightAngled, 1}, {Form::RightAngled, 2}, {Form::RightAngled, 3}, {Form::RightAngled, 4}};
    for (const auto &c : cases) {
        TrapeziumShape t = newTrapezium(c.form);
        // Moved and turned, so that the drag has to be converted into the shape's own frame and
        // back.
        t.placement.pos = {-3, 2};
        t.placement.dirPhiDeg = 140;
        // A point inside the shape near the dragged corner, so that no floor applies.
        const QPointF corner = t.handles()[c.handle];
        const QPointF target = corner + 0.2 * (t.centrePoint() - corner);
        const TrapeziumShape moved = t.withHandleAt(c.handle, target);
        EXPECT_TRUE(pointNear(moved.handles()[c.handle], target, 1e-9)) << int(c.form) << " " << c.handle;
    }
}

TEST(TrapeziumShape, RightAngledBackLeftDragKeepsTheFrontRightCorner)
{
    const TrapeziumShape t = newTrapezium(Form::RightAngled).withHandleAt(4, {12, -8});
    EXPECT_TRUE(pointNear(t.handles()[4], {12, -8}, 1e-12));
    EXPECT_TRUE(pointNear(t.handles()[2], {0, 4.5}, 1e-12));
}

TEST(TrapeziumShape, TotalLengthSetterChangesTheLengthWhateverTheName)
{
    for (const char *name : {"l_total", "anything"}) {
        TrapeziumShape t = newTrapezium(Form::Symmetric);
        t.riseM = 3;
        // The rise is kept, so a total of 5 needs a length of sqrt(25 - 9) = 4.
        const auto five = t.withCalculated(name, 5);
        EXPECT_NEAR(five.first.lengthM, 4.0, 1e-12) << name;
        EXPECT_NEAR(five.second, 5.0, 1e-12) << name;
        // A total of 2 is shorter than the rise of 3: the length stops at 0.01, and second gives
        // the total reached, not the one asked for.
        const auto two = t.withCalculated(name, 2);
        EXPECT_NEAR(two.first.lengthM, 0.01, 1e-12) << name;
        EXPECT_NEAR(two.second, std::sqrt(9.0001), 1e-12) << name;
    }
}

TEST(TrapeziumShape, CleanKeepsLengthAndBothWidthsAtTheFloor)
{
    const TrapeziumShape t = newTrapezium(Form::RightAngled);
    // The floor of 0.01 goes by key; geom.pos_z and geom2.pos_x may be negative and pass
    // unchanged.
    const struct
    {
        const char *key;
        double value;
        double cleaned;
    } cases[] = {{"geom.pos_x", 0, 0.01}, {"geom.pos_y", 0, 0.01},  {"geom2.pos_y", 0, 0.01},
                 {"geom.pos_y", -2, 0.01}, {"geom2.pos_y", 3, 3},   {"geom.pos_z", -5, -5},
                 {"geom2.pos_x", -5, -5}};
    for (const auto &c : cases)
        EXPECT_EQ(t.cleaned(c.key, c.value).toDouble(), c.cleaned) << c.key << " " << c.value;
}

TEST(TrapeziumShape, SamplesRunInRowsFromTheFrontEdgeAcrossTheFullWidth)
{
    // Row 0 of the symmetric form lies at f = 0.5 / 13, so x = 0.384615 and the width is 7 + 4 * f
    // = 7.153846. Its eight samples begin half a spacing in, at -3.576923 + 7.153846 / 16 =
    // -3.129808.
    const struct
    {
        Form form;
        QVector<int> rows;
        QPointF first;
    } cases[] = {
        {Form::Symmetric, {8, 8, 8, 9, 9, 9, 9, 10, 10, 10, 11, 11, 11}, {0.384615, -3.129808}},
        {Form::RightAngled, {7, 7, 8, 8, 8, 9, 9, 9, 10, 10, 10, 11, 11}, {0.384615, -2.142857}},
    };
    for (const auto &c : cases) {
        const TrapeziumShape t = newTrapezium(c.form);
        const QVector<QVector3D> samples = t.positionSamples(1.0);
        int expected = 0;
        for (int n : c.rows)
            expected += n;
        ASSERT_EQ(samples.size(), expected);
        EXPECT_TRUE(pointNear(plan(samples[0]), c.first, 1e-5));
        // Rows start at the left side and end at the right side, half a spacing in from each.
        int start = 0;
        for (int row = 0; row < c.rows.size(); ++row) {
            const double f = (row + 0.5) / 13.0;
            const double width = (1 - f) * 7 + f * 11;
            const QPointF first = plan(samples[start]);
            const QPointF last = plan(samples[start + c.rows[row] - 1]);
            EXPECT_NEAR(first.x(), f * 10, 1e-5) << row;
            EXPECT_NEAR(last.x(), f * 10, 1e-5) << row;
            // A row of n samples spans n - 1 spacings of width / n each.
            EXPECT_NEAR(last.y() - first.y(), width * (c.rows[row] - 1) / c.rows[row], 1e-5) << row;
            start += c.rows[row];
        }
    }
}

TEST(TrapeziumShape, LowNegativeAndImpossibleResolutionsGiveNoSamples)
{
    for (Form form : {Form::Symmetric, Form::RightAngled}) {
        const TrapeziumShape t = newTrapezium(form);
        // Finite but excessive values, 1e7 here and 1e12 below, give an empty list rather than a
        // shortened one.
        for (double resolution : {0.0, -1.0, qQNaN(), qInf(), 1e7})
            EXPECT_TRUE(t.positionSamples(resolution).isEmpty()) << resolution;
        for (double size : {qQNaN(), qInf(), 1e12}) {
            TrapeziumShape wide = t;
            wide.backWidthM = size;
            EXPECT_TRUE(wide.positionSamples(1.0).isEmpty()) << size;
            TrapeziumShape steep = t;
            steep.riseM = size;
            EXPECT_TRUE(steep.positionSamples(1.0).isEmpty()) << size;
        }
    }
}

TEST(TrapeziumShape, RowsFarOutInThePlanNeverAskForUnboundedCounts)
{
    // Row widths measured between points near 1e300 overflow although the stored widths are small.
    TrapeziumShape t = newTrapezium(Form::Symmetric);
    t.placement.pos = {1e300, -1e300};
    t.placement.dirPhiDeg = 45;
    // Just the upper bound is checked; an empty list would pass too.
    EXPECT_LE(t.positionSamples(1.0).size(), 1000000);
}

} // namespace
