/*
 * Checks how a stored object reads, changes and saves its row, with items in a real database file.
 * A key given as text leads to a column of the row, a joined record, the id list of a relation or
 * a calculated value. Reads fill a cache; an accepted write changes that cache, emits
 * somethingChanged and leaves the object with a pending change. A delayed save, forceSave or
 * saveTransaction brings it to the database, and the tests compare the cache with what SQL
 * returns. Removal, failed saves and rolled back work are covered as well.
 */
#include "storefixture.h"

#include "qel/store/scenariodbmanager.h"
#include "support/logcapture.h"
#include "support/persistentobjectaccess.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

using StoreTest::ItemObject;
using StoreTest::ItemsModel;
using StoreTest::StoreDb;

namespace {

// Item 1 is joined to dsp row 7 and linked to the members 10 and 11; item 2 has neither. Most
// tests work on item 1 and use item 2 as the row that must stay or change separately.
class PersistentObject : public ::testing::Test
{
protected:
    // A short delay keeps the tests that wait for a delayed save quick. A derived fixture can pass
    // a longer one.
    explicit PersistentObject(int saveDelayMs = 20) : store(saveDelayMs)
    {
        store.exec("INSERT INTO dsp(id, user_preset, level) VALUES(7, '<preset/>', -3);");
        store.exec("INSERT INTO item(id, name, gain, note, dsp_id) VALUES(1, 'first', 1.5, 'n1', 7);");
        store.exec("INSERT INTO item(id, name, gain, note) VALUES(2, 'second', 0, 'n2');");
        store.exec("INSERT INTO item_member(item_id, member_id, weight) VALUES(1, 10, 0.5), (1, 11, 1.0);");
        model = new ItemsModel(store.manager());
        store.manager()->addModel(model);
        // Has to follow the inserts, so that the model finds both rows and item(0) is the object
        // of row 1.
        model->reload();
        item = model->item(0);
    }

