/*
 * Checks loudspeaker systems as the device model builds them from database rows: their component
 * chain, position, mute state, port ids, validity, warnings and field access. A test usually makes
 * a row with addSystem, looks the object up by id with system, and then reads and writes fields
 * through readText and writeText by key. Where rows are changed by plain SQL,
 * manager->reloadModels() has to follow before the objects are read, and systems are looked up
 * again after a reload instead of using earlier pointers. The type ids under acme.rig are the ones
 * the fixture can resolve, while ids starting with "gone" stand for types it can't.
 */
#include "support/loudspeakerfixture.h"

#include "qel/scenario/audiosystemstatus.h"
#include "qel/scenario/componentindexerror.h"
#include "qel/scenario/portids.h"
#include "qel/speakers/framedescription.h"
#include "qel/speakers/riggingsummary.h"
#include "qel/speakers/speakersystemdescription.h"
#include "qel/store/devicespec.h"
#include "qel/store/fieldspec.h"
#include "support/logcapture.h"
#include "support/persistentobjectaccess.h"
#include "zan/common/vector3d.h"

#include <QLineF>
#include <QMatrix4x4>
#include <QSignalSpy>
#include <QVector3D>

#include <cmath>

using Qel::LoudspeakerSystemObject;

namespace {

// Names at most one system as the cause of a conflict. Assigning the pointer announces nothing, so
// a test has to emit audioSystemChanged itself before a system looks at the new answer.
class FakeStatus : public Qel::AudioSystemStatus
{
public:
    // Compares identity, not contents. With the default null pointer no existing system is in
    // conflict.
    bool isConflictCausedByLss(const LoudspeakerSystemObject *system) const override { return system == conflicting; }
    const LoudspeakerSystemObject *conflicting = nullptr;
};

// Keeps chain order and repeats, so a comparison with the result checks the order, the types and
// the number of components at once.
QStringList typesOf(const LoudspeakerSystemObject *s)
{
    QStringList types;
    for (const Qel::LoudspeakerComponentObject *c : s->components())
        types << c->componentTypeId();
    return types;
}

} // namespace

TEST_F(LoudspeakerTest, SystemRowsBecomeLoudspeakerSystemsWithTheirComponents)
{
    const int line = addSystem(QStringLiteral("acme.rig.line"));
    const int single = addSystem(QStringLiteral("acme.rig.single"));
    ASSERT_GT(line, 0);
    ASSERT_GT(single, 0);
    manager->reloadModels();

    ASSERT_EQ(devices->nSpeakerSystems(), 2);
    // The system added first is also first in the model, and the list order is compared by device
    // id.
    EXPECT_EQ(devices->speakerSystems().first()->myId(), line);
    LoudspeakerSystemObject *s = system(line);
    ASSERT_TRUE(s);
    EXPECT_EQ(typesOf(s), (QStringList{"acme.rig.frame", "acme.rig.cabA", "acme.rig.cabA", "acme.rig.cabA"}));
    // The frame at position 0 is not counted: four components less one frame gives 3.
    EXPECT_EQ(Qel::readText(*s, QStringLiteral("calc.n_components_wo_baseframe")).toInt(), 3);
    EXPECT_EQ(Qel::readText(*s, QStringLiteral("calc.system_type_name")).toString(), QStringLiteral("Line"));
    EXPECT_DOUBLE_EQ(Qel::readText(*s, QStringLiteral("calc.weight")).toDouble(), 70.0);
    // Category 1 is a frame and 0 a cabinet; a component whose type can't be resolved has category
    // 2, as the next test shows.
    EXPECT_EQ(s->component(0)->category(), 1);
    EXPECT_EQ(s->component(1)->category(), 0);
    // Positions count the frame too, so the second cabinet of the line is at 2, not 1.
    EXPECT_EQ(s->positionInSystem(s->component(2)), 2);
    EXPECT_EQ(s->componentCountByType(), (QMap<QString, int>{{"acme.rig.frame", 1}, {"acme.rig.cabA", 3}}));
    EXPECT_TRUE(s->hasRigging());
    EXPECT_FALSE(s->hasBeamsteering());
    EXPECT_EQ(s->systemCategory(), 0);
    EXPECT_EQ(s->nMaxComponents(), 8);
    EXPECT_EQ(s->lineArrayDirection(), 0);
    EXPECT_EQ(s->baseFrameDescription().pinPoints.size(), 3);
    EXPECT_FALSE(s->isManualPinpoint());
    EXPECT_FALSE(s->isMapped());
    EXPECT_TRUE(s->isCloneable());
    EXPECT_TRUE(s->validate());

    LoudspeakerSystemObject *one = system(single);
    EXPECT_EQ(typesOf(one), QStringList{"acme.rig.cabB"});
    EXPECT_EQ(one->lineArrayDirection(), 1);
    // Component 0 of a single speaker is a cabinet: no frame.
    EXPECT_TRUE(one->baseFrameDescription().geometry.id.isEmpty());
    EXPECT_TRUE(devices->validateDevices());
}

