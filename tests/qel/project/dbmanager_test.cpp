/*
 * Runs Qel::DbManager and the project signature against real SQLite files: creating, opening,
 * migrating, reading, saving, clearing and exporting projects. DbManagerTest gives its tests a
 * fresh working project, which fillProject stocks with known rows; DbManagerExportTest builds on
 * it, while ProjectSignatureTest starts from a signed fixture file. Many tests prepare or spoil a
 * file through a SqlTestConnection, let a manager open it, and look at the outcome through another
 * connection, so that they see what is committed to the file and not what the manager holds. Whole
 * contents are compared with dump, the structure with expectSoundProjectFile.
 */
#include "qel/project/dbmanager.h"
#include "qel/project/demodevicesingletontable.h"
#include "qel/project/measurementlistmodel.h"
#include "qel/project/presetlistsqlmodel.h"
#include "qel/project/projectschema.h"
#include "qel/project/projectsettings.h"
#include "qel/project/projectsignature.h"
#include "support/deviceids.h"
#include "support/filesizelimit.h"
#include "support/logcapture.h"
#include "support/peakmemory.h"
#include "support/projecttestsupport.h"
#include "support/sqltestconnection.h"
#include "support/syncrecordingvfs.h"
#include "support/testdata.h"
#include "zan/binary/amplifiercharacteristic.h"
#include "zan/preset/presetcontext.h"
#include "zan/preset/treetags.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QSettings>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <limits>

namespace {

using State = Qel::DbManager::FileState;

// A file that cannot be opened gives the same empty array as an empty file, so a caller that must
// tell them apart asks for existence as well, as EveryStateFromAFixture does.
QByteArray contentOf(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The text comes from the test repository, so a manager built on that repository accepts it as a
// valid preset.
QString emptyPresetXml(Zan::PresetTypeId type = 2000)
{
    return QString::fromUtf8(projectTestRepository()->createEmptyXmlPreset(type));
}

// Every row of every table, as text, for comparing two files.
QStringList dump(const QSqlDatabase &db, const QString &schema = QStringLiteral("main"))
{
    QStringList rows;
    for (const Qel::ProjectTable &table : Qel::projectTables()) {
        QSqlQuery query(db);
        // Sorting by rowid gives two files with the same rows the same order, and makes a
        // renumbered row show as a difference.
        EXPECT_TRUE(query.exec(QStringLiteral("SELECT * FROM %1.%2 ORDER BY rowid").arg(schema, table.name)))
            << table.name.toStdString();
        while (query.next()) {
            QStringList values{table.name};
            // Values go in as the hex of their bytes, so blobs with zero bytes stay comparable: an
            // integer 1 becomes "31". NULL and an empty text both become nothing and cannot be
            // told apart here.
            for (int i = 0; i < query.record().count(); ++i)
                values << query.record().fieldName(i) + QLatin1Char('=') + query.value(i).toByteArray().toHex();
            rows << values.join(QLatin1Char(' '));
        }
    }
    return rows;
}

// The file passes SQLite's own checks and has exactly the version-8 columns.
void expectSoundProjectFile(const QString &fileName)
{
    // The checks go through the sqlite3 tool, a reader that shares nothing with the manager's
    // connection. Without the tool the string is null and GTEST_SKIP leaves this helper only: the
    // test is marked as skipped, yet its remaining lines still run.
    const QString integrity = sqliteTool(fileName, QStringLiteral("PRAGMA integrity_check"));
    if (integrity.isNull())
        GTEST_SKIP() << "the sqlite3 command-line tool is not installed";
    EXPECT_EQ(integrity, QStringLiteral("ok")) << fileName.toStdString();
    // SQLite integers are signed 64-bit numbers. The feature word that writeSettings stores has
    // its top bit set and must be kept as a negative integer; written as a plain positive number
    // it would turn into a real and lose its low bits.
    EXPECT_EQ(sqliteTool(fileName, QStringLiteral("SELECT typeof(required_hw_features) FROM project_settings")),
              QStringLiteral("integer"));

    // One line per column with its type, NOT NULL flag, default and key flag, in column order, so
    // a column that moved shows as well as one that changed. sqlite_sequence is left out because
    // SQLite makes it by itself for AUTOINCREMENT tables.
    const QString columns = QStringLiteral(
        "SELECT m.name, p.name, p.type, p.\"notnull\", p.dflt_value, p.pk FROM sqlite_master m, "
        "pragma_table_info(m.name) p WHERE m.type = 'table' AND m.name <> 'sqlite_sequence' ORDER BY m.name, p.cid");
    QTemporaryDir dir;
    const QString reference = dir.filePath(QStringLiteral("reference.db"));
    {
        // The connection goes out of scope with this block, before the command-line tool opens the
        // reference file.
        SqlTestConnection db(reference);
        QFile schema(TestData::path(QStringLiteral("project/schema_v8.sql")));
        ASSERT_TRUE(schema.open(QIODevice::ReadOnly));
        // The script is cut at every semicolon and its pieces are run one by one, so the schema
        // file may not hold a semicolon inside a text or a trigger. What follows the last
        // semicolon is often just a line break, which SkipEmptyParts keeps; hence the trimmed
        // check below.
        for (const QString &statement : QString::fromUtf8(schema.readAll()).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            if (!statement.trimmed().isEmpty()) {
                ASSERT_TRUE(db.exec(statement)) << statement.toStdString();
            }
        }
    }
    EXPECT_EQ(sqliteTool(fileName, columns), sqliteTool(reference, columns));
}

// Gives each test a new working project named "work" in a folder of its own. Tests that need rows
// call fillProject themselves, so the others start from an empty project.
class DbManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        project = Qel::DbManager::makeProjectDbManager(projectTestRepository(), path(QStringLiteral("work")));
        // A fatal failure in SetUp keeps the test body from running, so the tests may use project
        // without checking it.
        ASSERT_EQ(project->fileState(), State::Okay);
    }

    QString path(const QString &name) const { return dir.filePath(name); }

    // Two presets, a binary image, measurements of both kinds, settings and a demo device.
    void fillProject()
    {
        QSqlQuery query(project->database());
        ASSERT_TRUE(query.prepare(QStringLiteral("INSERT INTO presets (name, xml, pos) VALUES (?, ?, ?)")));
        // Inserted in reverse: "Preset 2" gets id 1 and "Preset 1" gets id 2. Order by id and
        // order by pos differ, so a copy that renumbers the rows by position does not pass dump
        // unnoticed.
        for (int i : {2, 1}) {
            query.addBindValue(QStringLiteral("Preset %1").arg(i));
            query.addBindValue(emptyPresetXml());
            query.addBindValue(i);
            ASSERT_TRUE(query.exec());
        }
        // The blob begins with a zero byte, so a copy that handled it as zero-terminated text
        // would lose it.
        ASSERT_TRUE(query.exec(QStringLiteral("INSERT INTO binary_presets (name, data, pos) VALUES ('b', X'00ff', 0)")));
        // The offset of 1.5 and, in the next statement, the voltage of 4 are values that
        // MeasurementListsFollowReadAndClear and ContextAnswersStoredMeasurementDelays look for
        // again after a read.
        ASSERT_TRUE(query.exec(QStringLiteral("INSERT INTO measurements (name, spk, offset_ms) VALUES ('m', X'0102', 1.5)")));
        ASSERT_TRUE(query.exec(QStringLiteral("INSERT INTO extra_measurements (name, spk, measurement_voltage) "
                                              "VALUES ('e', X'03', 4)")));
        writeSettings();
    }

    // A fatal assertion in here ends only this helper, and the calling test goes on. Other tests
    // count on these values: VerifyFileReportsTheIdentity on vendor 10, model 7 and the name,
    // ClearDbEmptiesTheListsAndResetsTheSingleRows on the bridging mode.
    void writeSettings()
    {
        Qel::ProjectSettings *settings = project->projectSettings();
        ASSERT_TRUE(settings->setVendorId(Zan::VendorId(10)));
        ASSERT_TRUE(settings->setModelId(7));
        ASSERT_TRUE(settings->setModelName(QStringLiteral("Model")));
        // Bits 63 and 8 are set. The value does not fit a signed 64-bit number, and a detour
        // through double would drop bit 8, so it shows whether all 64 bits survive.
        ASSERT_TRUE(settings->setRequiredHwFeatures(0x8000000000000100ull));
        ASSERT_TRUE(project->setDeviceConfiguration(QJsonObject{{QStringLiteral("bridging_mode"), 1}}));
        ASSERT_TRUE(project->demoDeviceTable()->setAll(QStringLiteral("Demo"), true, true, false));
    }

    // Declared before project and so destroyed after it: the manager has let go of its file when
    // the folder is removed.
    QTemporaryDir dir;
    std::unique_ptr<Qel::DbManager> project;
};

} // namespace

TEST_F(DbManagerTest, NewWorkingProjectHasTheCurrentSchema)
{
    EXPECT_EQ(project->getFileVersion(), Qel::ProjectFileVersion);
    ASSERT_NE(project->projectSettings(), nullptr);
    ASSERT_NE(project->demoDeviceTable(), nullptr);
    // What a project holds before anything is set: device type 141 and a demo device row named
    // "-". The same "-" comes back after clearDb and after reading a file without a demo device
    // table.
    EXPECT_EQ(project->projectSettings()->deviceTypeId(), 141_dti);
    EXPECT_EQ(project->demoDeviceTable()->name(), QStringLiteral("-"));
    EXPECT_FALSE(project->hasBinaryPresets());
    expectSoundProjectFile(path(QStringLiteral("work")));
}

