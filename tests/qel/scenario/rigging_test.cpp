/*
 * Checks the statics of a hung array, from component weights and centres of gravity to the
 * pinpoint and the tilt that follows from it, and the snapping of mount angles. One test compares
 * whole arrays with golden values and goes through the functions in their natural order, as the
 * pinpoint is chosen from the centre and the angles come from both. The other tests use small
 * cases that can be worked out by hand. Input without a defined answer has to give a neutral
 * result, and where the log is captured, exactly one warning.
 */
#include "qel/scenario/rigging.h"

#include "qel/logging.h"
#include "qel/scenario/mountangle.h"
#include "rigginggoldens.h"
#include "support/logcapture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace RiggingGoldens;
using Qel::Kep::ComponentMass;

// Counts warnings of the scenario category only, so messages from elsewhere do not disturb the
// tests. The capture has to exist before the call that is expected to warn.
int warnings(const LogCapture &log)
{
    return log.messages(Qel::lcScenario(), {QtWarningMsg}).size();
}

// Compares each axis on its own. The vectors hold floats, whose steps are about 1e-6 for values
// near 10, so a tighter limit than 2e-6 would fail on rounding alone.
void expectVector(const QVector3D &actual, const QJsonValue &expected, const std::string &what)
{
    const QVector3D e = vector3D(expected);
    EXPECT_NEAR(actual.x(), e.x(), 2e-6) << what;
    EXPECT_NEAR(actual.y(), e.y(), 2e-6) << what;
    EXPECT_NEAR(actual.z(), e.z(), 2e-6) << what;
}

// One golden array. Masses and trafos run in parallel, one entry per component, while the
// pinpoints belong to the first component and are placed with trafos[0].
struct Array
{
    std::string name;
    QJsonObject golden;
    QVector<ComponentMass> masses;
    QVector<Zan::AffineTransformation> trafos;
    QVector<Zan::Point> pinpoints;
};

// Turns only the inputs into the types the functions take; the expected results stay in the JSON
// object, where the test looks them up by key.
QVector<Array> arrays()
{
    QVector<Array> result;
    for (const QJsonValue &v : all()[QStringLiteral("arrays")].toArray()) {
        Array a;
        a.golden = v.toObject();
        a.name = a.golden[QStringLiteral("name")].toString().toStdString();
        for (const QJsonValue &c : a.golden[QStringLiteral("components")].toArray())
            a.masses.append({c[QStringLiteral("weight")].toDouble(), point(c[QStringLiteral("gravity")])});
        for (const QJsonValue &t : a.golden[QStringLiteral("trafos")].toArray())
            a.trafos.append(trafo(t.toObject()));
        for (const QJsonValue &p : a.golden[QStringLiteral("pinpoints")].toArray())
            a.pinpoints.append(point(p));
        result.append(a);
    }
    return result;
}

TEST(RiggingStatics, WeightsCentresPinpointAndDeltaMatchNumpy)
{
    for (const Array &a : arrays()) {
        const QJsonArray weights = a.golden[QStringLiteral("weightFrom")].toArray();
        const QJsonArray centres = a.golden[QStringLiteral("gravityFrom")].toArray();
        // Runs one step past the last component, so the golden lists need one entry more than
        // there are components. The last one is for nothing left to carry.
        for (int k = 0; k <= a.masses.size(); ++k) {
            EXPECT_DOUBLE_EQ(Qel::Kep::weightFromComponent(a.masses, k), weights[k].toDouble()) << a.name << k;
            expectVector(Qel::Kep::gravityCentreFromComponent(a.masses, a.trafos, k), centres[k],
                         a.name + " centre from " + std::to_string(k));
        }
        const QVector3D g = Qel::Kep::gravityCentreFromComponent(a.masses, a.trafos, 0);
        // The golden centre was checked just above; here the computed one is passed on, so the
        // following steps are tested as a chain and not each from golden input.
        const Qel::Kep::PinpointChoice choice = Qel::Kep::choosePinpoint(g, a.pinpoints, a.trafos[0]);
        EXPECT_EQ(choice.index, a.golden[QStringLiteral("pinpointIndex")].toInt()) << a.name;
        EXPECT_NEAR(choice.distance, a.golden[QStringLiteral("pinpointDistance")].toDouble(), 2e-6) << a.name;
        const std::optional<QVector3D> p = Qel::Kep::pinpointCoordinate(a.pinpoints, choice.index, a.trafos[0]);
        ASSERT_TRUE(p) << a.name;
        expectVector(*p, a.golden[QStringLiteral("pinpointCoordinate")], a.name + " pinpoint");
        EXPECT_NEAR(Qel::Kep::riggingDeltaDeg(g, p), a.golden[QStringLiteral("delta")].toDouble(), 1e-4) << a.name;
        // The 5.0 is the mount angle before correction and has to be the one the golden values
        // were made with. Angles get a wider limit than coordinates, as they are derived from
        // float vectors.
        EXPECT_NEAR(Qel::Kep::baseMountAngleDeg(5.0, g, p), a.golden[QStringLiteral("baseMountAngle")].toDouble(),
                    1e-4)
            << a.name;
    }
}

