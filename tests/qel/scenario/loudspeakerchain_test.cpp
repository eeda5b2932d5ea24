// Adding, growing, shrinking, re-basing, repairing, cloning and removing loudspeaker systems, checked
// in the stored rows with the sqlite3 tool.

#include "support/loudspeakerfixture.h"

#include "qel/speakers/riggingsummary.h"
#include "support/logcapture.h"
#include "support/persistentobjectaccess.h"
#include "support/waitfor.h"

#include <QSignalSpy>

using Qel::LoudspeakerSystemObject;

namespace {

const QString Frame = QStringLiteral("acme.rig.frame");
const QString CabA = QStringLiteral("acme.rig.cabA");
const QString CabB = QStringLiteral("acme.rig.cabB");

} // namespace

// The helpers read the stored rows through sql() instead of asking the objects, so an expectation
// fails when memory and database disagree. Columns are joined by a bar and rows by a line break.
// An empty result compares equal to QString().
class LoudspeakerChainTest : public LoudspeakerTest
{
protected:
    // type|mount angle|gain|filter setting, one line per component in row order.
    QString components(int id) const
    {
        // quote() turns a NULL angle into the word NULL; without it, it would print as an empty
        // field. Gain and filter setting are printed as they are. Ordering by id makes the text
        // follow the chain only as long as components are inserted from the top down, which the
        // expectations below rely on.
        return sql(QStringLiteral("SELECT component_type, quote(mount_angle), gain, filter_setting FROM "
                                  "line_array_component WHERE device_id = %1 ORDER BY id")
                       .arg(id));
    }
    // out device|out port|in port|type, one line per connection into the device.
    QString routes(int id) const
    {
        // Port ids are text and sort as text. That matches the chain for the short arrays used
        // here, but a component.10 would come before component.2, so a test with longer arrays
        // could not list its ports in chain order.
        return sql(QStringLiteral("SELECT out_device_id, out_port_id, in_port_id, connection_type FROM routing WHERE "
                                  "in_device_id = %1 ORDER BY in_port_id")
                       .arg(id));
    }
    QString lsRow(int id) const
    {
        // The nullable columns go through quote(), so text comes back in single quotes and NULL as
        // a word. In a result ending in NULL|0|1|1, there is no cluster setup, the pinpoint is
        // automatic, its index is 1, and the last 1 is auto_eq_id.
        return sql(QStringLiteral("SELECT system_type, pos_x, pos_y, pos_z, dir_phi, gain, quote(cluster_setup), "
                                  "quote(is_manual_pinpoint), quote(pinpoint), auto_eq_id FROM device_loudspeaker_system "
                                  "WHERE device_id = %1")
                       .arg(id));
    }
    // SQLite returns one row for each broken reference, so the empty string is the passing result.
    QString foreignKeyCheck() const { return sql(QStringLiteral("PRAGMA foreign_key_check")); }

    // Builds the text routes() should return when every connection comes from port vm.direct of
    // device 1. The ports must be given in text order: {"component.0"} gives
    // 1|vm.direct|component.0|hilevel.
    static QString hilevel(const QStringList &ports)
    {
        QStringList lines;
        for (const QString &port : ports)
            lines << QStringLiteral("1|vm.direct|%1|hilevel").arg(port);
        return lines.join(QLatin1Char('\n'));
    }
};

