/*
 * Checks two fan-shaped areas, a sector with its apex at the placement and an annular sector
 * between two radii, along with the helpers for arcs and angles. Both fans open by θ about the
 * direction φ, so their edges lie at φ ± θ/2 and dragging one edge changes θ and φ together. Edits
 * return changed copies in which the sector's radius, or the gap between the two radii, is at
 * least 0.01 m. Samples lie on rings whose point counts follow the arc lengths, so the tests also
 * cover sizes for which no usable count exists.
 */
#include "qel/listeners/annularsectorshape.h"
#include "qel/listeners/areageometry.h"
#include "qel/listeners/sectorshape.h"

#include "shapetestsupport.h"

#include <QPainterPath>
#include <QString>

#include <cmath>
#include <random>

using Qel::AnnularSectorShape;
using Qel::SectorShape;

namespace {

// cos 45° and sin 45°: new shapes open by 90° about +x, so their edges end at (r · S, ±r · S).
const double S = std::sqrt(0.5);

TEST(SectorShape, NewSectorHasItsHandlesCentreAreaAndTotalLength)
{
    const SectorShape s;
    // Handle 0 rotates, 1 and 2 are the outer ends of the φ + θ/2 and φ − θ/2 edges, 3 is the
    // middle of the arc, 4 and 5 are the middles of the edges.
    EXPECT_TRUE(pointsNear(s.handles(), {{7, 0}, {7 * S, 7 * S}, {7 * S, -7 * S}, {7, 0}, {3.5 * S, 3.5 * S},
                                         {3.5 * S, -3.5 * S}},
                           1e-12));
    EXPECT_TRUE(pointNear(s.centrePoint(), {3.5, 0}));
    EXPECT_NEAR(s.area(), 38.48451000647496, 1e-9);
    EXPECT_DOUBLE_EQ(s.calculated("l_total").toDouble(), 7.0);
    EXPECT_TRUE(pointNear(s.circleRect().topLeft(), {-7, -7}));
    EXPECT_EQ(s.circleRect().size(), QSizeF(14, 14));
}

TEST(SectorShape, OutlineRunsOutAlongThePlusEdgeFirst)
{
    SectorShape s;
    s.placement.pos = {1, 2};
    s.placement.dirPhiDeg = 30;
    s.thetaDeg = 60;
    const QPainterPath path = s.xyPainterPath();
    // Start at the apex, then the arc from direction 60° to direction 0°.
    EXPECT_TRUE(pointNear(path.pointAtPercent(0.0), {1, 2}, 1e-9));
    const QPointF arcStart = path.elementAt(1);
    EXPECT_TRUE(pointNear(arcStart, QPointF(1 + 7 * 0.5, 2 + 7 * std::sqrt(0.75)), 1e-2));
    const QPolygonF polygon = s.xyPolygon();
    EXPECT_TRUE(polygon.containsPoint({1 + 5 * std::cos(0.5), 2 + 5 * std::sin(0.5)}, Qt::OddEvenFill));
    // −0.3 rad is about −17°, outside the fan from 0° to 60° but inside its mirror image, so an
    // arc drawn with the sign of the angle reversed fails here.
    EXPECT_FALSE(polygon.containsPoint({1 + 5 * std::cos(-0.3), 2 + 5 * std::sin(-0.3)}, Qt::OddEvenFill));
}

TEST(SectorShape, HeightIsAConeAboutTheApexAndTheRakedAreaItsSurface)
{
    SectorShape s;
    s.placement.pos = {1, 1};
    s.placement.posZM = 0.5;
    s.radiusM = 4;
    s.riseM = 3;
    EXPECT_DOUBLE_EQ(s.calculated("l_total").toDouble(), 5.0);
    // z = 0.5 + 3 · distance / 4, whatever the direction from the apex: 2 m gives 2.0, and 8 m
    // gives 6.5 because the cone goes on beyond the radius.
    EXPECT_NEAR(s.zAtPoint({3, 1}), 2.0, 1e-6);
    EXPECT_NEAR(s.zAtPoint({1, -7}), 6.5, 1e-6);
    // θ/360 · π · r · √(r² + Δz²): the cone's surface, not a flat sector of the slope length.
    EXPECT_NEAR(s.area(), 0.25 * M_PI * 4 * 5, 1e-12);
    s.riseM = 0;
    EXPECT_NEAR(s.area(), 0.25 * M_PI * 16, 1e-12);
    s.radiusM = 0;
    s.riseM = 3;
    EXPECT_DOUBLE_EQ(s.zAtPoint({3, 1}), 0.5);
}

struct FanDrag
{
    int handle;
    QPointF to;
    double radius;
    double theta;
    double dirPhi;
};

TEST(SectorShape, HandleDragsSwingTheEdgesAndSetTheRadius)
{
    // The edges start at ±45°. Handle 1 at (0, 5) puts the plus edge at 90° while the other stays
    // at −45°, so θ = 135 and φ = 22.5. Handle 3 uses just the distance, so (−6, 8) gives radius
    // 10; handles 4 and 5 swing an edge and leave the radius alone.
    const FanDrag drags[] = {
        {1, {0, 5}, 5, 135, 22.5},
        {2, {0, -5}, 5, 135, 337.5},
        {3, {0, 0}, 0.01, 90, 0},
        {3, {-6, 8}, 10, 90, 0},
        {4, {0, 5}, 7, 135, 22.5},
        {5, {0, -5}, 7, 135, 337.5},
        {0, {0, -1}, 7, 90, 270},
        {6, {3, 3}, 7, 90, 0},
        {-1, {3, 3}, 7, 90, 0},
    };
    for (const FanDrag &drag : drags) {
        SCOPED_TRACE(::testing::Message() << "handle " << drag.handle);
        const SectorShape s = SectorShape().withHandleAt(drag.handle, drag.to);
        EXPECT_NEAR(s.radiusM, drag.radius, 1e-12);
        EXPECT_NEAR(s.thetaDeg, drag.theta, 1e-12);
        EXPECT_NEAR(s.placement.dirPhiDeg, drag.dirPhi, 1e-12);
    }
}

TEST(SectorShape, AnglesAreCorrectedOnlyOnce)
{
    // A single turn is added below 0 or taken off above 360, so the result can still lie outside
    // that range: −365 ends at −5 and 725 at 365. 360 itself stays.
    const struct
    {
        double in;
        double out;
    } cases[] = {{-365, -5}, {-10, 350}, {0, 0}, {360, 360}, {370, 10}, {725, 365}};
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(Qel::correctedOnceDeg(c.in), c.out) << c.in;
}

TEST(SectorShape, TotalLengthSetterAndClean)
{
    SectorShape s;
    s.riseM = 3;
    const auto five = s.withCalculated("l_total", 5);
    EXPECT_NEAR(five.first.radiusM, 4, 1e-12);
    EXPECT_NEAR(five.second, 5, 1e-12);
    // The name "other" is treated like l_total, where the rectangle would return an empty optional
    // for an unknown name. 2 is less than the rise of 3, so the radius stops at 0.01 and second
    // holds the total reached.
    const auto two = s.withCalculated("other", 2);
    EXPECT_NEAR(two.first.radiusM, 0.01, 1e-12);
    EXPECT_NEAR(two.second, std::sqrt(9.0001), 1e-12);

    const struct
    {
        const char *key;
        double value;
        double cleaned;
    } cases[] = {{"geom.pos_x", 0, 0.01}, {"geom.pos_x", -1, 0.01}, {"geom.pos_y", -30, -30}, {"geom.pos_z", 9, 9}};
    for (const auto &c : cases)
        EXPECT_EQ(s.cleaned(c.key, c.value).toDouble(), c.cleaned) << c.key;
}

TEST(SectorShape, SamplesLieOnRingsFromTheApexOutwards)
{
    const QVector<QVector3D> samples = SectorShape().positionSamples(1.0);
    // Ten rings of radii 0.35 … 6.65; the innermost arc holds one point, the outermost eleven.
    ASSERT_EQ(samples.size(), 60);
    EXPECT_TRUE(pointNear(plan(samples[0]), {0.35, 0}, 1e-5));
    const QVector<QVector3D> outer = samples.mid(samples.size() - 11);
    // Qt builds arcs from Bézier curves, which stray slightly from the true circle, hence the wide
    // tolerance.
    for (const QVector3D &p : outer)
        EXPECT_NEAR(std::hypot(p.x(), p.y()), 6.65, 5e-3);
    // The outermost ring runs from the φ + θ/2 edge to the other.
    EXPECT_GT(outer.first().y(), 0);
    EXPECT_LT(outer.last().y(), 0);
}

TEST(SectorShape, EmptySamplesForNoExtentOrImpossibleSizes)
{
    SectorShape s;
    // At resolution 0 every arc rounds up to 0 points, so nothing remains, whereas the rectangle
    // still gives its 3 × 3 grid.
    EXPECT_TRUE(s.positionSamples(0.0).isEmpty());
    EXPECT_TRUE(s.positionSamples(-1.0).isEmpty());
    SectorShape closed;
    closed.thetaDeg = 0;
    EXPECT_TRUE(closed.positionSamples(1.0).isEmpty());
    EXPECT_DOUBLE_EQ(closed.area(), 0.0);
    for (double bad : {qQNaN(), qInf(), 1e9}) {
        SectorShape radius;
        radius.radiusM = bad;
        EXPECT_TRUE(radius.positionSamples(1.0).isEmpty()) << bad;
        SectorShape theta;
        theta.thetaDeg = bad;
        EXPECT_TRUE(theta.positionSamples(1.0).isEmpty()) << bad;
    }
    for (double bad : {qQNaN(), qInf()}) {
        SectorShape apex;
        apex.placement.pos = {bad, 0};
        EXPECT_TRUE(apex.positionSamples(1.0).isEmpty()) << bad;
    }
}

// The annular sector as the model creates it: radii 5 and 10 over 90°.
TEST(AnnularSectorShape, NewShapeHasItsHandlesCentreAreaAndTotalLength)
{
    const AnnularSectorShape a;
    // Handle 0 rotates, 1 and 2 are the outer ends of the plus and minus edges, 3 and 4 their
    // inner ends, 5 and 6 the middles of the inner and outer arcs, 7 and 8 the middles of the
    // edges.
    EXPECT_TRUE(pointsNear(a.handles(),
                           {{10, 0}, {10 * S, 10 * S}, {10 * S, -10 * S}, {5 * S, 5 * S}, {5 * S, -5 * S}, {5, 0},
                            {10, 0}, {7.5 * S, 7.5 * S}, {7.5 * S, -7.5 * S}},
                           1e-12));
    EXPECT_TRUE(pointNear(a.centrePoint(), {7.5, 0}));
    EXPECT_NEAR(a.area(), 58.90486225480862, 1e-9);
    EXPECT_DOUBLE_EQ(a.calculated("l_total").toDouble(), 5.0);
}

TEST(AnnularSectorShape, OutlineGoesOutAlongThePlusEdgeAndBackAlongTheInnerArc)
{
    const AnnularSectorShape a;
    const QPainterPath path = a.xyPainterPath();
    EXPECT_TRUE(pointNear(path.pointAtPercent(0.0), {5 * S, 5 * S}, 1e-9));
    EXPECT_TRUE(pointNear(path.elementAt(1), {10 * S, 10 * S}, 1e-9));
    EXPECT_TRUE(pointNear(path.currentPosition(), {5 * S, 5 * S}, 1e-9));
    const QPolygonF polygon = a.xyPolygon();
    EXPECT_TRUE(polygon.containsPoint({7, 0}, Qt::OddEvenFill));
    EXPECT_FALSE(polygon.containsPoint({3, 0}, Qt::OddEvenFill));
    EXPECT_FALSE(polygon.containsPoint({11, 0}, Qt::OddEvenFill));
}

TEST(AnnularSectorShape, HeightAndRakedArea)
{
    AnnularSectorShape a;
    a.placement.posZM = 1;
    a.riseM = 2;
    // z = 1 + 2 · (distance − 5) / 5. The distance is signed, so the slope keeps falling inside
    // the inner arc and reaches −1 at the centre.
    EXPECT_NEAR(a.zAtPoint({5, 0}), 1.0, 1e-6);
    EXPECT_NEAR(a.zAtPoint({0, -10}), 3.0, 1e-6);
    EXPECT_NEAR(a.zAtPoint({0, 0}), -1.0, 1e-6);
    // Δz = 3 over a width of 4: the surface grows by √(1 + 9/16) = 1.25.
    a.riseM = 3;
    a.outerRadiusM = 9;
    EXPECT_NEAR(a.area(), 0.25 * M_PI * (81 - 25) * 1.25, 1e-9);
    // Without width the surface is level and nothing divides by it.
    for (double outer : {5.0, 4.0}) {
        a.outerRadiusM = outer;
        EXPECT_DOUBLE_EQ(a.zAtPoint({7, 0}), 1.0) << outer;
        EXPECT_TRUE(std::isfinite(a.area())) << outer;
    }
}

struct AnnularDrag
{
    int handle;
    QPointF to;
    double inner;
    double outer;
    double theta;
    double dirPhi;
};

TEST(AnnularSectorShape, HandleDragsKeepTheRadiiApart)
{
    // The radius that is not dragged stays, and the dragged one stops 0.01 short of it: handle 1
    // at distance 5 gives 5.01, handle 4 at 12 gives 9.99. The angle still follows the point, so θ
    // is 135 in both rows. The inner radius may shrink to 0, as handle 5 at the centre shows.
    const AnnularDrag drags[] = {
        {1, {0, 5}, 5, 5.01, 135, 22.5},  // outer end, radius floored above the inner one
        {1, {0, 12}, 5, 12, 135, 22.5},
        {2, {0, -12}, 5, 12, 135, 337.5},
        {3, {0, 3}, 3, 10, 135, 22.5},
        {4, {0, -12}, 9.99, 10, 135, 337.5},
        {5, {12, 0}, 9.99, 10, 90, 0},
        {5, {0, 0}, 0, 10, 90, 0},
        {6, {2, 0}, 5, 5.01, 90, 0},
        {6, {0, 14}, 5, 14, 90, 0},
        {7, {0, 5}, 5, 10, 135, 22.5},
        {8, {0, -5}, 5, 10, 135, 337.5},
        {0, {-1, 0}, 5, 10, 90, 180},
        {9, {1, 1}, 5, 10, 90, 0},
        {-1, {1, 1}, 5, 10, 90, 0},
    };
    for (const AnnularDrag &drag : drags) {
        SCOPED_TRACE(::testing::Message() << "handle " << drag.handle << " to " << drag.to.x() << ", " << drag.to.y());
        const AnnularSectorShape a = AnnularSectorShape().withHandleAt(drag.handle, drag.to);
        EXPECT_NEAR(a.innerRadiusM, drag.inner, 1e-12);
        EXPECT_NEAR(a.outerRadiusM, drag.outer, 1e-12);
        EXPECT_NEAR(a.thetaDeg, drag.theta, 1e-12);
        EXPECT_NEAR(a.placement.dirPhiDeg, drag.dirPhi, 1e-12);
    }
}

TEST(AnnularSectorShape, CleanKeepsTheInnerRadiusBetweenZeroAndTheOuterOne)
{
    const AnnularSectorShape a;
    // geom.pos_x carries the inner radius and geom2.pos_x the outer one, each limited by the other
    // as it stands in the shape: 20 becomes 10 − 0.01, and 3 becomes 5 + 0.01. NaN has to end on a
    // bound too, here the upper one.
    const struct
    {
        const char *key;
        double value;
        double cleaned;
    } cases[] = {
        {"geom.pos_x", 20, 9.99}, {"geom2.pos_x", 3, 5.01}, {"geom.pos_x", -1, 0},  {"geom.pos_x", 4, 4},
        {"geom2.pos_x", 12, 12},  {"geom.pos_y", -30, -30}, {"geom.pos_z", 9, 9},   {"geom.pos_x", qQNaN(), 9.99},
    };
    for (const auto &c : cases)
        EXPECT_EQ(a.cleaned(c.key, c.value).toDouble(), c.cleaned) << c.key << " " << c.value;
}

TEST(AnnularSectorShape, TotalLengthSetterMovesTheOuterArc)
{
    AnnularSectorShape a;
    a.riseM = 3;
    // √(25 − 9) = 4 is the distance between the arcs, so the outer radius becomes 5 + 4 = 9.
    const auto five = a.withCalculated("l_total", 5);
    EXPECT_NEAR(five.first.outerRadiusM, 9, 1e-12);
    EXPECT_NEAR(five.second, 5, 1e-12);
    const auto one = a.withCalculated("x", 1);
    EXPECT_NEAR(one.first.outerRadiusM, 5.01, 1e-12);
    EXPECT_NEAR(one.second, std::sqrt(9.0001), 1e-12);
}

TEST(AnnularSectorShape, SamplesLieOnRingsBetweenTheArcs)
{
    const QVector<QVector3D> samples = AnnularSectorShape().positionSamples(1.0);
    ASSERT_FALSE(samples.isEmpty());
    // Eight rings from 5.3125 m to 9.6875 m: 9 points on the innermost arc, 16 on the outermost.
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(std::hypot(samples[i].x(), samples[i].y()), 5.3125, 5e-3) << i;
    // The second ring lies at 5.9375 m, so a tenth point beyond 5.5 m shows that the first ring
    // holds exactly nine.
    EXPECT_GT(std::hypot(samples[9].x(), samples[9].y()), 5.5);
    for (int i = samples.size() - 16; i < samples.size(); ++i)
        EXPECT_NEAR(std::hypot(samples[i].x(), samples[i].y()), 9.6875, 5e-3) << i;
    EXPECT_LT(std::hypot(samples[samples.size() - 17].x(), samples[samples.size() - 17].y()), 9.5);
    EXPECT_TRUE(AnnularSectorShape().positionSamples(0.0).isEmpty());
}

} // namespace