TEST_F(DbManagerTest, TwoWorkingProjectsOpenAtOnceKeepTheirOwnRows)
{
    // A second working project beside the first (a page of its own, a test's fresh copy) must not take
    // the first one's connection: its queries would fail and its saves be lost.
    const auto presetNames = [](Qel::DbManager &manager) {
        // The query runs on the connection of the manager passed in, so a mix-up of connections
        // shows as the other project's names.
        QSqlQuery query(manager.database());
        QStringList names;
        if (query.exec(QStringLiteral("SELECT name FROM presets ORDER BY pos")))
            while (query.next())
                names.append(query.value(0).toString());
        return names;
    };
    const auto addPreset = [](Qel::DbManager &manager, const QString &name) {
        QSqlQuery query(manager.database());
        // && keeps the bindings from running after a failed prepare. The comma expression then
        // binds name and XML in the order of the placeholders, and its value is the result of
        // exec.
        return query.prepare(QStringLiteral("INSERT INTO presets (name, xml, pos) VALUES (?, ?, 0)")) &&
               (query.addBindValue(name), query.addBindValue(emptyPresetXml()), query.exec());
    };
    ASSERT_TRUE(addPreset(*project, QStringLiteral("first")));
    {
        // Qt finds database connections by name, and adding one under a name in use replaces the
        // older one, so two managers alive at once need two names.
        const auto second = Qel::DbManager::makeProjectDbManager(projectTestRepository(), path(QStringLiteral("second")));
        ASSERT_EQ(second->fileState(), State::Okay);
        ASSERT_TRUE(addPreset(*second, QStringLiteral("second")));
        EXPECT_TRUE(addPreset(*project, QStringLiteral("first again")));
        EXPECT_EQ(presetNames(*second), QStringList{QStringLiteral("second")});
        // Saved once with both projects open and once more after the second is gone, because
        // closing the second could also take a shared connection away.
        EXPECT_TRUE(project->writeProject(path(QStringLiteral("first.jovp"))));
    }
    // The second gone, the first works on.
    EXPECT_EQ(presetNames(*project), (QStringList{QStringLiteral("first"), QStringLiteral("first again")}));
    EXPECT_TRUE(project->writeProject(path(QStringLiteral("first-later.jovp"))));
}

// Builds each file by hand and asks for its state in two ways, through a read-only manager and
// through verifyFile, which must agree. The file version is expected even where the file is
// refused, as with 8 for a file without a presets table.
TEST(DbManagerFileState, EveryStateFromAFixture)
{
    struct Case
    {
        const char *name;
        QStringList statements; // empty: no file at all; "junk": bytes that are no database
        State state;
        int fileVersion;
    };
    const QString settings = QStringLiteral("CREATE TABLE project_settings (id INTEGER, file_version INTEGER)");
    const QString presets = QStringLiteral("CREATE TABLE presets (id INTEGER PRIMARY KEY, name TEXT, xml TEXT, pos INTEGER)");
    // The XML is spliced into an SQL text, so its apostrophes are doubled to keep them from ending
    // the literal.
    const QString goodPreset = QStringLiteral("INSERT INTO presets (name, xml, pos) VALUES ('p', '%1', 0)")
                                   .arg(emptyPresetXml().replace(QLatin1Char('\''), QStringLiteral("''")));
    const Case cases[] = {
        {"missing file", {}, State::CannotBeOpened, 0},
        {"junk", {QStringLiteral("junk")}, State::NotReadable, 0},
        {"empty database", {QStringLiteral("PRAGMA user_version = 1")}, State::NotReadable, 0},
        {"no presets table", {settings, QStringLiteral("INSERT INTO project_settings VALUES (1, 8)")},
         State::NotReadable, 8},
        {"two settings rows", {settings, presets, QStringLiteral("INSERT INTO project_settings VALUES (1, 8), (2, 8)")},
         State::NotReadable, 8},
        {"two demo rows", {settings, presets, QStringLiteral("INSERT INTO project_settings VALUES (1, 8)"),
                           QStringLiteral("CREATE TABLE demo_device (id INTEGER, name TEXT)"),
                           QStringLiteral("INSERT INTO demo_device VALUES (1, 'a'), (2, 'b')")},
         State::NotReadable, 8},
        {"no version column", {QStringLiteral("CREATE TABLE project_settings (id INTEGER)"), presets,
                               QStringLiteral("INSERT INTO project_settings VALUES (1)")},
         State::OldOrDemoVersion, 0},
        {"no settings row", {settings, presets}, State::OldOrDemoVersion, 0},
        {"version NULL", {settings, presets, QStringLiteral("INSERT INTO project_settings VALUES (1, NULL)")},
         State::OldOrDemoVersion, 0},
        {"version 0", {settings, presets, QStringLiteral("INSERT INTO project_settings VALUES (1, 0)")},
         State::OldOrDemoVersion, 0},
        {"version 10", {settings, presets, QStringLiteral("INSERT INTO project_settings VALUES (1, 10)"),
                        QStringLiteral("INSERT INTO presets (name, xml, pos) VALUES ('p', 'no xml', 0)")},
         State::NewerVersion, 10},
        // A version beyond int's range reads as the largest int, never as a truncated number.
        {"version 2^31", {settings, presets, QStringLiteral("INSERT INTO project_settings VALUES (1, 2147483648)")},
         State::NewerVersion, std::numeric_limits<int>::max()},
        {"version 2^40", {settings, presets, QStringLiteral("INSERT INTO project_settings VALUES (1, 1099511627776)")},
         State::NewerVersion, std::numeric_limits<int>::max()},
        {"bad preset", {settings, presets, QStringLiteral("INSERT INTO project_settings VALUES (1, 8)"), goodPreset,
                        QStringLiteral("INSERT INTO presets (name, xml, pos) VALUES ('p', 'no xml', 1)")},
         State::InvalidPresets, 8},
        {"unknown preset type", {settings, presets, QStringLiteral("INSERT INTO project_settings VALUES (1, 8)"),
                                 QStringLiteral("INSERT INTO presets (name, xml, pos) VALUES "
                                                "('p', '<configuration preset-type-id=\"6503\"/>', 0)")},
         State::InvalidPresets, 8},
        {"version 3", {settings, presets, QStringLiteral("INSERT INTO project_settings VALUES (1, 3)"), goodPreset},
         State::Okay, 3},
        {"version 8", {settings, presets, QStringLiteral("INSERT INTO project_settings VALUES (1, 8)"), goodPreset},
         State::Okay, 8},
    };
    for (const Case &c : cases) {
        QTemporaryDir dir;
        const QString fileName = dir.filePath(QStringLiteral("fixture.ddd"));
        if (c.statements == QStringList{QStringLiteral("junk")}) {
            QFile junk(fileName);
            ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
            // Long enough for a database header but without SQLite's header text, so it is a file
            // that exists and is no database.
            junk.write(QByteArray(4096, 'x'));
        } else if (!c.statements.isEmpty()) {
            SqlTestConnection db(fileName);
            for (const QString &statement : c.statements)
                ASSERT_TRUE(db.exec(statement)) << c.name << ": " << statement.toStdString();
        }
        // Read after the connection above has closed, so that nothing but the manager can change
        // the bytes from here on.
        const QByteArray before = QFile::exists(fileName) ? contentOf(fileName) : QByteArray();
        {
            // Manager and check end with this block, so the comparison below also covers what
            // closing the file might write.
            const auto manager = Qel::DbManager::makeReadonlyDbManager(projectTestRepository(), fileName);
            EXPECT_EQ(manager->fileState(), c.state) << c.name;
            // The two versions beyond int show why the largest int is expected: 2^40 cut to its
            // low 32 bits would be 0 and pass for an old file, and 2^31 would turn negative.
            EXPECT_EQ(manager->getFileVersion(), c.fileVersion) << c.name;
            const Qel::DbManager::VerifyResult verified = Qel::DbManager::verifyFile(projectTestRepository(), fileName);
            EXPECT_EQ(verified.fileState, c.state) << c.name;
        }
        // A read-only open creates and changes nothing.
        EXPECT_EQ(QFile::exists(fileName), !c.statements.isEmpty()) << c.name;
        if (!c.statements.isEmpty()) {
            EXPECT_EQ(contentOf(fileName), before) << c.name;
        }
    }
}