TEST_F(LoudspeakerChainTest, NewSystemsGetTheirDefaultComponentsAndConnections)
{
    // addSystem returns the new device id, or -1 when the system cannot be built, hence the checks
    // for ids above 0 before any row is read.
    const int line = addSystem(QStringLiteral("acme.rig.line"));
    const int cluster = addSystem(QStringLiteral("acme.rig.cluster"));
    const int single = addSystem(QStringLiteral("acme.rig.single"));
    ASSERT_GT(line, 0);
    ASSERT_GT(cluster, 0);
    ASSERT_GT(single, 0);

    // A rigged array: its frame, then the default three, each the first allowed successor.
    EXPECT_EQ(components(line), QStringLiteral("acme.rig.frame|0.0|0.0|0\nacme.rig.cabA|0.0|0.0|0\n"
                                               "acme.rig.cabA|0.0|0.0|0\nacme.rig.cabA|0.0|0.0|0"));
    // Four components but three connections: the frame at index 0 gets none, so the ports start at
    // component.1. A cabA port has a trailing .0 and a cabB port has not, as the cluster below
    // shows with one of each.
    EXPECT_EQ(routes(line), hilevel({"component.1.0", "component.2.0", "component.3.0"}));
    // Centre of gravity at x = -0.0857: the middle pinpoint, chosen automatically.
    EXPECT_EQ(lsRow(line), QStringLiteral("acme.rig.line|0.0|0.0|4.0|0.0|0.0|NULL|0|1|1"));

    // A cluster without setup id takes the first setup; its angles stay NULL.
    EXPECT_EQ(components(cluster), QStringLiteral("acme.rig.cabA|NULL|0.0|0\nacme.rig.cabB|NULL|0.0|0"));
    EXPECT_EQ(routes(cluster), hilevel({"component.0.0", "component.1"}));
    EXPECT_EQ(lsRow(cluster), QStringLiteral("acme.rig.cluster|0.0|0.0|4.0|0.0|0.0|'two'|NULL|NULL|1"));

    // A single speaker stores a real mount angle of 0.0 where the cluster stores NULL, although
    // neither hangs from a frame.
    EXPECT_EQ(components(single), QStringLiteral("acme.rig.cabB|0.0|0.0|0"));
    EXPECT_EQ(routes(single), hilevel({"component.0"}));
    EXPECT_EQ(lsRow(single), QStringLiteral("acme.rig.single|0.0|0.0|4.0|0.0|0.0|NULL|NULL|NULL|1"));

    EXPECT_EQ(sql(QStringLiteral("SELECT category, name, quote(dsp_id) FROM device WHERE id = %1").arg(line)),
              QStringLiteral("1|LS|NULL"));
    EXPECT_EQ(foreignKeyCheck(), QString());
    EXPECT_EQ(system(line)->pinpoint(), 1);
    // The distance is measured from the centre of gravity at x = -0.0857 to the middle pinpoint at
    // x = 0.
    EXPECT_NEAR(system(line)->pinpointDistance(), 0.085714, 1e-5);
}

// Creation is all or nothing: whichever step fails, the device, its system row, its components and
// its connections must all be absent afterwards. The cases share one database, so a row left by
// one case would also fail the ones after it.
TEST_F(LoudspeakerChainTest, SystemsThatCannotBeBuiltLeaveNothingBehind)
{
    struct Case
    {
        const char *system;
        const char *setup;
        const char *log;
    };
    // The cases fail at different depths: an unknown system id, a setup the cluster does not have,
    // an array without a frame, a frame nothing can be attached to, and a single speaker without a
    // component. An empty setup string stands for no particular setup.
    const Case cases[] = {
        {"acme.rig.unknown", "", "Failed to add Speaker System:"},
        {"acme.rig.cluster", "three", "System acme.rig.cluster has no setup three"},
        {"acme.rig.noframe", "", "LineArray acme.rig.noframe has no frames defined"},
        {"acme.rig.stuck", "", "Geometry acme.rig.ground has no allowed connection in acme.rig.stuck"},
        {"acme.rig.nocab", "", "SingleSpeaker acme.rig.nocab has no components defined"},
    };
    for (const Case &c : cases) {
        // A new capture for each case, so that a message logged by an earlier one is not taken for
        // this one's.
        LogCapture log;
        EXPECT_EQ(addSystem(QLatin1String(c.system), QLatin1String(c.setup)), -1) << c.system;
        EXPECT_TRUE(log.has(QtCriticalMsg, {c.log})) << c.system << log.text().toStdString();
        // The one row is the device that exists before any system is added; nSpeakerSystems()
        // below does not count it.
        EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM device")), QStringLiteral("1")) << c.system;
        EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM device_loudspeaker_system")), QStringLiteral("0")) << c.system;
        EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM line_array_component")), QStringLiteral("0")) << c.system;
        EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM routing")), QStringLiteral("0")) << c.system;
        EXPECT_EQ(devices->nSpeakerSystems(), 0) << c.system;
    }
}

