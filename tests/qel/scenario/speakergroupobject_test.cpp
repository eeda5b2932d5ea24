/*
 * Checks how a group of loudspeaker systems acts as one object. Reading a key such as
 * calc.mbrs.ls.pos_z gives the value the members share and nothing where they differ; writing it
 * passes the value on to the members and is reported once on the group. The tests add systems and
 * a group, call reload() and only then look the objects up by id, because a reload replaces them.
 * Changes that must last are flushed and read back with SQL. The later fixture works on beam
 * systems with a preset, whose gain, EQs and beam filters can be written through the group.
 */
#include "qel/scenario/speakergroupobject.h"

#include "support/loudspeakerscenariofixture.h"
#include "qel/scenario/beamloudspeakersystemobject.h"
#include "qel/scenario/loudspeakercomponentobject.h"
#include "qel/scenario/loudspeakersystemobject.h"
#include "qel/speakers/filterstatetext.h"
#include "qel/speakers/riggingsummary.h"
#include "support/logcapture.h"
#include "support/persistentobjectaccess.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/treetags.h"

#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using namespace Zan::Tags;
using Qel::LoudspeakerSystemObject;
using Qel::SpeakerGroupObject;

// RkLine, Point and BeamArray are passed to addSystem() as system types, the others as the
// components of such a system.
const QString RkLine = QStringLiteral("zelvo.rk.line");
const QString RkGrid = QStringLiteral("zelvo.rk.grid");
const QString RkTop = QStringLiteral("zelvo.rk.top");
const QString Point = QStringLiteral("zelvo.general.point_sys");
const QString PointBox = QStringLiteral("zelvo.general.point");
const QString BeamArray = QStringLiteral("zelvo.r.array");
const QString BeamBox = QStringLiteral("zelvo.r.beam");

// The keys a group reported, in order.
class Reports
{
public:
    // Only signals sent after construction are counted, so create it after the set-up and before
    // the action under test.
    explicit Reports(Qel::AbstractPersistentObject *object) : m_spy(object, &Qel::AbstractPersistentObject::somethingChanged) {}
    // Compares the first signal argument, the reported key. The count is cumulative over the life
    // of the object.
    int count(const QString &key) const
    {
        int n = 0;
        for (const QList<QVariant> &args : m_spy)
            n += args.first().toString() == key;
        return n;
    }

private:
    QSignalSpy m_spy;
};

class SpeakerGroupTest : public LoudspeakerScenarioTest
{
protected:
    SpeakerGroupObject *group(int id) const { return device<SpeakerGroupObject>(id); }
    LoudspeakerSystemObject *system(int id) const { return device<LoudspeakerSystemObject>(id); }
    // Asks the database, not the object: a change of members shows here only after flush(). The
    // ids come in ascending order, one per line, and a group without members gives an empty
    // string.
    QString relation(int groupId) const
    {
        return sql(QStringLiteral("SELECT member_id FROM device_group_devices WHERE group_id=%1 ORDER BY member_id;").arg(groupId));
    }
    void flush() const { ASSERT_TRUE(manager->forceSaveAllPendingChanges()); }
};

TEST_F(SpeakerGroupTest, AnEmptyGroupHasNoCommonValues)
{
    const int a = addSystem(QStringLiteral("A"), Point, {PointBox});
    const int g = addGroup({a});
    reload();
    SpeakerGroupObject *selection = group(g);
    ASSERT_NE(selection, nullptr);
    ASSERT_TRUE(selection->removeMember(system(a)));
    for (const char *key : {"calc.mbrs.ls.pos_z", "calc.rigging", "calc.in.gain", "calc.beam", "calc.cmpts.0.gain"})
        EXPECT_FALSE(Qel::readText(*selection, QLatin1String(key)).isValid()) << key;
    // No members give 0 components, while members whose counts differ give -1 in the next test.
    EXPECT_EQ(selection->nComponents(), 0);
    EXPECT_TRUE(selection->description().id.isEmpty());
    EXPECT_FALSE(selection->isMapped());
    EXPECT_FALSE(selection->hasIdenticalRigging());
    EXPECT_TRUE(Qel::PersistentObjectTestAccess::isLocked(*selection));
    EXPECT_TRUE(selection->availableOutputs().isEmpty());
    // Saving has to delete the last member's row too, not just skip an empty list.
    flush();
    EXPECT_EQ(relation(g), QString());
}

