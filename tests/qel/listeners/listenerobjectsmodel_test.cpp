/*
 * Drives the listener objects, their model and their averaging groups over a real SQLite scenario
 * file. Edits go through the model, the objects' methods or their text keys, stay pending until
 * flush() and are then checked by a separate sqlite3 process that reads the file. Data that the
 * keys refuse is written with exec() and picked up with reload(), after which the tests look the
 * objects up again by id. The level tests at the end put a fake source in the simulation's place
 * and let the event loop run until its answers arrive.
 */
#include "qel/errors.h"
#include "qel/listeners/listenerareaannularsector.h"
#include "qel/listeners/listenerarearect.h"
#include "qel/listeners/listenerareasector.h"
#include "qel/listeners/listenerareatrapezium.h"
#include "qel/listeners/listeneraverage.h"
#include "qel/listeners/listenerlevelsource.h"
#include "qel/listeners/listenerobjectsmodel.h"
#include "qel/listeners/listenerposition.h"
#include "qel/store/abstractpersistentobject.h"
#include "qel/store/apoactionmanager.h"
#include "qel/store/scenario.h"
#include "qel/store/scenariodbmanager.h"
#include "qel/store/scenarioschema.h"
#include "qel/stylehooks.h"
#include "support/logcapture.h"
#include "support/persistentobjectaccess.h"

#include <QAction>
#include <QDebug>
#include <QFutureInterface>
#include <QPixmap>
#include <QProcess>
#include <QSignalSpy>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace Qel;
using Type = Kep::ListenerObjectType;

namespace {

// A scenario database file made by the schema unit with foreign keys on, a manager over it and the
// listener-objects model.
class ListenerDb : public ::testing::Test
{
protected:
    // The counter gives each fixture its own manager name: listener_test_1, listener_test_2 and so
    // on. The previous save delay is read in the initialiser list, before the body changes it, so
    // that the destructor can put it back.
    ListenerDb()
        : manager(ScenarioDbManager::own(new ScenarioDbManager(QStringLiteral("listener_test_%1").arg(++counter()))))
        , previousDelay(AbstractPersistentObject::saveDelayMs())
    {
        // The delay is a static setting shared by all persistent objects in the process. With 5
        // ms, timed saves come quickly once an event loop runs.
        AbstractPersistentObject::setSaveDelayMs(5);
        QSqlDatabase db = manager->database();
        db.setDatabaseName(dir.filePath("scenario.cvp"));
        EXPECT_TRUE(db.open());
        // SQLite holds this setting per connection and ignores the statement inside a transaction,
        // so it comes right after opening. The removal tests count on the cascade to the member
        // lines, which needs it.
        exec("PRAGMA foreign_keys=ON;");
        // Skips waiting for the disk at each commit, which keeps the tests fast. Another process
        // still sees the committed rows through the operating system's file cache.
        exec("PRAGMA synchronous=OFF;");
        createScenarioSchema(db);
        // The scenario has to exist before the model is built on it, and the model has to be
        // registered with the manager before it loads its rows.
        manager->makeScenario();
        model = new ListenerObjectsModel(manager->scenario(), manager.get());
        manager->addModel(model);
        model->reload();
    }
    // Without this the short delay would carry over to other tests in the same process.
    ~ListenerDb() override { AbstractPersistentObject::setSaveDelayMs(previousDelay); }

    void exec(const QString &statement) const
    {
        QSqlQuery query(manager->database());
        EXPECT_TRUE(query.exec(statement)) << statement.toStdString() << query.lastError().text().toStdString();
    }

    // The rows as the sqlite3 tool reads them from the file, "|" between columns, one line per row.
    QString stored(const QString &statement) const
    {
        // A second process sees committed data only, so an edit that is still pending does not
        // show up and callers flush() first where they need it. It needs the sqlite3 tool on the
        // path. REAL columns print with a decimal point, "10.0", and a query without rows gives an
        // empty string.
        QProcess sqlite;
        sqlite.start(QStringLiteral("sqlite3"), {dir.filePath("scenario.cvp"), statement});
        EXPECT_TRUE(sqlite.waitForFinished(10000));
        return QString::fromUtf8(sqlite.readAllStandardOutput()).trimmed();
    }

    // Everything pending written now.
    void flush() { ASSERT_TRUE(manager->forceSaveAllPendingChanges()); }

    template <class T>
    T *add(Type type)
    {
        // The model answers with an id, not a row, hence the lookup through rowById(). The cast
        // gives null when the class made for the type is not a T, so a test that needs no special
        // methods can ask for the base class ListenerObject.
        const int id = model->addListenerObject(type);
        EXPECT_GE(id, 0);
        return qobject_cast<T *>(model->listenerObject(model->rowById(id)));
    }

    // A function-local static, so the count runs on over all fixtures of the process and no
    // manager name comes twice.
    static int &counter()
    {
        static int n = 0;
        return n;
    }

    // Declared before the manager and therefore destroyed after it, so the directory with the
    // database file outlives the manager that uses it.
    QTemporaryDir dir;
    ScenarioDbManager::Ptr manager;
    int previousDelay;
    ListenerObjectsModel *model = nullptr;
};

TEST_F(ListenerDb, NewObjectsGetTheirNamesHeightAndInitialVertexRows)
{
    // Vertex rows hold different things per type. The rectangle has one row; both trapeziums keep
    // the back width 11 in pos_y of row 1. A sector's row is radius 7 and opening angle 90. The
    // annular sector has inner radius 5 and angle 90 in row 0 and outer radius 10 in row 1.
    // Positions and groups have no vertex row.
    const struct
    {
        Type type;
        const char *name;
        const char *vertices;
    } cases[] = {
        {Type::Position, "Position", ""},
        {Type::Rectangle, "Rectangle", "0|10.0|10.0|0.0"},
        {Type::Trapezium, "Trapezium", "0|10.0|7.0|0.0\n1|0.0|11.0|0.0"},
        {Type::RightTrapezium, "Right Trapezium", "0|10.0|7.0|0.0\n1|0.0|11.0|0.0"},
        {Type::CircularSector, "Circular Sector", "0|7.0|90.0|0.0"},
        {Type::AnnularSector, "Annular Sector", "0|5.0|90.0|0.0\n1|10.0|0.0|0.0"},
        {Type::AveragingGroup, "Averaging Group", ""},
    };
    for (const auto &c : cases) {
        const int id = model->addListenerObject(c.type);
        ASSERT_GE(id, 0) << c.name;
        // Read back without a flush(): the object row and its vertex rows have to be in the file
        // when addListenerObject() returns.
        EXPECT_EQ(stored(QStringLiteral("SELECT object_type, name, pos_x, pos_y, pos_z, dir_phi FROM listener_object WHERE id=%1;").arg(id)),
                  QStringLiteral("%1|%2|0.0|0.0|1.6|0.0").arg(int(c.type)).arg(c.name));
        EXPECT_EQ(stored(QStringLiteral("SELECT vertex_no, pos_x, pos_y, pos_z FROM listener_object_geometry "
                                        "WHERE listener_object_id=%1 ORDER BY vertex_no;").arg(id)),
                  QString::fromLatin1(c.vertices))
            << c.name;
        ListenerObject *object = model->listenerObject(model->rowById(id));
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->type(), c.type);
    }
    // One object of each of the seven types was added: five areas, one position and one group, so
    // the three lists split them without overlap.
    EXPECT_EQ(model->listenerAreas().size(), 5);
    EXPECT_EQ(model->listenerPositions().size(), 1);
    EXPECT_EQ(model->listenerAverages().size(), 1);
    EXPECT_TRUE(model->validateAreas());
}