TEST_F(LoudspeakerChainTest, ShrinkingAndGrowingRewriteRowsAndConnections)
{
    const int id = addSystem(QStringLiteral("acme.rig.line"));
    LoudspeakerSystemObject *s = system(id);
    ASSERT_TRUE(s);
    // The row ids before the change. Shrinking has to delete from the end and leave the other rows
    // in place, so the shorter id list must be a prefix of this one. Ids 5, 6, 7, 8 may become 5,
    // 6 but not 9, 10.
    const QString firstRows = sql(QStringLiteral("SELECT id FROM line_array_component WHERE device_id = %1 ORDER BY id").arg(id));

    // This property counts the cabinets without the frame, while nComponents() includes it:
    // writing 1 gives 2 components.
    Qel::writeText(*s, QStringLiteral("calc.n_components_wo_baseframe"), 1);
    EXPECT_EQ(s->nComponents(), 2);
    EXPECT_EQ(components(id), QStringLiteral("acme.rig.frame|0.0|0.0|0\nacme.rig.cabA|0.0|0.0|0"));
    EXPECT_EQ(routes(id), hilevel({"component.1.0"}));
    EXPECT_TRUE(firstRows.startsWith(sql(QStringLiteral("SELECT id FROM line_array_component WHERE device_id = %1 ORDER BY id").arg(id))));

    // Growing from one cabinet to four appends three of the default type, each with its own row
    // and connection.
    Qel::writeText(*s, QStringLiteral("calc.n_components_wo_baseframe"), 4);
    EXPECT_EQ(Qel::readText(*s, QStringLiteral("calc.n_components_wo_baseframe")).toInt(), 4);
    EXPECT_EQ(components(id), QStringLiteral("acme.rig.frame|0.0|0.0|0\nacme.rig.cabA|0.0|0.0|0\nacme.rig.cabA|0.0|0.0|0\n"
                                             "acme.rig.cabA|0.0|0.0|0\nacme.rig.cabA|0.0|0.0|0"));
    EXPECT_EQ(routes(id), hilevel({"component.1.0", "component.2.0", "component.3.0", "component.4.0"}));
    EXPECT_EQ(foreignKeyCheck(), QString());
    // The objects match the rows: a reload reads the same chain.
    manager->reloadModels();
    // The system is looked up again because a reload may replace the object behind the earlier
    // pointer.
    EXPECT_EQ(system(id)->nComponents(), 5);
}

