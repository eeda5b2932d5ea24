// Listener areas of a scenario handed to the beam optimisation driver along a system's aim.

#include "qel/beam/beamareas.h"
#include "qel/beam/beamsteeringalgomom.h"
#include "qel/listeners/listenerareaobject.h"
#include "qel/listeners/listenerobjectsmodel.h"
#include "qel/scenario/areageometry.h"
#include "qel/scenario/beamareaselection.h"
#include "qel/scenario/loudspeakersystemobject.h"
#include "qel/scenario/systemplacement.h"

#include "support/loudspeakerscenariofixture.h"
#include "support/persistentobjectaccess.h"

#include <QLineF>
#include <QMatrix4x4>

#include <gtest/gtest.h>

namespace {

using namespace Qel::Mom;

// The system type and the component that fills it: addSystem() takes the first as the type and a
// list of the second as its parts.
const QString Point = QStringLiteral("zelvo.general.point_sys");
const QString PointBox = QStringLiteral("zelvo.general.point");

// Gives the tests one loaded system that aims along +x and the model through which they add
// listener areas. With this aim, an area's position along the cut is simply its x coordinate, so
// expected values can be read off as plain numbers.
class BeamAreaSelection : public LoudspeakerScenarioTest
{
protected:
    void SetUp() override
    {
        // The base class has to run first because the next statement already uses its manager.
        LoudspeakerScenarioTest::SetUp();
        listeners = manager->part<Qel::ListenerObjectsModel>();
        ASSERT_NE(listeners, nullptr);
        // Aimed along +x from (0, 0, 3); default areas are 10 m squares in front of their position.
        const int id = addSystem(QStringLiteral("Main"), Point, {PointBox}, {0, 0, 3}, 0.0);
        // addSystem() only yields an id; the object behind it is looked up once the scenario has
        // been read again.
        reload();
        system = device<Qel::LoudspeakerSystemObject>(id);
        ASSERT_NE(system, nullptr);
    }

    // Adds a rectangle that covers xM to xM + 10 along the aim at height zM. An area added at 5
    // therefore spans x = 5 to 15.
    Qel::ListenerAreaObject *addArea(double xM, double zM)
    {
        const int id = listeners->addListenerObject(Qel::Kep::ListenerObjectType::Rectangle);
        auto *area = qobject_cast<Qel::ListenerAreaObject *>(listeners->listenerObject(listeners->rowById(id)));
        // A non-void function cannot use gtest's ASSERT macros, so a failed cast is reported
        // without leaving the function.
        EXPECT_NE(area, nullptr);
        Qel::writeText(*area, QStringLiteral("pos_x"), xM);
        Qel::writeText(*area, QStringLiteral("pos_z"), zM);
        return area;
    }

