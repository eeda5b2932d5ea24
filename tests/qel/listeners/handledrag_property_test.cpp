// Seeded random handle drags on every kind: sizes never fall below their floors, the inner radius stays
// inside the outer one, and a dragged corner lands on the point unless a floor stopped it.

#include "qel/listeners/annularsectorshape.h"
#include "qel/listeners/areageometry.h"
#include "qel/listeners/rectshape.h"
#include "qel/listeners/sectorshape.h"
#include "qel/listeners/trapeziumshape.h"

#include "shapetestsupport.h"

#include <random>

using namespace Qel;

namespace {

constexpr int Rounds = 4000;
// A size equal to its floor within this is taken as floored.
constexpr double FloorSlack = 1e-9;

class Dice
{
public:
    explicit Dice(unsigned seed) : m_engine(seed) {}
    double uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(m_engine); }
    int handle(int count) { return std::uniform_int_distribution<int>(-1, count)(m_engine); }
    QPointF point() { return QPointF(uniform(-30, 30), uniform(-30, 30)); }
    AreaPlacement placement()
    {
        AreaPlacement p;
        p.pos = point();
        p.posZM = uniform(-3, 3);
        p.dirPhiDeg = uniform(-400, 400);
        return p;
    }

private:
    std::mt19937 m_engine;
};

bool floored(double value)
{
    return value <= MinAreaSizeM + FloorSlack;
}

TEST(HandleDragProperty, RectangleSizesStayAtOrAboveTheFloorAndCornersLand)
{
    Dice dice(20261218);
    for (int round = 0; round < Rounds; ++round) {
        RectShape r;
        r.placement = dice.placement();
        r.lengthM = dice.uniform(0.01, 40);
        r.widthM = dice.uniform(0.01, 40);
        r.riseM = dice.uniform(-5, 5);
        const int handle = dice.handle(9);
        const QPointF target = dice.point();
        const RectShape moved = r.withHandleAt(handle, target);
        SCOPED_TRACE(::testing::Message() << "round " << round << " handle " << handle);
        ASSERT_GE(moved.lengthM, MinAreaSizeM);
        ASSERT_GE(moved.widthM, MinAreaSizeM);
        ASSERT_EQ(moved.riseM, r.riseM);
        if (handle >= 1 && handle <= 4 && !floored(moved.lengthM) && !floored(moved.widthM)) {
            ASSERT_TRUE(pointNear(moved.handles()[handle], target, 1e-8));
        }
    }
}

TEST(HandleDragProperty, TrapeziumSizesStayAtOrAboveTheFloorAndCornersLand)
{
    Dice dice(7);
    for (int round = 0; round < Rounds; ++round) {
        TrapeziumShape t;
        t.form = round % 2 ? TrapeziumShape::Form::Symmetric : TrapeziumShape::Form::RightAngled;
        t.placement = dice.placement();
        t.lengthM = dice.uniform(0.01, 40);
        t.frontWidthM = dice.uniform(0.01, 40);
        t.backWidthM = dice.uniform(0.01, 40);
        const int handle = dice.handle(9);
        const QPointF target = dice.point();
        const TrapeziumShape moved = t.withHandleAt(handle, target);
        SCOPED_TRACE(::testing::Message() << "round " << round << " form " << round % 2 << " handle " << handle);
        ASSERT_GE(moved.lengthM, MinAreaSizeM);
        ASSERT_GE(moved.frontWidthM, MinAreaSizeM);
        ASSERT_GE(moved.backWidthM, MinAreaSizeM);
        const bool anyFloor = floored(moved.lengthM) || floored(moved.frontWidthM) || floored(moved.backWidthM);
        if (handle >= 1 && handle <= 4 && !anyFloor) {
            ASSERT_TRUE(pointNear(moved.handles()[handle], target, 1e-8));
        }
    }
}

TEST(HandleDragProperty, SectorRadiusStaysAtOrAboveTheFloorAndArcEndsLand)
{
    Dice dice(99);
    for (int round = 0; round < Rounds; ++round) {
        SectorShape s;
        s.placement = dice.placement();
        s.radiusM = dice.uniform(0.01, 40);
        s.thetaDeg = dice.uniform(1, 359);
        const int handle = dice.handle(6);
        const QPointF target = dice.point();
        const SectorShape moved = s.withHandleAt(handle, target);
        SCOPED_TRACE(::testing::Message() << "round " << round << " handle " << handle);
        ASSERT_GE(moved.radiusM, MinAreaSizeM);
        if ((handle == 1 || handle == 2) && !floored(moved.radiusM)) {
            ASSERT_TRUE(pointNear(moved.handles()[handle], target, 1e-8));
        }
    }
}

TEST(HandleDragProperty, AnnularRadiiStayOrderedAndArcEndsLand)
{
    Dice dice(4242);
    for (int round = 0; round < Rounds; ++round) {
        AnnularSectorShape a;
        a.placement = dice.placement();
        a.innerRadiusM = dice.uniform(0, 30);
        a.outerRadiusM = a.innerRadiusM + dice.uniform(0.01, 30);
        a.thetaDeg = dice.uniform(1, 359);
        const int handle = dice.handle(9);
        const QPointF target = dice.point();
        const AnnularSectorShape moved = a.withHandleAt(handle, target);
        SCOPED_TRACE(::testing::Message() << "round " << round << " handle " << handle);
        ASSERT_GE(moved.innerRadiusM, 0.0);
        ASSERT_GE(moved.outerRadiusM, MinAreaSizeM);
        ASSERT_LE(moved.innerRadiusM, moved.outerRadiusM - MinAreaSizeM + FloorSlack);
        // Handles 1 and 2 end the outer arc, 3 and 4 the inner one.
        const double distance = std::hypot(target.x() - a.placement.pos.x(), target.y() - a.placement.pos.y());
        const bool outerLands = (handle == 1 || handle == 2) && distance > a.innerRadiusM + MinAreaSizeM;
        const bool innerLands = (handle == 3 || handle == 4) && distance < a.outerRadiusM - MinAreaSizeM;
        if (outerLands || innerLands) {
            ASSERT_TRUE(pointNear(moved.handles()[handle], target, 1e-8));
        }
    }
}

} // namespace
