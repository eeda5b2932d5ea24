/*
 * Checks the transforms that place the components of a loudspeaker system, against stored
 * reference values and against small cases worked out by hand. The tests fill a ComponentChain or
 * its links, ask for the transforms and compare angles and origins in order. The system category
 * decides whether the links or the cluster elements are used. The last test joins the transforms
 * to the drawing projection and checks that both agree on where a point lies.
 */
#include "qel/scenario/componenttrafos.h"

#include "qel/scenario/componentprojection.h"
#include "qel/speakers/systemcomponentgeometry.h"
#include "rigginggoldens.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace RiggingGoldens;
using Qel::Kep::ComponentChain;

constexpr double Tol = 1e-12;

void expectPoint(const Zan::Point &actual, const QJsonValue &expected, const std::string &what)
{
    const Zan::Point e = point(expected);
    EXPECT_NEAR(actual.x, e.x, Tol) << what;
    EXPECT_NEAR(actual.y, e.y, Tol) << what;
    EXPECT_NEAR(actual.z, e.z, Tol) << what;
}

// The reference angles come in the order Y, Z, X. Z and X are compared by sine and cosine, so
// values a full turn apart count as equal, while the Y angle has to match as a number. A mirrored
// result fails even when its angles are right.
void expectTrafo(const Zan::AffineTransformation &actual, const QJsonObject &expected, const std::string &what)
{
    const QJsonArray angles = expected[QStringLiteral("angles")].toArray();
    const double a = angles[0].toDouble(), b = angles[1].toDouble(), c = angles[2].toDouble();
    EXPECT_NEAR(actual.angleY(), a, Tol) << what;
    EXPECT_NEAR(actual.sinZ(), std::sin(b), Tol) << what;
    EXPECT_NEAR(actual.cosZ(), std::cos(b), Tol) << what;
    EXPECT_NEAR(actual.sinX(), std::sin(c), Tol) << what;
    EXPECT_NEAR(actual.cosX(), std::cos(c), Tol) << what;
    EXPECT_FALSE(actual.mirrorZ()) << what;
    expectPoint(actual.origin(), expected[QStringLiteral("origin")], what + " origin");
}

