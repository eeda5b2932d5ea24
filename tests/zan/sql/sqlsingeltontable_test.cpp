/*
 * Drives an object that caches columns of a single row and writes back only values that differ
 * from the stored ones. The fixture opens two connections to one database file: the object works
 * through the first, while the observer builds the schema, changes rows behind the object's back
 * and reads what was really stored. Tests judge a call by independent traces: the stored value,
 * the rows a trigger adds to writes, and the somethingChanged signals caught by a spy.
 */
#include "support/sqltestconnection.h"

#include "zan/common/exception.h"
#include "zan/sql/sqlsingeltontable.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A one-row table on a file, the object under test on one connection and an observer on another.
// A trigger counts the rows every UPDATE touches, also those set to the value they already hold.
class SqlSingeltonTableTest : public ::testing::Test
{
protected:
    // Members are constructed before SetUp runs, so the table object and both connections exist
    // before the settings table does. The tests therefore rely on a constructor that does not need
    // the table yet.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        for (const char *statement :
             {"CREATE TABLE settings (id INTEGER PRIMARY KEY, revision INTEGER, name TEXT, standalone INTEGER, "
              "level REAL, features INTEGER)",
              "INSERT INTO settings VALUES (1, 3, 'amp', 1, 1.5, 256)", "CREATE TABLE writes (row INTEGER)",
              "CREATE TRIGGER count_writes AFTER UPDATE ON settings BEGIN INSERT INTO writes VALUES (new.id); END"})
            ASSERT_TRUE(observer.exec(QString::fromLatin1(statement))) << statement;
    }

    QString fileName() const { return dir.filePath(QStringLiteral("project.db")); }
    int writes() const { return observer.value(QStringLiteral("SELECT count(*) FROM writes")).toInt(); }
    // The argument is pasted into the SELECT as it is, so an expression such as typeof(features)
    // works as well as a column name.
    QVariant stored(const char *column) const
    {
        return observer.value(QStringLiteral("SELECT %1 FROM settings WHERE id = 1").arg(QLatin1String(column)));
    }
    // Takes the first argument of each recorded signal, in the order of emission, so a test can
    // check order and duplicates as well as the names.
    QStringList changedKeys() const
    {
        QStringList keys;
        for (const QList<QVariant> &signal : changes)
            keys << signal.at(0).toString();
        return keys;
    }

    // The order of these members matters. Both connections call fileName(), which reads dir, the
    // table needs the connection's database, and the spy needs the table. Destruction runs in
    // reverse, so the directory goes last, after the connections that use its file.
    QTemporaryDir dir;
    SqlTestConnection observer{fileName()};
    SqlTestConnection connection{fileName()};
    Zan::SqlSingeltonTable table{connection.db(), QStringLiteral("settings")};
    QSignalSpy changes{&table, &Zan::SqlSingeltonTable::somethingChanged};
};

TEST_F(SqlSingeltonTableTest, EqualValueOfAnotherTypeWritesNothing)
{
    // Each value equals what SetUp stored, in another type: 3.0 and "3" against the integer 3,
    // true against 1. The float 1.5f has an exact binary form, so it equals the REAL 1.5 without
    // rounding.
    const struct {
        const char *column;
        QVariant value;
    } cases[] = {
        {"revision", 3.0},
        {"revision", QVariant::fromValue<quint64>(3)},
        {"revision", QStringLiteral("3")},
        {"standalone", true},
        {"level", 1.5f},
        {"features", QVariant::fromValue<quint64>(256)},
    };
    // A set that has nothing to write still returns true; false is left for a value that could not
    // be stored.
    for (const auto &c : cases)
        EXPECT_TRUE(table.set(QString::fromLatin1(c.column), c.value)) << c.column;
    EXPECT_EQ(writes(), 0);
    EXPECT_TRUE(changedKeys().isEmpty()) << changedKeys().join(',').toStdString();
}