TEST_F(ListenerDb, EachNewObjectTakesTheNextColourOfTheSeries)
{
    // The index is read before anything is added. The first object takes colour k, the second k +
    // 1, and the scenario is left at k + 2, ready for the next one. The colours are compared by
    // name, the text form that the colour column holds.
    const int k = Qel::readText(*manager->scenario(), "listener_colour_index").toInt();
    auto *a = add<ListenerObject>(Type::Rectangle);
    auto *b = add<ListenerObject>(Type::Position);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->colour().name(), styleHooks().listenerColour(k).name());
    EXPECT_EQ(b->colour().name(), styleHooks().listenerColour(k + 1).name());
    EXPECT_NE(a->colour().name(), b->colour().name());
    EXPECT_EQ(stored("SELECT listener_colour_index FROM scenario;"), QString::number(k + 2));
}

TEST_F(ListenerDb, ClonesCopyNameColourVerticesAndMemberLines)
{
    auto *rect = add<ListenerAreaRect>(Type::Rectangle);
    Qel::writeText(*rect, "rect.pos_y", 4.5);
    Qel::writeText(*rect, "name", "Stalls");
    flush();
    // Taken after the rectangle used up its colour. A clone keeps its source's colour, so the
    // index must still have this value after cloning.
    const int index = Qel::readText(*manager->scenario(), "listener_colour_index").toInt();
    const int rectClone = model->cloneObject(rect);
    ASSERT_GE(rectClone, 0);
    EXPECT_EQ(stored(QStringLiteral("SELECT name, colour FROM listener_object WHERE id=%1;").arg(rectClone)),
              QStringLiteral("Clone of \"Stalls\"|%1").arg(rect->colour().name()));
    EXPECT_EQ(stored(QStringLiteral("SELECT vertex_no, pos_x, pos_y, pos_z FROM listener_object_geometry "
                                    "WHERE listener_object_id=%1;").arg(rectClone)),
              "0|10.0|4.5|0.0");
    EXPECT_EQ(Qel::readText(*manager->scenario(), "listener_colour_index").toInt(), index);

    auto *trapezium = add<ListenerAreaTrapezium>(Type::Trapezium);
    const int trapeziumClone = model->cloneObject(trapezium);
    // Row 1 holds only the back width; the clone fills the columns it lacks with 0.
    EXPECT_EQ(stored(QStringLiteral("SELECT vertex_no, pos_x, pos_y, pos_z FROM listener_object_geometry "
                                    "WHERE listener_object_id=%1 ORDER BY vertex_no;").arg(trapeziumClone)),
              "0|10.0|7.0|0.0\n1|0.0|11.0|0.0");

    auto *position = add<ListenerPosition>(Type::Position);
    const int positionClone = model->cloneObject(position);
    EXPECT_EQ(stored(QStringLiteral("SELECT count(*) FROM listener_object_geometry WHERE listener_object_id=%1;")
                         .arg(positionClone)),
              "0");

    auto *group = add<ListenerAverage>(Type::AveragingGroup);
    // The clone's lines refer to the same members as the source, not to clones of them, and carry
    // the weights 1 and 2.5 over. The rectangle was added before the position, so ordering by
    // member_id puts it first.
    group->addMember(rect, 1.0);
    group->addMember(position, 2.5);
    flush();
    const int groupClone = model->cloneObject(group);
    EXPECT_EQ(stored(QStringLiteral("SELECT member_id, weight FROM listener_object_average WHERE average_id=%1 "
                                    "ORDER BY member_id;").arg(groupClone)),
              QStringLiteral("%1|1.0\n%2|2.5").arg(rect->myId()).arg(position->myId()));
    // Cloning nothing is answered with -1, which the other tests' checks for an id of at least 0
    // would catch.
    EXPECT_EQ(model->cloneObject(nullptr), -1);
}

TEST_F(ListenerDb, SavingAGroupWritesExactlyItsMemberLines)
{
    auto *group = add<ListenerAverage>(Type::AveragingGroup);
    auto *a = add<ListenerObject>(Type::Position);
    auto *b = add<ListenerObject>(Type::Rectangle);
    auto *c = add<ListenerObject>(Type::CircularSector);
    group->addMember(a, 1);
    group->addMember(b, 2);
    group->addMember(c, 3);
    flush();
    EXPECT_EQ(stored(QStringLiteral("SELECT count(*) FROM listener_object_average WHERE average_id=%1;").arg(group->myId())), "3");
    // The argument is the place in the group, counted from 0, not an object id. Place 1 is b, so
    // the lines with weights 1 and 3 stay and the one with weight 2 has to leave the table at the
    // next save.
    group->removeMember(1);
    flush();
    EXPECT_EQ(stored(QStringLiteral("SELECT member_id, weight FROM listener_object_average WHERE average_id=%1 ORDER BY member_id;")
                         .arg(group->myId())),
              QStringLiteral("%1|1.0\n%2|3.0").arg(a->myId()).arg(c->myId()));
}