    Qel::ListenerObjectsModel *listeners = nullptr;
    Qel::LoudspeakerSystemObject *system = nullptr;
};

bool samePoint(const Zan::Point &a, const Zan::Point &b)
{
    // The coordinates come out of floating-point geometry, so they are compared with an absolute
    // tolerance instead of exactly.
    return std::abs(a.x - b.x) < 1e-9 && std::abs(a.y - b.y) < 1e-9 && std::abs(a.z - b.z) < 1e-9;
}

TEST_F(BeamAreaSelection, TheDriverGetsTheCutsInOrderAndTheVirtualAreasAfterThem)
{
    // The three areas on the aim span x = 5 to 15, 20 to 30 and 40 to 50 without overlapping, so a
    // start coordinate identifies its area.
    Qel::ListenerAreaObject *front = addArea(5, 1.0);
    Qel::ListenerAreaObject *back = addArea(20, 1.5);
    Qel::ListenerAreaObject *quiet = addArea(40, 0.0);
    Qel::ListenerAreaObject *aside = addArea(5, 0.0);
    Qel::writeText(*aside, QStringLiteral("pos_y"), 100.0); // off the aim: no segment
    const QLineF cut = system->aimLine(5000);
    const QVector3D ref = system->coordTrafo().map(system->avgReferencePoint());

    Qel::BeamsteeringAlgoMom algo;
    // The far area is passed first on purpose: the result must keep the caller's order, not sort
    // by distance. The area in the middle of the list checks that one without a cut leaves no gap.
    const std::vector<SilentAreaDefinition> added =
        setAreaSelectionOnAlgo(*system, {back, aside, front}, {quiet}, {true, true, true}, Minus3dBPerDoubling, &algo);

    std::vector<SoundAreaDefinition> sound = listenerAreaObjectToSoundAreas(back, ref, cut, 0);
    const auto frontSound = listenerAreaObjectToSoundAreas(front, ref, cut, 0);
    sound.insert(sound.end(), frontSound.begin(), frontSound.end());
    ASSERT_EQ(sound.size(), 2u);
    ASSERT_EQ(algo.soundAreas().size(), 2u);
    for (size_t i = 0; i < sound.size(); ++i) {
        EXPECT_TRUE(samePoint(algo.soundAreas()[i].start, sound[i].start)) << i;
        EXPECT_TRUE(samePoint(algo.soundAreas()[i].end, sound[i].end)) << i;
        EXPECT_DOUBLE_EQ(algo.soundAreas()[i].levelAtStart, sound[i].levelAtStart) << i;
    }
    EXPECT_DOUBLE_EQ(algo.soundAreas()[0].start.x, 20.0);

    // Wall, floor, ceiling, after the silent area's own segment.
    const double h = virtualAreaHeightM(Qel::Kep::highestZSpeaker(system), sound);
    // Same order as the three flags. The helpers return vectors, of which the first element is
    // compared below.
    const std::vector<SilentAreaDefinition> expected[] = {silentWall(h, system->aimLine(1), sound),
                                                          silentFloor(system->aimLine(1), sound),
                                                          silentCeiling(h, system->aimLine(1), sound)};
    ASSERT_EQ(added.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(samePoint(added[i].start, expected[i][0].start)) << i;
        EXPECT_TRUE(samePoint(added[i].end, expected[i][0].end)) << i;
    }
    EXPECT_DOUBLE_EQ(added[0].start.x, 32.0); // 2 m beyond the back area's far edge
    // One segment from the quiet area plus three virtual ones, which is why the loop below looks
    // at index i + 1.
    ASSERT_EQ(algo.silentAreas().size(), 4u);
    EXPECT_DOUBLE_EQ(algo.silentAreas()[0].start.x, 40.0);
    EXPECT_DOUBLE_EQ(algo.silentAreas()[0].end.x, 50.0);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(samePoint(algo.silentAreas()[i + 1].start, added[i].start)) << i;
}

TEST_F(BeamAreaSelection, OnlyTheFlaggedVirtualAreasAreAdded)
{
    Qel::ListenerAreaObject *front = addArea(5, 1.0);
    const struct
    {
        VirtualAreas flags;
        int added;
    } cases[] = {{{false, false, false}, 0}, {{true, false, false}, 1}, {{false, true, true}, 2}};
    for (const auto &c : cases) {
        // A new algorithm object per case, so that the counts start from nothing.
        Qel::BeamsteeringAlgoMom algo;
        const auto added = setAreaSelectionOnAlgo(*system, {front}, {}, c.flags, 0, &algo);
        EXPECT_EQ(int(added.size()), c.added);
        // No silent listener area is passed, so the virtual areas are the whole silent list.
        EXPECT_EQ(algo.silentAreas().size(), added.size());
        EXPECT_EQ(algo.soundAreas().size(), 1u);
    }
    // A floor alone runs from the system to the area's near edge.
    Qel::BeamsteeringAlgoMom algo;
    const auto floorOnly = setAreaSelectionOnAlgo(*system, {front}, {}, {false, true, false}, 0, &algo);
    ASSERT_EQ(floorOnly.size(), 1u);
    EXPECT_DOUBLE_EQ(floorOnly[0].end.x, 5.0);
    // The listener area lies at z = 1, yet the floor ends at z = 0: it does not follow the area's
    // height.
    EXPECT_DOUBLE_EQ(floorOnly[0].end.z, 0.0);
}

} // namespace