// Components save their changes with a delay, so one can be destroyed while a change is still
// waiting. If its row stays, the change must be saved; if its row is deleted, no write may be
// issued. The test covers shrinking, forgetting and removing.
TEST_F(LoudspeakerChainTest, DestroyedComponentsSaveWhatStaysAndWriteNothingForDeletedRows)
{
    const int id = addSystem(QStringLiteral("acme.rig.line"));
    LoudspeakerSystemObject *s = system(id);
    ASSERT_TRUE(s);
    // Every write to a component row is logged by the database itself.
    exec(QStringLiteral("CREATE TABLE written (component INTEGER)"));
    // The trigger keeps a trace that outlives the row. The component table alone could not show an
    // update that was followed by the deletion of the same row.
    exec(QStringLiteral("CREATE TRIGGER log_writes AFTER UPDATE ON line_array_component BEGIN INSERT INTO written "
                        "VALUES (new.id); END"));
    // With the default four components, index 3 is the last. setNComponents(3) counts the frame,
    // so it drops index 3 and keeps index 1.
    const int kept = s->component(1)->myId();
    const int gone = s->component(3)->myId();
    Qel::writeText(*s->component(1), QStringLiteral("gain"), -1.0);
    Qel::writeText(*s->component(3), QStringLiteral("gain"), -2.0);
    // Without a change still waiting at this point, the check that nothing was written would pass
    // without testing anything.
    ASSERT_TRUE(s->component(3)->hasPendingChanges());

    s->setNComponents(3);
    EXPECT_EQ(sql(QStringLiteral("SELECT component FROM written WHERE component = %1").arg(gone)), QString());
    // Destroys the component objects but not their rows. The -1.0 is read back with no event loop
    // turn in between, so it has to be saved during this call and not by a later timer.
    s->forgetComponents();
    EXPECT_EQ(sql(QStringLiteral("SELECT gain FROM line_array_component WHERE id = %1").arg(kept)), QStringLiteral("-1.0"));

    // Removing the system: its components' pending changes are not written either.
    Qel::writeText(*s->component(2), QStringLiteral("gain"), -4.0);
    // The id is taken before remove(), since the component is not to be used afterwards.
    const int last = s->component(2)->myId();
    s->remove();
    // Objects released with deleteLater() are destroyed only when this event is delivered. The
    // wait after it leaves time for a delayed save to run, which would show up in the trace table.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTest::qWait(50);
    EXPECT_EQ(sql(QStringLiteral("SELECT component FROM written WHERE component = %1").arg(last)), QString());
    EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM line_array_component")), QStringLiteral("0"));
}

TEST_F(LoudspeakerChainTest, DiscardedChangesOfComponentsNeverReachReplacedRows)
{
    const int id = addSystem(QStringLiteral("acme.rig.line"));
    LoudspeakerSystemObject *s = system(id);
    ASSERT_TRUE(s);
    // The row id is kept because the component object may be gone after the reload, while its row
    // remains.
    const int row = s->component(2)->myId();
    Qel::writeText(*s->component(2), QStringLiteral("gain"), -9.0);
    // What a project read does: drop what waits, replace the rows, reload.
    manager->discardPendingChanges();
    // Writes past the objects. If the -9.0 were still waiting, saving it later would overwrite
    // this 3.0.
    exec(QStringLiteral("UPDATE line_array_component SET gain = 3.0 WHERE id = ?"), {row});
    manager->reloadModels();
    // Lets the old components be destroyed and any delayed save run before the row is read.
    // Checked at once, a late write of -9.0 would go unnoticed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTest::qWait(50);
    EXPECT_EQ(sql(QStringLiteral("SELECT gain FROM line_array_component WHERE id = %1").arg(row)), QStringLiteral("3.0"));
    EXPECT_DOUBLE_EQ(system(id)->component(2)->gain(), 3.0);
}

