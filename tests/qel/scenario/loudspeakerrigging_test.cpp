// Statics, pinpoint, warnings and placement of loudspeaker systems over the invented rigging
// definition; the expected numbers come from tests/data/loudspeaker/make_system_statics.py.

#include "support/loudspeakerfixture.h"

#include "qel/scenario/systemplacement.h"
#include "qel/speakers/speakersystemsetup.h"
#include "support/logcapture.h"
#include "support/persistentobjectaccess.h"

#include <QSignalSpy>
#include <QVector3D>

using Qel::LoudspeakerSystemObject;

// storedLine() puts types and angles straight into the rows, so an array does not pass through the
// snapping and repair that setting properties would trigger. The tests then see the system as it
// is calculated after loading.
class LoudspeakerRiggingTest : public LoudspeakerTest
{
protected:
    // A line array of the given component types below the hanging frame, with these mount angles,
    // written to the rows and read again as after opening a project.
    LoudspeakerSystemObject *storedLine(const QStringList &types, const QVector<double> &angles)
    {
        const int id = addSystem(QStringLiteral("acme.rig.line"));
        // One more than the given types, for the frame: seven cabinets need eight rows.
        system(id)->setNComponents(types.size() + 1);
        const QString ids = sql(QStringLiteral("SELECT id FROM line_array_component WHERE device_id = %1 ORDER BY id").arg(id));
        const QStringList rows = ids.split(QLatin1Char('\n'));
        // The first row belongs to the frame and is left alone, so type i goes to row i + 1.
        for (int i = 0; i < types.size(); ++i)
            exec(QStringLiteral("UPDATE line_array_component SET component_type = ?, mount_angle = ? WHERE id = ?"),
                 {QStringLiteral("acme.rig.") + types.at(i), angles.at(i), rows.at(i + 1).toInt()});
        // The objects still hold the default types and angles until they are read again.
        manager->reloadModels();
        return system(id);
    }

    // Gives each warning as its number, a space and its text, in the order reported. The expected
    // lists therefore fix the order too.
    static QStringList texts(const LoudspeakerSystemObject *s)
    {
        QStringList list;
        for (const auto &w : s->warnings())
            list << QStringLiteral("%1 %2").arg(int(w.first)).arg(w.second);
        return list;
    }
};

TEST_F(LoudspeakerRiggingTest, WarningsOfStoredArrays)
{
    const QString total = QStringLiteral("2 Total number of components allowed for <b>Frame</b> exceeded");
    const QString typeB = QStringLiteral("2 Number of <b>Cab ~.cabB</b>s allowed for <b>Frame</b> exceeded");
    const QString load = QStringLiteral("1 Working load per pin exceeded at component 2, 3.<br/>Additional rigging hardware required");
    const QString range = QStringLiteral("1 Gravity centre out of pinpoint range<br/>Additional flying hardware required");
    const QStringList seven{"cabA", "cabA", "cabA", "cabA", "cabA", "cabA", "cabA"};
    struct Case
    {
        const char *name;
        QStringList types;
        QVector<double> angles;
        bool manualPinpoint;
        QStringList expected;
    };
    // The total limit of four does not count the frame: four cabinets pass and seven do not. A
    // manual pinpoint suppresses only the range warning, while the load warning stays. The seven
    // straight cabinets exceed the count but neither the load nor the range.
    const Case cases[] = {
        {"three straight", {"cabA", "cabA", "cabA"}, {0, 0, 0}, false, {}},
        {"four is the total limit", {"cabA", "cabA", "cabA", "cabA"}, {0, 0, 0, 0}, false, {}},
        {"three cabB over their limit of 2", {"cabA", "cabB", "cabB", "cabB"}, {0, 1, 0, 0}, false, {typeB}},
        // Centre of gravity at x = -0.346, 0.146 from the nearest pinpoint; connections 1 and 2
        // carry 154.5 and 128.1 on their rear pins against a limit of 100.
        {"seven curved", seven, {4, 4, 4, 4, 4, 4, 4}, false, {total, load, range}},
        {"seven curved, manual pinpoint", seven, {4, 4, 4, 4, 4, 4, 4}, true, {total, load}},
        {"seven straight", seven, {0, 0, 0, 0, 0, 0, 0}, false, {total}},
    };
    for (const Case &c : cases) {
        LoudspeakerSystemObject *s = storedLine(c.types, c.angles);
        ASSERT_TRUE(s) << c.name;
        // The flag is written to the row and not through the property, because setting the
        // property would tilt the frame and change the statics being checked.
        if (c.manualPinpoint)
            exec(QStringLiteral("UPDATE device_loudspeaker_system SET is_manual_pinpoint = 1 WHERE device_id = ?"), {s->myId()});
        manager->reloadModels();
        s = system(s->myId());
        // Straight after loading: the range warning needs the pinpoint distance, which is not stored.
        EXPECT_EQ(texts(s), c.expected) << c.name;
        // Removed so that the next case starts without this system.
        s->remove();
    }
}