TEST_F(ListenerDb, RemovingAMemberTakesItsLineAndTellsGroupsAndTheManager)
{
    auto *group = add<ListenerAverage>(Type::AveragingGroup);
    auto *a = add<ListenerObject>(Type::Position);
    auto *b = add<ListenerObject>(Type::Trapezium);
    group->addMember(a, 1);
    group->addMember(b, 1);
    flush();
    QSignalSpy removed(manager.get(), &ScenarioDbManager::listenerObjectRemoved);
    // The id is copied first, because the object is not to be used once it has been removed.
    const int bId = b->myId();
    // No flush() follows, so the rows have to be gone from the file when remove() returns, and the
    // signal has to be out by then too.
    b->remove();
    EXPECT_EQ(removed.count(), 1);
    // Vertex rows went before the object row (foreign keys are on), member lines by the cascade.
    EXPECT_EQ(stored(QStringLiteral("SELECT count(*) FROM listener_object WHERE id=%1;").arg(bId)), "0");
    EXPECT_EQ(stored(QStringLiteral("SELECT count(*) FROM listener_object_geometry WHERE listener_object_id=%1;").arg(bId)), "0");
    EXPECT_EQ(stored(QStringLiteral("SELECT member_id FROM listener_object_average WHERE average_id=%1;").arg(group->myId())),
              QString::number(a->myId()));
    // The group object was not reloaded. It has to drop the member from both its id list and its
    // resolved pointers, or a later save would try to write a line for an object that no longer
    // exists.
    EXPECT_EQ(group->memberIds(), QVector<int>{a->myId()});
    ASSERT_EQ(group->members().size(), 1);
    EXPECT_EQ(group->members()[0].first, a);
}

TEST_F(ListenerDb, RemovingAGroupDeletesItsLinesFirst)
{
    auto *group = add<ListenerAverage>(Type::AveragingGroup);
    auto *a = add<ListenerObject>(Type::Position);
    group->addMember(a, 1);
    flush();
    const int id = group->myId();
    group->remove();
    EXPECT_EQ(stored(QStringLiteral("SELECT count(*) FROM listener_object WHERE id=%1;").arg(id)), "0");
    // The count covers the whole table, which works because every test starts with a fresh file
    // and this group's line was the only one in it.
    EXPECT_EQ(stored("SELECT count(*) FROM listener_object_average;"), "0");
}

TEST_F(ListenerDb, ColumnsFollowTheFileVersion)
{
    // Version 7 files have eight columns; version 8 adds is_computed at the end, which leaves the
    // positions of the others as they were. The model still shows eight columns, although the file
    // made by this fixture has the ninth.
    EXPECT_EQ(ListenerObject::columns(7),
              QStringList({"id", "object_type", "name", "pos_x", "pos_y", "pos_z", "dir_phi", "colour"}));
    EXPECT_EQ(ListenerObject::columns(8).size(), 9);
    EXPECT_EQ(ListenerObject::columns(8).last(), "is_computed");
    EXPECT_EQ(model->columnCount(), 8);
}

// The objects are made of the rows the model reads, every column the file has: a position read without
// its compute switch selected its row again at the first read of the switch (its action reads it), one
// SELECT per position at a scenario's opening. Counted by the database's own trace.
TEST_F(ListenerDb, ReloadAndFirstReadsOfManyPositionsTakeOneSelect)
{
    constexpr int Positions = 300;
    // The rows go straight into the table, so the model learns of them at reload() only. The
    // counter i runs from 1 to 300; i % 2 marks the odd ones as computed, which makes 150, and i %
    // 20 and i / 20 spread the positions over a grid with steps of 0.5.
    exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                        "INSERT INTO listener_object (name, object_type, dir_phi, pos_x, pos_y, pos_z, colour, "
                        "is_computed) SELECT 'Position ' || i, 0, 0.0, 0.5 * (i % 20), 0.5 * (i / 20), 1.2, "
                        "'#ff8000', i % 2 FROM n")
             .arg(Positions));
    // The variant holds a sqlite3 pointer, so constData() is the address of that pointer and has
    // to be dereferenced once. The type name is checked first because the cast itself would accept
    // another driver's handle. The driver must use the same SQLite library as this test, since the
    // handle is passed to functions linked here.
    const QVariant handle = manager->database().driver()->handle();
    ASSERT_STREQ(handle.typeName(), "sqlite3*");
    sqlite3 *connection = *static_cast<sqlite3 *const *>(handle.constData());
    int selects = 0;
    // SQLite takes a plain function pointer, so the lambda captures nothing and gets the counter
    // through the context argument. For statement traces the last argument is the SQL text.
    // Statements other than SELECT are let through uncounted.
    const auto countSelects = [](unsigned, void *count, void *, void *sql) {
        if (QByteArray(static_cast<const char *>(sql)).trimmed().toUpper().startsWith("SELECT"))
            ++*static_cast<int *>(count);
        return 0;
    };
    sqlite3_trace_v2(connection, SQLITE_TRACE_STMT, countSelects, &selects);
    model->reload();
    int computed = 0;
    for (int row = 0; row < model->rowCount(); ++row) {
        ListenerObject *object = model->listenerObject(row);
        ASSERT_NE(object, nullptr);
        // These first reads belong inside the traced stretch: they are the ones that would select
        // a row again if reload() had left the compute switch out.
        computed += object->isComputed() ? 1 : 0;
        ASSERT_EQ(object->actions().size(), 1);
        EXPECT_EQ(object->actions().first()->isChecked(), object->isComputed());
        EXPECT_EQ(object->pos().z(), 1.2f);
    }
    // A mask of 0 turns the trace off. It has to happen before the counter goes out of scope,
    // because the connection lives on in the fixture and would keep writing to it.
    sqlite3_trace_v2(connection, 0, nullptr, nullptr);
    EXPECT_EQ(model->rowCount(), Positions);
    EXPECT_EQ(computed, Positions / 2);
    // The limit does not grow with the number of rows. One more SELECT per position would bring
    // the count above 300.
    EXPECT_LE(selects, 2) << "for " << Positions << " positions";
}

TEST_F(ListenerDb, AnUnknownStoredTypeIsInconsistentData)
{
    exec("INSERT INTO listener_object(object_type, name, pos_x, pos_y, pos_z, dir_phi, colour) VALUES (9, 'x', 0, 0, 0, 0, '#000000');");
    QSqlRecord record;
    QSqlQuery query(manager->database());
    ASSERT_TRUE(query.exec("SELECT id, object_type, name, pos_x, pos_y, pos_z, dir_phi, colour FROM listener_object;"));
    ASSERT_TRUE(query.next());
    try {
        // The record goes directly to the model's factory method, so the exception arrives here
        // rather than inside a reload. A try block is used instead of a throw assertion because
        // the message must name the unknown type 9.
        Qel::PersistentObjectTestAccess::createObject(*model, query.record());
        FAIL() << "no exception";
    } catch (const ScenarioDataInconsistency &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains("Unknown ListenerObject type 9")) << e.what();
    }
}