TEST_F(SpeakerGroupTest, MembersShowOneValueOnlyWhereTheyAgree)
{
    const int a = addSystem(QStringLiteral("A"), RkLine, {RkGrid, RkTop, RkTop}, {0, 0, 8});
    // B differs from A in x only, so the shared height reads as 8 while pos_x has no value.
    const int b = addSystem(QStringLiteral("B"), RkLine, {RkGrid, RkTop, RkTop}, {2, 0, 8});
    const int c = addSystem(QStringLiteral("C"), Point, {PointBox}, {4, 0, 8});
    const int both = addGroup({a, b});
    const int mixed = addGroup({a, c});
    reload();

    SpeakerGroupObject *same = group(both);
    EXPECT_EQ(devices->speakerGroups(), (QVector<SpeakerGroupObject *>{same, group(mixed)}));
    EXPECT_EQ(devices->speakerSystems().size(), 3);
    EXPECT_EQ(same->members(), (QVector<LoudspeakerSystemObject *>{system(a), system(b)}));
    EXPECT_EQ(Qel::readText(*same, QStringLiteral("calc.mbrs.ls.pos_z")).toDouble(), 8.0);
    EXPECT_FALSE(Qel::readText(*same, QStringLiteral("calc.mbrs.ls.pos_x")).isValid());
    EXPECT_EQ(Qel::readText(*same, QStringLiteral("calc.mbrs.ls.system_type")).toString(), RkLine);
    EXPECT_EQ(same->description().id.toString(), RkLine);
    EXPECT_EQ(same->nComponents(), 3);
    EXPECT_EQ(Qel::readText(*same, QStringLiteral("calc.cmpts.1.component_type")).toString(), RkTop);
    EXPECT_TRUE(same->hasIdenticalRigging());
    EXPECT_EQ(same->displayValueForSpeaker(system(a), Qel::reportedMemberKey(Qel::LsField::PosZ)), QStringLiteral("  8.00 m"));
    EXPECT_EQ(same->displayName(Qel::reportedMemberKey(Qel::LsField::PosZ)), QStringLiteral("Height"));
    EXPECT_EQ(same->displayName(Qel::reportedMemberKey(Qel::LsField::PosX)), QString());

    SpeakerGroupObject *different = group(mixed);
    EXPECT_FALSE(Qel::readText(*different, QStringLiteral("calc.mbrs.ls.system_type")).isValid());
    EXPECT_TRUE(different->description().id.isEmpty());
    // A has three components and C has one, so there is no common count.
    EXPECT_EQ(different->nComponents(), -1);
    // Component 2 exists only in A: the group has no value for it, and asking does not fail.
    EXPECT_FALSE(Qel::readText(*different, QStringLiteral("calc.cmpts.2.component_type")).isValid());
    EXPECT_FALSE(different->valueForSpeaker(system(c), Qel::componentKey(2, Qel::ComponentField::MountAngle)).isValid());
    EXPECT_FALSE(different->hasIdenticalRigging());
}