TEST_F(LoudspeakerTest, UnknownSystemTypeReadsAsUnknownAndItsComponentsAsNeither)
{
    // The rows are inserted by hand because both type ids have to be ones that resolve to nothing.
    // Only the device row comes from a helper, and its id ties the other two rows to it.
    const int id = addPlainDevice(1, QStringLiteral("Ghost"));
    exec(QStringLiteral("INSERT INTO device_loudspeaker_system(device_id, system_type, pos_x, pos_y, pos_z, dir_phi, gain) "
                        "VALUES (?, 'gone.sys', 0, 0, 0, 0, 0)"),
         {id});
    exec(QStringLiteral("INSERT INTO line_array_component(device_id, component_type, mount_angle, gain, filter_setting) "
                        "VALUES (?, 'gone.cab', 0, 0, 0)"),
         {id});
    manager->reloadModels();
    LoudspeakerSystemObject *s = system(id);
    ASSERT_TRUE(s);
    EXPECT_EQ(Qel::readText(*s, QStringLiteral("calc.system_type_name")).toString(), QStringLiteral("-- unknown --"));
    // Captures from here on, so the expected warning has to come from the calls below and not from
    // the reload above.
    LogCapture log;
    EXPECT_EQ(s->component(0)->category(), 2);
    // An unresolved type weighs nothing, so reading its weight gives a number and not a failure.
    EXPECT_DOUBLE_EQ(s->component(0)->weight(), 0.0);
    EXPECT_TRUE(log.has(QtWarningMsg, {"Geometry requested for unknown LCO category"})) << log.text().toStdString();
    EXPECT_TRUE(s->availableInputs().isEmpty());
    EXPECT_EQ(s->componentProxy(0)->category(), 2);
}

TEST_F(LoudspeakerTest, ComponentIndexOutsideTheChainIsAnError)
{
    LoudspeakerSystemObject *s = system(addSystem(QStringLiteral("acme.rig.single")));
    ASSERT_TRUE(s);
    // The chain has one component, so 0 is the only valid index. The cases are the one just below
    // it, the first past the end and one far past it.
    for (int index : {-1, 1, 7}) {
        EXPECT_THROW(s->component(index), Qel::ComponentIndexError) << index;
        EXPECT_THROW(s->componentProxy(index), Qel::ComponentIndexError) << index;
    }
    EXPECT_NO_THROW(s->component(0));
}