TEST_F(SqlSingeltonTableTest, NewValueIsWrittenAndSignalledOnce)
{
    EXPECT_TRUE(table.set(QStringLiteral("revision"), 4));
    EXPECT_EQ(stored("revision").toInt(), 4);
    EXPECT_EQ(table.get(QStringLiteral("revision")).toInt(), 4);
    EXPECT_EQ(changedKeys(), QStringList{QStringLiteral("revision")});

    // Read back in the column's own type, the value compares equal to the same number as a double.
    EXPECT_TRUE(table.set(QStringLiteral("revision"), 4.0));
    EXPECT_EQ(writes(), 1);
    EXPECT_EQ(changes.count(), 1);
}

TEST_F(SqlSingeltonTableTest, FailedWriteKeepsTheCacheAndSignalsNothing)
{
    SqlTestConnection readOnly(fileName(), QStringLiteral("QSQLITE_OPEN_READONLY"));
    Zan::SqlSingeltonTable readOnlyTable(readOnly.db(), QStringLiteral("settings"));
    QSignalSpy readOnlyChanges(&readOnlyTable, &Zan::SqlSingeltonTable::somethingChanged);
    // Reads the old value before the failing writes. Had set put 9 into the cache ahead of its
    // UPDATE, the later get would return 9 instead of 3.
    ASSERT_EQ(readOnlyTable.get(QStringLiteral("revision")).toInt(), 3);

    EXPECT_FALSE(readOnlyTable.set(QStringLiteral("revision"), 9));
    EXPECT_FALSE(
        readOnlyTable.setBatch({{QStringLiteral("revision"), 9}, {QStringLiteral("name"), QStringLiteral("x")}}));

    EXPECT_EQ(readOnlyTable.get(QStringLiteral("revision")).toInt(), 3);
    EXPECT_EQ(readOnlyChanges.count(), 0);
    EXPECT_EQ(stored("revision").toInt(), 3);
    EXPECT_EQ(writes(), 0);
}

TEST_F(SqlSingeltonTableTest, BatchWritesTheChangedColumnsInOneStatement)
{
    // The name already is "amp", so only revision and level differ. The trigger fires per updated
    // row, so one UPDATE of both columns leaves one entry in writes, where an UPDATE for each
    // column would leave two.
    EXPECT_TRUE(table.setBatch({{QStringLiteral("revision"), 4},
                                {QStringLiteral("name"), QStringLiteral("amp")},
                                {QStringLiteral("level"), 2.5}}));
    EXPECT_EQ(writes(), 1);
    EXPECT_EQ(stored("revision").toInt(), 4);
    EXPECT_EQ(stored("level").toDouble(), 2.5);
    // Signals are expected in alphabetical order of the keys, not in the order given to setBatch,
    // and none for the unchanged name.
    EXPECT_EQ(changedKeys(), (QStringList{QStringLiteral("level"), QStringLiteral("revision")}));
}

TEST_F(SqlSingeltonTableTest, BatchWithAnUnknownColumnWritesNothing)
{
    // A batch succeeds or fails as a whole: the valid revision next to the unknown column must be
    // neither stored, cached nor signalled.
    EXPECT_FALSE(table.setBatch({{QStringLiteral("revision"), 9}, {QStringLiteral("no_such_column"), 1}}));
    EXPECT_EQ(writes(), 0);
    EXPECT_EQ(stored("revision").toInt(), 3);
    EXPECT_EQ(table.get(QStringLiteral("revision")).toInt(), 3);
    EXPECT_EQ(changes.count(), 0);
}

TEST_F(SqlSingeltonTableTest, UnsignedValueWithTheTopBitSetRoundTrips)
{
    // Bits 63 and 8 are set, which is more than a signed 64-bit integer holds. SQLite integers are
    // signed, so the same bits are stored as -9223372036854775552 and become the original number
    // when read as unsigned.
    const quint64 features = 0x8000000000000100;
    EXPECT_TRUE(table.set(QStringLiteral("features"), QVariant::fromValue(features)));
    // Rules out a detour through a double: from 2^63 upwards doubles lie 2048 apart, so the 0x100
    // would be lost.
    EXPECT_EQ(stored("typeof(features)").toString(), QStringLiteral("integer"));
    EXPECT_EQ(stored("features").toULongLong(), features);
    EXPECT_EQ(table.get(QStringLiteral("features")).toULongLong(), features);
    // Setting the same value again must find it equal to the signed form the database returns, so
    // writes stays at 1.
    EXPECT_TRUE(table.set(QStringLiteral("features"), QVariant::fromValue(features)));
    EXPECT_EQ(writes(), 1);

    // Leaves 0x8000000000000000, only 256 less than before. Compared as doubles both numbers round
    // to 2^63 and look equal, and the change would never be written.
    const quint64 withoutBit8 = features & ~quint64(0x100);
    EXPECT_TRUE(table.set(QStringLiteral("features"), QVariant::fromValue(withoutBit8)));
    EXPECT_EQ(stored("features").toULongLong(), withoutBit8);
    EXPECT_EQ(writes(), 2);
    EXPECT_EQ(changes.count(), 2);
}