TEST_F(LoudspeakerChainTest, AnotherBaseFrameRebuildsTheArrayBelowIt)
{
    const int id = addSystem(QStringLiteral("acme.rig.line"));
    LoudspeakerSystemObject *s = system(id);
    ASSERT_TRUE(s);
    // Changing the base has to undo this: the row below shows the flag back at 0. Manual mode also
    // tilts the frame to level the array, and the new base starts at 0.0 again.
    Qel::writeText(*s, QStringLiteral("ls.is_manual_pinpoint"), true);
    // Attached after the flag was set, so that the ls.is_manual_pinpoint found among the keys
    // comes from the change of base.
    QSignalSpy spy(s, &Qel::AbstractPersistentObject::somethingChanged);
    Qel::writeText(*s, QStringLiteral("calc.base_setup"), QStringLiteral("acme.rig.ground"));
    EXPECT_EQ(components(id), QStringLiteral("acme.rig.ground|0.0|0.0|0\nacme.rig.cabA|0.0|0.0|0\n"
                                             "acme.rig.cabA|0.0|0.0|0\nacme.rig.cabA|0.0|0.0|0"));
    EXPECT_EQ(routes(id), hilevel({"component.1.0", "component.2.0", "component.3.0"}));
    // The ground frame has no pinpoints: the stored index stays as it was.
    EXPECT_EQ(lsRow(id), QStringLiteral("acme.rig.line|0.0|0.0|4.0|0.0|0.0|NULL|0|1|1"));
    EXPECT_EQ(s->baseSetupId(), QStringLiteral("acme.rig.ground"));
    // The direction is 1 for an array that stands upwards on the ground frame.
    EXPECT_EQ(s->lineArrayDirection(), 1);
    QStringList keys;
    // Only the presence of each key is checked, so the rebuild may report them in a different
    // order or more than once.
    for (const QList<QVariant> &args : spy)
        keys << args.at(0).toString();
    for (const char *key : {"ls.is_manual_pinpoint", "calc.base_setup", "calc.weight", "calc.n_components_wo_baseframe"})
        EXPECT_TRUE(keys.contains(QLatin1String(key))) << key;
    EXPECT_EQ(foreignKeyCheck(), QString());
}

TEST_F(LoudspeakerChainTest, AnotherClusterSetupRebuildsTheCluster)
{
    const int id = addSystem(QStringLiteral("acme.rig.cluster"), QStringLiteral("two"));
    LoudspeakerSystemObject *s = system(id);
    ASSERT_TRUE(s);
    QSignalSpy spy(s, &Qel::AbstractPersistentObject::somethingChanged);
    // The same property means different things by system kind: for a cluster it takes a setup id,
    // for a rigged array the component type of the base.
    Qel::writeText(*s, QStringLiteral("calc.base_setup"), QStringLiteral("one"));
    EXPECT_EQ(components(id), QStringLiteral("acme.rig.cabB|NULL|0.0|0"));
    EXPECT_EQ(routes(id), hilevel({"component.0"}));
    EXPECT_EQ(s->clusterSetupId(), QStringLiteral("one"));
    EXPECT_TRUE(s->validate());
    QStringList keys;
    for (const QList<QVariant> &args : spy)
        keys << args.at(0).toString();
    EXPECT_TRUE(keys.contains(QStringLiteral("ls.cluster_setup")));
    EXPECT_TRUE(keys.contains(QStringLiteral("calc.weight")));
    // The component rows and connections are replaced at once, but the setup id is an ordinary
    // property with a delayed save, so the system row is read only after nothing is pending.
    ASSERT_TRUE(waitFor([&] { return !s->hasPendingChanges(); }));
    EXPECT_EQ(lsRow(id), QStringLiteral("acme.rig.cluster|0.0|0.0|4.0|0.0|0.0|'one'|NULL|NULL|1"));
}

TEST_F(LoudspeakerChainTest, TypeTheNextCannotFollowIsRepairedDownTheChain)
{
    const int id = addSystem(QStringLiteral("acme.rig.line"));
    LoudspeakerSystemObject *s = system(id);
    ASSERT_TRUE(s);
    // Nothing but cabB may follow cabB: component 3 becomes cabB too; the angles snap to the new
    // connections (cabA to cabB: 1 or 3 degrees; cabB to cabB: 0 or 5).
    Qel::writeText(*s->component(2), QStringLiteral("component_type"), CabB);
    // Both components are waited for, because the repair changes component 3 although only
    // component 2 was written. Component 2 goes from 0 to 1, the closer of 1 and 3; component 3
    // may keep its 0 below another cabB.
    ASSERT_TRUE(waitFor([&] { return !s->component(3)->hasPendingChanges() && !s->component(2)->hasPendingChanges(); }));
    EXPECT_EQ(components(id), QStringLiteral("acme.rig.frame|0.0|0.0|0\nacme.rig.cabA|0.0|0.0|0\n"
                                             "acme.rig.cabB|1.0|0.0|0\nacme.rig.cabB|0.0|0.0|0"));
    // The connections follow the types: components 2 and 3 lose the trailing .0 of a cabA port,
    // component 1 keeps it.
    EXPECT_EQ(routes(id), hilevel({"component.1.0", "component.2", "component.3"}));
    EXPECT_EQ(foreignKeyCheck(), QString());
}