TEST_F(SpeakerGroupTest, AWriteToThreeMembersIsReportedOnceOnTheGroup)
{
    QVector<int> ids;
    for (int k = 0; k < 3; ++k)
        ids << addSystem(QStringLiteral("S%1").arg(k), Point, {PointBox}, {float(k), 0, 3});
    const int g = addGroup(ids);
    reload();
    SpeakerGroupObject *selection = group(g);
    Reports reports(selection);
    QSignalSpy memberChanges(selection, &SpeakerGroupObject::memberChanged);
    QSignalSpy plot(selection, &SpeakerGroupObject::mayBeDisplayedInPlotChanged);
    // QSignalSpy is a QObject and cannot be copied or moved, so the vector holds pointers.
    std::vector<std::unique_ptr<Reports>> memberReports;
    for (int id : ids)
        memberReports.push_back(std::make_unique<Reports>(system(id)));

    // One write to the group fans out to three members: the group's key is reported once, each
    // member's own key once, and the plot signal comes once per member.
    Qel::writeText(*selection, QStringLiteral("calc.mbrs.ls.pos_z"), 5.5);
    EXPECT_EQ(reports.count(QStringLiteral("calc.mbrs.ls.pos_z")), 1);
    for (const auto &r : memberReports)
        EXPECT_EQ(r->count(QStringLiteral("ls.pos_z")), 1);
    int posZChanges = 0;
    // memberChanged may carry other keys as well, so the signals are filtered by their second
    // argument.
    for (const QList<QVariant> &args : memberChanges)
        posZChanges += args.at(1).toString() == QLatin1String("ls.pos_z");
    EXPECT_EQ(posZChanges, 3);
    EXPECT_EQ(plot.count(), 3);
    for (int id : ids)
        EXPECT_EQ(Qel::readText(*system(id), QStringLiteral("ls.pos_z")).toDouble(), 5.5);

    // The members' common value again: nothing happens at all.
    const int before = memberChanges.count();
    Qel::writeText(*selection, QStringLiteral("calc.mbrs.ls.pos_z"), 5.5);
    EXPECT_EQ(memberChanges.count(), before);
    EXPECT_EQ(reports.count(QStringLiteral("calc.mbrs.ls.pos_z")), 1);
}

TEST_F(SpeakerGroupTest, MembershipIsToggledAndSavedWithBoundValues)
{
    const int a = addSystem(QStringLiteral("A"), Point, {PointBox});
    const int b = addSystem(QStringLiteral("B"), Point, {PointBox});
    reload();
    auto *selection = qobject_cast<SpeakerGroupObject *>(devices->getOrCreateSpeakerSelection());
    ASSERT_NE(selection, nullptr);
    QSignalSpy plot(selection, &SpeakerGroupObject::mayBeDisplayedInPlotChanged);
    // toggleMember() returns whether the system is a member afterwards. addMember() and
    // removeMember() return whether they changed anything, so the repeated addMember() gives false
    // and adds no plot signal.
    EXPECT_TRUE(selection->toggleMember(system(a)));
    EXPECT_TRUE(selection->addMember(system(b)));
    EXPECT_FALSE(selection->addMember(system(b)));
    EXPECT_EQ(plot.count(), 2);
    flush();
    EXPECT_EQ(relation(selection->myId()), QStringLiteral("%1\n%2").arg(a).arg(b));

    EXPECT_FALSE(selection->toggleMember(system(a)));
    EXPECT_FALSE(selection->removeMember(system(a)));
    flush();
    EXPECT_EQ(relation(selection->myId()), QString::number(b));
    EXPECT_EQ(selection->nMembers(), 1);
}

TEST_F(SpeakerGroupTest, ARemovedMemberLeavesTheGroupAndLaterSavesSucceed)
{
    const int a = addSystem(QStringLiteral("A"), Point, {PointBox});
    const int b = addSystem(QStringLiteral("B"), Point, {PointBox});
    const int g = addGroup({a, b});
    reload();
    SpeakerGroupObject *selection = group(g);
    ASSERT_EQ(selection->nMembers(), 2);

    system(a)->remove();
    // The group drops the removed system at once, before anything is saved.
    EXPECT_EQ(selection->members(), QVector<LoudspeakerSystemObject *>{system(b)});
    // The next save writes the remaining member; before, the stale id failed every save of the group.
    Qel::writeText(*selection, QStringLiteral("name"), QStringLiteral("Renamed"));
    flush();
    EXPECT_FALSE(selection->hasPendingChanges());
    EXPECT_EQ(relation(g), QString::number(b));
    EXPECT_EQ(sql(QStringLiteral("SELECT name FROM device WHERE id=%1;").arg(g)), QStringLiteral("Renamed"));
    // foreign_key_check gives a row for each dangling reference, so empty text means that no row
    // still refers to the removed system.
    EXPECT_EQ(sql(QStringLiteral("PRAGMA foreign_key_check;")), QString());
}