TEST_F(ListenerDb, AMissingVertexRowMakesTheAreasInvalid)
{
    auto *trapezium = add<ListenerAreaTrapezium>(Type::Trapezium);
    ASSERT_TRUE(trapezium);
    // Row 1 holds the trapezium's back width, so row 0 alone does not describe the shape. The row
    // is deleted behind the object's back, and the reload makes the model read what is left.
    exec(QStringLiteral("DELETE FROM listener_object_geometry WHERE listener_object_id=%1 AND vertex_no=1;").arg(trapezium->myId()));
    model->reload();
    EXPECT_FALSE(model->validateAreas());
}

TEST_F(ListenerDb, AreasReportTheKeysAHandleDragChanged)
{
    auto *sector = add<ListenerAreaSector>(Type::CircularSector);
    QSignalSpy changes(sector, &AbstractPersistentObject::somethingChanged);
    // A new sector has radius 7 and opens 90 degrees around direction 0, so its edges lie at -45
    // and 45. Dragging handle 1 to (0, 5) makes the radius 5 and moves the upper edge to 90 while
    // the lower stays at -45. The opening becomes 90 + 45 = 135 and the axis (90 - 45) / 2 = 22.5.
    sector->setHandlePos(1, {0, 5});
    // Collected as a set, so neither the order of the signals nor a key reported twice matters.
    // The total length counts as changed because it follows from the radius.
    QSet<QString> keys;
    for (const auto &args : changes)
        keys.insert(args.at(0).toString());
    EXPECT_EQ(keys, QSet<QString>({"geom.pos_x", "calc.l_total", "dir_phi", "geom.pos_y"}));
    EXPECT_NEAR(Qel::readText(*sector, "geom.pos_y").toDouble(), 135, 1e-9);
    EXPECT_NEAR(Qel::readText(*sector, "dir_phi").toDouble(), 22.5, 1e-9);
    flush();
    EXPECT_EQ(stored(QStringLiteral("SELECT pos_x, pos_y FROM listener_object_geometry WHERE listener_object_id=%1;")
                         .arg(sector->myId())),
              "5.0|135.0");

    auto *annular = add<ListenerAreaAnnularSector>(Type::AnnularSector);
    // The inner radius is 5, so an outer radius of 3 is raised to the inner one plus the smallest
    // width, 5 + 0.01 = 5.01.
    Qel::writeText(*annular, "geom2.pos_x", 3);
    EXPECT_DOUBLE_EQ(Qel::readText(*annular, "geom2.pos_x").toDouble(), 5.01);
    // A negative inner radius written through the key is raised to 0.
    Qel::writeText(*annular, "geom.pos_x", -1);
    EXPECT_EQ(Qel::readText(*annular, "geom.pos_x").toDouble(), 0.0);
    // writeText() returns the value as the object accepted it. With the inner radius now at 0, a
    // total length of 5 puts the outer radius at 5, which the second stored row confirms.
    const auto accepted = Qel::writeText(*annular, "calc.l_total", 5);
    EXPECT_DOUBLE_EQ(accepted.toDouble(), 5.0);
    flush();
    EXPECT_EQ(stored(QStringLiteral("SELECT vertex_no, pos_x FROM listener_object_geometry WHERE listener_object_id=%1 ORDER BY vertex_no;")
                         .arg(annular->myId())),
              "0|0.0\n1|5.0");
}

TEST_F(ListenerDb, ZIndexStacksAreasByHeightKeepingRowOrder)
{
    auto *low = add<ListenerAreaObject>(Type::Rectangle);
    auto *same = add<ListenerAreaObject>(Type::CircularSector);
    auto *raised = add<ListenerAreaObject>(Type::Trapezium);
    // The first two areas keep the common start height of 1.6 and are ranked by row, 0 and 1.
    // Height 5 puts the third on top with 2. Raising the first to 9 afterwards lifts it above both
    // others, so its index changes from 0 to 2.
    Qel::writeText(*raised, "pos_z", 5.0);
    EXPECT_EQ(low->zIndex(), 0);
    EXPECT_EQ(same->zIndex(), 1);
    EXPECT_EQ(raised->zIndex(), 2);
    Qel::writeText(*low, "pos_z", 9.0);
    EXPECT_EQ(low->zIndex(), 2);
    // Tells apart the keys after which a shape has to be drawn anew from those that leave it
    // alone.
    EXPECT_FALSE(ListenerAreaObject::affectsGeometry("name"));
    EXPECT_TRUE(ListenerAreaObject::affectsGeometry("rect.pos_x"));
}

TEST_F(ListenerDb, GroupsRefuseGroupsAndRelayTheirMembersChanges)
{
    auto *group = add<ListenerAverage>(Type::AveragingGroup);
    auto *other = add<ListenerAverage>(Type::AveragingGroup);
    auto *member = add<ListenerObject>(Type::Position);
    auto *outsider = add<ListenerObject>(Type::Position);
    group->addMember(other, 1);
    group->addMember(group, 1);
    EXPECT_EQ(group->nMembers(), 0);
    group->addMember(member, 2);
    // Replacing a member is checked as adding one is: the group is refused and the old member
    // stays in its place.
    group->setMember(0, other);
    EXPECT_EQ(group->memberIds(), QVector<int>{member->myId()});
    QSignalSpy onMember(group, &ListenerObject::somethingChangedOnMember);
    Qel::writeText(*member, "pos_x", 3.0);
    // The outsider gets the same edit as the member, so a group that relayed changes of objects
    // outside it would give two signals instead of one.
    Qel::writeText(*outsider, "pos_x", 3.0);
    ASSERT_EQ(onMember.count(), 1);
    EXPECT_EQ(onMember.at(0).at(0).toString(), "pos_x");
    EXPECT_TRUE(group->hasSamples());
    // A weight of 0 is valid and the member stays in the group, but with no other member there is
    // nothing left to average, so the samples are empty.
    group->setMemberWeight(0, 0.0);
    EXPECT_FALSE(group->hasSamples());
    EXPECT_TRUE(group->weightedPositionSamples(1).isEmpty());
}