TEST_F(LoudspeakerRiggingTest, SystemsWithoutRiggingWarnOnlyOfConflicts)
{
    LoudspeakerSystemObject *s = system(addSystem(QStringLiteral("acme.rig.cluster")));
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->warnings().isEmpty());
    // A cluster has no pinpoint to lean towards, and the property reads 0 instead of failing.
    EXPECT_DOUBLE_EQ(Qel::readText(*s, QStringLiteral("calc.delta")).toDouble(), 0.0);
}

TEST_F(LoudspeakerRiggingTest, StaticsOfTheDefaultArray)
{
    LoudspeakerSystemObject *s = system(addSystem(QStringLiteral("acme.rig.line")));
    ASSERT_TRUE(s);
    // The weight is summed from the given index to the end of the chain. Indices 2 and 3 make 40,
    // so a cabA weighs 20 and the frame 70 - 3 * 20 = 10.
    EXPECT_DOUBLE_EQ(s->weightFromComponent(0), 70.0);
    EXPECT_DOUBLE_EQ(s->weightFromComponent(2), 40.0);
    const QVector3D g = s->gravityCentre();
    EXPECT_NEAR(g.x(), -0.085714, 1e-5);
    EXPECT_NEAR(g.z(), -0.607143, 1e-5);
    // Index 4 is one past the last component; with nothing left to weigh, the result is the null
    // vector.
    EXPECT_EQ(s->gravityCentreFromComponent(4), QVector3D());
    EXPECT_EQ(s->calculatePinpoint().first, 1);
    // With the pinpoint at the origin, the lean is atan(0.085714 / 0.607143) = 8.0357 degrees. It
    // is negative here, with the centre of gravity at negative x.
    EXPECT_EQ(s->pinpointCoordinate(), QVector3D(0, 0, 0));
    // The line from the centre of gravity up to the pinpoint leans 8.04 degrees.
    EXPECT_NEAR(s->calculateDelta(), -8.0357, 1e-3);
    EXPECT_NEAR(Qel::readText(*s, QStringLiteral("calc.delta")).toDouble(), -8.0357, 1e-3);
    // -0.5 is the mean of -0.1, -0.5 and -0.9, the heights of the three cabinets. Counting the
    // frame at 0 as well would give -0.375.
    const QVector3D reference = s->avgReferencePoint();
    EXPECT_NEAR(reference.z(), -0.5, 1e-6);
    EXPECT_NEAR(reference.x(), 0.0, 1e-6);
}

TEST_F(LoudspeakerRiggingTest, StoredPinpointOutsideTheFrameCountsAsNone)
{
    LoudspeakerSystemObject *s = system(addSystem(QStringLiteral("acme.rig.line")));
    ASSERT_TRUE(s);
    Qel::writeText(*s, QStringLiteral("ls.pinpoint"), 7);
    LogCapture log;
    // The null vector is also the position of the middle pinpoint, so this value alone proves
    // little. The lean of 0 instead of -8.0357 and the warning show that index 7 was not used.
    EXPECT_EQ(s->pinpointCoordinate(), QVector3D());
    EXPECT_DOUBLE_EQ(s->calculateDelta(), 0.0);
    EXPECT_TRUE(log.has(QtWarningMsg, {"Pinpoint", "7"})) << log.text().toStdString();
}