TEST_F(LoudspeakerChainTest, MountAnglesSnapToTheNearestAllowedOne)
{
    LoudspeakerSystemObject *s = system(addSystem(QStringLiteral("acme.rig.line")));
    ASSERT_TRUE(s);
    struct Case
    {
        int index;
        double requested, expected;
    };
    // frame to cabA allows 0 only; cabA to cabA 0, 2 and 4; the top component takes any angle.
    const Case cases[] = {{2, 3.2, 4}, {2, 3.0, 2}, {2, 7, 4}, {2, -5, 0}, {1, 5, 0}, {0, 12.5, 12.5}};
    // 3.2 is 0.8 away from 4 and 1.2 away from 2, so it becomes 4. 3.0 lies halfway and goes to
    // the lower angle, 2. Requests outside the range end at its limits: 7 becomes 4 and -5 becomes
    // 0. The returned angle must be the one the component then holds.
    for (const Case &c : cases) {
        EXPECT_DOUBLE_EQ(s->setComponentToClosestAngle(c.requested, c.index), c.expected) << c.requested;
        EXPECT_DOUBLE_EQ(s->component(c.index)->mountAngle(), c.expected) << c.requested;
    }
}

TEST_F(LoudspeakerChainTest, RiggingSummaryAppliesTypesAnglesAndCount)
{
    const int source = addSystem(QStringLiteral("acme.rig.line"));
    const int target = addSystem(QStringLiteral("acme.rig.line"));
    LoudspeakerSystemObject *a = system(source);
    LoudspeakerSystemObject *b = system(target);
    ASSERT_TRUE(a && b);
    // The source grows to five components while the target keeps its default four, so applying the
    // summary has to add one as well as change values.
    Qel::writeText(*a, QStringLiteral("calc.n_components_wo_baseframe"), 4);
    Qel::writeText(*a->component(4), QStringLiteral("component_type"), CabB);
    a->component(2)->setMountAngle(2.0);
    Qel::writeText(*a->component(3), QStringLiteral("gain"), -6.0);
    // The target had none of the source's changes, so each equal value in the loop below was
    // carried by the summary.
    b->setRiggingSummary(a->riggingSummary());
    ASSERT_EQ(b->nComponents(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(b->component(i)->componentTypeId(), a->component(i)->componentTypeId()) << i;
        EXPECT_DOUBLE_EQ(b->component(i)->mountAngle(), a->component(i)->mountAngle()) << i;
        EXPECT_DOUBLE_EQ(b->component(i)->gain(), a->component(i)->gain()) << i;
    }
    EXPECT_TRUE(b->riggingSummary() == a->riggingSummary());
}

TEST_F(LoudspeakerChainTest, CloneCopiesRowsAtTheOriginWithDefaultConnections)
{
    const int id = addSystem(QStringLiteral("acme.rig.line"));
    LoudspeakerSystemObject *s = system(id);
    ASSERT_TRUE(s);
    Qel::writeText(*s, QStringLiteral("ls.pos_x"), 5.0);
    Qel::writeText(*s, QStringLiteral("ls.pos_z"), 7.0);
    Qel::writeText(*s, QStringLiteral("ls.dir_phi"), 30.0);
    Qel::writeText(*s->component(2), QStringLiteral("mount_angle"), 4.0);
    // No wait separates the writes from the clone, so the copy must contain the new height and
    // direction even if the source has not saved them yet.
    const int copy = devices->cloneDevice(s);
    ASSERT_GT(copy, 0);
    EXPECT_EQ(sql(QStringLiteral("SELECT name FROM device WHERE id = %1").arg(copy)), QStringLiteral("Clone of \"LS\""));
    EXPECT_EQ(components(copy), components(id));
    EXPECT_EQ(routes(copy), hilevel({"component.1.0", "component.2.0", "component.3.0"}));
    // The horizontal position goes back to 0, while the height 7.0 and the direction 30.0 are
    // kept.
    EXPECT_EQ(sql(QStringLiteral("SELECT pos_x, pos_y, pos_z, dir_phi FROM device_loudspeaker_system WHERE device_id = %1").arg(copy)),
              QStringLiteral("0.0|0.0|7.0|30.0"));
    // The copy needs component rows of its own; different lowest ids show that they are new ones.
    EXPECT_NE(sql(QStringLiteral("SELECT min(id) FROM line_array_component WHERE device_id = %1").arg(copy)),
              sql(QStringLiteral("SELECT min(id) FROM line_array_component WHERE device_id = %1").arg(id)));
    EXPECT_EQ(system(copy)->nComponents(), 4);
    EXPECT_EQ(foreignKeyCheck(), QString());
}

TEST_F(LoudspeakerChainTest, RemovalTakesEveryRowAlong)
{
    const int keep = addSystem(QStringLiteral("acme.rig.single"));
    const int id = addSystem(QStringLiteral("acme.rig.line"));
    ASSERT_GT(id, 0);
    // The rows are counted directly after this call, so they have to be deleted within it and not
    // by a later event. The single speaker added first shows that only this system's rows go.
    system(id)->remove();
    // A table name cannot be bound as an SQL parameter, so it is put into the text.
    for (const char *table : {"line_array_component", "device_loudspeaker_system"})
        EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM %1 WHERE device_id = %2").arg(QLatin1String(table)).arg(id)),
                  QStringLiteral("0"));
    EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM routing WHERE in_device_id = %1").arg(id)), QStringLiteral("0"));
    EXPECT_EQ(routes(keep), hilevel({"component.0"}));
    EXPECT_EQ(devices->nSpeakerSystems(), 1);
    EXPECT_EQ(foreignKeyCheck(), QString());
}