// A group inside a group would recurse without end: refused through the generic keys, and left out
// with a warning when a file holds such lines (cycles and the group itself included).
TEST_F(ListenerDb, GroupsRefuseGroupsAtEveryDoor)
{
    auto *group = add<ListenerAverage>(Type::AveragingGroup);
    auto *other = add<ListenerAverage>(Type::AveragingGroup);
    auto *member = add<ListenerObject>(Type::Position);
    group->addMember(member, 1);
    const int groupId = group->myId();
    const int otherId = other->myId();
    const int memberId = member->myId();

    // The third door hands over a list that mixes the allowed member with a group. In all three
    // cases the group has to end up with exactly the member it had before.
    const struct
    {
        const char *door;
        QString key;
        QVariant value;
    } doors[] = {
        {"own id through the member key", "m2m.members.0.member_id", groupId},
        {"another group through the member key", "m2m.members.0.member_id", otherId},
        {"a group in the whole relation", "m2m.members", QVariant::fromValue(QVector<int>{memberId, otherId})},
    };
    for (const auto &door : doors) {
        SCOPED_TRACE(door.door);
        // A fresh capture per door, so that a warning from an earlier one cannot satisfy the check
        // below.
        LogCapture log;
        Qel::writeText(*group, door.key, door.value);
        EXPECT_EQ(group->memberIds(), QVector<int>{memberId});
        EXPECT_TRUE(log.has(QtWarningMsg, {"An averaging group cannot be a member of a group:"})) << log.text().toStdString();
    }
    // Saves the pending edits before the lines are written by hand. A save coming later would
    // write the group's own member lines over them.
    flush();

    // Lines written by hand: the group in itself, the two groups in each other.
    exec(QStringLiteral("INSERT INTO listener_object_average (average_id, member_id, weight) VALUES "
                        "(%1, %1, 1), (%1, %2, 1), (%2, %1, 1), (%2, %3, 1)")
             .arg(groupId)
             .arg(otherId)
             .arg(memberId));
    // The first group now has three lines: the position, itself and the other group. The other
    // group has two: the first group and the position. Both must come out with the position as
    // their single member.
    model->reload();
    // The capture starts after reload(), so the warning has to come when the groups first use
    // their member lines. Sampling is asked for first because that is the call that would recurse.
    LogCapture log;
    for (int id : {groupId, otherId}) {
        auto *reread = qobject_cast<ListenerAverage *>(model->listenerObject(model->rowById(id)));
        ASSERT_NE(reread, nullptr);
        EXPECT_EQ(reread->weightedPositionSamples(1).size(), 1) << id;
        EXPECT_EQ(reread->memberIds(), QVector<int>{memberId}) << id;
        EXPECT_TRUE(reread->hasSamples());
    }
    EXPECT_TRUE(log.has(QtWarningMsg, {"Skipping the member", "it is a group"})) << log.text().toStdString();
}

// The group checks the member key it writes; any other spelling of it (a sign, a blank, a leading zero,
// the column in capitals, a fifth part) reached the record unchecked, put the group into itself and left
// it without members once saved. Each is refused.
TEST_F(ListenerDb, MemberKeysHaveOneSpelling)
{
    auto *group = add<ListenerAverage>(Type::AveragingGroup);
    auto *member = add<ListenerObject>(Type::Position);
    group->addMember(member, 1);
    const int groupId = group->myId();
    const int memberId = member->myId();
    // Number parsing in Qt accepts signs, blanks and leading zeros, and SQL column names ignore
    // case, so a loose check could read most of these as the valid key. The value written is the
    // group's own id, which makes a key that slips through visible as a group that contains
    // itself.
    for (const char *key : {"m2m.members.+0.member_id", "m2m.members.-0.member_id", "m2m.members. 0.member_id",
                            "m2m.members.0 .member_id", "m2m.members.00.member_id", "m2m.members.0.MEMBER_ID",
                            "m2m.members.0.member_id.x"}) {
        SCOPED_TRACE(key);
        Qel::writeText(*group, QString::fromLatin1(key), groupId);
        EXPECT_EQ(group->memberIds(), QVector<int>{memberId});
    }
    // The one spelling still writes.
    auto *other = add<ListenerObject>(Type::Position);
    Qel::writeText(*group, QStringLiteral("m2m.members.0.member_id"), other->myId());
    EXPECT_EQ(group->memberIds(), QVector<int>{other->myId()});
    // Saving and reading back shows that the accepted write reached the line in the file and not
    // just the object in memory.
    flush();
    model->reload();
    auto *reread = qobject_cast<ListenerAverage *>(model->listenerObject(model->rowById(groupId)));
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(reread->memberIds(), QVector<int>{other->myId()});
}