TEST_F(SpeakerGroupTest, ComponentKeysReachTheMembersComponents)
{
    const int a = addSystem(QStringLiteral("A"), RkLine, {RkGrid, RkTop, RkTop});
    const int b = addSystem(QStringLiteral("B"), RkLine, {RkGrid, RkTop, RkTop, RkTop});
    const int g = addGroup({a, b});
    reload();
    SpeakerGroupObject *selection = group(g);
    Reports reports(selection);
    auto proxy = selection->componentProxy(2);
    // The proxy names the group as the object and supplies the keys of component 2, so a write
    // through the pair lands in component 2 of both members.
    const auto [object, keys] = proxy->dbObjectWithKeys();
    EXPECT_EQ(object, selection);
    EXPECT_EQ(keys, Qel::componentKeys(2));
    EXPECT_EQ(QString(keys.key(Qel::ComponentField::Gain)), QStringLiteral("calc.cmpts.2.gain"));
    EXPECT_EQ(proxy->parentSystem(), selection);
    Qel::writeText(*object, keys.key(Qel::ComponentField::Gain), -3.0);
    EXPECT_EQ(system(a)->component(2)->gain(), -3.0);
    EXPECT_EQ(system(b)->component(2)->gain(), -3.0);
    EXPECT_EQ(reports.count(QStringLiteral("calc.rigging")), 0); // the members' reports stay inside
    EXPECT_EQ(reports.count(QStringLiteral("calc.cmpts.2.gain")), 1);

    // An index only the longer member has: the shorter one is passed by.
    Qel::writeText(*selection, QStringLiteral("calc.cmpts.3.gain"), -6.0);
    EXPECT_EQ(system(b)->component(3)->gain(), -6.0);

    Qel::writeText(*system(a)->component(1), QStringLiteral("gain"), 1.0);
    // An edit made on a member itself is reported as calc.rigging. The count of exactly 1 also
    // shows that the group's write to component 3 added none.
    EXPECT_EQ(reports.count(QStringLiteral("calc.rigging")), 1);

    manager->reloadModels(); // the group object goes
    QTest::qWait(1);
    // Objects handed to deleteLater() live on until the event loop deletes them. Handling those
    // deletes here makes sure the group is gone before the proxy is asked, which must then give
    // null and not a dangling pointer.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(proxy->dbObjectWithKeys().first, nullptr);
    EXPECT_EQ(proxy->parentSystem(), nullptr);
}