// What a save, a read or an export wrote has reached the disk when it returns: the file layer saw a
// sync after the last write to the file that is kept.
TEST(DbManagerDurability, SavesReadsAndExportsAreSyncedWhenTheyReturn)
{
    // Made before the project is opened, because SQLite ties a file to its file layer at opening;
    // a connection opened earlier would go unrecorded.
    SyncRecordingVfs vfs;
    QTemporaryDir dir;
    const QString work = dir.filePath(QStringLiteral("work"));
    const auto project = Qel::DbManager::makeProjectDbManager(projectTestRepository(), work);
    ASSERT_EQ(project->fileState(), State::Okay);
    // Both conditions are needed: a count above 0 shows that the file was written through the
    // recorder and synced at all, and unsyncedChange shows that no write came after the last sync.
    const auto expectSynced = [&](const QString &path) {
        const SyncRecordingVfs::Record record = vfs.record(path);
        EXPECT_GT(record.syncs, 0) << path.toStdString();
        EXPECT_FALSE(record.unsyncedChange) << path.toStdString();
    };

    Qel::PresetListSqlModel *list = project->presetListModel();
    {
        QSqlQuery insert(project->database());
        ASSERT_TRUE(insert.prepare(QStringLiteral("INSERT INTO presets (name, xml, pos) VALUES ('p', ?, 0)")));
        insert.addBindValue(emptyPresetXml());
        ASSERT_TRUE(insert.exec());
    }
    // The row above was inserted by SQL behind the model's back, so the model has to load again
    // before it can build preset 0.
    list->select();
    const auto preset = list->preset(0, false);
    // Forgets the syncs made so far; otherwise those from creating the project would count for the
    // save.
    vfs.clear();
    // Two new rows beside the one inserted above make the three that are expected after the read
    // further down.
    ASSERT_TRUE(list->savePresetsToNewRows({{QStringLiteral("a"), preset.get()}, {QStringLiteral("b"), preset.get()}}));
    expectSynced(work);

    const QString file = dir.filePath(QStringLiteral("saved.jovp"));
    vfs.clear();
    ASSERT_TRUE(project->writeProject(file));
    // The record is kept under the name the data was written to, the sibling copy; saved.jovp gets
    // its content by a rename.
    expectSynced(file + QStringLiteral("~new"));

    vfs.clear();
    ASSERT_TRUE(project->readProject(file));
    // The file's content comes in as a new file, synced before it is renamed over the working one.
    expectSynced(work + QStringLiteral("~new"));
    // Only the absence of unsynced writes is asked of the old name, since the content was written
    // and synced as the sibling copy.
    EXPECT_FALSE(vfs.record(work).unsyncedChange);
    EXPECT_EQ(list->rowCount(), 3);
    // The working connection goes on with the new file.
    vfs.clear();
    ASSERT_TRUE(list->savePresetsToNewRows({{QStringLiteral("c"), preset.get()}}));
    expectSynced(work);

    const QString exported = dir.filePath(QStringLiteral("exported.ddd"));
    vfs.clear();
    // Without binary images but with the preset rows, as the flags are traced in
    // FlagsChooseImagesAndRows.
    ASSERT_EQ(project->exportProject(exported, false, true), Qel::ExportErrorCode::Success);
    expectSynced(exported + QStringLiteral("~new"));
    EXPECT_TRUE(Qel::DbManager::makeReadonlyDbManager(projectTestRepository(), exported)->verifyDddSignature());
    // The copy's journal was off while it was made: the file itself keeps the usual mode.
    SqlTestConnection observer(exported);
    EXPECT_EQ(observer.value(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("delete"));
}

TEST(DbManagerStatusText, EveryStateHasItsText)
{
    EXPECT_EQ(Qel::DbManager::statusAsText(State::Okay), QStringLiteral("Okay"));
    EXPECT_EQ(Qel::DbManager::statusAsText(State::NewerVersion), QStringLiteral("Project from newer application version"));
    // Only the two texts above are fixed word for word; the other states need just some text, so
    // their wording may change without touching this test.
    for (State state : {State::OldOrDemoVersion, State::NotReadable, State::InvalidPresets, State::CannotBeOpened})
        EXPECT_FALSE(Qel::DbManager::statusAsText(state).isEmpty());
}

TEST(DbManagerMigration, OlderWorkingProjectIsBroughtToVersion8KeepingItsRows)
{
    // The old file lacks whole tables and many columns. Its rows have ids 4 and 3 instead of 1, so
    // a migration that numbers rows afresh is noticed.
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("work"));
    {
        SqlTestConnection db(fileName);
        for (const char *statement :
             {"CREATE TABLE project_settings (id INTEGER PRIMARY KEY, file_version INTEGER, device_type_id INTEGER)",
              "INSERT INTO project_settings VALUES (1, 5, 176)",
              "CREATE TABLE presets (id INTEGER PRIMARY KEY, name TEXT, xml TEXT, pos INTEGER)",
              "INSERT INTO presets VALUES (4, 'kept', '', 0)",
              "CREATE TABLE measurements (id INTEGER PRIMARY KEY, name TEXT, spk BLOB)",
              "INSERT INTO measurements VALUES (3, 'm', X'01')"})
            ASSERT_TRUE(db.exec(QLatin1String(statement))) << statement;
    }
    // Without a repository the empty XML of preset 4 does not count against the file: the state is
    // Okay.
    const auto manager = Qel::DbManager::makeProjectDbManager(nullptr, fileName);
    EXPECT_EQ(manager->fileState(), State::Okay);
    EXPECT_EQ(manager->getFileVersion(), Qel::ProjectFileVersion);
    const Qel::ProjectSettings *settings = manager->projectSettings();
    EXPECT_TRUE(settings->hasVendorColumns());
    EXPECT_EQ(settings->deviceTypeId(), 176_dti);
    // Vendor 255, the lower range of 60 and below it the voltage of 2.83 belong to columns the old
    // file did not have; they are the defaults the migration fills in, while type 176 was in the
    // file and is kept.
    EXPECT_EQ(settings->vendorId(), Zan::VendorId(255));
    EXPECT_EQ(settings->get(QStringLiteral("spl_range_lo")).toDouble(), 60.0);
    EXPECT_EQ(manager->demoDeviceTable()->name(), QStringLiteral("-"));
    // A connection of its own sees only committed data, so the migration is in the file and not
    // just in the manager's open transaction.
    SqlTestConnection observer(fileName);
    EXPECT_EQ(observer.value(QStringLiteral("SELECT name FROM presets WHERE id = 4")).toString(), QStringLiteral("kept"));
    EXPECT_EQ(observer.value(QStringLiteral("SELECT measurement_voltage FROM measurements WHERE id = 3")).toDouble(), 2.83);
}

// A migrated older project never hands a deleted id to a new row: a preset that still names a deleted
// measurement must not come to point at another one.
TEST(DbManagerMigration, MigratedListsNeverReuseADeletedId)
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("work"));
    ASSERT_TRUE(QFile::copy(TestData::path(QStringLiteral("project/working_v5.db")), fileName));
    // QFile::copy takes the permissions along, so the copy of a write-protected fixture could not
    // be migrated.
    QFile::setPermissions(fileName, QFile::ReadOwner | QFile::WriteOwner);
    {
        // The manager is gone before rows are added below, so the rule on ids has to lie in the
        // file's own schema and hold for any program that writes to it.
        const auto manager = Qel::DbManager::makeProjectDbManager(nullptr, fileName);
        ASSERT_EQ(manager->fileState(), State::Okay);
    }
    SqlTestConnection db(fileName);
    const struct
    {
        const char *table;
        const char *insert;
    } lists[] = {
        {"presets", "INSERT INTO presets (name, xml, pos) VALUES ('new', '', 9)"},
        {"binary_presets", "INSERT INTO binary_presets (name, data, pos) VALUES ('new', X'', 9)"},
        {"measurements", "INSERT INTO measurements (name, spk) VALUES ('new', X'')"},
        {"extra_measurements", "INSERT INTO extra_measurements (name, spk) VALUES ('new', X'')"},
    };
    for (const auto &list : lists) {
        const QString t = QLatin1String(list.table);
        // The rows keep their ids and values.
        EXPECT_EQ(db.value(QStringLiteral("SELECT group_concat(id) FROM (SELECT id FROM %1 ORDER BY id)").arg(t)).toString(),
                  QStringLiteral("1,2,5"))
            << list.table;
        EXPECT_TRUE(db.value(QStringLiteral("SELECT name FROM %1 WHERE id = 2").arg(t)).toString().endsWith(QLatin1String(" 2")))
            << list.table;
        // Removes the highest id, which leaves 1 and 2. A plain INTEGER PRIMARY KEY would go on
        // with the highest id present plus one, here 3, and would give 5 out again later.
        ASSERT_TRUE(db.exec(QStringLiteral("DELETE FROM %1 WHERE id = 5").arg(t))) << list.table;
        ASSERT_TRUE(db.exec(QLatin1String(list.insert))) << list.table;
        // 6 is one above the highest id ever used, which SQLite remembers for AUTOINCREMENT tables
        // even when that row is gone.
        EXPECT_EQ(db.value(QStringLiteral("SELECT id FROM %1 WHERE name = 'new'").arg(t)).toInt(), 6) << list.table;
    }
}

namespace {

// A working project of file version 5 made by the given statements after its settings row.
QString version5Project(const QTemporaryDir &dir, std::initializer_list<const char *> statements)
{
    const QString fileName = dir.filePath(QStringLiteral("work"));
    SqlTestConnection db(fileName);
    // EXPECT rather than ASSERT, because the fatal macros return without a value and cannot stand
    // in a function that returns one.
    EXPECT_TRUE(db.exec(QStringLiteral("CREATE TABLE project_settings (id INTEGER PRIMARY KEY, file_version INTEGER, "
                                       "device_type_id INTEGER)")));
    EXPECT_TRUE(db.exec(QStringLiteral("INSERT INTO project_settings VALUES (1, 5, 176)")));
    for (const char *statement : statements)
        EXPECT_TRUE(db.exec(QLatin1String(statement))) << statement;
    // The connection closes when the function returns, so the caller's manager is the only one on
    // the file.
    return fileName;
}

} // namespace

// NULLs that older programs left where the schema now says NOT NULL take the column's default; a
// migration that fails all the same is reported as not readable, not as invalid presets.
TEST(DbManagerMigration, NullsTakeTheirDefaultsAndAFailedMigrationIsNotReadable)
{
    struct Case
    {
        const char *what;
        std::initializer_list<const char *> statements;
        State state;
    };
    // The view in the second case already holds the name presets_rebuilt, so the rebuilt table
    // cannot be made under it and the migration stops there.
    const Case cases[] = {
        {"a preset without name",
         {"CREATE TABLE presets (id INTEGER PRIMARY KEY, name TEXT, xml TEXT, pos INTEGER)",
          "INSERT INTO presets VALUES (4, NULL, NULL, NULL)"},
         State::Okay},
        {"a rebuild that cannot be made",
         {"CREATE TABLE presets (id INTEGER PRIMARY KEY, name TEXT, xml TEXT, pos INTEGER)",
          "CREATE VIEW presets_rebuilt AS SELECT 1"},
         State::NotReadable},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString fileName = version5Project(dir, c.statements);
        const auto manager = Qel::DbManager::makeProjectDbManager(nullptr, fileName);
        EXPECT_EQ(manager->fileState(), c.state);
        if (c.state == State::Okay) {
            SqlTestConnection observer(fileName);
            // In SQL, joining anything with NULL gives NULL, so one NULL left in any of the three
            // columns would empty the whole result. "||0" stands for an empty name, an empty XML
            // and position 0.
            EXPECT_EQ(observer.value(QStringLiteral("SELECT name || '|' || xml || '|' || pos FROM presets WHERE id = 4"))
                          .toString(),
                      QStringLiteral("||0"));
        }
    }
}

