/*
 * Tests the SQL side of a scenario file: creating the schema, migrating older files in place,
 * copying an older file into a working database, resetting the settings row and judging whether a
 * file can be used. Helpers produce either a fresh scenario or a writable copy of a stored file of
 * a given version, and the tests compare the two, partly through the sqlite3 command-line tool as
 * an independent reader. The usual order is createScenarioSchema, then migrateScenarioSchema, then
 * the fixture rows. Files meant for the tool or for another connection are mostly prepared in an
 * inner block, so that the first connection is gone before the file is read.
 */
#include "qel/errors.h"
#include "qel/store/scenarioschema.h"
#include "support/logcapture.h"
#include "support/projecttestsupport.h"
#include "support/sqltestconnection.h"
#include "support/testdata.h"
#include "zan/common/exception.h"

#include <QColor>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <iterator>

namespace {

const QString VmPresetXml = QStringLiteral("<?xml version=\"1.0\"?><preset type=\"6502\"/>");

// Every column of every table as the tool sees it: name, type, not-null, default, key position.
const QString ColumnsQuery = QStringLiteral(
    "SELECT m.name, p.name, p.type, p.\"notnull\", p.dflt_value, p.pk FROM sqlite_master m, "
    "pragma_table_info(m.name) p WHERE m.type = 'table' ORDER BY m.name, p.cid");
// f.* includes the actions on update and delete, so a migrated table whose reference points to the
// right place but acts differently also shows up as a difference.
const QString ForeignKeysQuery = QStringLiteral(
    "SELECT m.name, f.* FROM sqlite_master m, pragma_foreign_key_list(m.name) f WHERE m.type = 'table' "
    "ORDER BY m.name, f.id, f.seq");

// As a temporary scenario is configured: references enforced, no waiting for the disk.
void foreignKeysOn(const SqlTestConnection &db)
{
    // SQLite keeps this setting per connection and not in the file, so each connection that relies
    // on references has to call this again, even on a file made by freshScenario.
    ASSERT_TRUE(db.exec(QStringLiteral("PRAGMA foreign_keys=ON;")));
    ASSERT_TRUE(db.exec(QStringLiteral("PRAGMA synchronous=OFF;")));
}

// What the program does to its working database at start, fixtures included.
void prepareScenario(const SqlTestConnection &db)
{
    Qel::createScenarioSchema(db.db());
    Qel::migrateScenarioSchema(db.db());
    QSqlQuery query(db.db());
    Qel::insertVirtualMatrixRows(query, VmPresetXml);
    Qel::insertAutoEqIfEmpty(query, QStringLiteral("Main System"), QColor(0x20, 0x80, 0xff));
}

// Returns only the path: the connection ends with the function, and the file lives as long as the
// caller's dir. The name is fixed, so a second call with the same dir would reopen the existing
// file.
QString freshScenario(const QTemporaryDir &dir)
{
    const QString fileName = dir.filePath(QStringLiteral("fresh.cvp"));
    SqlTestConnection db(fileName);
    foreignKeysOn(db);
    prepareScenario(db);
    return fileName;
}

QString copyOfFixture(const QTemporaryDir &dir, int version)
{
    // Pads the version to two digits: 5 gives "v05.cvp" and 12 gives "v12.cvp".
    const QString name = QStringLiteral("v%1.cvp").arg(version, 2, 10, QLatin1Char('0'));
    const QString target = dir.filePath(name);
    // QFile::copy does not overwrite, so a version can be copied only once into the same folder.
    EXPECT_TRUE(QFile::copy(TestData::path(QStringLiteral("scenario/") + name), target));
    // The copy takes over the permissions of its source, which may be read-only, and the tests
    // write to it.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    return target;
}

bool haveTool()
{
    // A null string means that the tool gave no result, as opposed to an empty one, which is a
    // valid answer for a query without rows.
    return !sqliteTool(QStringLiteral(":memory:"), QStringLiteral("SELECT 1")).isNull();
}

TEST(ScenarioSchema, FreshDatabaseHasAllTablesTheFirstRowAndTheFixturesOnce)
{
    QTemporaryDir dir;
    const QString fileName = freshScenario(dir);
    {
        SqlTestConnection db(fileName);
        foreignKeysOn(db);
        prepareScenario(db); // a second start adds nothing
    }
    if (!haveTool())
        GTEST_SKIP() << "the sqlite3 command-line tool is not installed";

    EXPECT_EQ(sqliteTool(fileName, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table'")),
              QStringLiteral("15"));
    EXPECT_EQ(sqliteTool(fileName, QStringLiteral("SELECT * FROM scenario")),
              QStringLiteral("1|17|My System Setup||20.0|50.0|4|2.45|0|60.0|110.0|70.0|120.0|60.0|0|49"));
    // The 4 in the row above looks the same as text and as a number, so the stored type is checked
    // separately.
    EXPECT_EQ(sqliteTool(fileName, QStringLiteral("SELECT typeof(excitation_spectrum) FROM scenario")),
              QStringLiteral("text"));
    EXPECT_EQ(sqliteTool(fileName, QStringLiteral("SELECT * FROM device")), QStringLiteral("1|2|Virtual Matrix|"));
    EXPECT_EQ(sqliteTool(fileName, QStringLiteral("SELECT id, name, xml = '%1', device_spec_id IS NULL FROM preset")
                                       .arg(VmPresetXml)),
              QStringLiteral("1|Virtual Matrix Preset|1|1"));
    // The last column is the colour given to insertAutoEqIfEmpty: QColor(0x20, 0x80, 0xff) is
    // stored as "#2080ff".
    EXPECT_EQ(sqliteTool(fileName, QStringLiteral("SELECT * FROM auto_eq")),
              QStringLiteral("1|Main System||2|100.0|4|2|20000.0|4|0.0|10.0|20.0|#2080ff"));
    EXPECT_EQ(sqliteTool(fileName, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    EXPECT_EQ(sqliteTool(fileName, QStringLiteral("PRAGMA foreign_key_check")), QString());
}

TEST(ScenarioSchema, ExistingFixtureRowsAreKept)
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("s.cvp"));
    SqlTestConnection db(fileName);
    Qel::createScenarioSchema(db.db());
    // Rows with id 1 already stand where the fixtures would go. insertVirtualMatrixRows must leave
    // them as they are, neither failing on the duplicate key nor replacing the user's name and
    // XML.
    ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO device VALUES (1, 2, 'Matrix renamed', NULL)")));
    ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO preset VALUES (1, 'Mine', 'x', NULL)")));
    QSqlQuery query(db.db());
    // One entry of any name is enough to make auto_eq count as filled, so "Main System" is not
    // added beside "Sub".
    Qel::sqlAddEq(query, QStringLiteral("Sub"), QVariant(), Qt::red);
    Qel::insertVirtualMatrixRows(query, VmPresetXml);
    Qel::insertAutoEqIfEmpty(query, QStringLiteral("Main System"), Qt::blue);

    EXPECT_EQ(db.value(QStringLiteral("SELECT name FROM device WHERE id = 1")).toString(), QStringLiteral("Matrix renamed"));
    EXPECT_EQ(db.value(QStringLiteral("SELECT xml FROM preset WHERE id = 1")).toString(), QStringLiteral("x"));
    EXPECT_EQ(db.value(QStringLiteral("SELECT group_concat(name) FROM auto_eq")).toString(), QStringLiteral("Sub"));
}

TEST(ScenarioSchema, MissingBasicScenarioColumnIsInconsistent)
{
    QTemporaryDir dir;
    SqlTestConnection db(dir.filePath(QStringLiteral("s.cvp")));
    // Has the basic columns except listener_colour_index. The table exists, so creating the schema
    // does not make a new one but has to notice the gap.
    ASSERT_TRUE(db.exec(QStringLiteral("CREATE TABLE scenario (id INTEGER PRIMARY KEY, file_version INTEGER, name TEXT, "
                                       "description TEXT, temperature REAL, coherent_threshold REAL, "
                                       "excitation_spectrum TEXT, system_input_voltage REAL)")));
    try {
        Qel::createScenarioSchema(db.db());
        FAIL() << "no exception";
    } catch (const Qel::ScenarioDataInconsistency &error) {
        EXPECT_EQ(error.message(), QStringLiteral("Found inconsistent project data: scenario table misses basic column"));
    }
    // The exception comes before the first row is put in, so the table is left as empty as it was
    // found.
    EXPECT_EQ(db.value(QStringLiteral("SELECT count(*) FROM scenario")).toInt(), 0);
}

TEST(ScenarioSchema, VersionColumnLists)
{
    struct Case
    {
        const char *table;
        int version;
        int count;
        const char *last;
    };
    // Many pairs sit on either side of a change: dsp has 9 columns at version 6 and 10 at version
    // 7. A table that came later than the asked version gives an empty list, as does an unknown
    // name, and then last is null.
    const Case cases[] = {
        {"scenario", 0, 9, "listener_colour_index"},  {"scenario", 9, 9, "listener_colour_index"},
        {"scenario", 10, 13, "mapping_splrange_hi"},  {"scenario", 13, 15, "air_absorption"},
        {"scenario", 16, 15, "air_absorption"},       {"scenario", 17, 16, "file_vendor_id"},
        {"dsp", 1, 4, "unique_id"},                   {"dsp", 2, 7, "user_preset"},
        {"dsp", 4, 9, "user_input"},                  {"dsp", 6, 9, "user_input"},
        {"dsp", 7, 10, "filter_state"},               {"dsp", 12, 11, "local_preset_id"},
        {"device_loudspeaker_system", 0, 10, "cluster_setup"},
        {"device_loudspeaker_system", 1, 11, "is_mute"},
        {"device_loudspeaker_system", 5, 12, "auto_eq_id"},
        {"device_loudspeaker_system", 9, 13, "is_solo"},
        {"auto_eq", 2, 12, "max_boost_db"},           {"auto_eq", 3, 13, "colour"},
        {"preset", 11, 3, "xml"},                     {"preset", 12, 4, "device_spec_id"},
        {"listener_object", 7, 8, "colour"},          {"listener_object", 8, 9, "is_computed"},
        {"preset_device_spec", 11, 0, nullptr},       {"preset_device_spec", 12, 7, "cluster_setup"},
        {"listener_object_average", 15, 0, nullptr},  {"listener_object_average", 16, 3, "weight"},
        {"device_group_devices", 10, 0, nullptr},     {"device_group_devices", 11, 2, "member_id"},
        {"no_such_table", 17, 0, nullptr},
    };
    for (const Case &c : cases) {
        const QStringList columns = Qel::scenarioColumnsForVersion(QString::fromLatin1(c.table), c.version);
        EXPECT_EQ(columns.size(), c.count) << c.table << " v" << c.version;
        if (c.last && !columns.isEmpty()) {
            EXPECT_EQ(columns.last(), QLatin1String(c.last)) << c.table << " v" << c.version;
        }
    }
    // The listener object's list keeps its own order, which differs from the stored one.
    EXPECT_EQ(Qel::scenarioColumnsForVersion(QStringLiteral("listener_object"), 8).join(QLatin1Char(',')),
              QStringLiteral("id,object_type,name,pos_x,pos_y,pos_z,dir_phi,colour,is_computed"));
    EXPECT_EQ(Qel::scenarioBasicColumns().join(QLatin1Char(',')),
              QStringLiteral("file_version,name,description,temperature,coherent_threshold,excitation_spectrum,"
                             "system_input_voltage,listener_colour_index"));
}

// Every generated older file migrates to the layout of a fresh file, keeps the values its version
// stored and takes the defaults for the columns it lacked.
TEST(ScenarioSchema, OlderFilesMigrateToTheCurrentLayout)
{
    if (!haveTool())
        GTEST_SKIP() << "the sqlite3 command-line tool is not installed";
    QTemporaryDir dir;
    // Lives in the same folder as the copies below. That works because it is called fresh.cvp and
    // each version is copied only once.
    const QString fresh = freshScenario(dir);
    const QString freshColumns = sqliteTool(fresh, ColumnsQuery);
    const QString freshKeys = sqliteTool(fresh, ForeignKeysQuery);

    struct Value
    {
        const char *query;
        int since;        // the first version that stored the value
        const char *stored;
        const char *fallback; // the column's default (empty text for NULL)
    };
    // One entry per stored value, read from each migrated file. With since 3, the colour of
    // auto_eq must be "#ffffff" after migrating version 2 and "#123456" after migrating version 4.
    // Entries with since 0 hold for all versions, among them the file version, which always ends
    // at 17.
    const Value values[] = {
        {"SELECT is_mute FROM device_loudspeaker_system WHERE device_id = 3", 1, "1", "0"},
        {"SELECT model_id || ',' || vendor_id FROM dsp WHERE id = 1", 2, "2,49", "65535,255"},
        {"SELECT coalesce(user_preset, '') FROM dsp WHERE id = 2", 2, "<?xml version=\"1.0\"?><preset/>", ""},
        {"SELECT colour FROM auto_eq WHERE id = 1", 3, "#123456", "#ffffff"},
        {"SELECT master_gain || ',' || user_input FROM dsp WHERE id = 1", 4, "-3.0,2", "0.0,1"},
        {"SELECT coalesce(auto_eq_id, '') FROM device_loudspeaker_system WHERE device_id = 3", 5, "1", ""},
        {"SELECT coalesce(filter_state, '') FROM dsp WHERE id = 1", 7, "1", ""},
        {"SELECT is_computed FROM listener_object WHERE id = 1", 8, "0", "1"},
        {"SELECT is_solo FROM device_loudspeaker_system WHERE device_id = 3", 9, "1", "0"},
        {"SELECT spectrum_splrange_lo || ',' || spectrum_splrange_hi || ',' || mapping_splrange_lo || ',' || "
         "mapping_splrange_hi FROM scenario",
         10, "55.0,105.0,65.0,115.0", "60.0,110.0,70.0,120.0"},
        {"SELECT coalesce(device_spec_id, '') FROM preset WHERE id = 2", 12, "1", ""},
        {"SELECT coalesce(local_preset_id, '') FROM dsp WHERE id = 1", 12, "2", ""},
        {"SELECT humidity || ',' || air_absorption FROM scenario", 13, "40.0,1", "60.0,0"},
        {"SELECT file_vendor_id FROM scenario", 17, "49", "49"},
        {"SELECT file_version || ',' || name FROM scenario", 0, "17,Old Show", "17,Old Show"},
        {"SELECT count(*) FROM routing", 0, "3", "3"},
        {"SELECT count(*) FROM device_group_devices", 11, "1", "0"},
        {"SELECT count(*) FROM listener_object_average", 16, "2", "0"},
    };

    for (int version : {0, 1, 2, 4, 5, 8, 9, 10, 12, 13, 16, 17}) {
        SCOPED_TRACE(version);
        const QString fileName = copyOfFixture(dir, version);
        {
            SqlTestConnection db(fileName);
            foreignKeysOn(db);
            Qel::createScenarioSchema(db.db());
            Qel::migrateScenarioSchema(db.db());
        }
        // The rows come in column order, so the position counts as well as the definition. ALTER
        // TABLE appends a new column at the end, so a column added that way has to stand last in
        // the table of a fresh file too.
        EXPECT_EQ(sqliteTool(fileName, ColumnsQuery), freshColumns);
        EXPECT_EQ(sqliteTool(fileName, ForeignKeysQuery), freshKeys);
        EXPECT_EQ(sqliteTool(fileName, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
        EXPECT_EQ(sqliteTool(fileName, QStringLiteral("PRAGMA foreign_key_check")), QString());
        // One run of the tool for all values: each query as a column of one row.
        QStringList subqueries;
        for (const Value &value : values)
            subqueries << QStringLiteral("(%1)").arg(QString::fromUtf8(value.query));
        // Fields are separated by '|', so none of the values may contain that character. Empty
        // fields survive the split, which keeps the positions in step with the values even where a
        // NULL was read as empty text.
        const QStringList read = sqliteTool(fileName, QStringLiteral("SELECT ") + subqueries.join(QLatin1Char(',')))
                                     .split(QLatin1Char('|'));
        // Guards the loop below: had the tool failed or a value contained a separator, the indexes
        // would no longer match.
        ASSERT_EQ(read.size(), int(std::size(values)));
        for (size_t i = 0; i < std::size(values); ++i) {
            EXPECT_EQ(read.at(int(i)), QString::fromUtf8(version >= values[i].since ? values[i].stored : values[i].fallback))
                << values[i].query;
        }
    }
}

TEST(ScenarioSchema, MigrationLogsItsStartAndLeavesOtherVersionsAlone)
{
    struct Case
    {
        int version;
        int after;
        const char *log;
    };
    // The cases all use the same version 5 file and differ only in the number written into it. 5
    // is migrated, -1 is refused with a message, and 17 and 18 are left alone because they are not
    // older than the current version.
    const Case cases[] = {
        {5, 17, "Migrating scenario FileVersion 5 to 17 ..."},
        {-1, -1, "Can't migrate scenrio from fileVersion -1"},
        {17, 17, nullptr},
        {18, 18, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        QTemporaryDir dir;
        SqlTestConnection db(copyOfFixture(dir, 5));
        ASSERT_TRUE(db.exec(QStringLiteral("UPDATE scenario SET file_version = %1").arg(c.version)));
        LogCapture log;
        Qel::createScenarioSchema(db.db());
        Qel::migrateScenarioSchema(db.db());
        EXPECT_EQ(db.value(QStringLiteral("SELECT file_version FROM scenario")).toInt(), c.after);
        const QStringList messages = log.messages({QtDebugMsg, QtWarningMsg});
        if (c.log) {
            EXPECT_TRUE(messages.contains(QString::fromUtf8(c.log))) << log.text().toStdString();
        }
        // filter_state belongs to version 7 and is absent from the version 5 file, so it shows
        // whether steps really ran. It appears only in the first case; the file merely stamped 17
        // keeps its old layout.
        EXPECT_EQ(Qel::hasScenarioColumns(db.db(), QStringLiteral("dsp"), {QStringLiteral("filter_state")}),
                  c.after == 17 && c.version != 18 && c.version != 17);
    }
}

// An older program may have added a column and died before it stamped the version: the step that
// would add it again is skipped and the rest goes on.
TEST(ScenarioSchema, MigrationSkipsAColumnThatExists)
{
    QTemporaryDir dir;
    SqlTestConnection db(copyOfFixture(dir, 4));
    // Versions 7 and 8 bring these two columns, so a migration from version 4 meets both. Adding a
    // column twice is an error in SQLite, and it must not stop the steps that follow.
    ASSERT_TRUE(db.exec(QStringLiteral("ALTER TABLE dsp ADD COLUMN filter_state INTEGER")));
    // To SQLite the type is one word containing INT: the column gets integer affinity and no NOT
    // NULL constraint.
    ASSERT_TRUE(db.exec(QStringLiteral("ALTER TABLE listener_object ADD COLUMN is_computed INTEGER_NOT_NULL DEFAULT 1")));
    Qel::createScenarioSchema(db.db());
    Qel::migrateScenarioSchema(db.db());
    EXPECT_EQ(db.value(QStringLiteral("SELECT file_version FROM scenario")).toInt(), 17);
    // The columns of later steps are there too, which shows that the migration went on after the
    // two skipped ones.
    EXPECT_TRUE(Qel::hasScenarioColumns(db.db(), QStringLiteral("scenario"),
                                        Qel::scenarioColumnsForVersion(QStringLiteral("scenario"), 17)));
}

// A step that fails for another reason undoes every earlier step and leaves the version.
TEST(ScenarioSchema, FailedMigrationStepRollsEverythingBack)
{
    QTemporaryDir dir;
    SqlTestConnection db(copyOfFixture(dir, 0));
    // A view cannot take a column: the auto-EQ colour step fails after two steps succeeded.
    ASSERT_TRUE(db.exec(QStringLiteral("DROP TABLE auto_eq")));
    // The view has to be in place before createScenarioSchema runs. With auto_eq merely dropped,
    // the schema would create the table anew with its colour column, and the step would have
    // nothing to fail on.
    ASSERT_TRUE(db.exec(QStringLiteral("CREATE VIEW auto_eq AS SELECT 1 AS id")));
    Qel::createScenarioSchema(db.db());
    EXPECT_THROW(Qel::migrateScenarioSchema(db.db()), Zan::DbTransactionFailed);

    EXPECT_EQ(db.value(QStringLiteral("SELECT file_version FROM scenario")).toInt(), 0);
    // is_mute belongs to version 1 and model_id to version 2, the two steps that succeeded before
    // the failure at version 3. Both must be gone again, since a file still marked 0 has to have
    // the layout of version 0.
    EXPECT_FALSE(Qel::hasScenarioColumns(db.db(), QStringLiteral("device_loudspeaker_system"), {QStringLiteral("is_mute")}));
    EXPECT_FALSE(Qel::hasScenarioColumns(db.db(), QStringLiteral("dsp"), {QStringLiteral("model_id")}));
    // No transaction is left open: the connection writes again.
    EXPECT_TRUE(db.exec(QStringLiteral("UPDATE scenario SET name = 'after'")));
    // SQLite does not nest transactions, so starting one would fail if the migration had left its
    // own open.
    EXPECT_TRUE(db.db().transaction());
    EXPECT_TRUE(db.db().rollback());
}

TEST(ScenarioSchema, ReferencesActOnDelete)
{
    QTemporaryDir dir;
    SqlTestConnection db(freshScenario(dir));
    // Needed again on this connection. Without it the deletion below would leave the dependent
    // rows untouched, and the dsp row pointing nowhere would be accepted.
    foreignKeysOn(db);
    // Objects 1 and 2 are the members of the average in object 3, and object 2 also gets an
    // auto-EQ below, so deleting object 2 affects two tables in different ways.
    ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO listener_object VALUES (1, 'a', 0, 0, 0, 0, 0, '#000000', NULL), "
                                       "(2, 'b', 0, 0, 0, 0, 0, '#000000', 1), (3, 'avg', 6, 0, 0, 0, 0, '#000000', 1)")));
    ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO listener_object_average VALUES (3, 1, 1.0), (3, 2, 1.0)")));
    QSqlQuery query(db.db());
    Qel::sqlAddEq(query, QStringLiteral("Front"), 2, Qt::green);

    // The column accepts a NULL and keeps it. The default of 1 applies only when an insert leaves
    // the column out.
    EXPECT_TRUE(db.value(QStringLiteral("SELECT is_computed FROM listener_object WHERE id = 1")).isNull());
    ASSERT_TRUE(db.exec(QStringLiteral("DELETE FROM listener_object WHERE id = 2")));
    // Of the pairs (3, 1) and (3, 2) only the first is left: membership rows go with their object.
    // The auto-EQ, in contrast, survives and only loses its link, as the next checks show.
    EXPECT_EQ(db.value(QStringLiteral("SELECT count(*) FROM listener_object_average")).toInt(), 1);
    EXPECT_TRUE(db.value(QStringLiteral("SELECT listener_object_id FROM auto_eq WHERE name = 'Front'")).isNull());
    EXPECT_EQ(db.value(QStringLiteral("SELECT colour FROM auto_eq WHERE name = 'Front'")).toString(), QStringLiteral("#00ff00"));
    // A dsp row cannot point at a preset that does not exist.
    EXPECT_FALSE(db.exec(QStringLiteral("INSERT INTO dsp (id, device_type_id, local_preset_id) VALUES (1, 65, 99)")));
}

TEST(ScenarioSchema, ColumnCheckNamesWhatIsMissing)
{
    QTemporaryDir dir;
    SqlTestConnection db(freshScenario(dir));
    LogCapture log;
    EXPECT_TRUE(Qel::hasScenarioColumns(db.db(), QStringLiteral("dsp"), Qel::scenarioColumnsForVersion(QStringLiteral("dsp"), 17)));
    // One missing name is enough for false although id exists, and the debug message names the
    // table and the missing column.
    EXPECT_FALSE(Qel::hasScenarioColumns(db.db(), QStringLiteral("dsp"), {QStringLiteral("id"), QStringLiteral("gain")}));
    EXPECT_TRUE(log.has(QtDebugMsg, {"Missing columns in", "dsp", "gain"})) << log.text().toStdString();
    // The table argument is taken as a name and not as SQL: this one matches no table, and the
    // next check finds dsp still there.
    EXPECT_FALSE(Qel::hasScenarioColumns(db.db(), QStringLiteral("dsp; DROP TABLE dsp"), {QStringLiteral("id")}));
    EXPECT_TRUE(Qel::hasScenarioColumns(db.db(), QStringLiteral("dsp"), {QStringLiteral("id")}));
}

} // namespace

namespace {

// What reading a project does to the tables: clear, copy the attached file's rows, add missing
// fixtures, stamp.
void copyInto(const SqlTestConnection &db, const QString &fileName, int version)
{
    QSqlQuery query(db.db());
    // The path is bound as a value, so quotes or spaces in it need no escaping.
    ASSERT_TRUE(query.prepare(QStringLiteral("ATTACH DATABASE ? AS loadme;")));
    query.addBindValue(fileName);
    ASSERT_TRUE(query.exec());
    ASSERT_TRUE(db.db().transaction());
    // Clearing comes first, so that old rows neither survive nor collide with the ids being
    // copied. The fixtures follow the copy because they only fill what the file did not bring, and
    // the stamp comes last so that the row ends with the current version instead of the file's.
    Qel::clearScenarioTables(query);
    Qel::copyScenarioTables(query, QStringLiteral("loadme"), version);
    Qel::insertVirtualMatrixRows(query, VmPresetXml);
    Qel::insertAutoEqIfEmpty(query, QStringLiteral("Main System"), Qt::white);
    Qel::stampScenarioRow(query);
    // Committed before the DETACH, because SQLite does not detach a database that the open
    // transaction has read from.
    ASSERT_TRUE(db.db().commit());
    ASSERT_TRUE(query.exec(QStringLiteral("DETACH DATABASE loadme;")));
}

TEST(ScenarioSchema, OlderFilesCopyIntoAWorkingDatabase)
{
    for (int version : {0, 1, 2, 4, 5, 8, 9, 10, 12, 13, 16, 17}) {
        SCOPED_TRACE(version);
        // A new folder for each version, because freshScenario uses the same file name each time
        // and would otherwise reopen the database filled by the pass before.
        QTemporaryDir dir;
        const QString fixture = copyOfFixture(dir, version);
        SqlTestConnection db(freshScenario(dir));
        foreignKeysOn(db);
        // Stands for what the working database held before. If clearing missed it, both the device
        // count and the check by name below would fail.
        ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO device VALUES (9, 0, 'stale', NULL)")));
        copyInto(db, fixture, version);

        SqlTestConnection file(fixture);
        for (const Qel::ScenarioTable &table : Qel::scenarioTables()) {
            const QString count = QStringLiteral("SELECT count(*) FROM %1").arg(table.name);
            // A table newer than the file does not exist there, so it is not counted but expected
            // to be empty. For the others the counts match exactly, which also means that the
            // fixture helpers added nothing to what the file brought.
            const int expected = version < table.sinceVersion ? 0 : file.value(count).toInt();
            EXPECT_EQ(db.value(count).toInt(), expected) << table.name.toStdString();
        }
        EXPECT_EQ(db.value(QStringLiteral("SELECT count(*) FROM device WHERE name = 'stale'")).toInt(), 0);
        // Version and vendor come from the stamp, name and colour index from the file. Humidity is
        // the file's 40.0 from version 13 on, before that the default 60.0.
        EXPECT_EQ(db.value(QStringLiteral("SELECT file_version || ',' || file_vendor_id || ',' || name || ',' || "
                                          "listener_colour_index || ',' || humidity FROM scenario"))
                      .toString(),
                  QStringLiteral("17,49,Old Show,3,%1").arg(version >= 13 ? QStringLiteral("40.0") : QStringLiteral("60.0")));
        EXPECT_EQ(db.value(QStringLiteral("SELECT count(*) FROM scenario")).toInt(), 1);
        // Version 8 brought this column. Files from then on store 0 for this object, while older
        // ones get the default of 1.
        EXPECT_EQ(db.value(QStringLiteral("SELECT is_computed FROM listener_object WHERE id = 1")).toInt(),
                  version >= 8 ? 0 : 1);
        QSqlQuery check(db.db());
        ASSERT_TRUE(check.exec(QStringLiteral("PRAGMA foreign_key_check")));
        EXPECT_FALSE(check.next());
    }
}

TEST(ScenarioSchema, CopyOfAFileLackingAColumnOfItsVersionFails)
{
    QTemporaryDir dir;
    const QString fixture = copyOfFixture(dir, 8);
    {
        // In a block of its own, so that this connection is gone before the file is attached to
        // another one.
        SqlTestConnection file(fixture);
        ASSERT_TRUE(file.exec(QStringLiteral("UPDATE scenario SET file_version = 12")));
    }
    SqlTestConnection db(freshScenario(dir));
    QSqlQuery query(db.db());
    ASSERT_TRUE(query.prepare(QStringLiteral("ATTACH DATABASE ? AS loadme;")));
    query.addBindValue(fixture);
    ASSERT_TRUE(query.exec());
    ASSERT_TRUE(db.db().transaction());
    // Run inside the transaction, so the rows removed here come back with the rollback.
    Qel::clearScenarioTables(query);
    // Version 12 promises preset_device_spec and dsp.local_preset_id; the file has neither.
    EXPECT_THROW(Qel::copyScenarioTables(query, QStringLiteral("loadme"), 12), Zan::DbTransactionFailed);
    ASSERT_TRUE(db.db().rollback());
    // The one device is the Virtual Matrix row of the fresh scenario: neither the clearing nor any
    // part of the copy has remained.
    EXPECT_EQ(db.value(QStringLiteral("SELECT count(*) FROM device")).toInt(), 1);
}

TEST(ScenarioSchema, ResetKeepsTheListenerColourIndex)
{
    QTemporaryDir dir;
    SqlTestConnection db(freshScenario(dir));
    // Gives most settings a value other than their default, so that a column forgotten by the
    // reset shows up in the comparison below.
    ASSERT_TRUE(db.exec(QStringLiteral("UPDATE scenario SET name = 'Show', description = 'd', temperature = 30, "
                                       "listener_colour_index = 7, humidity = 20, air_absorption = 1, "
                                       "excitation_spectrum = 2, file_vendor_id = 3")));
    QSqlQuery query(db.db());
    Qel::resetScenarioRow(query);
    const QString fileName = dir.filePath(QStringLiteral("fresh.cvp"));
    if (!haveTool())
        GTEST_SKIP() << "the sqlite3 command-line tool is not installed";
    // Compared with a fresh row, only the 7 in the ninth place differs. All other columns are back
    // at their defaults, including humidity 60.0 and vendor 49.
    EXPECT_EQ(sqliteTool(fileName, QStringLiteral("SELECT * FROM scenario")),
              QStringLiteral("1|17|My System Setup||20.0|50.0|4|2.45|7|60.0|110.0|70.0|120.0|60.0|0|49"));
}

} // namespace

namespace {

TEST(ScenarioSchema, DatabaseCheck)
{
    using State = Qel::ScenarioDbManager::FileState;
    struct Case
    {
        const char *name;
        int fixtureVersion; // -1: a fresh scenario
        const char *edit;   // statements run on the copy first, or none
        State expected;
    };
    // A file is measured against the columns its own version promises. Without master_gain, a file
    // marked 4 is inconsistent, but one marked 3 is merely old, because the column arrived with
    // version 4. Likewise a version 10 file passes as it is and fails once it is marked 13, as it
    // lacks humidity.
    const Case cases[] = {
        {"fresh", -1, nullptr, State::Okay},
        {"version 17 file", 17, nullptr, State::Okay},
        {"no routing table", 17, "DROP TABLE routing", State::NotAScenario},
        // A view's rows are a query's, which may never end: the file is damaged.
        {"routing a view", 17, "DROP TABLE routing; CREATE VIEW routing AS SELECT * FROM device", State::Damaged},
        {"ROUTING a view", 17, "DROP TABLE routing; CREATE VIEW ROUTING AS SELECT * FROM device", State::Damaged},
        {"scenario a view of an endless query", 17,
         "ALTER TABLE scenario RENAME TO old; CREATE VIEW scenario AS WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL "
         "SELECT k + 1 FROM n) SELECT old.* FROM old, n",
         State::Damaged},
        {"a view of another name", 17, "CREATE VIEW speakers AS SELECT * FROM device", State::Okay},
        {"no device_loudspeaker_system table", 5, "DROP TABLE device_loudspeaker_system", State::NotAScenario},
        {"version -1", 17, "UPDATE scenario SET file_version = -1", State::NotAScenario},
        {"empty scenario table", 17, "DELETE FROM scenario", State::NotAScenario},
        {"version 18", 17, "UPDATE scenario SET file_version = 18", State::TooNew},
        {"version 4", 4, nullptr, State::Legacy},
        {"version 4 without master_gain", 4, "ALTER TABLE dsp DROP COLUMN master_gain", State::Inconsistent},
        {"version 3 without master_gain", 4,
         "ALTER TABLE dsp DROP COLUMN master_gain; ALTER TABLE dsp DROP COLUMN user_input; "
         "UPDATE scenario SET file_version = 3",
         State::Legacy},
        {"version 2", 2, nullptr, State::Legacy},
        {"version 10", 10, nullptr, State::Okay},
        {"version 13 lacking humidity", 10, "UPDATE scenario SET file_version = 13", State::Inconsistent},
        {"version 5 lacking the auto-EQ of its systems", 4, "UPDATE scenario SET file_version = 5",
         State::Inconsistent},
        // The check does not look at the columns of presets or listener objects.
        {"version 12 preset without its spec column", 12, "ALTER TABLE preset DROP COLUMN device_spec_id",
         State::Okay},
    };
    for (const Case &c : cases) {
        QTemporaryDir dir;
        const QString fileName = c.fixtureVersion < 0 ? freshScenario(dir) : copyOfFixture(dir, c.fixtureVersion);
        SqlTestConnection db(fileName);
        if (c.edit) {
            // The statements are run one at a time because Qt's SQLite driver refuses several in
            // one call. Since the text is cut at each semicolon, an edit must not contain one
            // inside a literal.
            for (const QString &statement : QString::fromUtf8(c.edit).split(QLatin1Char(';'), Qt::SkipEmptyParts))
                ASSERT_TRUE(db.exec(statement)) << c.name << ": " << statement.toStdString();
        }
        EXPECT_EQ(Qel::verifyApplicationDatabase(db.db()), c.expected) << c.name;
    }
    // A default-constructed QSqlDatabase has no connection behind it. The check has to report this
    // as a state instead of failing on its first query.
    QSqlDatabase closed;
    EXPECT_EQ(Qel::verifyApplicationDatabase(closed), State::NotOpen);
}

} // namespace