// Only a file can hold a negative radius (the keys clean them): it would put samples behind the apex.
// Read, it is taken as a size with a warning: a sector's radius and an annular sector's outer radius as
// their size (the outer at least the inner and the smallest width), an annular sector's inner radius as 0.
TEST_F(ListenerDb, AStoredNegativeRadiusPutsNoSampleBehindTheApex)
{
    // NaN marks a vertex row that keeps the value from the new object. In the last case the inner
    // radius is 3 and the stored outer -1 has size 1, which is less than the inner plus the
    // smallest width, so 3 + 0.01 = 3.01 is taken.
    const struct
    {
        const char *name;
        Type type;
        double stored[2]; // vertex rows 0 and 1; NaN: as added
        const char *key;
        double taken;
        std::vector<const char *> warnings;
    } cases[] = {
        {"sector", Type::CircularSector, {-4.0, NAN}, "geom.pos_x", 4.0, {"negative radius"}},
        {"annular inner", Type::AnnularSector, {-4.0, NAN}, "geom.pos_x", 0.0, {"negative inner radius"}},
        {"annular outer", Type::AnnularSector, {NAN, -10.0}, "geom2.pos_x", 10.0, {"negative outer radius"}},
        {"annular both", Type::AnnularSector, {-4.0, -10.0}, "geom2.pos_x", 10.0,
         {"negative inner radius", "negative outer radius"}},
        {"annular outer below the inner", Type::AnnularSector, {3.0, -1.0}, "geom2.pos_x", 3.01,
         {"negative outer radius"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const int id = model->addListenerObject(c.type);
        // Nothing may be pending when the rows are changed below, or a later save could overwrite
        // the negative value before it is read.
        flush();
        for (int vertex : {0, 1}) {
            if (!std::isnan(c.stored[vertex]))
                exec(QStringLiteral("UPDATE listener_object_geometry SET pos_x = %1 WHERE listener_object_id = %2 AND vertex_no = %3")
                         .arg(c.stored[vertex]).arg(id).arg(vertex));
        }
        // Starts before reload() and stays alive through the first reads, so a warning counts
        // whether it comes on loading or on first use.
        LogCapture log;
        model->reload();
        auto *area = qobject_cast<ListenerAreaObject *>(model->listenerObject(model->rowById(id)));
        ASSERT_NE(area, nullptr);
        EXPECT_DOUBLE_EQ(Qel::readText(*area, QString::fromLatin1(c.key)).toDouble(), c.taken);
        for (const char *warning : c.warnings)
            EXPECT_TRUE(log.has(QtWarningMsg, {warning})) << log.text().toStdString();
        const QPointF apex(Qel::readText(*area, "pos_x").toDouble(), Qel::readText(*area, "pos_y").toDouble());
        const double axisDeg = Qel::readText(*area, "dir_phi").toDouble();
        const QPointF axis(std::cos(axisDeg * M_PI / 180.0), std::sin(axisDeg * M_PI / 180.0));
        const WeightedSamples samples = area->weightedPositionSamples(1);
        ASSERT_FALSE(samples.isEmpty());
        int behind = 0;
        for (const auto &sample : samples) {
            const QPointF d = QPointF(sample.first.x(), sample.first.y()) - apex;
            // The dot product of the sample's offset from the apex with the axis direction is
            // negative for a point behind the apex. The new shapes open 90 degrees, so their
            // samples lie within 45 degrees of the axis and the product stays at 0 or above.
            behind += d.x() * axis.x() + d.y() * axis.y() < 0.0 ? 1 : 0;
        }
        EXPECT_EQ(behind, 0) << "of " << samples.size();
    }
}

// A negative weight would give a member's samples negative weights (1.5 and -0.5 for weights 3 and -1):
// the key refuses it with a warning and keeps the weight.
TEST_F(ListenerDb, GroupMemberWeightsCannotBeNegative)
{
    auto *group = add<ListenerAverage>(Type::AveragingGroup);
    group->addMember(add<ListenerObject>(Type::Position), 3.0);
    group->addMember(add<ListenerObject>(Type::Position), 1.0);
    // The cases build on each other, as the weight kept by one is the starting point of the next.
    // It starts at 1: -1 is refused and leaves 1, the two zeros and 2 are accepted, and -1e-9 is
    // refused and leaves 2. Negative zero is not below 0, so it passes without a warning.
    const struct
    {
        double weight;
        double kept;
    } cases[] = {{-1.0, 1.0}, {-0.0, -0.0}, {0.0, 0.0}, {2.0, 2.0}, {-1e-9, 2.0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.weight);
        LogCapture log;
        group->setMemberWeight(1, c.weight);
        EXPECT_EQ(group->member(1).second, c.kept);
        EXPECT_EQ(log.has(QtWarningMsg, {"weight cannot be negative"}), c.weight < 0.0) << log.text().toStdString();
        for (const auto &sample : group->weightedPositionSamples(1))
            EXPECT_GE(sample.second, 0.0);
    }
}

// A weight enters by the stored line, by set() on a member's key in every spelling the base takes, and
// by addMember; a negative or non-finite one gave the member's samples negative or NaN weights. A
// stored one is taken as 0, the others are refused; each with a warning. A position written with a
// final newline was taken as the position too ("$" matches before it), by the weight and the member key.
TEST_F(ListenerDb, GroupMemberWeightsAreCheckedWhereverTheyEnter)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    auto *group = add<ListenerAverage>(Type::AveragingGroup);
    auto *first = add<ListenerObject>(Type::Position);
    auto *second = add<ListenerObject>(Type::Position);
    group->addMember(first, 3.0);
    group->addMember(second, 1.0);
    const int groupId = group->myId();
    // Comparisons with NaN are false, so the finite check is needed besides the sign check for a
    // readable rule: a usable weight is a finite number of at least 0.
    const auto expectUsableSamples = [](const ListenerAverage *g) {
        for (const auto &sample : g->weightedPositionSamples(1))
            EXPECT_TRUE(std::isfinite(sample.second) && sample.second >= 0.0) << sample.second;
    };

    // The last two keys have a newline after the position, so they name no member weight and are
    // turned away without the weight warning. The value 5 would be valid, which shows that the key
    // and not the value is the reason.
    const struct
    {
        const char *key;
        double value;
        bool warned;
    } sets[] = {
        {"m2m.members.1.weight", nan, true},      {"m2m.members.1.weight", inf, true},
        {"m2m.members.1.weight", -inf, true},     {"m2m.members.1.weight", -1.0, true},
        {"m2m.members.1\n.weight", -1.0, false}, {"m2m.members.1\n.weight", 5.0, false},
    };
    for (const auto &c : sets) {
        SCOPED_TRACE(::testing::Message() << c.key << " " << c.value);
        LogCapture log;
        Qel::writeText(*group, QString::fromLatin1(c.key), c.value);
        EXPECT_EQ(group->member(1).second, 1.0);
        EXPECT_EQ(log.has(QtWarningMsg, {"weight cannot be negative, infinite or NaN"}), c.warned)
            << log.text().toStdString();
        expectUsableSamples(group);
    }
    for (double weight : {nan, inf, -1.0}) {
        SCOPED_TRACE(weight);
        LogCapture log;
        // Each round adds a new position, so the refusal can only be due to the weight, and the
        // group stays at its two members.
        group->addMember(add<ListenerObject>(Type::Position), weight);
        EXPECT_EQ(group->nMembers(), 2);
        EXPECT_TRUE(log.has(QtWarningMsg, {"weight cannot be negative, infinite or NaN", "not added"}))
            << log.text().toStdString();
    }

    // The member key with a final newline after its position writes no line, now or after a reload.
    auto *other = add<ListenerObject>(Type::Position);
    Qel::writeText(*group, QStringLiteral("m2m.members.0\n.member_id"), other->myId());
    // Ids are noted before the reload, because the object pointers from before it are not used
    // afterwards; the group is fetched again by its id as well.
    const QVector<int> members{first->myId(), second->myId()};
    const int secondId = second->myId();
    EXPECT_EQ(group->memberIds(), members);
    flush();
    model->reload();
    group = qobject_cast<ListenerAverage *>(model->listenerObject(model->rowById(groupId)));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->memberIds(), members);

    // Stored: SQLite keeps infinities (written 9e999); NaN it cannot keep in a REAL NOT NULL column.
    for (const char *stored : {"-1", "9e999", "-9e999"}) {
        SCOPED_TRACE(stored);
        exec(QStringLiteral("UPDATE listener_object_average SET weight = %1 WHERE average_id = %2 AND member_id = %3")
                 .arg(QLatin1String(stored))
                 .arg(groupId)
                 .arg(secondId));
        LogCapture log;
        model->reload();
        auto *reread = qobject_cast<ListenerAverage *>(model->listenerObject(model->rowById(groupId)));
        ASSERT_NE(reread, nullptr);
        // The line with the unusable weight stays in the group with weight 0, so the member keeps
        // its place. The first member's 3 shows that the other lines are read as they are.
        EXPECT_EQ(reread->member(1).second, 0.0);
        EXPECT_EQ(reread->member(0).second, 3.0);
        EXPECT_TRUE(log.has(QtWarningMsg, {"weight cannot be negative, infinite or NaN", "taken as 0"}))
            << log.text().toStdString();
        expectUsableSamples(reread);
    }
}