// Ids that presets name stay theirs: a migrated list gives out ids above the highest measurement a
// preset names, also when that measurement was deleted, and a read keeps the row numbers of a list
// without id column.
TEST(DbManagerMigration, IdsThatPresetsNameAreNeverGivenOutAgain)
{
    QTemporaryDir dir;
    // The list holds measurements 1 and 2 while the preset names 5. The line breaks around the 5
    // are part of the case: the id has to be found with white space around it.
    const QString fileName =
        version5Project(dir, {"CREATE TABLE presets (id INTEGER PRIMARY KEY, name TEXT, xml TEXT, pos INTEGER)",
                              "INSERT INTO presets VALUES (1, 'p', '<measurement-id>\n 5\n</measurement-id>', 0)",
                              "CREATE TABLE measurements (id INTEGER PRIMARY KEY, name TEXT, spk BLOB)",
                              "INSERT INTO measurements VALUES (1, 'a', X'01'), (2, 'b', X'01')"});
    {
        const auto manager = Qel::DbManager::makeProjectDbManager(nullptr, fileName);
        ASSERT_EQ(manager->fileState(), State::Okay);
    }
    {
        SqlTestConnection db(fileName);
        ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO measurements (name, spk) VALUES ('new', X'')")));
        // Above the 5 that the preset names. Counting on from the rows alone would give 3, and a
        // later measurement would in time become the one the preset means.
        EXPECT_EQ(db.value(QStringLiteral("SELECT id FROM measurements WHERE name = 'new'")).toInt(), 6);
    }

    // The measurements table here has no id column. The rows get the hidden row numbers 1, 2 and
    // 5, with a gap, as a deleted measurement leaves one.
    const QString old = dir.filePath(QStringLiteral("old.jovp"));
    {
        SqlTestConnection db(old);
        for (const char *statement :
             {"CREATE TABLE project_settings (id INTEGER, file_version INTEGER, device_type_id INTEGER)",
              "INSERT INTO project_settings VALUES (1, 4, 176)",
              "CREATE TABLE presets (id INTEGER PRIMARY KEY, name TEXT, xml TEXT, pos INTEGER)",
              "CREATE TABLE measurements (name TEXT, spk BLOB)",
              "INSERT INTO measurements (rowid, name, spk) VALUES (1, 'a', X'01'), (2, 'b', X'01'), (5, 'e', X'01')"})
            ASSERT_TRUE(db.exec(QLatin1String(statement))) << statement;
    }
    const auto working = Qel::DbManager::makeProjectDbManager(nullptr, dir.filePath(QStringLiteral("working")));
    // The presets name measurements by these numbers, so the read has to turn the row numbers into
    // ids unchanged; numbering in order of arrival would make "e" 3 instead of 5.
    ASSERT_TRUE(working->readProject(old));
    SqlTestConnection observer(dir.filePath(QStringLiteral("working")));
    EXPECT_EQ(observer.value(QStringLiteral("SELECT group_concat(id || name) FROM (SELECT id, name FROM measurements "
                                            "ORDER BY id)"))
                  .toString(),
              QStringLiteral("1a,2b,5e"));
}

// A version above the known one is opened without any migration step, as a newer layout may hold
// what this code does not understand.
TEST(DbManagerMigration, NewerWorkingProjectIsLeftAlone)
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("work"));
    {
        SqlTestConnection db(fileName);
        ASSERT_TRUE(db.exec(QStringLiteral("CREATE TABLE project_settings (id INTEGER, file_version INTEGER)")));
        ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO project_settings VALUES (1, 10)")));
        ASSERT_TRUE(db.exec(QStringLiteral("CREATE TABLE presets (id INTEGER, name TEXT, xml TEXT, pos INTEGER)")));
    }
    const auto manager = Qel::DbManager::makeProjectDbManager(nullptr, fileName);
    EXPECT_EQ(manager->fileState(), State::NewerVersion);
    SqlTestConnection observer(fileName);
    // Migrating an older project adds the demo_device table, as
    // OlderWorkingProjectIsBroughtToVersion8KeepingItsRows shows, so its absence means that the
    // migration did not start.
    EXPECT_EQ(observer.value(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'demo_device'")).toInt(), 0);
}

TEST_F(DbManagerTest, WrittenProjectReadsBackIntoAFreshDatabaseRowForRow)
{
    fillProject();
    // The name is bound, never spliced into the statement.
    const QString file = path(QStringLiteral("say \"hi\".jovp"));
    ASSERT_TRUE(project->writeProject(file));
    expectSoundProjectFile(file);
    // Taken before the project is closed; it is what the fresh project must match after the read,
    // ids included.
    const QStringList written = dump(project->database());

    // With the first manager gone, the rows that turn up in the fresh project can only come from
    // the saved file.
    project.reset();
    const auto fresh = Qel::DbManager::makeProjectDbManager(projectTestRepository(), path(QStringLiteral("fresh")));
    ASSERT_TRUE(fresh->readProject(file));
    EXPECT_EQ(dump(fresh->database()), written);
    // The value uses bit 63, which is stored as a negative number and has to come back as the same
    // unsigned one.
    EXPECT_EQ(fresh->projectSettings()->requiredHwFeatures(), 0x8000000000000100ull);
    EXPECT_EQ(fresh->demoDeviceTable()->name(), QStringLiteral("Demo"));
    EXPECT_EQ(fresh->amplifierCharacteristic()->deviceTypeId, 141_dti);
    // Detached again: a second read works.
    ASSERT_TRUE(fresh->readProject(file));
    EXPECT_EQ(dump(fresh->database()), written);
}

TEST_F(DbManagerTest, ReadOfAFileOfTheSameKindIsCommittedAndGivesNoIdTwice)
{
    // The working project and the file start with the same rows and are then driven apart in two
    // ways: the file's preset names a measurement far beyond its list, and the working project
    // goes on giving out ids.
    fillProject();
    const QString file = path(QStringLiteral("same.jovp"));
    ASSERT_TRUE(project->writeProject(file));
    {
        // The file's presets name a measurement beyond its rows.
        SqlTestConnection edit(file);
        // Puts id 40 into the preset's text only; the file's measurements table still has its
        // single row.
        ASSERT_TRUE(edit.exec(QStringLiteral("UPDATE presets SET xml = xml || '<measurement-id>40</measurement-id>' "
                                             "WHERE name = 'Preset 1'")));
    }
    // The working project has given out more ids than the file holds.
    QSqlQuery query(project->database());
    // fillProject left one extra measurement, so these twenty bring the highest id to 21, while
    // the saved file knows of id 1 only.
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(query.exec(QStringLiteral("INSERT INTO extra_measurements (name, spk) VALUES ('w', X'')")));
    const qint64 highestExtra = query.lastInsertId().toLongLong();
    // Releases the statement before the read works on the same connection.
    query.finish();

    ASSERT_TRUE(project->readProject(file));
    // Committed when it returns: another connection reads the file's rows.
    SqlTestConnection observer(path(QStringLiteral("work")));
    EXPECT_EQ(observer.value(QStringLiteral("SELECT count(*) FROM extra_measurements")).toInt(), 1);
    EXPECT_EQ(observer.value(QStringLiteral("SELECT name FROM demo_device")).toString(), QStringLiteral("Demo"));
    EXPECT_EQ(observer.value(QStringLiteral("SELECT count(*) FROM presets")).toInt(), 2);
    // The models are asked on the working project itself, without a reload by the test: the read
    // has to refresh them.
    EXPECT_EQ(project->presetListModel()->rowCount(), 2);
    EXPECT_EQ(project->demoDeviceTable()->name(), QStringLiteral("Demo"));
    // Ids go on above those given before and above those the presets name.
    ASSERT_TRUE(query.exec(QStringLiteral("INSERT INTO extra_measurements (name, spk) VALUES ('n', X'')")));
    // The read left one row in this list, but 21 was given out before, so the new id is at least
    // 22 and not 2.
    EXPECT_GT(query.lastInsertId().toLongLong(), highestExtra);
    ASSERT_TRUE(query.exec(QStringLiteral("INSERT INTO measurements (name, spk) VALUES ('n', X'')")));
    // Here the bound comes from the preset text: no row ever had id 40, yet it counts as used.
    EXPECT_GT(query.lastInsertId().toLongLong(), 40);
    query.finish();

    // What is saved after the read goes to the file by the working project's name, through each holder
    // of the connection; nothing is left beside it.
    ASSERT_TRUE(project->projectSettings()->setModelName(QStringLiteral("after the read")));
    const auto preset = project->presetListModel()->preset(0, false);
    ASSERT_TRUE(preset);
    ASSERT_TRUE(project->presetListModel()->savePresetsToNewRows({{QStringLiteral("after"), preset.get()}}));
    // Two presets came with the file and one was saved since.
    EXPECT_EQ(project->presetListModel()->rowCount(), 3);
    // The observer was opened by the file's name after the read. Had a holder of the connection
    // kept on writing to the file that was replaced, its row would not be seen here.
    EXPECT_EQ(observer.value(QStringLiteral("SELECT model_name FROM project_settings")).toString(),
              QStringLiteral("after the read"));
    EXPECT_EQ(observer.value(QStringLiteral("SELECT count(*) FROM presets WHERE name = 'after'")).toInt(), 1);
    EXPECT_EQ(observer.value(QStringLiteral("SELECT count(*) FROM measurements WHERE name = 'n'")).toInt(), 1);
    // Sibling copies are named after the project with "~" and a suffix; none may stay after the
    // read and the saves.
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("work~*")}, QDir::Files), QStringList());
}