// A proxy may outlive the component it was made for. It must then answer with null, invalid or
// empty values instead of reaching into the deleted object.
TEST_F(LoudspeakerTest, ProxiesReadTheirComponentUntilItIsGone)
{
    LoudspeakerSystemObject *s = system(addSystem(QStringLiteral("acme.rig.line")));
    ASSERT_TRUE(s);
    // The test owns both proxies through unique_ptr, so they are still there after the system has
    // dropped its components.
    std::unique_ptr<Qel::RiggableDeviceObject::ComponentProxy> frame = s->componentProxy(0);
    std::unique_ptr<Qel::RiggableDeviceObject::ComponentProxy> cab = s->componentProxy(1);
    EXPECT_EQ(frame->category(), 1);
    EXPECT_EQ(frame->frameDescription().frameCategory, 0);
    EXPECT_EQ(frame->geometry().name, QStringLiteral("Frame"));
    EXPECT_EQ(cab->category(), 0);
    EXPECT_EQ(cab->speakerDescription().filterSettings.size(), 2);
    EXPECT_EQ(cab->get(Qel::ComponentField::ComponentType), QStringLiteral("acme.rig.cabA"));
    // The key family of a plain component is the default one, so its fields are read by their bare
    // keys.
    EXPECT_EQ(cab->dbObjectWithKeys().second, Qel::FieldKeyFamily());
    EXPECT_EQ(cab->parentSystem(), s);

    s->forgetComponents();
    // Deferred deletions take effect only when their events are delivered, and no event loop runs
    // here. Delivering them by hand makes sure the components are gone before the proxies are
    // asked again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(cab->dbObjectWithKeys().first, nullptr);
    EXPECT_FALSE(cab->variant(Qel::ComponentField::ComponentType).isValid());
    EXPECT_TRUE(cab->get(Qel::ComponentField::ComponentType).isEmpty());
    EXPECT_EQ(cab->parentSystem(), nullptr);
}

TEST_F(LoudspeakerTest, PositionAimAndTransform)
{
    LoudspeakerSystemObject *s = system(addSystem(QStringLiteral("acme.rig.single")));
    ASSERT_TRUE(s);
    // A new system stands at height 4 aimed at angle 0.
    EXPECT_EQ(s->pos(), (Zan::Point{0, 0, 4}));
    Qel::writeText(*s, QStringLiteral("ls.pos_x"), 2.0);
    Qel::writeText(*s, QStringLiteral("ls.pos_y"), 3.0);
    Qel::writeText(*s, QStringLiteral("ls.dir_phi"), 90.0);
    EXPECT_EQ(s->pos(), (Zan::Point{2, 3, 4}));
    EXPECT_DOUBLE_EQ(s->dirPhi_deg(), 90.0);
    // QLineF counts angles with y pointing down, so 90 degrees leads from (2, 3) to (2, 2),
    // towards -y. The transform below turns the other way, towards +y, and the two must not be
    // mixed up.
    const QLineF aim = s->aimLine(1.0);
    EXPECT_NEAR(aim.x2(), 2.0, 1e-9);
    EXPECT_NEAR(aim.y2(), 2.0, 1e-9);
    // Translation first, then the turn about the vertical: (1, 0, 0) lands one metre along +y.
    const QVector3D p = s->coordTrafo().map(QVector3D(1, 0, 0));
    // The tolerance is wider than for the aim line because QVector3D holds floats, while QLineF
    // holds doubles.
    EXPECT_NEAR(p.x(), 2.0, 1e-5);
    EXPECT_NEAR(p.y(), 4.0, 1e-5);
    EXPECT_NEAR(p.z(), 4.0, 1e-5);
    // The direction changes where the system points, so it counts as geometry; the gain does not.
    EXPECT_TRUE(LoudspeakerSystemObject::affectsGeometry(QStringLiteral("ls.dir_phi")));
    EXPECT_FALSE(LoudspeakerSystemObject::affectsGeometry(QStringLiteral("ls.gain")));
}