TEST_F(SpeakerGroupTest, StereoParametersOfTwoMembers)
{
    // A at x 0 aims at 80°, B at x 2 aims at 100°. That gives centre x 1, distance 2, mean
    // direction (80 + 100) / 2 = 90 and half the difference (100 - 80) / 2 = 10.
    const int a = addSystem(QStringLiteral("A"), Point, {PointBox}, {0, 0, 3}, 80.0);
    const int b = addSystem(QStringLiteral("B"), Point, {PointBox}, {2, 0, 3}, 100.0);
    const int c = addSystem(QStringLiteral("C"), Point, {PointBox}, {5, 5, 3}, 0.0);
    const int pair = addGroup({a, b});
    const int three = addGroup({a, b, c});
    const int one = addGroup({a});
    reload();

    SpeakerGroupObject *stereo = group(pair);
    EXPECT_FLOAT_EQ(Qel::readText(*stereo, QStringLiteral("calc.stereo.x")).toFloat(), 1.0f);
    EXPECT_FLOAT_EQ(Qel::readText(*stereo, QStringLiteral("calc.stereo.d")).toFloat(), 2.0f);
    EXPECT_NEAR(Qel::readText(*stereo, QStringLiteral("calc.stereo.phi")).toDouble(), 90.0, 1e-4);
    EXPECT_NEAR(Qel::readText(*stereo, QStringLiteral("calc.stereo.alpha")).toDouble(), 10.0, 1e-4);
    // Stereo values exist for exactly two members; with one or three each of them is invalid.
    for (const int id : {three, one}) {
        for (const char *name : {"x", "y", "d", "phi", "alpha"})
            EXPECT_FALSE(Qel::readText(*group(id), QStringLiteral("calc.stereo.") + QLatin1String(name)).isValid()) << name;
    }

    Reports reports(stereo);
    // Turning the pair from 90 to 180 keeps its centre (1, 0) and distance 2: A goes from (0, 0)
    // to (1, 1), B to y -1, and both aims grow by 90, to 170 and 190.
    Qel::writeText(*stereo, QStringLiteral("calc.stereo.phi"), 180.0);
    EXPECT_EQ(reports.count(QStringLiteral("calc.stereo.phi")), 1);
    // The members did move, but the group reports the parameter that was written and not the
    // positions that follow from it.
    EXPECT_EQ(reports.count(QStringLiteral("calc.mbrs.ls.pos_x")), 0);
    EXPECT_NEAR(system(a)->pos().x, 1.0, 1e-5);
    EXPECT_NEAR(system(a)->pos().y, 1.0, 1e-5);
    EXPECT_NEAR(system(b)->pos().y, -1.0, 1e-5);
    EXPECT_NEAR(system(a)->dirPhi_deg(), 170.0, 1e-4);
    EXPECT_NEAR(system(b)->dirPhi_deg(), 190.0, 1e-4);

    // Three members are no pair: nothing moves.
    const Zan::Point before = system(c)->pos();
    group(three)->setStereoParameter(QStringLiteral("d"), 10.0);
    group(one)->setStereoParameter(QStringLiteral("x"), 10.0);
    EXPECT_EQ(system(c)->pos(), before);
    // A belongs to both groups and still stands where the pair's turn put it.
    EXPECT_NEAR(system(a)->pos().x, 1.0, 1e-5);
}

} // namespace