TEST_F(SqlSingeltonTableTest, OfTwoRowsOnlyTheFirstIsReadAndWritten)
{
    // With this index a scan without ORDER BY meets the second row first.
    ASSERT_TRUE(observer.exec(QStringLiteral("CREATE INDEX by_revision ON settings(revision)")));
    // This row has id 2 and revision 1, so it comes first by revision but second by id.
    ASSERT_TRUE(observer.exec(QStringLiteral("INSERT INTO settings VALUES (2, 1, 'other', 0, 0, 0)")));

    EXPECT_EQ(table.get(QStringLiteral("revision")).toInt(), 3);
    EXPECT_TRUE(table.set(QStringLiteral("revision"), 7));
    // The inner ORDER BY puts the row with id 1 first, so "7,1" means that it took the new value
    // and the other row kept its own.
    EXPECT_EQ(observer.value(QStringLiteral("SELECT group_concat(revision) FROM (SELECT revision FROM settings "
                                            "ORDER BY id)"))
                  .toString(),
              QStringLiteral("7,1"));
}

TEST_F(SqlSingeltonTableTest, CachedValuesStayUntilTheCacheIsCleared)
{
    // Both columns are loaded before the observer changes them, so a get that went to the database
    // would already return 8 and "new".
    table.cacheOrThrow({QStringLiteral("revision"), QStringLiteral("name")});
    ASSERT_TRUE(observer.exec(QStringLiteral("UPDATE settings SET revision = 8, name = 'new'")));
    EXPECT_EQ(table.get(QStringLiteral("revision")).toInt(), 3);
    EXPECT_EQ(table.get(QStringLiteral("name")).toString(), QStringLiteral("amp"));

    table.clearCache();
    EXPECT_EQ(table.get(QStringLiteral("revision")).toInt(), 8);
    EXPECT_EQ(table.get(QStringLiteral("name")).toString(), QStringLiteral("new"));
}

TEST_F(SqlSingeltonTableTest, ReadFailuresThrowFromCacheOrThrowAndGiveInvalidValuesFromGet)
{
    // Turns the outcome of cacheOrThrow into a string: the message of the exception, or an empty
    // string when nothing was thrown.
    const auto failure = [this](const QString &column) -> QString {
        try {
            table.cacheOrThrow({QStringLiteral("revision"), column});
        } catch (const Zan::DbSelectFailed &e) {
            return e.message();
        }
        return {};
    };
    EXPECT_TRUE(failure(QStringLiteral("no_such_column")).startsWith(QStringLiteral("DB query failed: SELECT")))
        << failure(QStringLiteral("no_such_column")).toStdString();
    EXPECT_FALSE(table.get(QStringLiteral("no_such_column")).isValid());

    ASSERT_TRUE(observer.exec(QStringLiteral("DELETE FROM settings")));
    EXPECT_EQ(failure(QStringLiteral("name")), QStringLiteral("DB query failed: Singleton settings contains no entry"));
    // No earlier call in this test asked for standalone, so get has to turn to the table, which is
    // now empty.
    EXPECT_FALSE(table.get(QStringLiteral("standalone")).isValid());
    // Without a row there is nothing to update, and set has to report that as a failure.
    EXPECT_FALSE(table.set(QStringLiteral("standalone"), false));
    EXPECT_EQ(changes.count(), 0);
}

} // namespace