// Positions a float cannot hold come back as stored, before and after the row is saved and read again,
// and the aim starts there (inside the fields' ranges: ±500 m across, ±100 m in height).
TEST_F(LoudspeakerTest, PositionComesBackAsStored)
{
    const Zan::Point cases[] = {
        {123.456789012, -0.1, 7.3},
        {400.0000001, -400.0000001, 1e-7},
        {-0.1, 0.30000000000000004, 40.0 + 3e-7},
    };
    // Seventeen significant digits tell any two different doubles apart, so a failure message
    // shows even a difference in the last bit.
    const auto digits = [](const Zan::Point &p) {
        return QStringLiteral("(%1, %2, %3)").arg(p.x, 0, 'g', 17).arg(p.y, 0, 'g', 17).arg(p.z, 0, 'g', 17).toStdString();
    };
    const auto expectStored = [&](const Zan::Point &read, const Zan::Point &stored) {
        EXPECT_EQ(read, stored) << "read " << digits(read);
    };
    const int id = addSystem(QStringLiteral("acme.rig.single"));
    for (const Zan::Point &stored : cases) {
        SCOPED_TRACE("stored " + digits(stored));
        const QVector3D narrowed = Zan::toVector3D(stored);
        // Guards the cases themselves: if all three coordinates survived a trip through float, a
        // narrowing somewhere in the code would go unnoticed. For example, 400.0000001 becomes 400
        // as a float, since floats near 400 lie about 0.00003 apart.
        ASSERT_NE((Zan::Point{narrowed.x(), narrowed.y(), narrowed.z()}), stored) << "a case a float can hold";
        // Looked up anew in each round, because the round before ended with a reload.
        LoudspeakerSystemObject *s = system(id);
        ASSERT_TRUE(s);
        Qel::writeText(*s, QStringLiteral("ls.pos_x"), stored.x);
        Qel::writeText(*s, QStringLiteral("ls.pos_y"), stored.y);
        Qel::writeText(*s, QStringLiteral("ls.pos_z"), stored.z);
        expectStored(s->pos(), stored);
        // The aim line starts at the stored x and y themselves, so it must not be built from the
        // float vector either.
        EXPECT_EQ(s->aimLine(1.0).p1(), QPointF(stored.x, stored.y));
        // Written to the database first, so that the reload reads the new position and not the one
        // of the round before.
        s->forceSave();
        manager->reloadModels();
        ASSERT_TRUE(system(id));
        expectStored(system(id)->pos(), stored);
    }
}

// A system is effectively muted if it is muted itself, or if some system is soloed and it isn't.
// Its own mute wins over its own solo.
TEST_F(LoudspeakerTest, EffectiveMuteFollowsMuteAndEverySolo)
{
    struct Case
    {
        const char *name;
        bool aMute, aSolo, bSolo;
        bool aEffMute, bEffMute;
    };
    // The cases run one after another on the same two systems, and each sets all three flags, so
    // nothing is carried over. In the last one, a is silent through its own mute, yet its solo
    // still counts and silences b, which has no flag set.
    const Case cases[] = {
        {"nothing set", false, false, false, false, false},
        {"a muted", true, false, false, true, false},
        {"b soloed", false, false, true, true, false},
        {"a soloed", false, true, false, false, true},
        {"both soloed", false, true, true, false, false},
        {"a muted and soloed", true, true, false, true, true},
    };
    LoudspeakerSystemObject *a = system(addSystem(QStringLiteral("acme.rig.single"), QString(), QStringLiteral("A")));
    LoudspeakerSystemObject *b = system(addSystem(QStringLiteral("acme.rig.single"), QString(), QStringLiteral("B")));
    ASSERT_TRUE(a && b);
    for (const Case &c : cases) {
        Qel::writeText(*a, QStringLiteral("ls.is_mute"), c.aMute);
        Qel::writeText(*a, QStringLiteral("ls.is_solo"), c.aSolo);
        Qel::writeText(*b, QStringLiteral("ls.is_solo"), c.bSolo);
        EXPECT_EQ(a->isEffMute(), c.aEffMute) << c.name;
        EXPECT_EQ(b->isEffMute(), c.bEffMute) << c.name;
        // The field, the cached state and the fresh calculation must agree after every change.
        EXPECT_EQ(Qel::readText(*a, QStringLiteral("calc.is_eff_mute")).toBool(), c.aEffMute) << c.name;
        EXPECT_EQ(a->calcEffMute(), c.aEffMute) << c.name;
    }
    // The flags survive a reload, and so does the soloed count.
    manager->reloadModels();
    a = devices->speakerSystems().at(0);
    b = devices->speakerSystems().at(1);
    // The last case left a muted and soloed and b without flags. So b is muted here only if a's
    // solo was counted again while loading.
    EXPECT_TRUE(a->isEffMute());
    EXPECT_TRUE(b->isEffMute());
}