// A file in WAL mode is read with what only its log holds, and the working project keeps its own
// journal mode.
TEST_F(DbManagerTest, ReadOfAFileInWalModeKeepsTheWorkingJournalMode)
{
    fillProject();
    const QString file = path(QStringLiteral("wal.jovp"));
    ASSERT_TRUE(project->writeProject(file));
    SqlTestConnection writer(file);
    ASSERT_EQ(writer.value(QStringLiteral("PRAGMA journal_mode = wal")).toString(), QStringLiteral("wal"));
    // Keeps the next change in the log: without automatic checkpoints it is not moved to the main
    // file. The writer also has to stay open during the read, since closing the last connection
    // would move the log over and remove it.
    ASSERT_TRUE(writer.exec(QStringLiteral("PRAGMA wal_autocheckpoint = 0")));
    ASSERT_TRUE(writer.exec(QStringLiteral("UPDATE demo_device SET name = 'in the log'")));

    ASSERT_TRUE(project->readProject(file));
    EXPECT_EQ(project->demoDeviceTable()->name(), QStringLiteral("in the log"));
    EXPECT_EQ(project->presetListModel()->rowCount(), 2);
    SqlTestConnection observer(path(QStringLiteral("work")));
    // The file's WAL mode is stored in its header and would come along if the file were taken over
    // byte for byte.
    EXPECT_EQ(observer.value(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("delete"));
    EXPECT_EQ(observer.value(QStringLiteral("SELECT name FROM demo_device")).toString(), QStringLiteral("in the log"));
}

TEST_F(DbManagerTest, RefusedReadsLeaveTheWorkingProjectUnchanged)
{
    fillProject();
    // The yardstick for all refusals: after each one the working project must still hold just
    // these rows.
    const QStringList before = dump(project->database());
    struct Case
    {
        const char *name;
        QStringList statements;
    };
    // Each case spoils a freshly saved file in one way. For the last, the rows go through p2 into
    // a presets table declared without NOT NULL, because the saved file's own table would not take
    // the NULL name.
    const Case cases[] = {
        {"newer", {"UPDATE project_settings SET file_version = 10"}},
        {"no presets table", {"DROP TABLE presets"}},
        {"no settings row", {"DELETE FROM project_settings"}},
        // Fails inside the copy: NOT NULL in the working schema.
        {"NULL preset name", {"CREATE TABLE p2 AS SELECT * FROM presets", "DROP TABLE presets",
                              "CREATE TABLE presets (id INTEGER PRIMARY KEY, name TEXT, xml TEXT, pos INTEGER)",
                              "INSERT INTO presets SELECT * FROM p2", "INSERT INTO presets VALUES (99, NULL, '', 5)"}},
    };
    for (const Case &c : cases) {
        const QString file = path(QStringLiteral("%1.jovp").arg(QLatin1String(c.name)));
        // A sound save first, so that the statements below are the only reason for the refusal.
        ASSERT_TRUE(project->writeProject(file));
        {
            SqlTestConnection db(file);
            for (const QString &statement : c.statements)
                ASSERT_TRUE(db.exec(statement)) << c.name << ": " << statement.toStdString();
        }
        EXPECT_FALSE(project->readProject(file)) << c.name;
        // For the case that fails in the middle of the copy, this shows that the rows already
        // taken over were undone.
        EXPECT_EQ(dump(project->database()), before) << c.name;
    }
    // SQLite creates a missing file when it opens one for writing, so reading an absent project
    // must neither succeed nor leave an empty file behind.
    EXPECT_FALSE(project->readProject(path(QStringLiteral("absent.jovp"))));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("absent.jovp"))));
}

// A cell of the presets' page damaged: its rows read without an error, so a read copied them (the
// damage with them) and a check said nothing. Checked first, the file is refused wherever it is read,
// and a damaged working project is not opened as one.
TEST_F(DbManagerTest, DamagedFilesAreRefusedBeforeTheyAreRead)
{
    fillProject();
    const QStringList before = dump(project->database());
    const QString damaged = path(QStringLiteral("damaged.ddd"));
    ASSERT_TRUE(QFile::copy(TestData::path(QStringLiteral("project/signed-16328.ddd")), damaged));
    const QString sound = path(QStringLiteral("sound.ddd"));
    ASSERT_TRUE(QFile::copy(TestData::path(QStringLiteral("project/signed.ddd")), sound));
    QFile::setPermissions(damaged, QFile::ReadOwner | QFile::WriteOwner);
    QFile::setPermissions(sound, QFile::ReadOwner | QFile::WriteOwner);
    // Kept for the last check, that opening the file as a working project did not write to it.
    const QByteArray damagedBytes = contentOf(damaged);

    struct Case
    {
        const char *name;
        QString file;
        bool sound;
    };
    // The order matters: the damaged file is refused and leaves the project as it was, while the
    // sound one replaces its rows, after which "before" no longer fits.
    const Case cases[] = {{"damaged", damaged, false}, {"sound", sound, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The sound one's presets are of types the test repository lacks: it is readable all the same.
        const State expected = c.sound ? State::InvalidPresets : State::NotReadable;
        EXPECT_EQ(Qel::DbManager::makeReadonlyDbManager(projectTestRepository(), c.file)->fileState(), expected);
        EXPECT_EQ(Qel::DbManager::verifyFile(projectTestRepository(), c.file).fileState, expected);
        // Starts after the two checks above, so only what readProject logs is looked at.
        LogCapture log;
        // Presets that cannot be built do not stop a read: the sound file is taken although its
        // state is InvalidPresets. Damage does stop it.
        EXPECT_EQ(project->readProject(c.file), c.sound);
        EXPECT_EQ(log.has(QtWarningMsg, {"Refusing damaged project file"}), !c.sound) << log.text().toStdString();
        if (!c.sound) {
            EXPECT_EQ(dump(project->database()), before);
        }
        SqlTestConnection observer(path(QStringLiteral("work")));
        // Asked after both reads: neither the refused nor the accepted file may leave damage in
        // the working project.
        EXPECT_EQ(observer.value(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    }

    // Damaged as the working project: not readable, and not written to.
    {
        // The manager closes at the end of this block, so the byte comparison below includes
        // anything written on closing.
        const auto working = Qel::DbManager::makeProjectDbManager(projectTestRepository(), damaged);
        EXPECT_EQ(working->fileState(), State::NotReadable);
    }
    EXPECT_EQ(contentOf(damaged), damagedBytes);
}

TEST_F(DbManagerTest, ReadsAnOlderFileByColumnPresence)
{
    const QString file = path(QStringLiteral("old.jovp"));
    {
        SqlTestConnection db(file);
        for (const char *statement :
             {"CREATE TABLE project_settings (id INTEGER, file_version INTEGER, device_type_id INTEGER)",
              "INSERT INTO project_settings VALUES (1, 4, 176)",
              "CREATE TABLE presets (id INTEGER PRIMARY KEY, name TEXT, xml TEXT, pos INTEGER)",
              "INSERT INTO presets VALUES (5, 'p', 'x', 0)"})
            ASSERT_TRUE(db.exec(QLatin1String(statement)));
    }
    // The file has just two tables and three settings columns. What is there is taken over, such
    // as type 176 and preset 5; for the rest the working schema's defaults stand, as model id
    // 0xFFFF shows. The preset's text "x" does not stop the read either.
    ASSERT_TRUE(project->readProject(file));
    // The working project keeps the current version and does not take over the file's 4.
    EXPECT_EQ(project->getFileVersion(), Qel::ProjectFileVersion);
    EXPECT_EQ(project->projectSettings()->deviceTypeId(), 176_dti);
    EXPECT_EQ(project->projectSettings()->modelId(), 0xFFFF);
    EXPECT_EQ(project->demoDeviceTable()->name(), QStringLiteral("-"));
    SqlTestConnection observer(path(QStringLiteral("work")));
    EXPECT_EQ(observer.value(QStringLiteral("SELECT name FROM presets WHERE id = 5")).toString(), QStringLiteral("p"));
}

// Opening a project clears what killed saves of it left behind, and only that.
TEST_F(DbManagerTest, ReadRemovesCopiesThatInterruptedSavesLeft)
{
    fillProject();
    const QString file = path(QStringLiteral("saved.jovp"));
    ASSERT_TRUE(project->writeProject(file));
    // Three names carry the "~new" mark of a save's sibling copy, one of them a journal;
    // "saved.jovp.bak" does not and must stay, as it may be a file of the user's.
    for (const char *name : {"saved.jovp~new", "saved.jovp~new2", "saved.jovp~new2-journal", "saved.jovp.bak"}) {
        QFile leftover(path(QLatin1String(name)));
        ASSERT_TRUE(leftover.open(QIODevice::WriteOnly)) << name;
    }
    ASSERT_TRUE(project->readProject(file));
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("saved.jovp*")}, QDir::Files),
              (QStringList{QStringLiteral("saved.jovp"), QStringLiteral("saved.jovp.bak")}));
}

// What a read cannot keep is named in the log, and presets it cannot build show in the file state.
TEST_F(DbManagerTest, ReadNamesWhatItDropsAndReportsInvalidPresets)
{
    fillProject();
    const QString sound = path(QStringLiteral("sound.jovp"));
    const QString file = path(QStringLiteral("extra.jovp"));
    ASSERT_TRUE(project->writeProject(sound));
    ASSERT_TRUE(project->writeProject(file));
    {
        SqlTestConnection db(file);
        // One thing for each kind of loss: a table and a column that the working schema does not
        // have, and a preset row that is copied but cannot be built.
        for (const char *statement : {"CREATE TABLE later_table (id INTEGER)", "ALTER TABLE presets ADD COLUMN later_column TEXT",
                                      "INSERT INTO presets (name, xml, pos) VALUES ('broken', 'no xml', 99)"})
            ASSERT_TRUE(db.exec(QLatin1String(statement))) << statement;
    }
    LogCapture log;
    ASSERT_TRUE(project->readProject(file));
    EXPECT_TRUE(log.has(QtWarningMsg, {"leaves out table", "later_table"})) << log.text().toStdString();
    EXPECT_TRUE(log.has(QtWarningMsg, {"leaves out column", "presets", "later_column"})) << log.text().toStdString();
    // SQLite's own tables, such as sqlite_sequence, are not project content; naming them as left
    // out would be a false alarm at every read.
    EXPECT_FALSE(log.has(QtWarningMsg, {"leaves out", "sqlite_"})) << log.text().toStdString();
    EXPECT_EQ(project->fileState(), State::InvalidPresets);
    // A sound file read afterwards clears the state.
    ASSERT_TRUE(project->readProject(sound));
    EXPECT_EQ(project->fileState(), State::Okay);
}

