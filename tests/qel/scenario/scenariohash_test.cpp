/*
 * Checks scenarioHash() against strings recorded in a JSON file, and against the rule that an
 * input the optimisation uses changes the hash while an ignored area does not. The free functions
 * turn one JSON scenario into a system and a role map; addListenerObjects() builds the matching
 * listener objects in the models, and hash() reads those live objects. So the objects have to
 * exist before the first hash, and an edit to one shows in the next call. The last test hashes a
 * system read back from the database.
 */
#include "qel/scenario/scenariohash.h"

#include "qel/listeners/listenerareaobject.h"
#include "qel/listeners/listenerobjectsmodel.h"
#include "qel/speakers/riggingsummary.h"
#include "support/loudspeakerfixture.h"
#include "support/persistentobjectaccess.h"
#include "support/scenariomodelsfixture.h"
#include "support/testdata.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using Qel::Mom::AreaType;

namespace {

// Narrows each number to float, the precision of QVector3D, so that the exact comparisons in
// addListenerObjects() can hold. An element that is absent or not a number reads as 0.
QVector3D vector3D(const QJsonValue &value)
{
    const QJsonArray a = value.toArray();
    return QVector3D(float(a[0].toDouble()), float(a[1].toDouble()), float(a[2].toDouble()));
}

// The system part of a scenario of tests/data/loudspeaker/scenario_hash_goldens.json.
struct System
{
    QVector3D pos;
    double dirPhiDeg = 0.0;
    Qel::RiggingSummary rigging;
};

System systemOf(const QJsonObject &scenario)
{
    const QJsonObject s = scenario[QStringLiteral("system")].toObject();
    // The angle goes through float and back, so 0.1 in the JSON reaches the hash as about
    // 0.100000001; a plain double would carry other digits.
    System system{vector3D(s[QStringLiteral("pos")]), double(float(s[QStringLiteral("dir_phi")].toDouble())), {}};
    for (const QJsonValue &v : s[QStringLiteral("rigging")].toArray()) {
        const QJsonObject c = v.toObject();
        Qel::FrameDescription element;
        // Only an explicit null leaves the geometry id at its default. An absent key is undefined,
        // not null, and would go on to build an id from an empty string.
        if (!c[QStringLiteral("type_id")].isNull())
            element.geometry.id = DsdId::IdType<DsdId::ComponentPhantom>(c[QStringLiteral("type_id")].toString());
        Qel::RiggingComponent component;
        component.element = element;
        component.mountAngle = c[QStringLiteral("mount_angle")].toDouble();
        system.rigging.components << component;
    }
    return system;
}

// Object keys in JSON are strings, so each area id is parsed back to a number. The QMap then
// orders by number, 2 before 10, where text order has "10" before "2".
QMap<int, AreaType> rolesOf(const QJsonObject &scenario)
{
    QMap<int, AreaType> roles;
    const QJsonObject r = scenario[QStringLiteral("roles")].toObject();
    for (auto it = r.begin(); it != r.end(); ++it)
        roles.insert(it.key().toInt(), AreaType(it.value().toInt()));
    return roles;
}

class ScenarioHashTest : public ScenarioModelsTest
{
protected:
    void SetUp() override
    {
        ScenarioModelsTest::SetUp();
        listeners = devices->listenerObjectsModel();
        ASSERT_TRUE(listeners);
    }

    // Adds the scenario's listener objects as the script describes them; they get the ids it expects.
    void addListenerObjects(const QJsonObject &scenario)
    {
        for (const QJsonValue &v : scenario[QStringLiteral("areas")].toArray()) {
            const QJsonObject a = v.toObject();
            const int id = listeners->addListenerObject(Qel::Kep::ListenerObjectType(a[QStringLiteral("object_type")].toInt()));
            // The role map names areas by id, so another id would give a role to the wrong area.
            // The assertion leaves only this function, which is why callers check
            // HasFatalFailure() next.
            ASSERT_EQ(id, a[QStringLiteral("id")].toInt());
            Qel::ListenerObject *object = listeners->listenerObject(listeners->rowById(id));
            const QJsonObject writes = a[QStringLiteral("writes")].toObject();
            for (auto it = writes.begin(); it != writes.end(); ++it)
                Qel::writeText(*object, it.key(), it.value().toDouble());
            EXPECT_EQ(object->pos(), vector3D(a[QStringLiteral("pos")]));
            if (const auto *area = qobject_cast<Qel::ListenerAreaObject *>(object)) {
                QVector<QVector3D> expected;
                for (const QJsonValue &vertex : a[QStringLiteral("vertices")].toArray())
                    expected << vector3D(vertex);
                EXPECT_EQ(area->rawVertices(), expected);
            }
        }
    }

    // Reads the listener objects as they are at the time of the call: the same arguments give
    // another hash once an area with a role has been edited.
    std::string hash(const System &system, const QMap<int, AreaType> &roles) const
    {
        return Qel::Mom::scenarioHash(system.pos, system.dirPhiDeg, system.rigging, roles, *listeners);
    }

    Qel::ListenerAreaObject *area(int id) const
    {
        return qobject_cast<Qel::ListenerAreaObject *>(listeners->listenerObject(listeners->rowById(id)));
    }