TEST_F(LoudspeakerTest, UnsoloingTheOnlySoloedSystemReportsOnceAndSwapsTheIcon)
{
    LoudspeakerSystemObject *a = system(addSystem(QStringLiteral("acme.rig.single"), QString(), QStringLiteral("A")));
    LoudspeakerSystemObject *b = system(addSystem(QStringLiteral("acme.rig.single"), QString(), QStringLiteral("B")));
    ASSERT_TRUE(a && b);
    // Soloing b mutes a, which is the state the test starts from. The spy is attached only
    // afterwards, so it sees just the change back.
    Qel::writeText(*b, QStringLiteral("ls.is_solo"), true);
    ASSERT_TRUE(a->isEffMute());
    EXPECT_FALSE(a->icon().pixmap(18, 18).isNull());
    // The cache key changes with the icon's contents, so comparing keys shows that the icon was
    // exchanged without comparing pixels.
    const qint64 muteIcon = a->icon().cacheKey();
    QSignalSpy spy(a, &Qel::AbstractPersistentObject::somethingChanged);
    Qel::writeText(*b, QStringLiteral("ls.is_solo"), false);
    EXPECT_FALSE(a->isEffMute());
    int reports = 0;
    // Other fields may be reported as well; only the reports of the effective mute are counted,
    // and there must be exactly one.
    for (const QList<QVariant> &args : spy)
        reports += args.at(0).toString() == QLatin1String("calc.is_eff_mute") ? 1 : 0;
    EXPECT_EQ(reports, 1);
    EXPECT_NE(a->icon().cacheKey(), muteIcon);
    EXPECT_EQ(a->actions().size(), 2);
}

TEST_F(LoudspeakerTest, InputsOfCabinetsInOrderAndNoneOfFrames)
{
    LoudspeakerSystemObject *line = system(addSystem(QStringLiteral("acme.rig.line")));
    LoudspeakerSystemObject *cluster = system(addSystem(QStringLiteral("acme.rig.cluster")));
    ASSERT_TRUE(line && cluster);
    // An id holds the position in the chain and then the input. The frame takes position 0 without
    // offering an input, so the first cabinet's port is component.1.0.
    EXPECT_EQ(line->availableInputs(), (QStringList{"component.1.0", "component.2.0", "component.3.0"}));
    EXPECT_TRUE(line->component(0)->availableInputs().isEmpty());
    // cabA has one listed input, cabB none: the port of the whole component.
    EXPECT_EQ(cluster->availableInputs(), (QStringList{"component.0.0", "component.1"}));
}

TEST_F(LoudspeakerTest, DeviceSpecNamesSystemSetupAndComponents)
{
    LoudspeakerSystemObject *s = system(addSystem(QStringLiteral("acme.rig.cluster"), QStringLiteral("two")));
    ASSERT_TRUE(s);
    // An angle other than the starting one shows that the spec carries the component's current
    // value next to its type.
    Qel::writeText(*s->component(1), QStringLiteral("mount_angle"), 7.5);
    const Qel::DeviceSpec spec = s->deviceSpec();
    EXPECT_EQ(spec.category, Qel::Kep::DeviceCategory::SpeakerSystem);
    EXPECT_EQ(spec.systemType, QStringLiteral("acme.rig.cluster"));
    EXPECT_EQ(spec.clusterSetup, QStringLiteral("two"));
    ASSERT_EQ(spec.components.size(), 2);
    EXPECT_EQ(spec.components.at(0).first, QStringLiteral("acme.rig.cabA"));
    EXPECT_EQ(spec.components.at(1), qMakePair(QStringLiteral("acme.rig.cabB"), 7.5));
}