TEST_F(DbManagerTest, ClearDbEmptiesTheListsAndResetsTheSingleRows)
{
    fillProject();
    // Set to something other than 0, so that the reset checked below can be seen.
    ASSERT_TRUE(project->projectSettings()->set(QStringLiteral("revision"), 4));
    ASSERT_TRUE(project->clearDb());

    SqlTestConnection observer(path(QStringLiteral("work")));
    for (const char *table : {"presets", "binary_presets", "measurements", "extra_measurements"})
        EXPECT_EQ(observer.value(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table))).toInt(), 0) << table;
    // The rows stay, so that later writes to them land.
    EXPECT_EQ(observer.value(QStringLiteral("SELECT count(*) FROM demo_device")).toInt(), 1);
    EXPECT_EQ(project->demoDeviceTable()->name(), QStringLiteral("-"));
    EXPECT_FALSE(project->demoDeviceTable()->hasAes());
    // A write that updates the existing row would change nothing if clearDb had removed it, hence
    // the second look through the observer.
    ASSERT_TRUE(project->demoDeviceTable()->setAll(QStringLiteral("Next"), false, false, true));
    EXPECT_EQ(observer.value(QStringLiteral("SELECT name FROM demo_device")).toString(), QStringLiteral("Next"));

    // The clear resets some settings and keeps others: the name goes, the model id falls from 7 to
    // 1 and the revision from 4 to 0, while vendor 10 and the bridging mode stay.
    const Qel::ProjectSettings *settings = project->projectSettings();
    EXPECT_EQ(settings->modelName(), QString());
    EXPECT_EQ(settings->modelId(), 1); // vendor 10 has models
    EXPECT_EQ(settings->revision(), 0);
    EXPECT_TRUE(settings->isStandalone());
    EXPECT_EQ(settings->vendorId(), Zan::VendorId(10));
    EXPECT_EQ(settings->bridgingMode(), 1);
}

// The lists show what the file holds after every change of the whole project.
TEST_F(DbManagerTest, MeasurementListsFollowReadAndClear)
{
    // The same two model objects are used to the end, because callers hold on to them: a clear or
    // a read has to refresh them in place.
    Qel::DefaultFlatMeasurementListModel *measurements = project->measurementListModel();
    Qel::MeasurementListModel *extra = project->extraMeasurementListModel();
    ASSERT_TRUE(measurements && extra);
    EXPECT_EQ(measurements->rowCount(), 1); // the flat curve
    EXPECT_EQ(extra->rowCount(), 0);

    fillProject();
    ASSERT_TRUE(project->writeProject(path(QStringLiteral("filled.jovp"))));
    ASSERT_TRUE(project->clearDb());
    EXPECT_EQ(measurements->rowCount(), 1);
    EXPECT_EQ(extra->rowCount(), 0);

    ASSERT_TRUE(project->readProject(path(QStringLiteral("filled.jovp"))));
    // The flat curve, which is no stored row, comes first, so the stored "m" is row 1. Column 0
    // gives its id and column 1 its name.
    ASSERT_EQ(measurements->rowCount(), 2);
    EXPECT_EQ(measurements->data(measurements->index(1, 1)).toString(), QStringLiteral("m"));
    // The delay is asked for by id and not by row; 1.5 is the offset that fillProject stored.
    EXPECT_DOUBLE_EQ(measurements->computedDelayForId(measurements->data(measurements->index(1, 0)).toInt()), 1.5);
    ASSERT_EQ(extra->rowCount(), 1);
    EXPECT_DOUBLE_EQ(extra->measurementVoltageForId(extra->data(extra->index(0, 0)).toInt()), 4.0);
}

// The context holds no copy to be refreshed by hand: a change of the settings has to show in its
// values and be announced by valueChanged.
TEST_F(DbManagerTest, ContextFollowsTheSettings)
{
    const std::shared_ptr<Zan::PresetContext> context = project->presetContext();
    const Zan::TIAddr deviceType{Zan::ContextTag, Zan::DeviceTypeIdTag};
    // Id 0 is the flat curve, which has a delay of 0 in a project without any measurements.
    const Zan::TIAddr flatDelay{Zan::ContextTag, Zan::MeasurementDelayTag, 0};
    const Zan::TIAddr features{Zan::ContextTag, Zan::RequiredHwFeaturesTag};
    EXPECT_EQ(context->readValue(deviceType).toInt(), 141);
    EXPECT_TRUE(context->hasAddress(flatDelay));
    EXPECT_EQ(context->readValue(flatDelay).toDouble(), 0.0);

    int changes = 0;
    QObject::connect(context.get(), &Zan::PresetContext::valueChanged, [&](const Zan::TIAddr &) { ++changes; });
    ASSERT_TRUE(project->setDeviceTypeId(Zan::DeviceTypeId(176)));
    // Only that a change was signalled is fixed, not how often.
    EXPECT_GT(changes, 0);
    EXPECT_EQ(context->readValue(deviceType).toInt(), 176);
    EXPECT_EQ(project->amplifierCharacteristic()->deviceTypeId, 176_dti);
    ASSERT_TRUE(project->projectSettings()->setRequiredHwFeatures(256));
    EXPECT_EQ(context->readValue(features).value<quint64>(), 256u);
    // Vendor and model were not set, so they read 0xff and 0xffff; 176 is 0xb0 in hex, padded to
    // four digits.
    EXPECT_EQ(context->deviceSpecMini().fullModelId(), QStringLiteral("0xff:00b0:ffff"));

    // The context may outlive its project; it then answers as for an unknown device.
    project.reset();
    EXPECT_EQ(context->deviceSpecMini(), Zan::DeviceSpecMini{});
}

// The project's context knows the measurements the project's list holds, also after a read.
TEST_F(DbManagerTest, ContextAnswersStoredMeasurementDelays)
{
    const std::shared_ptr<Zan::PresetContext> context = project->presetContext();
    // Builds the address of the delay of one measurement; the id is the last part of the address.
    const auto delay = [](int id) { return Zan::TIAddr{Zan::ContextTag, Zan::MeasurementDelayTag, id}; };
    fillProject();
    ASSERT_TRUE(project->writeProject(path(QStringLiteral("filled.jovp"))));
    ASSERT_TRUE(project->clearDb());
    // Id 1 belonged to the measurement that the clear removed; a context that still answered for
    // it would give presets a delay without a source.
    EXPECT_FALSE(context->hasAddress(delay(1)));

    int changes = 0;
    QObject::connect(context.get(), &Zan::PresetContext::valueChanged, [&](const Zan::TIAddr &) { ++changes; });
    ASSERT_TRUE(project->readProject(path(QStringLiteral("filled.jovp"))));
    EXPECT_GT(changes, 0);
    Qel::DefaultFlatMeasurementListModel *measurements = project->measurementListModel();
    ASSERT_EQ(measurements->rowCount(), 2);
    // The id is taken from the list, so the test does not depend on the number the read gave the
    // measurement.
    const int id = measurements->data(measurements->index(1, 0)).toInt();
    EXPECT_TRUE(context->hasAddress(delay(id)));
    EXPECT_DOUBLE_EQ(context->readValue(delay(id)).toDouble(), 1.5);

    project.reset();
    EXPECT_FALSE(context->hasAddress(delay(id)));
    // The flat curve needs no project, so id 0 is still answered when the stored ids no longer
    // are.
    EXPECT_TRUE(context->hasAddress(delay(0)));
}

TEST_F(DbManagerTest, VerifyFileReportsTheIdentity)
{
    fillProject();
    const QString file = path(QStringLiteral("saved.jovp"));
    ASSERT_TRUE(project->writeProject(file));
    const Qel::DbManager::VerifyResult result = Qel::DbManager::verifyFile(projectTestRepository(), file);
    EXPECT_EQ(result.fileState, State::Okay);
    EXPECT_EQ(result.vendorId, Zan::VendorId(10));
    EXPECT_EQ(result.deviceTypeId, 141_dti);
    EXPECT_EQ(result.modelId, 7);
    EXPECT_EQ(result.fileVersion, Qel::ProjectFileVersion);
    // The device name of the result is the model name from the settings, not the demo device's
    // name.
    EXPECT_EQ(result.deviceName, QStringLiteral("Model"));
    EXPECT_EQ(result.presetCount, 2);
    // Vendor 10 is 0x0a, type 141 is 0x8d and model 7 stays 7, with vendor in two digits and the
    // others in four.
    EXPECT_EQ(result.toDeviceSpecMini().fullModelId(), QStringLiteral("0x0a:008d:0007"));
}

namespace {

// Sibling copies left in a folder.
QStringList leftovers(const QString &folder)
{
    // The pattern takes in "~new", numbered ones such as "~new2" and their journals. Hidden and
    // system entries are listed too, so that no leftover escapes by its attributes.
    return QDir(folder).entryList({QStringLiteral("*~new*")}, QDir::AllEntries | QDir::Hidden | QDir::System);
}

class DbManagerExportTest : public DbManagerTest
{
protected:
    // Adds one preset per text, with names and positions counted from 0. Texts are not checked, so
    // a broken one can be put in on purpose. One measurement is added as well, which the exports
    // are expected to carry whatever their flags.
    void addPresets(const QStringList &xmls)
    {
        QSqlQuery query(project->database());
        ASSERT_TRUE(query.prepare(QStringLiteral("INSERT INTO presets (name, xml, pos) VALUES (?, ?, ?)")));
        int pos = 0;
        for (const QString &xml : xmls) {
            query.addBindValue(QStringLiteral("Preset %1").arg(pos));
            query.addBindValue(xml);
            query.addBindValue(pos++);
            ASSERT_TRUE(query.exec()) << pos;
        }
        // Passing a new statement to exec replaces the prepared one, so the query can be used
        // again.
        ASSERT_TRUE(query.exec(QStringLiteral("INSERT INTO measurements (name, spk) VALUES ('m', X'01')")));
    }
};

} // namespace

