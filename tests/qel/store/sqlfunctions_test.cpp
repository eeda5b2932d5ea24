/*
 * Runs the SQL helpers on a fresh StoreDb per test and mostly checks the outcome through stored(),
 * where a separate sqlite3 process reads the database file and so sees committed data only.
 * Failures show in two ways: a select that cannot run logs a warning and gives an empty record,
 * while refused names and failing writes throw DbTransactionFailed.
 */
#include "storefixture.h"

#include "support/logcapture.h"

#include <QSqlField>

using StoreTest::StoreDb;

namespace {

// Pairs names and values by index, so values needs at least as many entries as names. Each field
// takes its type from its value.
QSqlRecord recordOf(const QStringList &names, const QVariantList &values)
{
    QSqlRecord record;
    for (int i = 0; i < names.size(); ++i) {
        record.append(QSqlField(names[i], values[i].type()));
        record.setValue(i, values[i]);
    }
    return record;
}

TEST(SqlFunctions, UpdateBindsTheValuesBeforeTheKey)
{
    StoreDb store;
    store.exec("INSERT INTO item(id, name, gain) VALUES(1, 'a', 0), (2, 'b', 0);");
    // Field order id, gain, name: a binding in any other order would write the wrong columns.
    Qel::sqlUpdateRecord(store.db(), recordOf({"id", "gain", "name"}, {2, 6.5, "renamed"}), "item");
    // Row 1 keeping its values shows that the id limits the update to row 2.
    EXPECT_EQ(store.stored("SELECT id, name, gain FROM item ORDER BY id;"), "1|a|0.0\n2|renamed|6.5");
}

TEST(SqlFunctions, SelectGivesTheRowTheNamesAloneOrNothing)
{
    StoreDb store;
    store.exec("INSERT INTO item(id, name) VALUES(1, 'a');");
    const QSqlRecord found = Qel::sqlSelectRecord(store.db(), "item", {"id", "name"}, 1);
    EXPECT_EQ(found.value("name"), "a");
    const QSqlRecord missing = Qel::sqlSelectRecord(store.db(), "item", {"id", "name"}, 9);
    // An id without a row still gives both fields, with null values, which tells it apart from the
    // empty record of a failed select below.
    EXPECT_EQ(missing.count(), 2);
    EXPECT_TRUE(missing.value("name").isNull());
    LogCapture log;
    EXPECT_TRUE(Qel::sqlSelectRecord(store.db(), "item", {"id", "no_column"}, 1).isEmpty());
    EXPECT_TRUE(log.has(QtWarningMsg, {"failed:"}));
}

TEST(SqlFunctions, InsertLeavesOutFieldsNotGeneratedAndAnswersTheNewId)
{
    StoreDb store;
    store.exec("INSERT INTO item(id, name) VALUES(5, 'a');");
    QSqlRecord copy = recordOf({"id", "name", "gain"}, {5, "copy", 1.25});
    // Id 5 is taken, so sending it would break the primary key. Left out, SQLite assigns the
    // highest id plus one, here 6.
    copy.setGenerated("id", false);
    EXPECT_EQ(Qel::sqlInsertRecord(store.db(), copy, "item"), 6);
    EXPECT_EQ(store.stored("SELECT id, name, gain FROM item ORDER BY id;"), "5|a|0.0\n6|copy|1.25");
    // A record without fields still adds a row, made of column defaults.
    EXPECT_EQ(Qel::sqlInsertRecord(store.db(), QSqlRecord(), "item"), 7);
}

TEST(SqlFunctions, FailuresThrowWithTheStatementAndTheError)
{
    StoreDb store;
    QSqlQuery query(store.db());
    query.prepare("INSERT INTO nowhere VALUES(1);");
    try {
        Qel::execOrThrow(query);
        FAIL() << "no exception";
    } catch (const Zan::DbTransactionFailed &e) {
        // Only the start is compared, since the text after the arrow is the database's own error
        // message.
        EXPECT_TRUE(QString(e.what()).startsWith("DB transaction failed: INSERT INTO nowhere VALUES(1); -> "))
            << e.what();
    }
    // With the id alone there is no column to set, and that must throw too.
    EXPECT_THROW(Qel::sqlUpdateRecord(store.db(), recordOf({"id"}, {1}), "item"), Zan::DbTransactionFailed);
}

// Table and column names cannot be bound like values; they become part of the statement text, so
// they are checked first.
TEST(SqlFunctions, NamesThatAreNoPlainIdentifiersAreRefusedBeforeAnythingRuns)
{
    StoreDb store;
    store.exec("INSERT INTO item(id, name) VALUES(1, 'a');");
    const QString evil = "item; DROP TABLE item; --";
    const QString evilColumn = "name = 'x' --";
    EXPECT_THROW(Qel::sqlSelectRecord(store.db(), evil, {"id"}, 1), Zan::DbTransactionFailed);
    EXPECT_THROW(Qel::sqlSelectRecord(store.db(), "item", {"id", "name FROM item --"}, 1), Zan::DbTransactionFailed);
    EXPECT_THROW(Qel::sqlUpdateRecord(store.db(), recordOf({"id", "name"}, {1, "b"}), evil), Zan::DbTransactionFailed);
    EXPECT_THROW(Qel::sqlUpdateRecord(store.db(), recordOf({"id", evilColumn}, {1, "b"}), "item"),
                 Zan::DbTransactionFailed);
    EXPECT_THROW(Qel::sqlInsertRecord(store.db(), recordOf({"name"}, {"b"}), evil), Zan::DbTransactionFailed);
    EXPECT_THROW(Qel::sqlInsertRecord(store.db(), recordOf({evilColumn}, {"b"}), "item"), Zan::DbTransactionFailed);
    // The table still exists and its single row is unchanged, so none of the refused calls wrote
    // anything.
    EXPECT_EQ(store.stored("SELECT id, name FROM item;"), "1|a");
}

} // namespace