TEST_F(LoudspeakerTest, ClusterIsValidOnlyWithItsSetupsComponentsInOrder)
{
    struct Case
    {
        const char *name;
        QString statement;
        bool valid;
    };
    // Each statement takes the device id as its one parameter. The first only renames the device
    // and serves as the control. The swap keeps the number of components and breaks their order,
    // the deletion takes the component with the highest id, and the unknown setup leaves the
    // components as they are.
    const Case cases[] = {
        {"as added", QStringLiteral("UPDATE device SET name = 'same' WHERE id = ?"), true},
        {"swapped", QStringLiteral("UPDATE line_array_component SET component_type = CASE component_type WHEN "
                                   "'acme.rig.cabA' THEN 'acme.rig.cabB' ELSE 'acme.rig.cabA' END WHERE device_id = ?"),
         false},
        {"one missing", QStringLiteral("DELETE FROM line_array_component WHERE id = (SELECT MAX(id) FROM "
                                       "line_array_component WHERE device_id = ?)"),
         false},
        {"unknown setup", QStringLiteral("UPDATE device_loudspeaker_system SET cluster_setup = 'three' WHERE device_id = ?"),
         false},
    };
    for (const Case &c : cases) {
        const int id = addSystem(QStringLiteral("acme.rig.cluster"), QStringLiteral("two"));
        ASSERT_GT(id, 0);
        exec(c.statement, {id});
        // The statement changed the rows behind the objects, so they are built again before being
        // validated.
        manager->reloadModels();
        EXPECT_EQ(system(id)->validate(), c.valid) << c.name;
        EXPECT_EQ(devices->validateDevices(), c.valid) << c.name;
        // validateDevices covers the whole model, so a broken cluster left behind would decide the
        // answer for the following cases too.
        system(id)->remove();
    }
}

TEST_F(LoudspeakerTest, RecordColumnsOfOlderFiles)
{
    // The columns depend on the file version: version 0 has 10, version 4 has 11 and version 17
    // has 13. A version 4 file lacks auto_eq_id, and is_solo is still absent in version 8.
    EXPECT_EQ(LoudspeakerSystemObject::lsColumns(4).size(), 11);
    EXPECT_FALSE(LoudspeakerSystemObject::lsColumns(4).contains(QStringLiteral("auto_eq_id")));
    EXPECT_FALSE(LoudspeakerSystemObject::lsColumns(8).contains(QStringLiteral("is_solo")));
    EXPECT_EQ(LoudspeakerSystemObject::lsColumns(0).size(), 10);
    EXPECT_EQ(LoudspeakerSystemObject::lsColumns(17).size(), 13);
    // In the full list the enum value is also the index of the column, which reading by position
    // relies on.
    EXPECT_EQ(LoudspeakerSystemObject::lsColumns(17).at(LoudspeakerSystemObject::IsSoloCol), QStringLiteral("is_solo"));
}

TEST_F(LoudspeakerTest, SubsystemOfTheSystemIsItsVirtualMatrixOutput)
{
    LoudspeakerSystemObject *s = system(addSystem(QStringLiteral("acme.rig.single")));
    ASSERT_TRUE(s);
    // A new system belongs to the scenario's first subsystem.
    EXPECT_EQ(s->vmOutNumber(), 0);
    // A QVariant made from a type alone is a null of that type, so this clears the assignment.
    // Both the id and the output number then read as -1, since 0 is a valid output.
    Qel::writeText(*s, QStringLiteral("ls.auto_eq_id"), QVariant(QVariant::Int));
    EXPECT_EQ(s->autoEqId(), -1);
    EXPECT_EQ(s->vmOutNumber(), -1);
}

TEST_F(LoudspeakerTest, RiggingSummaryListsEveryComponent)
{
    LoudspeakerSystemObject *s = system(addSystem(QStringLiteral("acme.rig.line")));
    ASSERT_TRUE(s);
    // Component 2 is the second cabinet. Values that differ from its neighbours' show that the
    // summary takes each entry from the right component.
    Qel::writeText(*s->component(2), QStringLiteral("gain"), -3.0);
    Qel::writeText(*s->component(2), QStringLiteral("filter_setting"), 1);
    const Qel::RiggingSummary summary = s->riggingSummary();
    EXPECT_EQ(summary.systemDescription.id.toString(), QStringLiteral("acme.rig.line"));
    EXPECT_FALSE(summary.isManualPinpoint);
    EXPECT_EQ(summary.pinpoint, s->pinpoint());
    ASSERT_EQ(summary.components.size(), 4);
    EXPECT_FALSE(summary.components.at(0).isSpeaker());
    // A frame has no filter to choose, so its entry holds -1, which can't be confused with setting
    // 0.
    EXPECT_EQ(summary.components.at(0).filterSetting, -1);
    EXPECT_TRUE(summary.components.at(2).isSpeaker());
    EXPECT_DOUBLE_EQ(summary.components.at(2).gain, -3.0);
    EXPECT_EQ(summary.components.at(2).filterSetting, 1);
}