namespace {

class GroupPresetsTest : public SpeakerGroupTest
{
protected:
    Qel::BeamLoudspeakerSystemObject *beam(int id) const { return device<Qel::BeamLoudspeakerSystemObject>(id); }
};

const Zan::TIAddr InputGain = Zan::TIAddr{DeviceTag, InputTag}.child(GainTag);
Zan::TIAddr inputEq(int i, const Zan::Tag &tag)
{
    return Zan::TIAddr{DeviceTag, InputTag}.child(EqTag, i).child(tag);
}

TEST_F(GroupPresetsTest, APlainMemberSharesNothing)
{
    const int a = addSystem(QStringLiteral("Beam"), BeamArray, {BeamBox, BeamBox}, {}, 0.0, true);
    const int p = addSystem(QStringLiteral("Plain"), Point, {PointBox});
    const int g = addGroup({a, p});
    reload();
    SpeakerGroupObject *selection = group(g);
    // What can be synced is what all members have: the plain system has no EQs to share, so the
    // group has none either, whatever the beam system offers.
    EXPECT_EQ(selection->nSyncableEqs(), 0);
    EXPECT_EQ(selection->nSyncableEqsForSpeaker(system(p)), 0);
    EXPECT_EQ(selection->groupPreset()->nChildren(Zan::TIAddr{DeviceTag, InputTag}, EqTag), 0);
    // With nothing to compare, both states count as synced.
    EXPECT_TRUE(Qel::readText(*selection, QStringLiteral("calc.eq_sync_state")).toBool());
    EXPECT_TRUE(Qel::readText(*selection, QStringLiteral("calc.beam_sync_state")).toBool());
    EXPECT_FALSE(selection->isInputFirSupportedByAllMembers());
    // Writes pass the plain member by.
    Qel::writeText(*selection, QStringLiteral("calc.in.gain"), -6.0);
    EXPECT_DOUBLE_EQ(beam(a)->preset()->readValue(InputGain).toDouble(), -6.0);
}

TEST_F(GroupPresetsTest, GainEqsAndBeamFiltersReachEveryMember)
{
    const int a = addSystem(QStringLiteral("A"), BeamArray, {BeamBox, BeamBox}, {}, 0.0, true);
    const int b = addSystem(QStringLiteral("B"), BeamArray, {BeamBox, BeamBox}, {3, 0, 0}, 0.0, true);
    const int g = addGroup({a, b});
    reload();
    // Both members start from the same default filters, so that the group begins in sync; init()
    // follows once they are in place.
    beam(a)->resetToDefaultFilterset(true);
    beam(b)->resetToDefaultFilterset(true);
    SpeakerGroupObject *selection = group(g);
    selection->init();
    EXPECT_EQ(selection->nSyncableEqs(), 8);
    EXPECT_TRUE(Qel::readText(*selection, QStringLiteral("calc.eq_sync_state")).toBool());
    EXPECT_TRUE(selection->isInputFirSupportedByAllMembers());

    Qel::writeText(*selection, QStringLiteral("calc.in.gain"), -4.0);
    EXPECT_DOUBLE_EQ(beam(a)->preset()->readValue(InputGain).toDouble(), -4.0);
    EXPECT_DOUBLE_EQ(beam(b)->preset()->readValue(InputGain).toDouble(), -4.0);
    EXPECT_DOUBLE_EQ(Qel::readText(*selection, QStringLiteral("calc.in.gain")).toDouble(), -4.0);

    // An edit in the group's EQ table lands in both members.
    selection->groupPreset()->writeValue(inputEq(2, FrequencyTag), 1250.0, false);
    EXPECT_DOUBLE_EQ(beam(a)->preset()->readValue(inputEq(2, FrequencyTag)).toDouble(), 1250.0);
    EXPECT_DOUBLE_EQ(beam(b)->preset()->readValue(inputEq(2, FrequencyTag)).toDouble(), 1250.0);

    // A member's own EQ edit: once its preset is stored, the group sees the EQs differ.
    beam(b)->preset()->writeValue(inputEq(3, FrequencyTag), 777.0, false);
    // Storing the preset is delayed, and the wait lets the event loop get to it before the state
    // is read.
    QTest::qWait(250);
    EXPECT_FALSE(Qel::readText(*selection, QStringLiteral("calc.eq_sync_state")).toBool());
    // The value of this key is a whole preset: its EQs are copied to the members, so B's 777 gives
    // way to A's frequency.
    Qel::writeText(*selection, QStringLiteral("calc.in.eq"), QVariant::fromValue(beam(a)->preset()));
    EXPECT_DOUBLE_EQ(beam(b)->preset()->readValue(inputEq(3, FrequencyTag)).toDouble(),
                     beam(a)->preset()->readValue(inputEq(3, FrequencyTag)).toDouble());
    QTest::qWait(250);
    EXPECT_TRUE(Qel::readText(*selection, QStringLiteral("calc.eq_sync_state")).toBool());

    // Beam filters copied from A, by A's algorithm.
    const Zan::TIAddr algorithmId{DeviceTag, AlgorithmIdTag};
    const Zan::TIAddr algorithmVersion{DeviceTag, AlgorithmVersionTag};
    // templateAlgorithm is set in A; written and state are what B must hold after the copy.
    // Algorithm 3 is taken over as it is with state Off, whereas 5 arrives as 4 and the filters
    // count as NotReproducible.
    struct Case
    {
        int templateAlgorithm;
        int written;
        Qel::Kep::FilterState state;
    };
    for (const Case &c : {Case{3, 3, Qel::Kep::FilterState::Off}, Case{5, 4, Qel::Kep::FilterState::NotReproducible}}) {
        SCOPED_TRACE(c.templateAlgorithm);
        beam(a)->preset()->writeValue(algorithmId, c.templateAlgorithm, false);
        beam(a)->preset()->writeValue(algorithmVersion, 5, false);
        // A is UpToDate and has version 5, so the version 0 and the state expected in B cannot
        // simply be copies of A's.
        beam(a)->setFilterState(Qel::Kep::FilterState::UpToDate);
        Qel::writeText(*selection, QStringLiteral("calc.beam"), QVariant::fromValue(beam(a)->preset()));
        EXPECT_EQ(beam(b)->preset()->readValue(algorithmId).toInt(), c.written);
        EXPECT_EQ(beam(b)->preset()->readValue(algorithmVersion).toInt(), 0);
        EXPECT_EQ(beam(b)->filterStateDb(), int(c.state));
        // A is a member too, yet the source of the copy keeps its own version and state.
        EXPECT_EQ(beam(a)->preset()->readValue(algorithmVersion).toInt(), 5);
        EXPECT_EQ(beam(a)->filterStateDb(), int(Qel::Kep::FilterState::UpToDate));
        // The filters count as synced although the versions differ, 5 in A and 0 in B, and in the
        // second case the algorithms as well.
        EXPECT_TRUE(selection->computeSyncedBeamFirState());
    }
}

} // namespace