TEST(RiggingStatics, PinpointChoiceTakesTheFirstOfEqualsAndNoneWithoutPinpoints)
{
    const Zan::AffineTransformation identity(0, 0, 0, {}, false);
    const QVector3D g(0.5f, 0.0f, -1.0f);
    struct Case
    {
        const char *what;
        QVector<Zan::Point> pinpoints;
        int index;
        float distance;
    };
    // Only x and y count, measured from the centre at x 0.5. In the second case 0.25 and 0.75 are
    // both 0.25 away, numbers that binary fractions hold exactly, so it is a true tie and the
    // first wins. In the third, 0.55 is 0.05 away and wins in spite of its height of 5. In the
    // last, 0.3 to the side loses against 0.1 forward.
    const Case cases[] = {
        {"no pinpoints", {}, -1, 0.0f},
        {"equal distances", {{0.25, 0, 0}, {0.75, 0, 0.2}, {1.0, 0, 0}}, 0, 0.25f},
        {"height does not count", {{0.0, 0, 0.1}, {0.55, 0, 5.0}}, 1, 0.05f},
        {"sideways counts", {{0.5, 0.3, 0}, {0.6, 0.0, 0}}, 1, 0.1f},
    };
    for (const Case &c : cases) {
        const Qel::Kep::PinpointChoice choice = Qel::Kep::choosePinpoint(g, c.pinpoints, identity);
        EXPECT_EQ(choice.index, c.index) << c.what;
        EXPECT_NEAR(choice.distance, c.distance, 1e-6) << c.what;
    }
}

TEST(RiggingStatics, DeltaIsTheTiltOfTheLineFromCentreToPinpoint)
{
    const QVector3D g(0.0f, 0.0f, -1.0f);
    struct Case
    {
        QVector3D pinpoint;
        double deltaDeg;
    };
    // The centre lies one unit below the origin, so a pinpoint at x 1 is one forward and one up,
    // which makes 45 degrees, negative towards the front. Straight below must give plus 180, not
    // minus 180.
    const Case cases[] = {
        {{0.0f, 0.0f, 0.0f}, 0.0},   // straight above
        {{1.0f, 0.0f, 0.0f}, -45.0}, // forward
        {{-1.0f, 0.0f, 0.0f}, 45.0}, // backward
        {{0.0f, 5.0f, 0.0f}, 0.0},   // sideways does not tilt
        {{0.0f, 0.0f, -2.0f}, 180.0}, // straight below
    };
    for (const Case &c : cases)
        EXPECT_NEAR(Qel::Kep::riggingDeltaDeg(g, c.pinpoint), c.deltaDeg, 1e-9) << c.pinpoint.x();
    // Without a pinpoint there is no line to tilt, so the delta is exactly zero and the mount
    // angle passes through unchanged.
    EXPECT_EQ(Qel::Kep::riggingDeltaDeg(g, std::nullopt), 0.0);
    EXPECT_EQ(Qel::Kep::baseMountAngleDeg(3.5, g, std::nullopt), 3.5);
}