namespace {

// The sampling walks the path's pieces once; its points must be those QPainterPath gives for each
// fraction on its own.
TEST(PointsAlongPath, AreThePointsOfPointAtPercent)
{
    std::mt19937 engine(11);
    std::uniform_real_distribution<double> angle(-400, 400), radius(0.01, 60), resolution(0.05, 4);
    for (int round = 0; round < 300; ++round) {
        const QPainterPath path =
            Qel::sectorArcPath(QPointF(angle(engine) / 10, angle(engine) / 10), radius(engine), angle(engine), angle(engine));
        const double r = resolution(engine);
        QVector<QPointF> points;
        Qel::appendPointsAlongPath(points, path, r);
        // The path is cut into m equal shares of its length with one point in the middle of each,
        // at (j + 0.5) / m, so the ends of the path are not samples themselves.
        const int m = int(std::ceil(path.length() * r));
        ASSERT_EQ(points.size(), m) << round;
        for (int j = 0; j < m; ++j)
            ASSERT_TRUE(pointNear(points[j], path.pointAtPercent((j + 0.5) / m), 1e-9)) << round << " " << j;
    }
}

} // namespace

namespace {

// Qt measures arc lengths by halving curves until they are flat to 0.01 m: an arc of astronomic radius
// (a fuzzed file) would never finish, so it gives no samples.
TEST(SectorShape, ArcsOfAstronomicRadiusGiveNoSamples)
{
    // The minute resolution keeps the number of points tiny, so a limit on the count alone would
    // not stop this shape; its radius has to be turned down before any arc is measured.
    SectorShape s;
    s.radiusM = 3.96e30;
    s.thetaDeg = 1e6;
    EXPECT_TRUE(s.positionSamples(2.4e-212).isEmpty());
    AnnularSectorShape a;
    a.outerRadiusM = 2e6;
    EXPECT_TRUE(a.positionSamples(1e-9).isEmpty());
    QVector<QPointF> points;
    // Called without a shape, the helper has to refuse the arc itself: 5e6 · π/2 · 1e-9 is about
    // 0.008, which would otherwise round up to one point.
    Qel::appendPointsAlongPath(points, Qel::sectorArcPath({0, 0}, 5e6, 0, 90), 1e-9);
    EXPECT_TRUE(points.isEmpty());
}

} // namespace