    StoreDb store;
    ItemsModel *model = nullptr;
    ItemObject *item = nullptr;
};

// What an unknown name gives depends on its kind: an unknown relation reads as an empty id list,
// while an unknown column, table or calculation reads as an invalid QVariant.
TEST_F(PersistentObject, KeysReadTheirColumnsRowsAndRelations)
{
    const struct
    {
        const char *key;
        QVariant expected;
    } cases[] = {
        {"name", "first"},
        {"gain", 1.5},
        {"dsp.user_preset", "<preset/>"},
        {"dsp.level", -3.0},
        // Parts after the column are ignored.
        {"dsp.level.extra", -3.0},
        // An empty first part names the object's own row.
        {".note", "n1"},
        {"m2m.members", QVariant::fromValue(QVector<int>{10, 11})},
        // A position and column after a relation still read the id list.
        {"m2m.members.1.weight", QVariant::fromValue(QVector<int>{10, 11})},
        {"m2m.unknown", QVariant::fromValue(QVector<int>{})},
        {"calc.double_gain", 3.0},
        {"calc.unknown", QVariant()},
        {"no_such_column", QVariant()},
        {"dsp.no_such_column", QVariant()},
        {"unknown_table.name", QVariant()},
        {"", QVariant()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(Qel::readText(*item, c.key), c.expected);
    }
}

// Follows the selects counter through a series of reads. It goes to 1 with the first column
// outside the basic ones and to 2 with the joined dsp row. Names that do not exist cost nothing
// once a row is complete; otherwise each read of such a key would go back to the database.
TEST_F(PersistentObject, AFullRowOrJoinedRowIsSelectedOnceAndThenServedFromTheCache)
{
    item->selects = 0;
    EXPECT_EQ(Qel::readText(*item, "name"), "first"); // a basic column
    EXPECT_EQ(item->selects, 0);
    EXPECT_EQ(Qel::readText(*item, "note"), "n1"); // outside the basic columns: the full row
    EXPECT_EQ(item->selects, 1);
    EXPECT_EQ(Qel::readText(*item, "gain"), 1.5);
    EXPECT_EQ(Qel::readText(*item, "missing"), QVariant()); // complete: not selected again
    EXPECT_EQ(item->selects, 1);
    EXPECT_EQ(Qel::readText(*item, "dsp.user_preset"), "<preset/>");
    EXPECT_EQ(Qel::readText(*item, "dsp.missing"), QVariant());
    EXPECT_EQ(item->selects, 2);
    EXPECT_EQ(item->getByColId(4), 7); // dsp_id by position
    // The position just behind the last column is answered with an invalid value.
    EXPECT_EQ(item->getByColId(int(StoreTest::ItemColumns.size())), QVariant());
    EXPECT_EQ(item->selects, 2);
}

// The cases run in order on one object and build on each other. Gain 4 makes calc.double_gain 8;
// writing 5 to calc.double_gain then sets gain to 2.5; writing 5 once more changes nothing and
// reports nothing. Moving a case changes what the later ones expect.
TEST_F(PersistentObject, WritesReportTheirKeysAndWhatDependsOnThem)
{
    const struct
    {
        const char *key;
        QVariant value;
        QStringList reported;
        const char *readBack;
        QVariant expected;
    } cases[] = {
        {"name", "renamed", {"name"}, "name", "renamed"},
        {"gain", 4.0, {"gain", "calc.double_gain"}, "calc.double_gain", 8.0},
        {"calc.double_gain", 5.0, {"calc.double_gain", "gain"}, "gain", 2.5},
        {"dsp.level", -6.0, {"dsp.level"}, "dsp.level", -6.0},
        {"m2m.members", QVariant::fromValue(QVector<int>{12}), {"m2m.members"}, "m2m.members",
         QVariant::fromValue(QVector<int>{12})},
        // Unchanged values report nothing.
        {"name", "renamed", {}, "name", "renamed"},
        {"m2m.members", QVariant::fromValue(QVector<int>{12}), {}, "m2m.members",
         QVariant::fromValue(QVector<int>{12})},
        {"calc.double_gain", 5.0, {}, "gain", 2.5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        QSignalSpy changes(item, &Qel::AbstractPersistentObject::somethingChanged);
        const int prepared = item->prepared;
        const int finished = item->finished;
        Qel::writeText(*item, c.key, c.value);
        QStringList reported;
        for (const auto &args : changes)
            reported << args.at(0).toString();
        // Both lists are sorted, because the order in which dependent keys are reported is not
        // part of the check.
        reported.sort();
        QStringList expected = c.reported;
        expected.sort();
        EXPECT_EQ(reported, expected);
        EXPECT_EQ(Qel::readText(*item, c.readBack), c.expected);
        // Both hooks run, changed or not.
        EXPECT_EQ(item->prepared, prepared + 1);
        EXPECT_EQ(item->finished, finished + 1);
    }
}

// A text written through a calculated key that answers a number reached its setter as 0: "abc" into a
// doubled gain set the gain to 0. Such a text is refused; one that spells a number is taken as it.
TEST_F(PersistentObject, ATextThroughACalculatedNumberMustSpellOne)
{
    // A gain of 3 marks a refusal. The refused texts have to come first, since the first accepted
    // one, "8", moves the gain to 4. Spaces around a number do no harm: " 10.5 " gives 5.25. "nan"
    // and "inf" are refused although number parsers commonly take them.
    Qel::writeText(*item, "gain", 3.0);
    const struct
    {
        QVariant value;
        double gain;
    } cases[] = {{"abc", 3.0}, {"", 3.0}, {"nan", 3.0}, {"inf", 3.0}, {"8", 4.0}, {" 10.5 ", 5.25}, {2.0, 1.0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value.toString().toStdString());
        LogCapture log;
        Qel::writeText(*item, "calc.double_gain", c.value);
        EXPECT_EQ(Qel::readText(*item, "gain").toDouble(), c.gain);
        // Picks out the refused cases. This holds as long as no accepted value gives a gain of 3,
        // as a "6" would.
        if (c.gain == 3.0) {
            EXPECT_TRUE(log.has(QtWarningMsg, {"Refused", "calc.double_gain"})) << log.text().toStdString();
        }
    }
}

// A write through a key no record holds (a group's member key, a misspelt column) answered success,
// reported a change and stored nothing. It is refused with a warning and reports nothing.
TEST_F(PersistentObject, AWriteThroughAKeyNoRecordHoldsIsRefused)
{
    for (const char *key : {"nosuch", "mbrs.ls.pos_z", "dsp.nosuch", "nosuch.gain"}) {
        SCOPED_TRACE(key);
        QSignalSpy changes(item, &Qel::AbstractPersistentObject::somethingChanged);
        LogCapture log;
        Qel::writeText(*item, key, 3.0);
        EXPECT_EQ(changes.count(), 0);
        EXPECT_TRUE(log.has(QtWarningMsg, {"Refused", key, "no field of the object"})) << log.text().toStdString();
        // A refused write must not leave a pending change either, or a save would be started for
        // nothing.
        EXPECT_FALSE(item->hasPendingChanges());
    }
    // Its neighbours, columns of the row and of the joined record, are written.
    QSignalSpy changes(item, &Qel::AbstractPersistentObject::somethingChanged);
    Qel::writeText(*item, "note", QStringLiteral("kept"));
    Qel::writeText(*item, "dsp.level", -6.0);
    // One signal per write: unlike gain, neither of these columns has a calculated key that would
    // be reported with it.
    EXPECT_EQ(changes.count(), 2);
}

// "first" is what the row already holds, so the first write leaves nothing to save. Only the
// second, with a different value, does.
TEST_F(PersistentObject, AnUnchangedValueStartsNoSave)
{
    Qel::writeText(*item, "name", "first");
    EXPECT_FALSE(item->hasPendingChanges());
    Qel::writeText(*item, "name", "other");
    EXPECT_TRUE(item->hasPendingChanges());
}

// Two members are stored, so the valid positions are 0 and 1. Position 2 lies behind the end, x is
// no number, -1 is negative, and the last key has a position but no column.
TEST_F(PersistentObject, RelationKeysOutsideTheListAreIgnoredWithAWarning)
{
    for (const char *key : {"m2m.members.2.weight", "m2m.members.x.weight", "m2m.members.-1.weight", "m2m.members.1"}) {
        SCOPED_TRACE(key);
        LogCapture log;
        item->setInCache(key, 9.0);
        // No particular text is asked for, just that there is a warning.
        EXPECT_TRUE(log.has(QtWarningMsg, {}));
        EXPECT_EQ(item->m2mRecords("members").size(), 2);
    }
    // Position 1 is member 11, whose weight goes from 1.0 to 9.
    item->setInCache("m2m.members.1.weight", 9.0);
    EXPECT_EQ(item->m2mRecords("members")[1].value("weight"), 9.0);
}

// The relation has not been read when the new record arrives. The stored links 10 and 11 have to
// be part of the list before it is saved, or they would be lost to a list holding 12 alone.
TEST_F(PersistentObject, AddingToAnUnreadRelationKeepsTheStoredLinks)
{
    QSqlRecord member;
    member.append(QSqlField("member_id", QVariant::Int));
    member.append(QSqlField("weight", QVariant::Double));
    member.setValue(0, 12);
    member.setValue(1, 0.25);
    item->addM2mRecord("members", member);
    item->forceSave();
    EXPECT_EQ(store.stored("SELECT member_id, weight FROM item_member WHERE item_id=1 ORDER BY rowid;"),
              "10|0.5\n11|1.0\n12|0.25");
    // Positions count within the current list, so 0 is member 10.
    item->removeM2mRecord("members", 0);
    item->removeM2mRecord("members", 5); // no such position: nothing happens
    item->forceSave();
    EXPECT_EQ(store.stored("SELECT member_id FROM item_member WHERE item_id=1 ORDER BY rowid;"), "11\n12");
}

TEST_F(PersistentObject, AFullRowReadKeepsValuesNotSavedYet)
{
    Qel::writeText(*item, "name", "pending");
    // Goes past the object straight to the table, so the new note can only be seen through a read
    // from the database.
    store.exec("UPDATE item SET note = 'changed elsewhere' WHERE id = 1;");
    EXPECT_EQ(Qel::readText(*item, "note"), "changed elsewhere"); // the full row is read now
    // The full row just read still has "first" as the name. Merging it must leave the unsaved
    // column alone, or the edit would vanish before its save.
    EXPECT_EQ(Qel::readText(*item, "name"), "pending");
    item->forceSave();
    EXPECT_EQ(store.stored("SELECT name FROM item WHERE id=1;"), "pending");
}

// The first call has nothing to save, yet the preparation hook runs; the counter of saves rises
// only with the second call, after the gain was changed.
TEST_F(PersistentObject, ForceSaveSavesOnlyPendingChangesButAlwaysPrepares)
{
    item->forceSave();
    EXPECT_EQ(item->preparedForSaving, 1);
    EXPECT_EQ(item->saves, 0);
    Qel::writeText(*item, "gain", 2.0);
    item->forceSave();
    EXPECT_EQ(item->saves, 1);
    EXPECT_FALSE(item->hasPendingChanges());
    EXPECT_EQ(store.stored("SELECT gain FROM item WHERE id=1;"), "2.0");
}

// Hands rows to the object as if they had just been read. An equal value reports nothing, a
// different one is taken over without becoming pending because the database has it already, and
// one that meets an unsaved write gives way to it.
TEST_F(PersistentObject, UpdateMainRecordTakesChangedStoredValuesButNotUnsavedOnes)
{
    QSignalSpy changes(item, &Qel::AbstractPersistentObject::somethingChanged);
    QSqlRecord same = model->db().record("item");
    QSqlRecord record;
    // Holds two columns only. The ones it leaves out must not be taken for changes, which the
    // empty spy below confirms.
    record.append(QSqlField("id", QVariant::Int));
    record.append(QSqlField("name", QVariant::String));
    record.setValue(0, 1);
    record.setValue(1, "first");
    const int finished = item->finished;
    Qel::PersistentObjectTestAccess::updateMainRecord(*item, record);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(item->finished, finished);

    record.setValue(1, "stored");
    Qel::PersistentObjectTestAccess::updateMainRecord(*item, record);
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.at(0).at(0), "name");
    EXPECT_EQ(Qel::readText(*item, "name"), "stored");
    EXPECT_FALSE(item->hasPendingChanges());

    Qel::writeText(*item, "name", "mine");
    record.setValue(1, "theirs");
    Qel::PersistentObjectTestAccess::updateMainRecord(*item, record);
    EXPECT_EQ(Qel::readText(*item, "name"), "mine");
}

// The same data with a save delay of 100 ms, long enough for writes 10 ms apart to fall well
// inside it.
class DelayedSave : public PersistentObject
{
protected:
    DelayedSave() : PersistentObject(100) {}
};

// Each write starts the delay again, so the series ends in a single save about 100 ms after the
// last write, holding the last gain, 10.
TEST_F(DelayedSave, TenWritesTenMillisecondsApartMakeOneSave)
{
    QElapsedTimer clock;
    clock.start();
    for (int i = 1; i <= 10; ++i) {
        Qel::writeText(*item, "gain", double(i));
        QTest::qWait(10);
    }
    EXPECT_EQ(item->saves, 0);
    // The clock is read after the last wait of 10 ms, so taking these off gives roughly the time
    // of the last write.
    const qint64 lastWriteMs = clock.elapsed() - 10;
    EXPECT_TRUE(QTest::qWaitFor([&] { return item->saves > 0; }, 2000));
    // Ten milliseconds less than the delay, as slack for the timer and for the estimate above.
    EXPECT_GE(clock.elapsed() - lastWriteMs, 90);
    // Longer than the delay, so that a second save still on its way would show up in the count.
    QTest::qWait(150);
    EXPECT_EQ(item->saves, 1);
    EXPECT_EQ(store.stored("SELECT gain FROM item WHERE id=1;"), "10.0");
}

TEST_F(PersistentObject, ASaveThatFailsForRealKeepsTheChangeAndTheNextSaveStoresIt)
{
    // A second process opens the same file and holds an exclusive SQLite lock, so the save fails
    // in the database itself. It prints a word once it has the lock and keeps it until its input
    // is closed, which lets the test control both ends without guessing times.
    QProcess locker;
    locker.start("/usr/bin/python3",
                 {"-c", "import sqlite3, sys\n"
                        "c = sqlite3.connect(sys.argv[1], isolation_level=None)\n"
                        "c.execute('BEGIN EXCLUSIVE')\n"
                        "print('locked', flush=True)\n"
                        "sys.stdin.read()\n",
                  store.fileName()});
    ASSERT_TRUE(locker.waitForReadyRead(10000));
    ASSERT_EQ(locker.readAllStandardOutput().trimmed(), "locked");

    QSignalSpy failures(store.manager(), &Qel::ScenarioDbManager::saveFailed);
    {
        LogCapture log;
        Qel::writeText(*item, "name", "while locked");
        EXPECT_TRUE(QTest::qWaitFor([&] { return failures.count() > 0; }, 2000));
        EXPECT_TRUE(log.has(QtCriticalMsg, {"locked"}));
    }
    ASSERT_EQ(failures.count(), 1);
    EXPECT_EQ(failures.at(0).at(0), "item");
    EXPECT_EQ(failures.at(0).at(1), 1);
    // The change has to stay pending after the failure. Otherwise the cache would show a name that
    // is not stored and that no later save would write.
    EXPECT_TRUE(item->hasPendingChanges());
    EXPECT_EQ(Qel::readText(*item, "name"), "while locked");

    // Ends the read in the other process, which then exits and gives up the lock. The wait below
    // matters: a save before the exit could meet the lock again.
    locker.closeWriteChannel();
    ASSERT_TRUE(locker.waitForFinished(10000));
    item->saveTransaction();
    EXPECT_FALSE(item->hasPendingChanges());
    EXPECT_EQ(store.stored("SELECT name FROM item WHERE id=1;"), "while locked");
}

// No save is called here and the delay is not waited for, so the row can only have been written
// while the object was dropped.
TEST_F(PersistentObject, DroppingAnObjectSavesItsPendingChange)
{
    Qel::writeText(*item, "name", "last words");
    Qel::PersistentObjectTestAccess::removeObjectsFromCache(*model, 0, 1);
    EXPECT_EQ(store.stored("SELECT name FROM item WHERE id=1;"), "last words");
}

TEST_F(PersistentObject, DiscardedChangesAreNotWritten)
{
    Qel::writeText(*item, "name", "discarded");
    store.manager()->discardPendingChanges();
    EXPECT_FALSE(item->hasPendingChanges());
    // The row is checked after a reload, so that a change left over from before would have had an
    // occasion to be written.
    model->reload();
    EXPECT_EQ(store.stored("SELECT name FROM item WHERE id=1;"), "first");
}

// Row, model and signal are all dealt with before remove() returns, but the object itself lives on
// until its deferred deletion is delivered. Until then a pointer to it is not null, so code that
// keeps one has to ask isAlive().
TEST_F(PersistentObject, RemovalDeletesTheRowUpdatesTheModelAndMarksTheObjectDead)
{
    QPointer<ItemObject> removed = item;
    QSignalSpy finished(store.manager(), &Qel::ScenarioDbManager::transitionFinished);
    item->remove();
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(model->rowCount(), 1);
    EXPECT_FALSE(Qel::ApoHelper::isAlive(removed));
    EXPECT_FALSE(removed.isNull()); // deleted later, on the event loop
    EXPECT_EQ(store.stored("SELECT count(*) FROM item;"), "1");
    // Delivers the deferred deletion at once, without running an event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(removed.isNull());
}

// The refusal is logged and does not reach the caller as an exception. Row, model and object must
// all stay, since an object marked dead over a row that still exists could no longer save it.
TEST_F(PersistentObject, AFailedRemovalLeavesObjectAndRow)
{
    item->failRemoval = true;
    LogCapture log;
    item->remove();
    EXPECT_TRUE(log.has(QtCriticalMsg, {"removal refused"}));
    EXPECT_TRUE(Qel::ApoHelper::isAlive(item));
    EXPECT_EQ(model->rowCount(), 2);
    EXPECT_EQ(store.stored("SELECT count(*) FROM item;"), "2");
}

// The id 2 is given to a new row on purpose. A late save of the removed object would find that row
// by its id and overwrite data that is not its own, so a write and both ways of saving are tried.
TEST_F(PersistentObject, ARemovedObjectNeverWritesAgain)
{
    ItemObject *second = model->item(1);
    second->remove();
    store.exec("INSERT INTO item(id, name) VALUES(2, 'new row under the old id');");
    Qel::writeText(*second, "name", "late write");
    second->saveTransaction();
    second->forceSave();
    EXPECT_EQ(second->saves, 0);
    EXPECT_EQ(store.stored("SELECT name FROM item WHERE id=2;"), "new row under the old id");
}

// The pending change and the work passed in share one transaction. When the work throws, both are
// rolled back, the call returns false instead of passing the exception on, and the name stays
// pending so that a later save can still store it.
TEST_F(PersistentObject, CarryOutSqlNowSavesAndWorksInOneTransaction)
{
    Qel::writeText(*item, "name", "with work");
    EXPECT_TRUE(item->carryOutSqlNow([&] { store.exec("UPDATE item SET note = 'worked' WHERE id = 2;"); }));
    EXPECT_EQ(store.stored("SELECT name, (SELECT note FROM item WHERE id=2) FROM item WHERE id=1;"), "with work|worked");

    Qel::writeText(*item, "name", "undone");
    LogCapture log;
    EXPECT_FALSE(item->carryOutSqlNow([&] {
        store.exec("UPDATE item SET note = 'undone' WHERE id = 2;");
        throw Zan::DbTransactionFailed("work failed");
    }));
    EXPECT_EQ(store.stored("SELECT name, (SELECT note FROM item WHERE id=2) FROM item WHERE id=1;"), "with work|worked");
    EXPECT_TRUE(item->hasPendingChanges());
}

TEST(ApoHelper, NullIsNotAlive)
{
    EXPECT_FALSE(Qel::ApoHelper::isAlive(nullptr));
}

} // namespace

// A variant hands back only what really is a persistent object: the model's object role gives its
// object, while another QObject stored the same way must not come back under a persistent object's type.
TEST_F(PersistentObject, OnlyPersistentObjectsComeOutOfAVariant)
{
    QObject other;
    QObject *nullObject = nullptr;
    // The conversion has to go by the type the variant holds. An integer made from the address of
    // a real item is still an integer, and a plain QObject is no persistent object although it is
    // stored the same way as the item in the second case.
    const struct
    {
        const char *name;
        QVariant variant;
        Qel::AbstractPersistentObject *expected;
    } cases[] = {
        {"object role", model->index(0, 0).data(Qel::AbstractPersistentObjectsModel::ObjectRole), item},
        {"object as QObject", QVariant::fromValue(static_cast<QObject *>(item)), item},
        {"another QObject", QVariant::fromValue(&other), nullptr},
        {"null pointer", QVariant::fromValue(nullObject), nullptr},
        {"row id", model->index(0, 0).data(Qel::AbstractPersistentObjectsModel::IdRole), nullptr},
        {"integer", QVariant(int(reinterpret_cast<quintptr>(item))), nullptr},
        {"empty", QVariant(), nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Qel::persistentObjectFromVariant(c.variant), c.expected);
    }
}