// An index that addresses no pinpoint and components that weigh nothing have no defined answer:
// no pinpoint and the origin, each logged.
TEST(RiggingStatics, UndefinedPinpointAndWeightlessComponentsAreLoggedAndNeutral)
{
    // It does not rotate but shifts by (1, 2, 3), so the pin at (1, 0, 0) must come out at (2, 2,
    // 3). A result without the transformation would be noticed.
    const Zan::AffineTransformation identity(0, 0, 0, {1, 2, 3}, false);
    const QVector<Zan::Point> pins = {{0, 0, 0}, {1, 0, 0}};
    // With two pins the valid indices are 0 and 1, so 2 is the first one past the end. Each index
    // gets its own capture, which ties the single warning to that call.
    for (int index : {-1, 2, 99}) {
        LogCapture log;
        EXPECT_FALSE(Qel::Kep::pinpointCoordinate(pins, index, identity)) << index;
        EXPECT_EQ(warnings(log), 1) << index;
    }
    const std::optional<QVector3D> second = Qel::Kep::pinpointCoordinate(pins, 1, identity);
    ASSERT_TRUE(second);
    EXPECT_EQ(*second, QVector3D(2, 2, 3));

    LogCapture log;
    // The centre is a mean weighted by mass, and a total of zero would mean dividing by zero. The
    // origin has to come back instead of a NaN that would spread into the angles.
    const QVector<ComponentMass> weightless = {{0.0, {1, 1, 1}}, {0.0, {2, 2, 2}}};
    const QVector3D g = Qel::Kep::gravityCentreFromComponent(weightless, {identity, identity}, 0);
    EXPECT_EQ(g, QVector3D());
    EXPECT_TRUE(std::isfinite(g.x()));
    EXPECT_EQ(warnings(log), 1);
}

TEST(RiggingStatics, DefaultRelativePositionFollowsThePivots)
{
    const QVector<Zan::Point> pivots = {{0.0, 0.0, -0.2}, {0.1, 0.0, -0.4}, {0.0, 0.2, -0.6}};
    struct Case
    {
        int k;
        bool stacked;
        QVector3D expected;
    };
    // The pivots from the second up to k are added in full, then half of pivot k. For k = 2 the
    // height is -0.4 - 0.6 = -1.0, less 0.3, which is -1.3. Stacking flips only the half in
    // height, giving -0.7, while the sideways half stays at +0.1. For k = 0 only the half remains,
    // and -1 gives the origin.
    const Case cases[] = {
        {-1, false, {0, 0, 0}},
        {0, false, {0, 0, -0.1f}},
        {0, true, {0, 0, 0.1f}},
        {1, false, {0.1f + 0.05f, 0, -0.4f - 0.2f}},
        {2, false, {0.1f, 0.2f + 0.1f, -1.0f - 0.3f}},
        {2, true, {0.1f, 0.2f + 0.1f, -1.0f + 0.3f}},
    };
    for (const Case &c : cases) {
        const QVector3D pos = Qel::Kep::defaultRelPosOfComponent(pivots, c.k, c.stacked);
        EXPECT_NEAR(pos.x(), c.expected.x(), 1e-6) << c.k << c.stacked;
        EXPECT_NEAR(pos.y(), c.expected.y(), 1e-6) << c.k << c.stacked;
        EXPECT_NEAR(pos.z(), c.expected.z(), 1e-6) << c.k << c.stacked;
    }
}

TEST(MountAngle, SnapsToTheNearestAllowedAngle)
{
    struct Case
    {
        QVector<double> allowed;
        double requested;
        double expected;
    };
    // A request halfway between two angles takes the lower one, so 3.0 gives 2. Between 7 and 10
    // the middle is 8.5, hence 8.4 gives 7 and 8.6 gives 10. Requests beyond either end stop at
    // the last allowed angle.
    const Case cases[] = {
        {{0, 2, 4}, 3.2, 4},  {{0, 2, 4}, 3.0, 2},   {{0, 2, 4}, 7, 4},     {{0, 2, 4}, -5, 0},
        {{5}, -30, 5},        {{0, 2, 4}, 2, 2},     {{0, 2, 4}, 0.9, 0},   {{0, 1, 2, 3, 5, 7, 10}, 8.4, 7},
        {{0, 1, 2, 3, 5, 7, 10}, 8.6, 10},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Qel::Kep::closestAllowedAngle(c.allowed, c.requested), c.expected) << c.requested;
}

// With nothing to snap to, the requested angle comes back exactly as given, and the single warning
// is the only sign that no list was there.
TEST(MountAngle, WithoutAllowedAnglesTheRequestIsKeptAndLogged)
{
    LogCapture log;
    EXPECT_EQ(Qel::Kep::closestAllowedAngle({}, 3.7), 3.7);
    EXPECT_EQ(warnings(log), 1);
}

} // namespace