namespace {

TEST_F(GroupPresetsTest, TextsOfMembersValuesAndMapping)
{
    const int a = addSystem(QStringLiteral("A"), BeamArray, {BeamBox, BeamBox}, {0, 0, 2.5}, 0.0, true);
    const int p = addSystem(QStringLiteral("P"), Point, {PointBox}, {0, 0, 2.5});
    const int g = addGroup({a, p});
    reload();
    beam(a)->resetToDefaultFilterset(true);
    SpeakerGroupObject *selection = group(g);
    Qel::writeText(*selection, QStringLiteral("calc.in.gain"), -4.0);

    EXPECT_EQ(selection->displayValueForSpeaker(beam(a), Qel::CalcField::InGain), QStringLiteral(" -4.0 dB"));
    // A dash stands for a value that the member does not have, here the input gain of a plain
    // system.
    EXPECT_EQ(selection->displayValueForSpeaker(system(p), Qel::CalcField::InGain), QStringLiteral("-"));
    EXPECT_EQ(selection->displayValueForSpeaker(system(p), Qel::CalcField::InEq), QStringLiteral("-"));
    // The EQ text has one line per EQ, and the count is this member's own, not that of the group,
    // which a plain member brings down to 0.
    EXPECT_EQ(selection->displayValueForSpeaker(beam(a), Qel::CalcField::InEq).split(QLatin1Char('\n')).size(),
              selection->nSyncableEqsForSpeaker(beam(a)));
    EXPECT_EQ(selection->displayValueForSpeaker(beam(a), Qel::CalcField::Beam),
              Qel::Kep::filterStateToDisplayString(Qel::Kep::FilterState::Off));
    EXPECT_EQ(selection->displayValueForSpeaker(system(p), Qel::CalcField::Rigging),
              system(p)->riggingSummary().toDisplayString());
    EXPECT_EQ(selection->displayValueForSpeaker(system(p), Qel::reportedMemberKey(Qel::LsField::PosZ)), QStringLiteral("  2.50 m"));
    // The gain of a member gets no formatted text and shows as "?", unlike the height above or the
    // dash for an input value.
    EXPECT_EQ(selection->displayValueForSpeaker(system(p), Qel::reportedMemberKey(Qel::LsField::Gain)), QStringLiteral("?"));
    EXPECT_EQ(selection->displayName(Qel::CalcField::Beam), QStringLiteral("Beam Filters"));

    // The group stands for a physical device as soon as one member does.
    EXPECT_FALSE(selection->isMapped());
    flush(); // the cached rows first, so that reloading keeps the stored unique id
    // Only A gets a unique id, and that makes the whole group mapped. The models see the raw
    // UPDATE after the reload, which also replaces the objects, so the group is looked up again.
    exec(QStringLiteral("UPDATE dsp SET unique_id=4711 WHERE id=(SELECT dsp_id FROM device WHERE id=%1);").arg(a));
    reload();
    EXPECT_TRUE(group(g)->isMapped());
}

} // namespace