    static QJsonArray goldens()
    {
        return QJsonDocument::fromJson(TestData::read(QStringLiteral("loudspeaker/scenario_hash_goldens.json"))).array();
    }

    Qel::ListenerObjectsModel *listeners = nullptr;
};

TEST_F(ScenarioHashTest, MatchesTheScriptForEachScenario)
{
    const QJsonArray scenarios = goldens();
    ASSERT_EQ(scenarios.size(), 2);
    for (int i = 0; i < scenarios.size(); ++i) {
        const QJsonObject scenario = scenarios[i].toObject();
        SCOPED_TRACE(scenario[QStringLiteral("name")].toString().toStdString());
        if (i > 0) {
            SetUp(); // a fresh scenario, so that the ids start at 1 again
            ASSERT_FALSE(HasFatalFailure());
        }
        addListenerObjects(scenario);
        ASSERT_FALSE(HasFatalFailure());
        const std::string expected = scenario[QStringLiteral("hash")].toString().toStdString();
        EXPECT_EQ(hash(systemOf(scenario), rolesOf(scenario)), expected);
        EXPECT_EQ(expected.size(), 22u);
    }
}

TEST_F(ScenarioHashTest, FollowsWhatTheOptimisationDependsOn)
{
    const QJsonObject scenario = goldens()[0].toObject();
    addListenerObjects(scenario);
    ASSERT_FALSE(HasFatalFailure());
    const System system = systemOf(scenario);
    const QMap<int, AreaType> roles = rolesOf(scenario);
    const std::string original = hash(system, roles);
    // Equal input has to give an equal hash, or the inequalities below would prove nothing.
    EXPECT_EQ(hash(system, roles), original);

    System moved = system;
    moved.pos.setX(moved.pos.x() + 0.01f);
    EXPECT_NE(hash(moved, roles), original);
    System turned = system;
    turned.rigging.components[1].mountAngle += 0.5;
    EXPECT_NE(hash(turned, roles), original);

    QMap<int, AreaType> swappedRole = roles;
    swappedRole[1] = Qel::Mom::Silence;
    EXPECT_NE(hash(system, swappedRole), original);

    // An ignored area counts as if the map did not name it.
    QMap<int, AreaType> ignored = roles;
    ignored[2] = Qel::Mom::Ignore;
    QMap<int, AreaType> without = roles;
    without.remove(2);
    // These two checks belong together: equality alone would also hold if area 2 never counted.
    EXPECT_EQ(hash(system, ignored), hash(system, without));
    EXPECT_NE(hash(system, ignored), original);

    // A vertex of the sound area and of the silent area.
    Qel::writeText(*area(1), QStringLiteral("rect.pos_y"), 10.5);
    const std::string afterSound = hash(system, roles);
    EXPECT_NE(afterSound, original);
    // The edit of area 1 stays in the model, so afterSound is the baseline from here on; against
    // the original hash the check would pass even if this write had no effect.
    Qel::writeText(*area(2), QStringLiteral("geom2.pos_x"), 13.0);
    EXPECT_NE(hash(system, roles), afterSound);
    // Once ignored, the moved area no longer counts.
    EXPECT_EQ(hash(system, ignored), hash(system, without));
}

TEST_F(ScenarioHashTest, AVanishedAreaChangesTheHash)
{
    const QJsonObject scenario = goldens()[1].toObject();
    addListenerObjects(scenario);
    ASSERT_FALSE(HasFatalFailure());
    const System system = systemOf(scenario);
    const QMap<int, AreaType> roles = rolesOf(scenario);
    const std::string before = hash(system, roles);
    // The role map still names id 2 after the removal, so the second hash is taken with a role
    // that has no object. It must differ and still have its full length.
    area(2)->remove();
    const std::string after = hash(system, roles);
    EXPECT_NE(after, before);
    EXPECT_EQ(after.size(), 22u);
}

// Beam presets store the hash of the system they were computed for; a stored preset must keep reading as
// up to date, so the hash of a system placed off the float grid is the one it has always been.
class SystemHashTest : public LoudspeakerTest
{
};

TEST_F(SystemHashTest, APlacedSystemHashesAsStoredPresetsExpect)
{
    const int id = addSystem(QStringLiteral("acme.rig.line"));
    ASSERT_TRUE(system(id));
    system(id)->forceSave();
    // Placed by the file, which keeps a height above what an edit may write (±100 m).
    exec(QStringLiteral("UPDATE device_loudspeaker_system SET pos_x = ?, pos_y = ?, pos_z = ?, dir_phi = ? "
                        "WHERE device_id = ?"),
         {123.456789012, -0.1, 400.0000001, 12.3456789, id});
    manager->reloadModels();
    Qel::LoudspeakerSystemObject *s = system(id);
    ASSERT_TRUE(s);
    // With an empty role map no listener area counts, so the string depends on the system alone.
    // 123.456789012 has more digits than a float holds (the nearest is about 123.456787), so the
    // string pins the treatment of the excess digits too.
    EXPECT_EQ(Qel::Mom::scenarioHash(*s, {}, *devices->listenerObjectsModel()), "qW0YxMyFOHWePxtdRERK5Q");
}

} // namespace