TEST_F(LoudspeakerRiggingTest, ManualPinpointLevelsTheArrayThroughItsBase)
{
    const int id = addSystem(QStringLiteral("acme.rig.line"));
    LoudspeakerSystemObject *s = system(id);
    ASSERT_TRUE(s);
    // Watches the whole model, which reports component changes under keys such as
    // comp.2.mount_angle; the key is the second argument of the signal.
    QSignalSpy changed(devices, &Qel::AbstractPersistentObjectsModel::objectChanged);
    Qel::writeText(*s, QStringLiteral("ls.is_manual_pinpoint"), true);
    // The frame takes over the former lean as its mount angle, which brings the remaining lean to
    // 0.
    EXPECT_NEAR(s->component(0)->mountAngle(), -8.0357, 1e-3);
    EXPECT_NEAR(s->calculateDelta(), 0.0, 1e-3);

    // A cabinet angle set by hand moves the centre of gravity: the base follows at once.
    changed.clear();
    Qel::writeText(*s->component(2), QStringLiteral("mount_angle"), 4.0);
    EXPECT_NEAR(s->calculateDelta(), 0.0, 1e-3);
    EXPECT_NE(s->component(0)->mountAngle(), -8.0357);
    QStringList keys;
    for (const QList<QVariant> &args : changed)
        keys << args.at(1).toString();
    // One angle written by hand has to be reported together with all that follows from it: the new
    // base angle, the lean and the warnings.
    for (const char *key : {"comp.2.mount_angle", "comp.0.mount_angle", "calc.delta", "calc.warnings"})
        EXPECT_TRUE(keys.contains(QLatin1String(key))) << key << keys.join(' ').toStdString();
}

TEST_F(LoudspeakerRiggingTest, AutomaticPinpointMovesAndTheBaseStays)
{
    const int id = addSystem(QStringLiteral("acme.rig.line"));
    LoudspeakerSystemObject *s = system(id);
    ASSERT_TRUE(s);
    ASSERT_EQ(s->pinpoint(), 1);
    QSignalSpy spy(s, &Qel::AbstractPersistentObject::somethingChanged);
    // The first pinpoint is at x = -0.2 and the middle one at 0, so the choice changes at -0.1.
    // This angle leaves the centre of gravity just short of that, the next one moves it past.
    Qel::writeText(*s->component(3), QStringLiteral("mount_angle"), 4.0);
    // (0, 0, 0, 4): x = -0.0896, still nearest to the middle pinpoint; the index is not reported.
    EXPECT_EQ(s->pinpoint(), 1);
    Qel::writeText(*s->component(2), QStringLiteral("mount_angle"), 4.0);
    // (0, 0, 4, 4): x = -0.1053, nearest to the first pinpoint.
    EXPECT_EQ(s->pinpoint(), 0);
    EXPECT_NEAR(s->pinpointDistance(), 0.0947, 1e-4);
    // In automatic mode the pinpoint moves and the frame keeps its angle; manual mode does the
    // opposite.
    EXPECT_DOUBLE_EQ(s->component(0)->mountAngle(), 0.0);
    int reports = 0;
    for (const QList<QVariant> &args : spy)
        reports += args.at(0).toString() == QLatin1String("ls.pinpoint") ? 1 : 0;
    // Two angles were written but only the second changed the index, so there is one report.
    EXPECT_EQ(reports, 1);
}