TEST_F(DbManagerExportTest, FlagsChooseImagesAndRows)
{
    addPresets({emptyPresetXml(4000), emptyPresetXml(4000)});
    writeSettings();
    struct Case
    {
        bool binary;
        bool rows;
        int binaryCount;
        int rowCount;
    };
    // The flags work independently: the first adds one binary image for each preset, the second
    // keeps the XML rows. With two presets, (true, false) gives 2 images and 0 rows.
    for (const Case &c : {Case{false, false, 0, 0}, Case{false, true, 0, 2}, Case{true, false, 2, 0}, Case{true, true, 2, 2}}) {
        SCOPED_TRACE(testing::Message() << "binary " << c.binary << ", rows " << c.rows);
        // The flags print as 0 or 1, so each combination gets a file of its own, from
        // export-00.ddd to export-11.ddd.
        const QString target = path(QStringLiteral("export-%1%2.ddd").arg(c.binary).arg(c.rows));
        ASSERT_EQ(project->exportProject(target, c.binary, c.rows), Qel::ExportErrorCode::Success);
        EXPECT_TRUE(leftovers(dir.path()).isEmpty());
        expectSoundProjectFile(target);
        {
            // Opened read-only, so that looking at the signed file cannot change it.
            SqlTestConnection observer(target, QStringLiteral("QSQLITE_OPEN_READONLY"));
            EXPECT_EQ(observer.value(QStringLiteral("SELECT count(*) FROM binary_presets")).toInt(), c.binaryCount);
            EXPECT_EQ(observer.value(QStringLiteral("SELECT count(*) FROM presets")).toInt(), c.rowCount);
            EXPECT_EQ(observer.value(QStringLiteral("SELECT count(*) FROM measurements")).toInt(), 1);
            // An export clears the four measuring ranges in its copy; the working project must
            // keep its own, as the 120 below shows.
            EXPECT_EQ(observer.value(QStringLiteral("SELECT spl_range_lo + spl_range_hi + group_delay_range_lo + "
                                                     "group_delay_range_hi FROM project_settings"))
                          .toDouble(),
                      0.0);
            if (c.binary) {
                // The smallest length speaks for all images: one empty image would make it 0.
                EXPECT_GT(observer.value(QStringLiteral("SELECT min(length(data)) FROM binary_presets")).toInt(), 0);
            }
        }
        const auto exported = Qel::DbManager::makeReadonlyDbManager(projectTestRepository(), target);
        EXPECT_EQ(exported->fileState(), State::Okay);
        EXPECT_EQ(exported->hasBinaryPresets(), c.binary);
        EXPECT_TRUE(exported->verifyDddSignature());
    }
    // The working project keeps its ranges and has no signature.
    EXPECT_EQ(project->projectSettings()->get(QStringLiteral("spl_range_hi")).toDouble(), 120.0);
    EXPECT_FALSE(project->verifyDddSignature());
}

TEST_F(DbManagerExportTest, FailuresLeaveNoFileAndTheOldTarget)
{
    // The second preset cannot be turned into an image, so an export with images fails after work
    // on the copy has begun.
    addPresets({emptyPresetXml(4000), QStringLiteral("no xml")});
    const QString target = path(QStringLiteral("old.ddd"));
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old definition");
    }
    EXPECT_EQ(project->exportProject(target, true, true), Qel::ExportErrorCode::ExportFailed);
    // The old bytes survive because the export is built beside the target and takes its place only
    // when it is complete.
    EXPECT_EQ(contentOf(target), QByteArray("old definition"));
    EXPECT_TRUE(leftovers(dir.path()).isEmpty());

    // A folder that is not empty cannot be replaced by a file.
    const QString folder = path(QStringLiteral("folder.ddd"));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/inside")));
    // Asked for without images, the export gets past the broken preset and fails only at the last
    // step, which has an error code of its own. The folder and what is in it must stay.
    EXPECT_EQ(project->exportProject(folder, false, true), Qel::ExportErrorCode::CannotReplaceTarget);
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/inside")).isDir());
    EXPECT_TRUE(leftovers(dir.path()).isEmpty());
}

// Copies that exports killed midway left beside the target go with the next export; an export that
// fails on a full disk while it finishes its copy leaves neither the copy nor the copy's journal.
TEST_F(DbManagerExportTest, ExportsLeaveNoCopiesOrJournalsBehind)
{
    QStringList presets;
    // Enough presets that their images need more than the little room left to the second export.
    for (int i = 0; i < 24; ++i)
        presets << emptyPresetXml(4000);
    addPresets(presets);
    const QString target = path(QStringLiteral("show.ddd"));
    // What killed exports leave: the first copy, a numbered one made when that name was taken, and
    // a journal.
    for (const char *left : {"~new", "~new2", "~new2-journal"}) {
        QFile f(target + QLatin1String(left));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("cut off");
    }
    ASSERT_EQ(project->exportProject(target, false, true), Qel::ExportErrorCode::Success);
    EXPECT_TRUE(leftovers(dir.path()).isEmpty()) << leftovers(dir.path()).join(' ').toStdString();

    // The copy fits; its images do not.
    const qint64 copyBytes = QFileInfo(target).size();
    // Declared outside the block and checked after it, so that the test's own output is not
    // written while the limit holds.
    Qel::ExportErrorCode result = Qel::ExportErrorCode::Success;
    {
        // The first export without images gives the size of the bare copy. With 512 bytes more
        // allowed, the second can make its copy but runs out of room when the images are added.
        const FileSizeLimit diskFull(rlim_t(copyBytes + 512));
        ASSERT_TRUE(diskFull.isActive());
        result = project->exportProject(path(QStringLiteral("full.ddd")), true, true);
    }
    EXPECT_EQ(result, Qel::ExportErrorCode::ExportFailed);
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("full.ddd"))));
    EXPECT_TRUE(leftovers(dir.path()).isEmpty()) << leftovers(dir.path()).join(' ').toStdString();
}

TEST_F(DbManagerExportTest, EditedDefinitionFileFailsItsSignatureCheck)
{
    addPresets({emptyPresetXml()});
    const QString target = path(QStringLiteral("signed.ddd"));
    ASSERT_EQ(project->exportProject(target, false, true), Qel::ExportErrorCode::Success);
    {
        SqlTestConnection db(target);
        ASSERT_TRUE(db.exec(QStringLiteral("UPDATE presets SET name = 'edited'")));
    }
    // The stored signature is still the one made at export, while the signature computed from the
    // edited rows differs.
    EXPECT_FALSE(Qel::DbManager::makeReadonlyDbManager(projectTestRepository(), target)->verifyDddSignature());
    {
        SqlTestConnection db(target);
        // A file without a signature must fail like one with a wrong signature; otherwise removing
        // it would be enough to get an edited file accepted.
        ASSERT_TRUE(db.exec(QStringLiteral("UPDATE project_settings SET ddd_signature = NULL")));
    }
    EXPECT_FALSE(Qel::DbManager::makeReadonlyDbManager(projectTestRepository(), target)->verifyDddSignature());
}

// Presets refer to measurements by id: an edited measurement changes what a preset means.
TEST_F(DbManagerExportTest, EditedMeasurementsAndDemoDeviceFailTheSignatureCheck)
{
    addPresets({emptyPresetXml()});
    {
        QSqlQuery query(project->database());
        // Every table that the edits below touch needs a row, as an UPDATE or DELETE that finds
        // none changes nothing and leaves the signature valid. For the demo device the existing
        // row 1 is replaced.
        ASSERT_TRUE(query.exec(QStringLiteral("INSERT INTO extra_measurements (name, spk) VALUES ('e', X'02')")));
        ASSERT_TRUE(query.exec(QStringLiteral("INSERT OR REPLACE INTO demo_device (id, name) VALUES (1, 'demo')")));
    }
    const QString target = path(QStringLiteral("signed.ddd"));
    ASSERT_EQ(project->exportProject(target, false, true), Qel::ExportErrorCode::Success);
    {
        SqlTestConnection observer(target, QStringLiteral("QSQLITE_OPEN_READONLY"));
        EXPECT_EQ(observer.value(QStringLiteral("SELECT file_version FROM project_settings")).toInt(),
                  Qel::ProjectFileVersion);
    }
    // Asserted first: if the untouched export did not pass, each edit below would seem to be
    // caught for the wrong reason.
    ASSERT_TRUE(Qel::DbManager::makeReadonlyDbManager(projectTestRepository(), target)->verifyDddSignature());
    // Setting the version to 8 has to fail as well: it selects the layout without measurements,
    // for which the stored signature was not made.
    const char *edits[] = {
        "UPDATE measurements SET name = 'x'",
        "UPDATE measurements SET spk = X'03'",
        "UPDATE measurements SET offset_ms = 0.5",
        "UPDATE measurements SET measurement_voltage = 4.0",
        "UPDATE measurements SET id = id + 1",
        "INSERT INTO measurements (name, spk) VALUES ('new', X'')",
        "UPDATE extra_measurements SET spk = X'0203'",
        "DELETE FROM extra_measurements",
        "UPDATE demo_device SET has_aes = 1",
        "UPDATE demo_device SET name = 'other'",
        "UPDATE project_settings SET file_version = 8",
    };
    for (const char *edit : edits) {
        SCOPED_TRACE(edit);
        const QString copy = path(QStringLiteral("edited.ddd"));
        // QFile::copy does not overwrite, so the copy of the round before has to go first.
        QFile::remove(copy);
        ASSERT_TRUE(QFile::copy(target, copy));
        {
            SqlTestConnection db(copy);
            ASSERT_TRUE(db.exec(QString::fromLatin1(edit)));
        }
        EXPECT_FALSE(Qel::DbManager::makeReadonlyDbManager(projectTestRepository(), copy)->verifyDddSignature());
    }
}

namespace {

// Computes signatures over a writable copy of a signed fixture. The key can be replaced by a
// setting that outlives the process, so it is removed before and after each test: before for what
// an earlier run left, after so that the next test gets the built-in key.
class ProjectSignatureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QSettings().remove(keySetting);
        ASSERT_TRUE(QFile::copy(TestData::path(QStringLiteral("project/signed.ddd")), fixture));
        QFile::setPermissions(fixture, QFile::ReadOwner | QFile::WriteOwner);
    }
    void TearDown() override { QSettings().remove(keySetting); }

    // Computes the signature anew from the rows and does not read the stored one. The key is asked
    // for at each call, so a key set between two calls takes effect. On failure the test is marked
    // and an empty array comes back.
    QByteArray signatureOf(const QString &fileName) const
    {
        SqlTestConnection db(fileName);
        const auto signature = Qel::computeProjectSignature(db.db(), Qel::projectSignatureKey());
        EXPECT_TRUE(signature.has_value());
        return signature.value_or(QByteArray());
    }

    const QString keySetting = QStringLiteral("projectDatabase/dddSignatureKey");
    QTemporaryDir dir;
    // Initialised from dir, which therefore has to be declared above it.
    const QString fixture = dir.filePath(QStringLiteral("signed.ddd"));
};

} // namespace