// A change in a component is reported once by the model, under the row of its system and a key
// that holds the component's position, here comp.3.gain. Listeners to dataChanged are not
// disturbed.
TEST_F(LoudspeakerTest, ComponentChangesReachTheModelAsComponentKeys)
{
    const int id = addSystem(QStringLiteral("acme.rig.line"));
    LoudspeakerSystemObject *s = system(id);
    ASSERT_TRUE(s);
    QSignalSpy changed(devices, &Qel::AbstractPersistentObjectsModel::objectChanged);
    QSignalSpy data(devices, &QAbstractItemModel::dataChanged);
    Qel::writeText(*s->component(3), QStringLiteral("gain"), -2.0);
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.at(0).at(0).toInt(), devices->rowById(id));
    EXPECT_EQ(changed.at(0).at(1).toString(), QStringLiteral("comp.3.gain"));
    EXPECT_TRUE(data.isEmpty());
}

TEST_F(LoudspeakerTest, ConflictOfTheSimulationIsAnErrorWarning)
{
    FakeStatus status;
    manager->addPart(&status);
    const int id = addSystem(QStringLiteral("acme.rig.single"));
    LoudspeakerSystemObject *s = system(id);
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->warnings().isEmpty());
    QSignalSpy spy(s, &Qel::AbstractPersistentObject::somethingChanged);
    // Nothing is reported yet; the system asks again when the signal below arrives.
    status.conflicting = s;
    emit status.audioSystemChanged();
    ASSERT_EQ(spy.size(), 1);
    EXPECT_EQ(spy.at(0).at(0).toString(), QStringLiteral("calc.warnings"));
    ASSERT_EQ(s->warnings().size(), 1);
    EXPECT_EQ(s->warnings().at(0).first, Qel::Kep::WarningLevel::Error);
    EXPECT_TRUE(s->warnings().at(0).second.startsWith(QStringLiteral("Speaker System gets signal from source")));
    // The same answer again reports nothing.
    emit status.audioSystemChanged();
    EXPECT_EQ(spy.size(), 1);

    // A status set on the model replaces the registered one for every system.
    FakeStatus other;
    devices->setAudioSystemStatus(&other);
    emit other.audioSystemChanged();
    EXPECT_TRUE(s->warnings().isEmpty());
}