TEST_F(LoudspeakerRiggingTest, PlacementOfHangingStackedAndClusteredSystems)
{
    LoudspeakerSystemObject *line = system(addSystem(QStringLiteral("acme.rig.line")));
    ASSERT_TRUE(line);
    Qel::writeText(*line, QStringLiteral("ls.pos_z"), 4.0);
    const QVector<Zan::AffineTransformation> hanging = Qel::Kep::componentTrafos(line);
    ASSERT_EQ(hanging.size(), 4);
    // The origins of frame and cabinets in the array's coordinates: the frame's pivot lowers the
    // first cabinet by 0.1, and each cabA lowers the next by 0.4.
    const double z[] = {0.0, -0.1, -0.5, -0.9};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(hanging.at(i).inverseTransformPoint({0, 0, 0}).z, z[i], 1e-12) << i;
    // Heights are lengths of single-precision pivots.
    EXPECT_NEAR(Qel::Kep::maxTotalHeight(line), 1.3, 1e-6);
    // A hanging array reaches no higher than its own position, here 4.0, because everything
    // extends downwards from the frame.
    EXPECT_DOUBLE_EQ(Qel::Kep::highestZSpeaker(line), 4.0);

    // On the ground frame the array stands upwards: its components add to the height.
    Qel::writeText(*line, QStringLiteral("calc.base_setup"), QStringLiteral("acme.rig.ground"));
    // The ground frame adds 0.5 and three cabinets 0.4 each, which makes 1.7. The array now grows
    // upwards from 4.0, so its top is at 5.7.
    EXPECT_NEAR(Qel::Kep::maxTotalHeight(line), 1.7, 1e-6);
    EXPECT_NEAR(Qel::Kep::highestZSpeaker(line), 5.7, 1e-6);

    LoudspeakerSystemObject *cluster = system(addSystem(QStringLiteral("acme.rig.cluster"), QStringLiteral("two")));
    ASSERT_TRUE(cluster);
    const QVector<Zan::AffineTransformation> clustered = Qel::Kep::componentTrafos(cluster);
    ASSERT_EQ(clustered.size(), 2);
    EXPECT_NEAR(clustered.at(1).inverseTransformPoint({0, 0, 0}).z, -0.5, 1e-12);

    // The setup id is changed in the row only, so the components still exist while their setup
    // cannot be found. Placement then gives an empty list and logs an error instead of using some
    // other setup.
    exec(QStringLiteral("UPDATE device_loudspeaker_system SET cluster_setup = 'gone' WHERE device_id = ?"), {cluster->myId()});
    manager->reloadModels();
    LogCapture log;
    EXPECT_TRUE(Qel::Kep::componentTrafos(system(cluster->myId())).isEmpty());
    EXPECT_TRUE(log.has(QtCriticalMsg, {"ClusterSetup for", "\"LS\"", "couldn't be identified"})) << log.text().toStdString();
}

TEST_F(LoudspeakerRiggingTest, PlacementOfASetupFromTheLibrary)
{
    const Qel::SpeakerSystemDescription cluster = library.systemForId(Qel::SpeakerLibrary::SystemId(QStringLiteral("acme.rig.cluster")));
    // The setup is built from the library description alone, without adding a device, and its
    // second component must land at the same height as in the stored cluster.
    const Qel::SpeakerSystemSetup setup(&library, projectTestRepository(), cluster, cluster.setups.first());
    const QVector<Zan::AffineTransformation> trafos = Qel::Kep::componentTrafosForRigging(setup);
    ASSERT_EQ(trafos.size(), 2);
    EXPECT_NEAR(trafos.at(1).inverseTransformPoint({0, 0, 0}).z, -0.5, 1e-12);
    EXPECT_NEAR(Qel::Kep::maxTotalHeight(setup), 0.9, 1e-6);

    // A copy, so the first setup keeps its library. Without a library the setup cannot be looked
    // up, and the message names the system description, as there is no device name to use.
    Qel::SpeakerSystemSetup orphan = setup;
    orphan.library = nullptr;
    LogCapture log;
    EXPECT_TRUE(Qel::Kep::componentTrafosForRigging(orphan).isEmpty());
    EXPECT_TRUE(log.has(QtCriticalMsg, {"ClusterSetup for", "\"Cluster\"", "couldn't be identified"})) << log.text().toStdString();
}

TEST_F(LoudspeakerRiggingTest, DefaultPositionsFollowThePivotsOfTheChain)
{
    LoudspeakerSystemObject *s = system(addSystem(QStringLiteral("acme.rig.line")));
    ASSERT_TRUE(s);
    // Pivots to themselves: frame (0, 0, -0.1), cabA (0, 0, -0.4).
    EXPECT_EQ(s->defaultRelPosOfComponent(-1), QVector3D());
    // Half of the frame's own pivot: -0.1 / 2 = -0.05. The index -1 before it names no component
    // and gives the null vector.
    EXPECT_EQ(s->defaultRelPosOfComponent(0), QVector3D(0, 0, -0.05f));
    EXPECT_EQ(s->defaultRelPosOfComponent(2), QVector3D(0, 0, -1.0f));
    // Standing on the ground frame (pivot (0, 0, -0.5)), half of a component's own pivot points up.
    Qel::writeText(*s, QStringLiteral("calc.base_setup"), QStringLiteral("acme.rig.ground"));
    // The direction turns with the base: half of 0.5, now upwards, gives 0.25.
    EXPECT_EQ(s->defaultRelPosOfComponent(0), QVector3D(0, 0, 0.25f));
}