TEST_F(ProjectSignatureTest, EqualsTheIndependentlyComputedValue)
{
    // The expected value is stored as hex text; trimmed drops the line end of that file.
    EXPECT_EQ(signatureOf(fixture).toHex(), TestData::read(QStringLiteral("project/signed.ddd.hmac")).trimmed());
    const QString v9 = dir.filePath(QStringLiteral("signed_v9.ddd"));
    ASSERT_TRUE(QFile::copy(TestData::path(QStringLiteral("project/signed_v9.ddd")), v9));
    QFile::setPermissions(v9, QFile::ReadOwner | QFile::WriteOwner);
    // Version 9 signs more tables than version 8, so each layout has an expected value of its own.
    EXPECT_EQ(signatureOf(v9).toHex(), TestData::read(QStringLiteral("project/signed_v9.ddd.hmac")).trimmed());
}

// Version 8 files keep their layout: measurements and the demo device are not signed there.
TEST_F(ProjectSignatureTest, Version8LeavesMeasurementsOutVersion9SignsThem)
{
    const QString v9 = dir.filePath(QStringLiteral("signed_v9.ddd"));
    ASSERT_TRUE(QFile::copy(TestData::path(QStringLiteral("project/signed_v9.ddd")), v9));
    QFile::setPermissions(v9, QFile::ReadOwner | QFile::WriteOwner);
    struct Case
    {
        const char *statement;
        bool changesVersion8;
        bool changesVersion9;
    };
    // The change of 1e-9 shows that numbers are signed in full precision and not as rounded text.
    // The signature column has to stay out of both layouts, since storing the signature would
    // otherwise make it wrong at once.
    const Case cases[] = {
        {"INSERT INTO measurements (name, spk) VALUES ('m', X'01')", false, true},
        {"UPDATE measurements SET offset_ms = offset_ms + 1e-9", false, true},
        {"UPDATE measurements SET measurement_voltage = 2.84 WHERE id = 1", false, true},
        {"UPDATE extra_measurements SET name = 'x'", false, true},
        {"INSERT OR REPLACE INTO demo_device (id, name, has_dante) VALUES (1, 'Demo 4', 0)", false, true},
        {"UPDATE presets SET name = 'x' WHERE id = 2", true, true},
        {"UPDATE project_settings SET spl_range_lo = 1", false, false},
        {"UPDATE project_settings SET ddd_signature = X'01'", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.statement);
        // Each statement is run against both layouts, with the expectation that belongs to each.
        for (const auto &[file, changes] : {std::pair{fixture, c.changesVersion8}, std::pair{v9, c.changesVersion9}}) {
            const QByteArray original = signatureOf(file);
            const QString copy = dir.filePath(QStringLiteral("copy.ddd"));
            QFile::remove(copy);
            ASSERT_TRUE(QFile::copy(file, copy));
            {
                SqlTestConnection db(copy);
                ASSERT_TRUE(db.exec(QString::fromLatin1(c.statement)));
            }
            EXPECT_EQ(signatureOf(copy) != original, changes) << qPrintable(file);
        }
    }
}

TEST_F(ProjectSignatureTest, ConfiguredKeyReplacesTheBuiltInOne)
{
    // Computed before the setting is written, while the key in force is still the built-in one.
    const QByteArray builtIn = signatureOf(fixture);
    QSettings().setValue(keySetting, QByteArray("site key"));
    EXPECT_NE(signatureOf(fixture), builtIn);
}

// HMAC pads its key with zero bytes: an empty key signs as a single zero byte does, and signs at all.
TEST_F(ProjectSignatureTest, EmptyKeySignsAsAZeroByte)
{
    SqlTestConnection db(fixture);
    const auto empty = Qel::computeProjectSignature(db.db(), QByteArray());
    const auto zeroByte = Qel::computeProjectSignature(db.db(), QByteArray(1, '\0'));
    ASSERT_TRUE(empty.has_value());
    ASSERT_TRUE(zeroByte.has_value());
    EXPECT_EQ(empty->size(), 32);
    EXPECT_EQ(*empty, *zeroByte);
    // A key of one other byte gives another value, so the equality above does not come from a key
    // that is ignored.
    EXPECT_NE(*empty, *Qel::computeProjectSignature(db.db(), QByteArray("\x01")));
}

TEST_F(ProjectSignatureTest, ChangesWithEverySignedFieldAndNotWithTheRest)
{
    const QByteArray original = signatureOf(fixture);
    struct Case
    {
        const char *statement;
        bool changes;
    };
    // An added row with an empty name and text has to count, so rows are signed even where their
    // fields add no bytes. The case that moves a preset to the other list keeps name, content and
    // position, so the signature must also tell which list a row is in.
    const Case cases[] = {
        {"UPDATE project_settings SET vendor_id = 11", true},
        {"UPDATE project_settings SET device_type_id = 177", true},
        {"UPDATE project_settings SET model_id = 1", true},
        {"UPDATE project_settings SET model_name = 'Buhne 12'", true},
        {"UPDATE project_settings SET revision = 4", true},
        {"UPDATE project_settings SET is_standalone = 1", true},
        {"UPDATE project_settings SET required_hw_features = required_hw_features - 256", true},
        {"UPDATE project_settings SET device_configuration = '{\"bridging_mode\":2}'", true},
        {"UPDATE presets SET pos = 7 WHERE id = 1", true},
        {"UPDATE presets SET name = 'x' WHERE id = 2", true},
        {"UPDATE presets SET xml = 'x' WHERE id = 3", true},
        {"UPDATE presets SET id = 9 WHERE id = 2", true}, // reorders two rows of one pos
        {"DELETE FROM presets WHERE id = 3", true},
        {"INSERT INTO presets (name, xml, pos) VALUES ('', '', 9)", true},
        {"UPDATE binary_presets SET pos = 1 WHERE id = 1", true},
        {"UPDATE binary_presets SET name = 'x' WHERE id = 1", true},
        {"UPDATE binary_presets SET data = X'00' WHERE id = 2", true},
        // The same fields, moved from one list to the other.
        {"INSERT INTO binary_presets (name, data, pos) SELECT name, CAST(xml AS BLOB), pos FROM presets WHERE id = 1; "
         "DELETE FROM presets WHERE id = 1",
         true},
        {"UPDATE project_settings SET spl_range_lo = 0, spl_range_hi = 0", false},
        {"UPDATE project_settings SET group_delay_range_lo = 1, group_delay_range_hi = 2", false},
        {"UPDATE project_settings SET ddd_signature = X'0102'", false},
        {"UPDATE project_settings SET file_version = 7", false},
    };
    for (const Case &c : cases) {
        const QString copy = dir.filePath(QStringLiteral("copy.ddd"));
        QFile::remove(copy);
        ASSERT_TRUE(QFile::copy(fixture, copy));
        {
            SqlTestConnection db(copy);
            // Only the moving case holds two statements. They are split at a semicolon with a
            // space, so no text inside a case may contain that pair.
            for (const QString &statement : QString::fromLatin1(c.statement).split(QStringLiteral("; ")))
                ASSERT_TRUE(db.exec(statement)) << statement.toStdString();
        }
        EXPECT_EQ(signatureOf(copy) != original, c.changes) << c.statement;
    }
}

TEST(ProjectSignatureCompare, EqualOnlyForEqualBytes)
{
    EXPECT_TRUE(Qel::signaturesEqual(QByteArray("abc"), QByteArray("abc")));
    EXPECT_FALSE(Qel::signaturesEqual(QByteArray("abc"), QByteArray("abd")));
    // A comparison over the shorter length alone would find "ab" equal to "abc", and an empty
    // array equal to anything.
    EXPECT_FALSE(Qel::signaturesEqual(QByteArray("abc"), QByteArray("ab")));
    EXPECT_FALSE(Qel::signaturesEqual(QByteArray("abc"), QByteArray()));
}

namespace {

// A designer project of 5,000 presets (87 MB) took 589 MB to read: the presets themselves (their trees
// and stored texts) and, on top, every text encoded once more before any was built. Reading now peaks
// within half again of what the read presets hold (1.7 times before).
TEST(DbManagerMemory, ReadingManyPresetsPeaksNearWhatThePresetsHold)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("many.jovp"));
    constexpr int Presets = 2000;
    {
        // A working project is itself a readable project file, so no save is needed. This manager
        // ends with the block, before memory is measured.
        const auto source = Qel::DbManager::makeProjectDbManager(projectTestRepository(), file);
        QSqlQuery query(source->database());
        // One transaction around all inserts, as each would otherwise be committed and synced to
        // disk by itself.
        ASSERT_TRUE(source->database().transaction());
        ASSERT_TRUE(query.prepare(QStringLiteral("INSERT INTO presets (name, xml, pos) VALUES (?, ?, ?)")));
        const QString xml = emptyPresetXml();
        for (int i = 0; i < Presets; ++i) {
            query.addBindValue(QStringLiteral("Preset %1").arg(i));
            query.addBindValue(xml);
            query.addBindValue(i);
            ASSERT_TRUE(query.exec());
        }
        ASSERT_TRUE(source->database().commit());
    }
    // Lives outside the measured function, so the presets are still held when it returns; a
    // manager local to it would free them and leave nothing to compare the peak with.
    std::unique_ptr<Qel::DbManager> kept;
    const std::optional<PeakMemory::Growth> growth = PeakMemory::growth([&] {
        kept = Qel::DbManager::makeProjectDbManager(projectTestRepository(), dir.filePath(QStringLiteral("work")));
        kept->readProject(file);
    });
    if (!growth)
        GTEST_SKIP() << "peak memory cannot be measured here";
    // Guards the ratio below: if the presets were not held after the read, held memory would be
    // small and the comparison would say nothing about reading.
    ASSERT_GT(growth->heldKiB, QFileInfo(file).size() / 1024) << "the presets are held";
    // With 200,000 KiB held, for example, the peak has to stay below 300,000 KiB.
    EXPECT_LT(double(growth->peakKiB), 1.5 * double(growth->heldKiB)) << growth->peakKiB << " KiB at the peak";
}

} // namespace