// The transformation maps M (p − origin) one way and R^T p + origin the other, with the rows
// written out as numpy's product Rx(c) Ry(a) Rz(b) gives them.
TEST(ComponentTrafos, AffineMatrixRowsAndBothDirectionsMatchNumpy)
{
    for (const QJsonValue &v : all()[QStringLiteral("matrix")].toArray()) {
        const QJsonObject c = v.toObject();
        const Zan::AffineTransformation t = trafo(c);
        const QJsonArray rows = c[QStringLiteral("rows")].toArray();
        const bool mirror = c[QStringLiteral("mirror")].toBool();
        // Transforming a unit vector gives one column of the matrix: {0, 1, 0} yields column 1,
        // whose three values are compared with entry 1 of each stored row.
        const Zan::Point unit[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        for (int col = 0; col < 3; ++col) {
            const Zan::Point r = t.transformDirection(unit[col]);
            // The stored rows leave the mirroring out, so a mirrored z is negated back before the
            // comparison.
            const double got[3] = {r.x, r.y, mirror ? -r.z : r.z};
            for (int row = 0; row < 3; ++row)
                EXPECT_NEAR(got[row], rows[row].toArray()[col].toDouble(), Tol) << row << "," << col;
        }
        const Zan::Point p = point(c[QStringLiteral("point")]);
        // Both directions start from the same point p and have their own expected values, so an
        // error that cancels in a round trip still shows.
        expectPoint(t.transformPoint(p), c[QStringLiteral("transformed")], "transformPoint");
        expectPoint(t.inverseTransformPoint(p), c[QStringLiteral("inverse")], "inverseTransformPoint");
    }
}

TEST(ComponentTrafos, HangingAndStackedArraysMatchNumpy)
{
    for (const QJsonValue &v : all()[QStringLiteral("arrays")].toArray()) {
        const QJsonObject array = v.toObject();
        const std::string name = array[QStringLiteral("name")].toString().toStdString();
        ComponentChain chainDescription;
        chainDescription.systemCategory = 0;
        chainDescription.stackedUpwards = array[QStringLiteral("stacked")].toBool();
        chainDescription.links = chain(array[QStringLiteral("components")].toArray());
        const QJsonArray expected = array[QStringLiteral("trafos")].toArray();
        // Both categories have to treat the links as an array and give the same transforms.
        for (int category : {0, 3}) {
            chainDescription.systemCategory = category;
            const QVector<Zan::AffineTransformation> trafos = Qel::Kep::componentTrafos(chainDescription);
            ASSERT_EQ(trafos.size(), expected.size()) << name;
            for (int i = 0; i < trafos.size(); ++i)
                expectTrafo(trafos[i], expected[i].toObject(), name + " component " + std::to_string(i));
        }
    }
}

// Two components with mount angles 5 and 3: the second is tilted by both, and hangs from the
// first one's pivot turned by the first angle only.
TEST(ComponentTrafos, MountAnglesAccumulateDownTheChain)
{
    constexpr double Rad = 0.017453292519943295;
    Qel::Kep::ChainLink top;
    top.placement.thetaDeg = 1.0;
    top.placement.move = {0.1, 0.0, 0.2};
    top.mountAngleDeg = 5.0;
    top.pivotToNext = {0.0, 0.0, -0.5};
    // The copy keeps theta 1 and the pivot offset. Clearing its move below leaves only the pivot
    // in the second origin.
    Qel::Kep::ChainLink below = top;
    below.mountAngleDeg = 3.0;
    below.placement.move = {};

    // Hanging subtracts the mount angles from theta: 1 − 5 = −4 degrees for the first and 1 − (5 +
    // 3) = −7 for the second.
    const QVector<Zan::AffineTransformation> hanging = Qel::Kep::lineArrayTrafos({top, below}, false);
    EXPECT_NEAR(hanging[0].angleY(), (1.0 - 5.0) * Rad, Tol);
    EXPECT_NEAR(hanging[1].angleY(), (1.0 - 8.0) * Rad, Tol);
    expectPoint(hanging[0].origin(), QJsonArray{0.1, 0.0, 0.2}, "top at its move offset");
    // The pivot {0, 0, −0.5} turned by 5 degrees lands at about x = −0.0436, z = −0.4981. The
    // first component's move of {0.1, 0, 0.2} is not passed on to the one below.
    expectPoint(hanging[1].origin(), QJsonArray{0.5 * std::sin(-5.0 * Rad), 0.0, -0.5 * std::cos(5.0 * Rad)},
                "hung from the turned pivot");

    // Stacking flips the sign of the mount angles, so the same links give 1 + 5 = 6 and 1 + 8 = 9
    // degrees.
    const QVector<Zan::AffineTransformation> stacked = Qel::Kep::lineArrayTrafos({top, below}, true);
    EXPECT_NEAR(stacked[0].angleY(), (1.0 + 5.0) * Rad, Tol);
    EXPECT_NEAR(stacked[1].angleY(), (1.0 + 8.0) * Rad, Tol);
}

TEST(ComponentTrafos, ClusterElementsMatchNumpy)
{
    const QJsonObject cluster = all()[QStringLiteral("cluster")].toObject();
    ComponentChain c;
    c.systemCategory = 1;
    c.clusterMountAngleDeg = cluster[QStringLiteral("mount")].toDouble();
    for (const QJsonValue &v : cluster[QStringLiteral("elements")].toArray()) {
        const QJsonObject e = v.toObject();
        const QJsonArray dir = e[QStringLiteral("direction")].toArray();
        c.elements.append({placement(e[QStringLiteral("geometry")].toObject()), point(e[QStringLiteral("position")]),
                           dir[0].toDouble(), dir[1].toDouble(), dir[2].toDouble()});
    }
    const QJsonArray expected = cluster[QStringLiteral("trafos")].toArray();
    // One element list serves both cluster categories, and the links stay empty because clusters
    // are placed from their elements.
    for (int category : {1, 4}) {
        c.systemCategory = category;
        const QVector<Zan::AffineTransformation> trafos = Qel::Kep::componentTrafos(c);
        ASSERT_EQ(trafos.size(), expected.size());
        for (int i = 0; i < trafos.size(); ++i)
            expectTrafo(trafos[i], expected[i].toObject(), "element " + std::to_string(i));
    }
}

TEST(ComponentTrafos, SingleSpeakerStandsOnItsGroundAndTiltsByItsTurn)
{
    constexpr double Rad = 0.017453292519943295;
    struct Case
    {
        bool turned;
        double expectedA;
        double expectedSinX;
    };
    // Unturned, the mount angle is subtracted: 2 − 10 = −8 degrees, with no turn about X. Turned
    // on the ground it is added, giving 12 degrees, and the speaker makes a half turn about X, so
    // the cosine there is −1.
    const Case cases[] = {{false, (2.0 - 10.0) * Rad, 0.0}, {true, (2.0 + 10.0) * Rad, std::sin(M_PI)}};
    for (const Case &c : cases) {
        ComponentChain chainDescription;
        chainDescription.systemCategory = 2;
        Qel::Kep::ChainLink link;
        link.placement.groundPosition = {0.1, -0.2, -0.3};
        link.placement.move = {5.0, 5.0, 5.0}; // not applied to a single speaker
        link.placement.thetaDeg = 2.0;
        link.placement.turnedOnGround = c.turned;
        link.mountAngleDeg = 10.0;
        chainDescription.links = {link};
        const QVector<Zan::AffineTransformation> trafos = Qel::Kep::componentTrafos(chainDescription);
        ASSERT_EQ(trafos.size(), 1);
        EXPECT_NEAR(trafos[0].angleY(), c.expectedA, Tol) << c.turned;
        EXPECT_NEAR(trafos[0].sinX(), c.expectedSinX, Tol) << c.turned;
        EXPECT_NEAR(trafos[0].cosX(), c.turned ? -1.0 : 1.0, Tol) << c.turned;
        // The ground point ends up at zero: {0.1, −0.2, −0.3} gives the origin {−0.1, 0.2, 0.3}.
        // Had the move counted, each coordinate would be off by 5.
        expectPoint(trafos[0].origin(), QJsonArray{-0.1, 0.2, 0.3}, "minus the ground position");
    }
}

// The library reader keeps "rotate": [10, 20, 30] (phi, theta, psi) reversed.
TEST(ComponentTrafos, PlacementReadsTheGeometrysAnglesInFileOrder)
{
    Qel::SystemComponentGeometry g;
    // Phi therefore has to come from the last entry and psi from the first. Three different values
    // make a swapped order visible.
    g.rotation = {{30.0, 20.0, 10.0}};
    g.groundPosition = {1, 2, 3};
    g.move = {4, 5, 6};
    g.isTurnedOnGround = true;
    const Qel::Kep::ComponentPlacement p = Qel::Kep::placementOf(g);
    EXPECT_EQ(p.phiDeg, 10.0);
    EXPECT_EQ(p.thetaDeg, 20.0);
    EXPECT_EQ(p.psiDeg, 30.0);
    EXPECT_EQ(p.groundPosition, (Zan::Point{1, 2, 3}));
    EXPECT_EQ(p.move, (Zan::Point{4, 5, 6}));
    EXPECT_TRUE(p.turnedOnGround);
}

TEST(ComponentTrafos, NothingToPlaceGivesNoTransforms)
{
    ComponentChain unknown;
    unknown.systemCategory = 7;
    // The links are there on purpose, so the empty result comes from the category and not from a
    // lack of components.
    unknown.links.resize(2);
    EXPECT_TRUE(Qel::Kep::componentTrafos(unknown).isEmpty());

    ComponentChain emptyCluster;
    emptyCluster.systemCategory = 1;
    EXPECT_TRUE(Qel::Kep::componentTrafos(emptyCluster).isEmpty());

    ComponentChain noComponent;
    // A single speaker is placed from its link, so an empty list has to be caught before a link is
    // read.
    noComponent.systemCategory = 2;
    EXPECT_TRUE(Qel::Kep::componentTrafos(noComponent).isEmpty());
}

// Drawing local geometry with the rotated projection, shifted by the translation, lands where the
// component's points lie in the system.
TEST(ComponentTrafos, RotatedProjectionDrawsLocalPointsWhereTheyLieInTheSystem)
{
    const Qel::Projection side(QVector3D(1, 0, 0), QVector3D(0, 0, -1));
    // These vectors are neither of unit length nor perpendicular, their dot product being −0.15,
    // so the result cannot depend on a tidy pair of axes.
    const Qel::Projection skew(QVector3D(0.5f, 0.2f, 0.0f), QVector3D(0.1f, -1.0f, 0.3f));
    // The zero point tests the shift alone, since no rotation moves it.
    const Zan::Point local[] = {{0, 0, 0}, {0.3, -0.2, 0.7}, {-1.0, 0.5, 0.25}};
    for (const QJsonValue &v : all()[QStringLiteral("matrix")].toArray()) {
        const Zan::AffineTransformation t = trafo(v.toObject());
        for (const Qel::Projection &projection : {side, skew}) {
            const Qel::Projection rotated = Qel::Kep::rotateProjection(projection, t);
            const QTransform shift = Qel::Kep::translationPart(projection, t);
            for (const Zan::Point &p : local) {
                const QPointF drawn = shift.map(rotated.project(QVector3D(float(p.x), float(p.y), float(p.z))));
                // The inverse direction leads from the component's local coordinates to those of
                // the system, which the unrotated projection can then draw.
                const Zan::Point s = t.inverseTransformPoint(p);
                const QPointF expected = projection.project(QVector3D(float(s.x), float(s.y), float(s.z)));
                // The points pass through float vectors, so the tolerance is far wider than the
                // one used for the double results.
                EXPECT_NEAR(drawn.x(), expected.x(), 1e-5);
                EXPECT_NEAR(drawn.y(), expected.y(), 1e-5);
            }
        }
    }
}

} // namespace
