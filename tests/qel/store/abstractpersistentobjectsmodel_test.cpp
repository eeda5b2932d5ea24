/*
 * Checks how a persistent-object model keeps rows, objects and signals in step with a SQL table.
 * The first tests take pairs of id sequences from a data file, compare their matching blocks, then
 * replay each pair through a real model. Others watch when released objects are deleted, and the
 * fixture tests cover refreshes, lookups, adds and failures. The table is mostly changed behind
 * the model, then updateCache or reload is called; spies and slots have to be connected before
 * that call.
 */
#include "storefixture.h"

#include "qel/store/matchingblocks_p.h"
#include "support/logcapture.h"
#include "support/persistentobjectaccess.h"
#include "support/testdata.h"

#include <QSignalSpy>

#include <functional>

using StoreTest::ItemObject;
using StoreTest::ItemsModel;
using StoreTest::SeqModel;
using StoreTest::StoreDb;

namespace {

// Empty parts are skipped, so an empty text gives no ids. A part that is no number becomes 0
// instead of failing.
QVector<int> parseIds(const QString &text)
{
    QVector<int> ids;
    for (const QString &id : text.split(',', Qt::SkipEmptyParts))
        ids.append(id.toInt());
    return ids;
}

// One line of the data file. An operation is a sign, the first row and a count: going from oldIds
// to newIds, "-1,2" takes away rows 1 and 2, and "+0,3" puts three rows at the top.
struct MatchingCase
{
    QString name;
    QVector<int> oldIds;
    QVector<int> newIds;
    QVector<Qel::MatchingBlock> blocks;
    QStringList operations;
};

// Written by tests/data/store/make-matching-blocks.py with Python's difflib.
std::vector<MatchingCase> matchingCases()
{
    std::vector<MatchingCase> cases;
    for (const QString &line : QString::fromUtf8(TestData::read("store/matching-blocks.txt")).split('\n', Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(" | ");
        EXPECT_EQ(fields.size(), 5) << line.toStdString();
        MatchingCase c{fields.value(0), parseIds(fields.value(1)), parseIds(fields.value(2)), {}, {}};
        for (const QString &block : fields.value(3).split(' ', Qt::SkipEmptyParts)) {
            const QVector<int> abk = parseIds(block);
            c.blocks.append({abk.value(0), abk.value(1), abk.value(2)});
        }
        // The split is at spaces alone, so trimming first keeps a carriage return at the line end
        // from sticking to the last operation.
        c.operations = fields.value(4).trimmed().split(' ', Qt::SkipEmptyParts);
        cases.push_back(c);
    }
    // The tests that loop over these cases would pass without checking anything if the file gave
    // none.
    EXPECT_GE(cases.size(), 20u);
    return cases;
}

TEST(MatchingBlocks, AreThoseOfDifflib)
{
    for (const MatchingCase &c : matchingCases()) {
        SCOPED_TRACE(c.name.toStdString());
        const QVector<Qel::MatchingBlock> blocks = Qel::matchingBlocks(c.oldIds, c.newIds);
        ASSERT_EQ(blocks.size(), c.blocks.size());
        for (int i = 0; i < blocks.size(); ++i) {
            EXPECT_EQ(blocks[i].oldStart, c.blocks[i].oldStart) << i;
            EXPECT_EQ(blocks[i].newStart, c.blocks[i].newStart) << i;
            EXPECT_EQ(blocks[i].length, c.blocks[i].length) << i;
        }
    }
}

// Stores the ids in the given order (see SeqObject).
void storeSequence(const StoreDb &store, const QVector<int> &ids)
{
    store.exec("DELETE FROM seq;");
    // The first id gets the most leading spaces and the last gets one. A space sorts before a
    // digit, so ids 7 and 3 are written as "  7" and " 3" and compare as text in that order,
    // though 3 is the smaller number.
    for (int i = 0; i < ids.size(); ++i)
        store.exec(QStringLiteral("INSERT INTO seq(id, label) VALUES('%1%2', 'row');")
                       .arg(QString(ids.size() - i, ' '))
                       .arg(ids[i]));
}

// Loads the old ids, swaps the table for the new ones and lets updateCache find the way between
// them. An id inside a matching block must keep the very object it had.
TEST(UpdateCache, RowSignalsFollowTheMatchingBlocksAndKeptObjectsStay)
{
    for (const MatchingCase &c : matchingCases()) {
        SCOPED_TRACE(c.name.toStdString());
        StoreDb store;
        auto *model = new SeqModel(store.manager());
        storeSequence(store, c.oldIds);
        model->reload();
        std::vector<Qel::AbstractPersistentObject *> before;
        for (int row = 0; row < model->rowCount(); ++row)
            before.push_back(model->object(row));
        ASSERT_EQ(before.size(), size_t(c.oldIds.size()));

        QStringList operations;
        // A view reading the model at each signal finds every row with an object and ids of both
        // sequences: the old ones not yet reached, the new ones already placed.
        int emptyRows = 0;
        // The row count a view would work out from the signals alone. It has to equal rowCount()
        // at each signal, so the model must change step by step along with them.
        int rowsSeen = int(before.size());
        const auto readAll = [&](int grownBy) {
            rowsSeen += grownBy;
            if (model->rowCount() != rowsSeen)
                ++emptyRows;
            for (int row = 0; row < model->rowCount(); ++row)
                if (!model->object(row) || model->rowById(model->idByRow(row)) < 0)
                    ++emptyRows;
        };
        // Connected after the first reload, so only the update is recorded. The slot runs inside
        // the emit and reads the half-updated model. Removing rows 2 to 4 is noted as "-2,3" and
        // changes the expected count by 2 - 4 - 1 = -3.
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, [&](const QModelIndex &, int first, int last) {
            operations << QStringLiteral("-%1,%2").arg(first).arg(last - first + 1);
            readAll(first - last - 1);
        });
        QObject::connect(model, &QAbstractItemModel::rowsInserted, [&](const QModelIndex &, int first, int last) {
            operations << QStringLiteral("+%1,%2").arg(first).arg(last - first + 1);
            readAll(last - first + 1);
        });
        storeSequence(store, c.newIds);
        model->updateCache();
        EXPECT_EQ(operations, c.operations);
        EXPECT_EQ(emptyRows, 0);

        ASSERT_EQ(model->rowCount(), c.newIds.size());
        for (int row = 0; row < model->rowCount(); ++row)
            EXPECT_EQ(model->idByRow(row), c.newIds[row]) << row;
        // For a block with old start 1, new start 0 and length 2, rows 0 and 1 must now hold the
        // objects that were in rows 1 and 2.
        for (const Qel::MatchingBlock &block : c.blocks)
            for (int k = 0; k < block.length; ++k)
                EXPECT_EQ(model->object(block.newStart + k), before[size_t(block.oldStart + k)]);
    }
}

// Rows that go (a reload, a refresh that lost rows) are deleted later on the event loop; each deletion
// searches the model's children from the front for itself. Counted here: the objects a deletion passes
// that are released too and wait for theirs. None, when they go in the order they joined the model, or
// a clear of n rows searches n * n / 2.
TEST(ReleasedRows, EachDeletionFindsItselfFirstAmongTheObjectsGoing)
{
    const struct
    {
        const char *name;
        const char *change;
        bool reload;
        int rowsLeft;
    } cases[] = {
        {"reload", "", true, 8},
        {"rows in the middle gone", "DELETE FROM item WHERE id BETWEEN 3 AND 6;", false, 4},
        {"all rows gone", "DELETE FROM item;", false, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        int passed = 0;
        int deleted = 0;
        StoreDb store;
        store.exec("INSERT INTO item(id, name) VALUES(1, 'a'), (2, 'b'), (3, 'c'), (4, 'd'), (5, 'e'), (6, 'f'),"
                   " (7, 'g'), (8, 'h');");
        auto *model = new ItemsModel(store.manager());
        model->reload();
        for (int row = 0; row < model->rowCount(); ++row)
            QObject::connect(model->object(row), &QObject::destroyed, [&passed, &deleted, model](QObject *gone) {
                // destroyed is emitted before the object leaves its parent's child list, so the
                // walk still finds it there and stops. If rows 3 to 6 were deleted last first, 6
                // would pass three waiting objects, 5 two and 4 one, making passed 6.
                ++deleted;
                for (QObject *child : model->children()) {
                    if (child == gone)
                        break;
                    if (auto *o = qobject_cast<Qel::AbstractPersistentObject *>(child); o && !Qel::ApoHelper::isAlive(o))
                        ++passed;
                }
            });
        if (*c.change)
            store.exec(c.change);
        if (c.reload)
            model->reload();
        else
            model->updateCache();
        // No event loop runs here, so the deferred deletions are delivered by hand; until then the
        // released objects are still alive.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(model->rowCount(), c.rowsLeft);
        // A reload lets go of all eight objects even though the rows stay; a refresh only of those
        // whose rows are gone, 8 - 4 = 4 in the middle case.
        EXPECT_EQ(deleted, 8 - (c.reload ? 0 : c.rowsLeft));
        EXPECT_EQ(passed, 0);
    }
}

// A model that goes takes its objects with its children. A deferred deletion posted for each would have
// to be taken back at each one's deletion by a search of the whole posted-event queue: a program closing
// over 20,000 positions spent a second on it.
TEST(ReleasedRows, AModelGoingDeletesItsObjectsWithNoDeferredDeletionLeftWaiting)
{
    StoreDb store;
    store.exec("INSERT INTO item(id, name) VALUES(1, 'a'), (2, 'b'), (3, 'c');");
    auto *model = new ItemsModel(store.manager());
    model->reload();
    Qel::writeText(*model->item(1), "name", "pending");
    std::vector<QPointer<Qel::AbstractPersistentObject>> objects;
    for (int row = 0; row < model->rowCount(); ++row)
        objects.emplace_back(model->object(row));
    int deferred = 0;
    // Between the model's own destructor and its children's deletion, a deferred deletion still waiting
    // takes its object here.
    QObject::connect(model, &QObject::destroyed, [&objects, &deferred] {
        for (const auto &o : objects) {
            QCoreApplication::sendPostedEvents(o, QEvent::DeferredDelete);
            // Adds one for an object that is already gone, so 0 means that each of the three was
            // still alive when the model was about to delete its children.
            deferred += o.isNull();
        }
    });
    delete model;
    EXPECT_EQ(deferred, 0);
    for (const auto &o : objects)
        EXPECT_TRUE(o.isNull());
    EXPECT_EQ(store.stored("SELECT name FROM item WHERE id=2;"), "pending");
}

// Starts each test with ids 1, 2 and 3 in rows 0, 1 and 2, so a row number is one less than its
// id.
class ItemsModelTest : public ::testing::Test
{
protected:
    ItemsModelTest()
    {
        store.exec("INSERT INTO item(id, name) VALUES(1, 'a'), (2, 'b'), (3, 'c');");
        model = new ItemsModel(store.manager());
        model->reload();
    }

    // Runs on the query that addObjectTransaction hands over, so the insert is undone if the add
    // fails. Returns the new id, 4 after the fixture's three rows.
    int insertItem(QSqlQuery &query, const QString &name)
    {
        query.prepare("INSERT INTO item(name) VALUES(?);");
        query.addBindValue(name);
        Qel::execOrThrow(query);
        return query.lastInsertId().toInt();
    }

    StoreDb store;
    ItemsModel *model = nullptr;
};

TEST_F(ItemsModelTest, ChangedStoredColumnsReachObjectsAndViews)
{
    ItemObject *second = model->item(1);
    QSignalSpy objectChanges(model, &Qel::AbstractPersistentObjectsModel::objectChanged);
    QSignalSpy dataChanges(model, &QAbstractItemModel::dataChanged);
    QSignalSpy somethingChanged(second, &Qel::AbstractPersistentObject::somethingChanged);
    store.exec("UPDATE item SET name = 'B' WHERE id = 2;");
    model->updateCache();
    EXPECT_EQ(model->item(1), second);
    ASSERT_EQ(somethingChanged.count(), 1);
    ASSERT_EQ(objectChanges.count(), 1);
    // The model signals the row, 1, and not the id, which is 2.
    EXPECT_EQ(objectChanges.at(0).at(0), 1);
    EXPECT_EQ(objectChanges.at(0).at(1), "name");
    ASSERT_EQ(dataChanges.count(), 1);
    EXPECT_EQ(dataChanges.at(0).at(0).toModelIndex(), model->index(1, 0));
    EXPECT_EQ(dataChanges.at(0).at(1).toModelIndex(), model->index(1, 1));
    EXPECT_EQ(model->data(model->index(1, 1)), "B");
}

TEST_F(ItemsModelTest, UpdateCacheSavesPendingChangesBeforeRereading)
{
    Qel::writeText(*model->item(0), "name", "pending");
    model->updateCache();
    EXPECT_EQ(model->data(model->index(0, 1)), "pending");
    // The view alone would not prove a save: a refresh that merely kept the unsaved value would
    // show the same.
    EXPECT_EQ(store.stored("SELECT name FROM item WHERE id=1;"), "pending");
}

TEST_F(ItemsModelTest, RolesAndLookupsAnswerOutOfRangeRowsQuietly)
{
    EXPECT_EQ(model->data(model->index(2, 0), Qel::AbstractPersistentObjectsModel::IdRole), 3);
    EXPECT_EQ(model->data(model->index(0, 1), Qt::EditRole), "a");
    EXPECT_EQ(model->data(model->index(0, 1), Qt::ToolTipRole), QVariant());
    EXPECT_EQ(Qel::AbstractPersistentObjectsModel::fromIdx<ItemObject>(model->index(1, 0)), model->item(1));
    EXPECT_EQ(Qel::AbstractPersistentObjectsModel::fromIdx<StoreTest::SeqObject>(model->index(1, 0)), nullptr);
    EXPECT_EQ(Qel::AbstractPersistentObjectsModel::fromIdx<ItemObject>(QModelIndex()), nullptr);
    // Row 3 is the first one past the end. -1 stands for no id here and for no row in rowById
    // below.
    for (int row : {-1, 3, 100}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(model->object(row), nullptr);
        EXPECT_EQ(model->idByRow(row), -1);
    }
    EXPECT_EQ(model->rowById(3), 2);
    EXPECT_EQ(model->rowById(4), -1);
}

TEST_F(ItemsModelTest, AnObjectThatLeftTheModelSpeaksForNoRow)
{
    QPointer<Qel::AbstractPersistentObject> first = model->object(0);
    store.exec("DELETE FROM item WHERE id = 1;");
    model->updateCache();
    // The released object waits for a deferred deletion that no event loop has delivered, so it
    // can still emit. A change passed on by the model would name a row that now belongs to another
    // object.
    ASSERT_FALSE(first.isNull());
    QSignalSpy objectChanges(model, &Qel::AbstractPersistentObjectsModel::objectChanged);
    emit first->somethingChanged("name");
    EXPECT_EQ(objectChanges.count(), 0);
}

TEST_F(ItemsModelTest, AddingCallsTheIdFunctionBeforeTheRowExistsAndTheObjectFunctionAfter)
{
    Qel::writeText(*model->item(0), "name", "saved with the add");
    int rowsWhenIdCalled = -1;
    Qel::AbstractPersistentObject *added = nullptr;
    const int id = model->addObjectTransaction([&](QSqlQuery &q) { return insertItem(q, "d"); },
                                               [&](Qel::AbstractPersistentObject *o) { added = o; },
                                               [&](int) { rowsWhenIdCalled = model->rowCount(); });
    EXPECT_EQ(id, 4);
    EXPECT_EQ(rowsWhenIdCalled, 3);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->myId(), 4);
    EXPECT_EQ(model->rowCount(), 4);
    EXPECT_EQ(store.stored("SELECT name FROM item ORDER BY id;"), "saved with the add\nb\nc\nd");
}

// The insert succeeds before the function throws, so there is a stored row to take back. The
// caller learns of the failure from the log and the returned -1, not from an exception, and
// transitionFinished still comes once.
TEST_F(ItemsModelTest, AFailedAddRollsBackCallsNothingAndKeepsPendingChanges)
{
    Qel::writeText(*model->item(0), "name", "still pending");
    bool called = false;
    QSignalSpy finished(store.manager(), &Qel::ScenarioDbManager::transitionFinished);
    LogCapture log;
    const int id = model->addObjectTransaction(
        [&](QSqlQuery &q) {
            insertItem(q, "rolled back");
            throw Zan::DbTransactionFailed("insert refused");
            // Not reached; it gives the lambda its int return type, which would otherwise be void.
            return 0;
        },
        [&](Qel::AbstractPersistentObject *) { called = true; }, [&](int) { called = true; });
    EXPECT_EQ(id, -1);
    EXPECT_FALSE(called);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_TRUE(log.has(QtCriticalMsg, {"Add op failed:", "insert refused"}));
    EXPECT_EQ(model->rowCount(), 3);
    EXPECT_EQ(store.stored("SELECT group_concat(name) FROM item;"), "a,b,c");
    EXPECT_TRUE(model->item(0)->hasPendingChanges());
}

// An add whose object cannot be made leaves no rows behind and later adds work.
TEST_F(ItemsModelTest, AnAddWhoseObjectCannotBeMadeIsUndone)
{
    model->unbuildableName = "broken";
    bool called = false;
    {
        LogCapture log;
        EXPECT_EQ(model->addObjectTransaction([&](QSqlQuery &q) { return insertItem(q, "broken"); },
                                              [&](Qel::AbstractPersistentObject *) { called = true; }),
                  -1);
        EXPECT_TRUE(log.has(QtCriticalMsg, {"Add op failed:", "no object for broken"})) << log.text().toStdString();
    }
    EXPECT_FALSE(called);
    EXPECT_EQ(store.stored("SELECT group_concat(name) FROM item;"), "a,b,c");
    EXPECT_EQ(model->rowCount(), 3);

    // The id is 4 again, since the undone insert used none up.
    EXPECT_EQ(model->addObjectTransaction([&](QSqlQuery &q) { return insertItem(q, "d"); }), 4);
    EXPECT_EQ(model->rowCount(), 4);
    EXPECT_NO_THROW(model->reload());
    EXPECT_EQ(model->rowCount(), 4);
}

// A stored row whose object cannot be made is left out, with a warning, by every reading.
TEST_F(ItemsModelTest, StoredRowsWhoseObjectCannotBeMadeAreSkipped)
{
    model->unbuildableName = "broken";
    store.exec("INSERT INTO item(id, name) VALUES(4, 'broken'), (5, 'e');");
    const struct
    {
        const char *name;
        std::function<void()> read;
    } readings[] = {
        {"update", [&] { model->updateCache(); }},
        {"reload", [&] { model->reload(); }},
    };
    for (const auto &reading : readings) {
        SCOPED_TRACE(reading.name);
        LogCapture log;
        EXPECT_NO_THROW(reading.read());
        EXPECT_TRUE(log.has(QtWarningMsg, {"Skipping row 4 of item", "no object for broken"})) << log.text().toStdString();
        ASSERT_EQ(model->rowCount(), 4);
        // Skipping leaves no gap: id 5 follows directly after id 3, in row 3.
        EXPECT_EQ(model->idByRow(3), 5);
        EXPECT_EQ(model->rowById(4), -1);
    }
}

TEST_F(ItemsModelTest, AFailingRowQueryThrowsAndChangesNoRow)
{
    store.exec("ALTER TABLE item RENAME TO gone;");
    QSignalSpy resets(model, &QAbstractItemModel::modelAboutToBeReset);
    EXPECT_THROW(model->reload(), Zan::DbSelectFailed);
    EXPECT_THROW(model->updateCache(), Zan::DbSelectFailed);
    // The query has to fail before a reset is announced; otherwise views would drop their state
    // for rows that did not change.
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(model->rowCount(), 3);
}

} // namespace