// A closed sector gives no samples: alone or as a group's only member with samples, it answers that
// it has none, so that no auto-EQ curve is computed over nothing.
TEST_F(ListenerDb, AreasAndGroupsWithoutSamplesSayTheyHaveNone)
{
    auto *rect = add<ListenerAreaRect>(Type::Rectangle);
    auto *sector = add<ListenerAreaSector>(Type::CircularSector);
    auto *group = add<ListenerAverage>(Type::AveragingGroup);
    group->addMember(rect, 1.0);
    group->addMember(sector, 1.0);
    EXPECT_TRUE(rect->hasSamples() && sector->hasSamples() && group->hasSamples());

    // This key is the sector's opening angle. At 0 degrees the sector has no area left to place
    // samples in.
    Qel::writeText(*sector, "geom.pos_y", 0.0);
    EXPECT_TRUE(sector->weightedPositionSamples(1).isEmpty());
    EXPECT_FALSE(sector->hasSamples());
    EXPECT_TRUE(group->hasSamples()) << "the rectangle still gives samples";

    // Takes the rectangle out by its place. The closed sector still has weight 1, so the group
    // must look at its members' samples and not just at their weights to answer correctly.
    group->removeMember(0);
    EXPECT_TRUE(group->weightedPositionSamples(1).isEmpty());
    EXPECT_FALSE(group->hasSamples());
}

TEST_F(ListenerDb, GroupBoundsOfTwoPositions)
{
    auto *group = add<ListenerAverage>(Type::AveragingGroup);
    auto *a = add<ListenerObject>(Type::Position);
    auto *b = add<ListenerObject>(Type::Position);
    Qel::writeText(*a, "pos_x", 0.0);
    Qel::writeText(*b, "pos_x", 10.0);
    Qel::writeText(*b, "pos_y", 5.0);
    group->addMember(a, 1);
    group->addMember(b, 3);
    // A position counts as a box of 0.1 by 0.1 that starts at its point. The union of the boxes at
    // (0, 0) and (10, 5) is therefore 10 + 0.1 wide and 5 + 0.1 high.
    const QRectF r = group->boundingRect();
    EXPECT_NEAR(r.width(), 10.1, 1e-6);
    EXPECT_NEAR(r.height(), 5.1, 1e-6);
    const WeightedSamples samples = group->weightedPositionSamples(1);
    ASSERT_EQ(samples.size(), 2);
    // A position gives one sample, and the weights are divided by their sum: 1 / (1 + 3) = 0.25
    // and 3 / 4 = 0.75.
    EXPECT_DOUBLE_EQ(samples[0].second, 0.25);
    EXPECT_DOUBLE_EQ(samples[1].second, 0.75);
}

TEST_F(ListenerDb, ModelDataGivesTheObjectItsIconAndItsTypeName)
{
    auto *rect = add<ListenerObject>(Type::Rectangle);
    // Column 2 is the name. Its tooltip gives the kind of object, while the display role gives the
    // object's own name, which for a new rectangle is just "Rectangle".
    const QModelIndex name = model->index(model->rowById(rect->myId()), 2);
    EXPECT_EQ(model->data(name, Qt::ToolTipRole).toString(), "Rectangular Area");
    const QPixmap icon = model->data(name, Qt::DecorationRole).value<QPixmap>();
    EXPECT_EQ(icon.size(), QSize(18, 18));
    // The object itself is asked for through a different column, so a view can reach it without
    // going back to the name column.
    EXPECT_EQ(model->data(model->index(name.row(), 5), ListenerObjectsModel::ListenerObjectRole).value<ListenerObject *>(),
              rect);
    EXPECT_EQ(model->data(name, Qt::DisplayRole).toString(), "Rectangle");
}

TEST_F(ListenerDb, ObjectsPrintTheirClassIdAndName)
{
    auto *rect = add<ListenerObject>(Type::Rectangle);
    QString text;
    // The pointer has the base type, yet the text must name the derived class. A null pointer
    // prints as a 0 instead of being followed. trimmed() removes the blank that QDebug puts after
    // an item.
    QDebug(&text) << rect;
    EXPECT_EQ(text.trimmed(), QStringLiteral("Qel::ListenerAreaRect(#%1,name=\"Rectangle\")").arg(rect->myId()));
    text.clear();
    QDebug(&text) << static_cast<const ListenerObject *>(nullptr);
    EXPECT_EQ(text.trimmed(), "ListenerObject(0)");
}

TEST_F(ListenerDb, TheComputeActionFollowsAndSetsIsComputed)
{
    auto *rect = add<ListenerObject>(Type::Rectangle);
    ASSERT_EQ(rect->actions().size(), 1);
    QAction *action = rect->actions().first();
    EXPECT_EQ(action->text(), "Compute Field in Simulation");
    // Held by the object's action manager, as the loudspeaker systems' actions are.
    ASSERT_NE(qobject_cast<APOActionManager *>(action->parent()), nullptr);
    // The parents run from the action to its manager to the object, so Qt deletes the action
    // together with the object.
    EXPECT_EQ(action->parent()->parent(), rect);
    EXPECT_TRUE(action->isChecked());
    // Both directions are tried: toggling the action changes the object, and writing the key
    // changes the action's check mark. The file is read after the second change, so it holds 1
    // again.
    action->toggle();
    EXPECT_FALSE(rect->isComputed());
    Qel::writeText(*rect, "is_computed", 1);
    EXPECT_TRUE(action->isChecked());
    flush();
    EXPECT_EQ(stored(QStringLiteral("SELECT is_computed FROM listener_object WHERE id=%1;").arg(rect->myId())), "1");
}