// Every field read by position is what get() gives for its key, through the states a record goes
// through: as made, with values set and not yet saved, saved, reloaded, and a null stored value.
TEST_F(LoudspeakerTest, FieldsByPositionReadAsTheirKeys)
{
    const int id = addSystem(QStringLiteral("acme.rig.line"));
    // Looks the system up on every call, since it also runs after reloads. A failed ASSERT inside
    // leaves only the lambda, and the test goes on with the next state.
    const auto expectAsKeys = [this, id](const char *state) {
        const LoudspeakerSystemObject *s = system(id);
        ASSERT_TRUE(s) << state;
        const Qel::FieldTable fields = LoudspeakerSystemObject::fields();
        int compared = 0;
        for (const Qel::FieldSpec &field : fields) {
            // The counter serves as the position too, so the field table has to be in the order of
            // the enum. A field inserted in only one of them shifts all that follow and fails
            // here.
            const auto position = LoudspeakerSystemObject::LoudspeakerSystemField(compared++);
            const QVariant byKey = Qel::readText(*s, field.keyString());
            const QVariant byPosition = s->getByLsColId(position);
            EXPECT_EQ(byPosition, byKey) << state << ": " << field.key;
            // QVariant may convert between types when it compares, so equal values don't prove the
            // same type or the same nullness. Both are checked separately.
            EXPECT_EQ(byPosition.isNull(), byKey.isNull()) << state << ": " << field.key;
            EXPECT_EQ(byPosition.userType(), byKey.userType()) << state << ": " << field.key;
        }
        EXPECT_EQ(compared, 13) << state;
        // Valid positions run from 0 to 12. The neighbours on both sides must give an invalid
        // variant rather than read outside the record.
        EXPECT_FALSE(s->getByLsColId(LoudspeakerSystemObject::LoudspeakerSystemField(13)).isValid()) << state;
        EXPECT_FALSE(s->getByLsColId(LoudspeakerSystemObject::LoudspeakerSystemField(-1)).isValid()) << state;
    };
    expectAsKeys("as made");
    LoudspeakerSystemObject *s = system(id);
    Qel::writeText(*s, QStringLiteral("ls.pos_x"), 2.5);
    Qel::writeText(*s, QStringLiteral("ls.dir_phi"), -33.25);
    Qel::writeText(*s, QStringLiteral("ls.gain"), -6.0);
    // Puts a null among the unsaved values, so reading by position has to keep it null before the
    // row is saved as well.
    Qel::writeText(*s, QStringLiteral("ls.auto_eq_id"), QVariant(QVariant::Int));
    expectAsKeys("set, not saved");
    s->forceSave();
    expectAsKeys("saved");
    manager->reloadModels();
    expectAsKeys("reloaded");
    exec(QStringLiteral("UPDATE device_loudspeaker_system SET auto_eq_id = NULL, system_type = 'acme.rig.gone' "
                        "WHERE device_id = ?"),
         {id});
    manager->reloadModels();
    expectAsKeys("reloaded with a null and an unknown type");
}

// A file of an earlier version holds fewer of the system's columns: the record read for it is
// shorter, and every field is what get() gives, those the file lacks included.
TEST_F(LoudspeakerTest, FieldsOfAnEarlierFileReadAsTheirKeys)
{
    const int id = addSystem(QStringLiteral("acme.rig.line"));
    system(id)->forceSave(); // nothing of the made row left to save over what the file holds
    for (const int version : {4, 1, 0}) {
        // Only the stored version number is lowered; the table keeps all its columns. The reload
        // then reads just those that belong to that version.
        exec(QStringLiteral("UPDATE scenario SET file_version = ?"), {version});
        exec(QStringLiteral("UPDATE device_loudspeaker_system SET pos_x = 1.5, gain = -3.0, cluster_setup = 'setup.b', "
                            "is_mute = 1, is_solo = 1 WHERE device_id = ?"),
             {id});
        manager->reloadModels();
        ASSERT_EQ(manager->getFileVersion(), version);
        const LoudspeakerSystemObject *s = system(id);
        ASSERT_TRUE(s) << version;
        // Makes sure the record really is shorter, as the comparisons below would otherwise only
        // repeat the test above.
        ASSERT_LT(s->loudspeakerSystemRecord().count(), 13) << version;
        const Qel::FieldTable fields = LoudspeakerSystemObject::fields();
        int compared = 0;
        for (const Qel::FieldSpec &field : fields) {
            const auto position = LoudspeakerSystemObject::LoudspeakerSystemField(compared++);
            const QVariant byKey = Qel::readText(*s, field.keyString());
            EXPECT_EQ(s->getByLsColId(position), byKey) << version << ": " << field.key;
            EXPECT_EQ(s->getByLsColId(position).isValid(), byKey.isValid()) << version << ": " << field.key;
        }
        EXPECT_EQ(compared, 13) << version;
        // Both columns are read in each of these versions, so they must give the stored values. If
        // positions were applied to the short record without regard to the missing columns,
        // another column's value could turn up here.
        EXPECT_EQ(s->getByLsColId(LoudspeakerSystemObject::GainCol).toDouble(), -3.0) << version;
        EXPECT_EQ(s->getByLsColId(LoudspeakerSystemObject::ClusterSetupCol).toString(), QStringLiteral("setup.b")) << version;
    }
}