TEST_F(LoudspeakerChainTest, SteeredSummaryTakesTypesAndAnglesButNoGains)
{
    LoudspeakerSystemObject *a = system(addSystem(QStringLiteral("acme.rig.line")));
    LoudspeakerSystemObject *b = system(addSystem(QStringLiteral("acme.rig.line")));
    ASSERT_TRUE(a && b);
    Qel::writeText(*a->component(2), QStringLiteral("gain"), -6.0);
    Qel::writeText(*a->component(2), QStringLiteral("filter_setting"), 1);
    Qel::writeText(*a->component(3), QStringLiteral("component_type"), CabB);
    // 5 is not among the angles allowed from cabA to cabB, which are 1 and 3. Finding it in the
    // target shows that a summary's angles are taken over as they are, without snapping.
    a->component(3)->setMountAngle(5.0);
    Qel::RiggingSummary steered = a->riggingSummary();
    // Only the summary is relabelled; both systems remain ordinary line arrays, so the category in
    // the summary alone decides that gains and filter settings are left out.
    steered.systemDescription.systemCategory = 3; // a beam-steered line array
    b->setRiggingSummary(steered);
    EXPECT_EQ(b->component(3)->componentTypeId(), CabB);
    EXPECT_DOUBLE_EQ(b->component(3)->mountAngle(), 5.0);
    // 0.0 and 0 are the defaults of a new component, where the source has -6.0 and 1.
    EXPECT_DOUBLE_EQ(b->component(2)->gain(), 0.0);
    EXPECT_EQ(b->component(2)->filterSetting(), 0);
}