// Answers the positions' requests with what the test chose; counts the requests.
class FakeLevelSource : public QObject, public ListenerLevelSource
{
    Q_OBJECT

public:
    // Ready, Empty and Cancelled are finished when the request returns. Deferred leaves the
    // computation running until the test completes it by hand.
    enum class Answer { Ready, Empty, Cancelled, Deferred };
    Answer answer = Answer::Ready;
    double level = 87.5;
    int requests = 0;
    // Copies of a QFutureInterface share one state, so a result reported through this copy reaches
    // the future that the position already holds.
    QFutureInterface<QVector<QPointF>> deferred;

    // Counts the request, then builds a future by hand without a thread. A ready answer is a
    // single point at 1000 with the chosen level. The cancelled one is also reported as finished,
    // because a watcher waits for the end of the computation either way.
    QFuture<QVector<QPointF>> computeFrequencyResponseForBands(const QVector3D &, Zan::Din::BandType type) override
    {
        ++requests;
        EXPECT_EQ(type, Zan::Din::Broadband);
        QFutureInterface<QVector<QPointF>> iface;
        iface.reportStarted();
        switch (answer) {
        case Answer::Ready:
            iface.reportResult(QVector<QPointF>{{1000.0, level}});
            break;
        case Answer::Empty:
            iface.reportResult(QVector<QPointF>());
            break;
        case Answer::Cancelled:
            iface.reportCanceled();
            break;
        case Answer::Deferred:
            deferred = iface;
            return iface.future();
        }
        iface.reportFinished();
        return iface.future();
    }
    // The fake is its own notifier, so the signal below, emitted by a test, stands for a change in
    // the audio system.
    QObject *audioSystemNotifier() override { return this; }

signals:
    // The class has signals and is defined in a .cpp file, so the moc output is included at the
    // end of it; without that include the signal would have no definition.
    void audioSystemChanged();
};

TEST_F(ListenerDb, PositionsAskForTheirLevelOnceAfterABurstOfMoves)
{
    FakeLevelSource source;
    model->setSimulation(&source);
    auto *position = add<ListenerPosition>(Type::Position);
    ASSERT_TRUE(position);
    // The lowest double stands for "no level yet", a value that no computed level can be mistaken
    // for.
    EXPECT_EQ(Qel::readText(*position, "calc.spl_total").toDouble(), std::numeric_limits<double>::lowest());
    Qel::writeText(*position, "pos_x", 1.0);
    Qel::writeText(*position, "pos_y", 2.0);
    Qel::writeText(*position, "pos_z", 3.0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Qel::readText(*position, "calc.spl_total").toDouble() == 87.5; }, 3000));
    // Keeps the event loop running a little longer, so that a second or third request from the
    // burst would still be counted. Three moves must give one request.
    QTest::qWait(30);
    EXPECT_EQ(source.requests, 1);
    // Direction and name have no influence on the level at a point, so neither may cause a
    // request.
    Qel::writeText(*position, "dir_phi", 90.0);
    Qel::writeText(*position, "name", "FOH");
    QTest::qWait(40);
    EXPECT_EQ(source.requests, 1);
    emit source.audioSystemChanged();
    EXPECT_TRUE(QTest::qWaitFor([&] { return source.requests == 2; }, 3000));
}

TEST_F(ListenerDb, EmptyOrCancelledAnswersLeaveNoLevel)
{
    FakeLevelSource source;
    model->setSimulation(&source);
    auto *position = add<ListenerPosition>(Type::Position);
    const auto level = [position] { return Qel::readText(*position, "calc.spl_total").toDouble(); };
    QSignalSpy changes(position, &AbstractPersistentObject::somethingChanged);
    for (auto answer : {FakeLevelSource::Answer::Empty, FakeLevelSource::Answer::Cancelled}) {
        // Each round first brings the level to 87.5, so that its loss to the empty or cancelled
        // answer can be seen.
        source.answer = FakeLevelSource::Answer::Ready;
        position->triggerSplUpdate();
        ASSERT_TRUE(QTest::qWaitFor([&] { return level() == 87.5; }, 3000));
        source.answer = answer;
        const int requests = source.requests;
        // Cleared right before the trigger, so the two changes waited for below belong to this
        // round.
        changes.clear();
        position->triggerSplUpdate();
        // Dropped at the trigger, reported again when the answer came.
        ASSERT_TRUE(QTest::qWaitFor([&] { return source.requests > requests && changes.count() >= 2; }, 3000));
        EXPECT_EQ(level(), std::numeric_limits<double>::lowest());
    }
    // A computation still running when the next trigger comes never becomes the level.
    source.answer = FakeLevelSource::Answer::Deferred;
    const int requests = source.requests;
    position->triggerSplUpdate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return source.requests > requests; }, 3000));
    QFutureInterface<QVector<QPointF>> stale = source.deferred;
    source.answer = FakeLevelSource::Answer::Ready;
    source.level = 60.0;
    position->triggerSplUpdate();
    // The old computation reports 99 after the newer trigger, so a position still listening to it
    // would show that value. The newer one answers 60, and the extra wait below gives a late 99
    // the time to appear.
    stale.reportResult(QVector<QPointF>{{1000.0, 99.0}});
    stale.reportFinished();
    EXPECT_TRUE(QTest::qWaitFor([&] { return level() == 60.0; }, 3000));
    QTest::qWait(30);
    EXPECT_EQ(level(), 60.0);
}

TEST_F(ListenerDb, WithoutASimulationPositionsComputeNothing)
{
    auto *position = add<ListenerPosition>(Type::Position);
    // A move asks for a new level when a simulation is set. Here none is, so the level must keep
    // its start value after the wait.
    Qel::writeText(*position, "pos_x", 4.0);
    QTest::qWait(30);
    EXPECT_EQ(Qel::readText(*position, "calc.spl_total").toDouble(), std::numeric_limits<double>::lowest());
    // A new position looks along direction 0, so an aim line of length 1 from (4, 0) ends at (5,
    // 0). The box begins at the point itself and is not centred on it.
    EXPECT_EQ(position->aimLine(1).p2(), QPointF(5, 0));
    EXPECT_EQ(position->boundingRect(), QRectF(4, 0, 0.1, 0.1));
}

} // namespace

#include "listenerobjectsmodel_test.moc"
