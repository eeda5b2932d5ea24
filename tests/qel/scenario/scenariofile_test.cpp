/*
 * Reads scenario files into a working SQLite database and checks that the data is replaced whole,
 * repaired, or refused with nothing changed. Most tests follow one path: copy a stored scenario
 * into a temporary directory, alter the copy through its own connection, close that, call
 * readScenarioFile, then query the working data and the captured log. The fixture's working rows
 * differ from those of the files, so a comparison of full dumps shows whether a refused read left
 * anything behind. The remaining tests cover clearing the working data, rollback after a failure,
 * and the program's default fixture values.
 */
#include "qel/scenario/scenariofile.h"
#include "qel/store/scenarioschema.h"
#include "qel/stylehooks.h"
#include "support/logcapture.h"
#include "support/projecttestsupport.h"
#include "support/sqltestconnection.h"
#include "support/testdata.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The values given to the read and clear calls for the rows a scenario starts with. The yellow is
// seen again in the clear test as the stored text #ffff00.
const Qel::ScenarioFixtureValues Fixtures{QStringLiteral("<?xml version=\"1.0\"?><preset type=\"6502\"/>"),
                                          QStringLiteral("Main System"), QColor(Qt::yellow)};

// Every row of every scenario table as text.
QStringList dump(const QSqlDatabase &db)
{
    QStringList rows;
    for (const Qel::ScenarioTable &table : Qel::scenarioTables()) {
        QSqlQuery query(db);
        // Sorting by rowid gives each table a fixed order, so two dumps can be compared line by
        // line. Each line starts with its table's name, which tells apart equal rows of different
        // tables; an empty table adds no line.
        EXPECT_TRUE(query.exec(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(table.name)));
        while (query.next()) {
            QStringList values{table.name};
            for (int i = 0; i < query.record().count(); ++i)
                values << query.value(i).toString();
            rows << values.join(QLatin1Char('|'));
        }
    }
    return rows;
}

// Gives each test a working database that already holds data, and a way to get writable copies of
// the stored scenario files. The database and the copies share one temporary directory, so a copy
// must not be named "scenario", the name of the working database.
class ScenarioFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Foreign keys are a setting of the connection in SQLite and are off by default. They have
        // to be on before the rows below go in, and stay on for the reads, which must fail on a
        // routing into an unknown device.
        ASSERT_TRUE(work.exec(QStringLiteral("PRAGMA foreign_keys=ON;")));
        ASSERT_TRUE(work.exec(QStringLiteral("PRAGMA synchronous=OFF;")));
        Qel::createScenarioSchema(work.db());
        QSqlQuery query(work.db());
        // Comes before the routing row below, which leads out of device 1, the Virtual Matrix.
        Qel::insertScenarioFixtures(query, Fixtures);
        // Data of the working scenario that a failed read must leave as it is.
        ASSERT_TRUE(work.exec(QStringLiteral("INSERT INTO dsp (id, device_type_id, unique_id) VALUES (1, 65, 77)")));
        ASSERT_TRUE(work.exec(QStringLiteral("INSERT INTO device VALUES (2, 0, 'Working amp', 1)")));
        // Refers to devices 1 and 2, so both must exist by now. It is also the row the rollback
        // test relies on: its trigger fires only when there is a routing row to delete.
        ASSERT_TRUE(work.exec(QStringLiteral("INSERT INTO routing VALUES (1, 1, 'vm.direct', 2, 'hwi.3', 'unknown')")));
        // The name tells a test that the working data was kept, and the colour index 5 is what the
        // clear test expects to find afterwards.
        ASSERT_TRUE(work.exec(QStringLiteral("UPDATE scenario SET name = 'Working', listener_colour_index = 5")));
    }

    // Copies the stored file of the given version, padded to two digits, so 7 would mean v07.cvp
    // and 10 means v10.cvp. QFile::copy does not overwrite, so each call within a test needs a
    // name of its own.
    QString fixture(int version, const QString &name)
    {
        const QString target = dir.filePath(name);
        EXPECT_TRUE(QFile::copy(TestData::path(QStringLiteral("scenario/v%1.cvp").arg(version, 2, 10, QLatin1Char('0'))),
                                target));
        // The copy takes over the permissions of its source. If the test data is read-only, the
        // copy would be too, and the tests could not alter it.
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
        return target;
    }

    // Declared first because work takes its path from it during construction. In destruction the
    // order is reversed, so the connection is gone before the directory is removed.
    QTemporaryDir dir;
    SqlTestConnection work{dir.filePath(QStringLiteral("scenario"))};
};

TEST_F(ScenarioFileTest, OlderFileReplacesTheDataAndIsStamped)
{
    // The quote characters are there for the step that attaches the file: a path pasted into the
    // SQL text as it is would end the string at the apostrophe.
    const QString file = fixture(10, QStringLiteral("it's \"quoted\".cvp"));
    ASSERT_TRUE(Qel::readScenarioFile(work.db(), file, Fixtures));

    // A version 10 file leaves these tables without rows. The read must accept that and not put
    // anything into them.
    for (const char *table : {"preset_device_spec", "preset_device_spec_component", "device_group_devices",
                              "auto_eq_biquad", "listener_object_average"}) {
        EXPECT_EQ(work.value(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table))).toInt(), 0) << table;
    }
    // The list holds the file's devices only. "Working amp", which SetUp stored as device 2, is
    // gone, so the read replaces rows and does not merge them.
    EXPECT_EQ(work.value(QStringLiteral("SELECT group_concat(name) FROM device")).toString(),
              QStringLiteral("Virtual Matrix,Amp 1,Left,Right,Amp 2"));
    // The file says version 10 and the working data says 17 after the read, so the stamp is the
    // current version and not a copied one. SQLite keeps the decimal point when it joins a REAL to
    // a text, hence 60.0 and 55.0 beside the plain integers.
    EXPECT_EQ(work.value(QStringLiteral("SELECT file_version || ',' || file_vendor_id || ',' || name || ',' || "
                                        "humidity || ',' || spectrum_splrange_lo FROM scenario"))
                  .toString(),
              QStringLiteral("17,49,Old Show,60.0,55.0"));
    // The file is read, never written.
    EXPECT_EQ(SqlTestConnection(file).value(QStringLiteral("SELECT file_version FROM scenario")).toInt(), 10);
    // Nothing stays attached.
    EXPECT_EQ(work.value(QStringLiteral("SELECT count(*) FROM pragma_database_list WHERE name = 'loadme'")).toInt(), 0);
}

TEST_F(ScenarioFileTest, FilesThatCannotBeReadLeaveTheDataAsItWas)
{
    // Taken once for all cases: since no file here may change anything, the same dump has to match
    // after each of them.
    const QStringList before = dump(work.db());

    const QString tooNew = fixture(17, QStringLiteral("new.cvp"));
    // One above the current version, the smallest number that must be turned away as too new. The
    // connection is a temporary and ends with the statement, so the file is no longer held open
    // when it is read.
    ASSERT_TRUE(SqlTestConnection(tooNew).exec(QStringLiteral("UPDATE scenario SET file_version = 18")));
    // 2^32 + 17: the low 32 bits alone would read as the current version.
    const QString farFuture = fixture(17, QStringLiteral("farfuture.cvp"));
    ASSERT_TRUE(SqlTestConnection(farFuture).exec(QStringLiteral("UPDATE scenario SET file_version = 4294967313")));
    const QString negative = fixture(17, QStringLiteral("negative.cvp"));
    ASSERT_TRUE(SqlTestConnection(negative).exec(QStringLiteral("UPDATE scenario SET file_version = -1")));
    const QString noRow = fixture(17, QStringLiteral("norow.cvp"));
    ASSERT_TRUE(SqlTestConnection(noRow).exec(QStringLiteral("DELETE FROM scenario")));
    const QString noScenario = fixture(17, QStringLiteral("noscenario.cvp"));
    ASSERT_TRUE(SqlTestConnection(noScenario).exec(QStringLiteral("DROP TABLE scenario")));
    // A version 12 file that claims to be version 13. The read goes by the stamp, looks for a
    // column that version 13 has, and fails because this file does not have it.
    const QString lacking = fixture(12, QStringLiteral("lacking.cvp"));
    {
        SqlTestConnection db(lacking);
        ASSERT_TRUE(db.exec(QStringLiteral("UPDATE scenario SET file_version = 13")));
    }
    const QString dangling = fixture(17, QStringLiteral("dangling.cvp"));
    // This connection does not switch foreign keys on, so the row for device 99 can be stored
    // here. It is the read into the working database that has to reject it.
    ASSERT_TRUE(SqlTestConnection(dangling).exec(QStringLiteral("INSERT INTO routing VALUES (9, 1, 'vm.direct', 99, 'hwi.3', 0)")));
    const QString damaged = dir.filePath(QStringLiteral("damaged.cvp"));
    {
        // Keeps the first third of the file and flips bits in every 97th byte from 1024 on. The
        // 100-byte SQLite header lies before that and stays as it was, so the file still begins
        // like a database, unlike the plain text file below.
        QByteArray bytes = TestData::read(QStringLiteral("scenario/v17.cvp"));
        bytes.truncate(bytes.size() / 3);
        for (int i = 1024; i < bytes.size(); i += 97)
            bytes[i] = char(bytes[i] ^ 0x5a);
        QFile file(damaged);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // A table replaced by a view of rows that are no file's (a view may never end).
    const QString view = fixture(17, QStringLiteral("view.cvp"));
    // The table has to go first, as a view cannot take a name in use. The view is spelled with a
    // capital R: SQLite ignores case in names, so a SELECT from routing would read it, while a
    // comparison by exact spelling would not notice it.
    ASSERT_TRUE(SqlTestConnection(view).exec(QStringLiteral("DROP TABLE routing")));
    ASSERT_TRUE(SqlTestConnection(view).exec(
        QStringLiteral("CREATE VIEW Routing AS SELECT 9 AS id, 1 AS out_device_id, 'vm.direct' AS out_port_id, "
                       "2 AS in_device_id, 'hwi.3' AS in_port_id, 0 AS connection_type")));
    const QString text = dir.filePath(QStringLiteral("text.cvp"));
    {
        QFile file(text);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a database at all");
    }

    struct Case
    {
        const char *name;
        QString file;
        // Null where the message is left open: for a damaged file or a plain text, only the
        // refusal and the kept data are checked.
        const char *log;
    };
    // Version 2^32 + 17 is logged as 2147483647, the largest 32-bit int: the number is capped on
    // its way to the message, not cut to its low bits. Version -1 is not called too new but fails
    // as a read error.
    const Case cases[] = {
        {"version 18", tooNew, "Attempting to load file of version 18, ours is 17"},
        {"version 2^32 + 17", farFuture, "Attempting to load file of version 2147483647, ours is 17"},
        {"version -1", negative, "Failed to read project:"},
        {"no scenario row", noRow, "Failed to read file version."},
        {"no scenario table", noScenario, "Failed to read project:"},
        {"column of its version missing", lacking, "Failed to read project:"},
        {"routing into a device that is not there", dangling, "Failed to read project:"},
        {"damaged", damaged, nullptr},
        {"a table that is a view", view, "Refusing damaged project file"},
        {"no database", text, nullptr},
        {"missing", dir.filePath(QStringLiteral("missing.cvp")), "Failed attach:"},
    };
    for (const Case &c : cases) {
        LogCapture log;
        EXPECT_FALSE(Qel::readScenarioFile(work.db(), c.file, Fixtures)) << c.name;
        // Covers every scenario table, so a read that deletes or copies some rows before it fails
        // is noticed, whichever table it had reached.
        EXPECT_EQ(dump(work.db()), before) << c.name;
        if (c.log) {
            EXPECT_TRUE(log.text().contains(QString::fromUtf8(c.log))) << c.name << "\n" << log.text().toStdString();
        }
        // SQLite refuses to attach a second database under a name in use. If one failed read left
        // "loadme" attached, the next case would fail for that reason and not for its own.
        EXPECT_EQ(work.value(QStringLiteral("SELECT count(*) FROM pragma_database_list WHERE name = 'loadme'")).toInt(), 0) << c.name;
    }
    // SQLite creates a database file that does not exist when it opens one for writing, so a plain
    // attach could leave an empty missing.cvp behind.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("missing.cvp"))));
    // The connection is usable afterwards: no transaction was left open.
    EXPECT_TRUE(work.db().transaction());
    EXPECT_TRUE(work.db().rollback());
}

// One-byte damage that a read of the tables passes over: copied, it left the working database malformed,
// and every save after it. The file is refused before anything is copied.
TEST_F(ScenarioFileTest, DamagedFilesAreRefusedBeforeAnythingIsCopied)
{
    const QStringList before = dump(work.db());
    const char *files[] = {"fuzz/scenariofile/v17-1016.cvp", "fuzz/scenariofile/v17-995.cvp",
                           "scenario/rect60-8168.cvp"};
    for (const char *file : files) {
        SCOPED_TRACE(file);
        // The files come from different subdirectories, which the temporary directory does not
        // have, so only the bare file name is used for the copy.
        const QString copy = dir.filePath(QFileInfo(QString::fromUtf8(file)).fileName());
        ASSERT_TRUE(QFile::copy(TestData::path(QString::fromUtf8(file)), copy));
        LogCapture log;
        EXPECT_FALSE(Qel::readScenarioFile(work.db(), copy, Fixtures));
        // Structural damage is logged as critical. Values a column cannot mean, tested further
        // down, are refused with a warning, so the level tells the two kinds of refusal apart.
        EXPECT_TRUE(log.has(QtCriticalMsg, {"Refusing damaged project file"})) << log.text().toStdString();
        EXPECT_EQ(work.value(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        EXPECT_EQ(dump(work.db()), before);
        EXPECT_EQ(work.value(QStringLiteral("SELECT count(*) FROM pragma_database_list WHERE name = 'loadme'")).toInt(), 0);
    }
    // The sound file the damaged ones were made of reads.
    ASSERT_TRUE(QFile::copy(TestData::path(QStringLiteral("scenario/rect60.cvp")), dir.filePath(QStringLiteral("rect60.cvp"))));
    // Runs on the same working connection after three refusals, so it also shows that these did
    // not stop later reads.
    EXPECT_TRUE(Qel::readScenarioFile(work.db(), dir.filePath(QStringLiteral("rect60.cvp")), Fixtures));
    EXPECT_EQ(work.value(QStringLiteral("SELECT count(*) FROM listener_object WHERE object_type = 1")).toInt(), 61);
    EXPECT_EQ(work.value(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}

// A scenario with one auto_eq_biquad row of frequency 1e308 opened without a word, and Auto EQ... then
// ended the program. Every auto-EQ value outside what a subsystem holds is brought into its range as the
// file is read, with a message per value that names it; the file itself stays as it was.
TEST_F(ScenarioFileTest, AutoEqValuesOutsideTheirRangesAreBroughtIntoThemWithAMessage)
{
    // Most numbers go to the nearest end of their range: a gain of -1e308 becomes -80, a quality
    // of 0 becomes 0.1, a slope of -1e308 becomes -20. Type, order and characteristic are choices
    // and go to a valid one instead: type 11 becomes 4, order 3 becomes 4, characteristic -1
    // becomes 2. A boost of 1e-300 is tiny but in range, so it is kept without a message.
    const struct
    {
        // An empty text leaves the copy alone. That first case shows that the stored file needs no
        // repair itself, so the single repair counted in later cases comes from the change.
        const char *change; // SQL on a copy of the file
        const char *read;   // SQL on the working data after the read
        const char *value;
        const char *message; // null: nothing to repair
    } cases[] = {
        {"", "SELECT freq FROM auto_eq_biquad", "250", nullptr},
        {"UPDATE auto_eq_biquad SET freq = 1e308", "SELECT freq FROM auto_eq_biquad", "24000",
         "Auto EQ subsystem \"Main System\": The frequency of EQ band 1 cannot be 1e+308 Hz: it must lie between 20 "
         "and 24000 Hz. It is set to 24000."},
        {"UPDATE auto_eq_biquad SET gain = -1e308", "SELECT gain FROM auto_eq_biquad", "-80",
         "The gain of EQ band 1 cannot be -1e+308 dB"},
        {"UPDATE auto_eq_biquad SET q = 0", "SELECT q FROM auto_eq_biquad", "0.1", "The quality of EQ band 1 cannot be 0"},
        {"UPDATE auto_eq_biquad SET type = 11", "SELECT type FROM auto_eq_biquad", "4",
         "The type of EQ band 1 cannot be 11. It is set to 4."},
        {"UPDATE auto_eq SET low_cut_off_freq = 1000000", "SELECT low_cut_off_freq FROM auto_eq", "24000",
         "The HP frequency cannot be 1000000 Hz"},
        {"UPDATE auto_eq SET max_boost_db = 1e-300", "SELECT max_boost_db FROM auto_eq", "1e-300", nullptr},
        {"UPDATE auto_eq SET log_smooth_bw_oct_fraction = 0", "SELECT log_smooth_bw_oct_fraction FROM auto_eq", "1",
         "The smoothing (1/N octave) cannot be 0"},
        {"UPDATE auto_eq SET slope_db_octave = -1e308", "SELECT slope_db_octave FROM auto_eq", "-20",
         "The slope cannot be -1e+308 dB/oct"},
        {"UPDATE auto_eq SET high_cut_off_order = 3", "SELECT high_cut_off_order FROM auto_eq", "4",
         "The LP order cannot be 3. It is set to 4."},
        {"UPDATE auto_eq SET low_cut_off_filter_char = -1", "SELECT low_cut_off_filter_char FROM auto_eq", "2",
         "The HP characteristic cannot be -1. It is set to 2."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.change);
        const QString file = dir.filePath(QStringLiteral("autoeq.cvp"));
        // The same name is used in every round and QFile::copy does not overwrite. The result is
        // not checked because in the first round there is nothing to remove.
        QFile::remove(file);
        ASSERT_TRUE(QFile::copy(TestData::path(QStringLiteral("scenario/v17.cvp")), file));
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        if (*c.change) {
            // Lives only inside this block, so the connection is destroyed before the file is
            // read.
            SqlTestConnection copy(file);
            ASSERT_TRUE(copy.exec(QString::fromUtf8(c.change)));
        }
        QStringList repairs;
        LogCapture log;
        ASSERT_TRUE(Qel::readScenarioFile(work.db(), file, Fixtures, &repairs));
        // Both sides are compared as numbers, so the text "24000" matches a stored 24000.0, and
        // 1e-300 must come back exactly.
        EXPECT_EQ(work.value(QString::fromUtf8(c.read)).toDouble(), QByteArray(c.value).toDouble());
        if (c.message) {
            // Exactly one repair: changing one value must not cause messages about others. It has
            // to be an ASSERT, since first() below needs a list that is not empty.
            ASSERT_EQ(repairs.size(), 1) << repairs.join(QLatin1Char('\n')).toStdString();
            EXPECT_TRUE(repairs.first().contains(QLatin1String(c.message))) << repairs.first().toStdString();
            EXPECT_TRUE(log.has(QtWarningMsg, {c.message})) << log.text().toStdString();
        } else {
            EXPECT_TRUE(repairs.isEmpty()) << repairs.join(QLatin1Char('\n')).toStdString();
        }
    }
    // The reported file, whole: read, repaired, and left as it was.
    const QString reported = dir.filePath(QStringLiteral("autoeq-band-1e308.cvp"));
    ASSERT_TRUE(QFile::copy(TestData::path(QStringLiteral("scenario/autoeq-band-1e308.cvp")), reported));
    QStringList repairs;
    ASSERT_TRUE(Qel::readScenarioFile(work.db(), reported, Fixtures, &repairs));
    EXPECT_EQ(repairs.size(), 1);
    EXPECT_EQ(work.value(QStringLiteral("SELECT freq FROM auto_eq_biquad")).toDouble(), 24000.0);
    // Opens the file anew and finds the old value, so the repair was made in the working data
    // only.
    EXPECT_EQ(SqlTestConnection(reported).value(QStringLiteral("SELECT freq FROM auto_eq_biquad")).toDouble(), 1e308);
}

// A scenario with a temperature of -300 °C, a loudspeaker 900 m off or a gain of -1e9 dB was read and kept,
// and the windows showed other values. Each number is brought into its field's range as the file is read,
// with a message that names it; a scale that runs backwards takes a new scenario's.
TEST_F(ScenarioFileTest, ValuesOutsideTheirFieldsRangesAreBroughtIntoThemWithAMessage)
{
    // Values on a limit pass in silence: a temperature of -50 is kept, 100.5 becomes 100. Two
    // fields do not go to the nearest end. A direction is turned back into the circle: 1e9 less
    // 2777777 full turns of 360 leaves 280. An SPL scale that runs from 200 to -200 is replaced as
    // a pair by 70 to 120, since moving one end alone would not give a usable scale.
    const struct
    {
        // Statements are split at each semicolon, so none may stand inside a quoted text. Where
        // the area's kind is changed as well, the same vertex rows are read with another meaning:
        // -5 in row 1 is ignored for the rectangle but is the back width for kind 2, and becomes
        // 0.01. Kind 4 with an angle of 360 needs no repair although row 1 still holds that -5.
        const char *change; // SQL on a copy of the file
        const char *read;   // SQL on the working data after the read
        double value;
        // A piece of the expected message is enough. Some cases give the whole sentence, with the
        // name of the object, the range and the new value; the others check the field and the
        // rejected number.
        const char *message; // null: nothing to repair
    } cases[] = {
        {"UPDATE scenario SET temperature = -300", "SELECT temperature FROM scenario", -50,
         "Scenario \"Show\": The temperature cannot be -300 °C: it must lie between -50 and 100 °C. It is set to -50."},
        {"UPDATE scenario SET temperature = -50", "SELECT temperature FROM scenario", -50, nullptr},
        {"UPDATE scenario SET temperature = 100.5", "SELECT temperature FROM scenario", 100, "The temperature cannot be 100.5"},
        {"UPDATE scenario SET humidity = 500", "SELECT humidity FROM scenario", 100, "The humidity cannot be 500 %"},
        {"UPDATE scenario SET humidity = 0", "SELECT humidity FROM scenario", 0, nullptr},
        {"UPDATE scenario SET system_input_voltage = -5", "SELECT system_input_voltage FROM scenario", 0.001,
         "The system input voltage cannot be -5 V"},
        {"UPDATE scenario SET coherent_threshold = 0", "SELECT coherent_threshold FROM scenario", 20,
         "The complex summation limit cannot be 0 Hz"},
        {"UPDATE scenario SET mapping_splrange_lo = 200, mapping_splrange_hi = -200", "SELECT mapping_splrange_lo FROM scenario",
         70, "The mapping's SPL scale cannot run from 200 to 0 dB. It is set to 70 to 120 dB."},
        {"UPDATE scenario SET spectrum_splrange_lo = 0, spectrum_splrange_hi = 200", "SELECT spectrum_splrange_hi FROM scenario",
         200, nullptr},
        {"UPDATE listener_object_average SET weight = -7 WHERE member_id = 2", "SELECT weight FROM listener_object_average "
         "WHERE member_id = 2", 0, "Listener group \"Mean\": A member's weight cannot be -7"},
        {"UPDATE listener_object_average SET weight = -1e9 WHERE member_id = 2", "SELECT weight FROM listener_object_average "
         "WHERE member_id = 2", 0, "cannot be -1e+09"},
        {"UPDATE listener_object_average SET weight = 0 WHERE member_id = 2", "SELECT weight FROM listener_object_average "
         "WHERE member_id = 2", 0, nullptr},
        {"UPDATE device_loudspeaker_system SET pos_z = -1e6 WHERE device_id = 3", "SELECT pos_z FROM device_loudspeaker_system "
         "WHERE device_id = 3", -100, "Loudspeaker system \"Left\": The height cannot be -1e+06 m: it must lie between -100 "
         "and 100 m. It is set to -100."},
        {"UPDATE device_loudspeaker_system SET pos_z = 1e9 WHERE device_id = 3", "SELECT pos_z FROM device_loudspeaker_system "
         "WHERE device_id = 3", 100, "The height cannot be 1e+09 m"},
        {"UPDATE device_loudspeaker_system SET pos_z = -1e9 WHERE device_id = 3", "SELECT pos_z FROM device_loudspeaker_system "
         "WHERE device_id = 3", -100, "The height cannot be -1e+09 m"},
        {"UPDATE device_loudspeaker_system SET pos_z = 100 WHERE device_id = 3", "SELECT pos_z FROM device_loudspeaker_system "
         "WHERE device_id = 3", 100, nullptr},
        {"UPDATE device_loudspeaker_system SET pos_y = 900 WHERE device_id = 4", "SELECT pos_y FROM device_loudspeaker_system "
         "WHERE device_id = 4", 500, "Loudspeaker system \"Right\": The y position cannot be 900 m"},
        {"UPDATE device_loudspeaker_system SET pos_y = -500 WHERE device_id = 4", "SELECT pos_y FROM device_loudspeaker_system "
         "WHERE device_id = 4", -500, nullptr},
        {"UPDATE device_loudspeaker_system SET gain = -1e9 WHERE device_id = 3", "SELECT gain FROM device_loudspeaker_system "
         "WHERE device_id = 3", -200, "The gain cannot be -1e+09 dB"},
        {"UPDATE device_loudspeaker_system SET dir_phi = 1e9 WHERE device_id = 3", "SELECT dir_phi FROM "
         "device_loudspeaker_system WHERE device_id = 3", 280, "The direction cannot be 1e+09°: it must lie between 0 "
         "and 360°. It is set to 280."},
        {"UPDATE dsp SET master_gain = 1e9 WHERE id = 1", "SELECT master_gain FROM dsp WHERE id = 1", 20,
         "Device \"Amp 1\": The master gain cannot be 1e+09 dB"},
        {"UPDATE dsp SET master_gain = -80 WHERE id = 1", "SELECT master_gain FROM dsp WHERE id = 1", -80, nullptr},
        {"UPDATE line_array_component SET mount_angle = 1e9 WHERE id = 2", "SELECT mount_angle FROM line_array_component "
         "WHERE id = 2", 90, "Loudspeaker system \"Left\": A component's mount angle cannot be 1e+09°"},
        {"UPDATE line_array_component SET mount_angle = -90 WHERE id = 2", "SELECT mount_angle FROM line_array_component "
         "WHERE id = 2", -90, nullptr},
        {"UPDATE listener_object SET pos_y = 1500 WHERE id = 1", "SELECT pos_y FROM listener_object WHERE id = 1", 1000,
         "Listener object \"FOH\": The y position cannot be 1500 m"},
        // A listener area's sizes in its vertex rows, by its kind: "Floor" is a rectangle of 20 x 10 m, rise
        // 1.2 m, in row 0; its rows 1 and 2 (30, -5, 1.2 and 30, 5, 1.2) are read by other kinds only.
        {"UPDATE listener_object_geometry SET pos_y = -5 WHERE vertex_no = 0", "SELECT pos_y FROM listener_object_geometry "
         "WHERE vertex_no = 0", 0.01, "Listener object \"Floor\": The width cannot be -5 m: it must lie between 0.01 and "
         "500 m. It is set to 0.01."},
        {"UPDATE listener_object_geometry SET pos_x = 1e6 WHERE vertex_no = 0", "SELECT pos_x FROM listener_object_geometry "
         "WHERE vertex_no = 0", 500, "The length cannot be 1e+06 m"},
        {"UPDATE listener_object_geometry SET pos_x = 0.01 WHERE vertex_no = 0", "SELECT pos_x FROM listener_object_geometry "
         "WHERE vertex_no = 0", 0.01, nullptr},
        {"UPDATE listener_object_geometry SET pos_z = -0.5 WHERE vertex_no = 0", "SELECT pos_z FROM listener_object_geometry "
         "WHERE vertex_no = 0", 0, "The rise cannot be -0.5 m"},
        {"UPDATE listener_object_geometry SET pos_z = 100 WHERE vertex_no = 0", "SELECT pos_z FROM listener_object_geometry "
         "WHERE vertex_no = 0", 100, nullptr},
        // Rows no kind reads keep what they hold.
        {"UPDATE listener_object_geometry SET pos_y = -1e6 WHERE vertex_no = 2", "SELECT pos_y FROM listener_object_geometry "
         "WHERE vertex_no = 2", -1e6, nullptr},
        {"UPDATE listener_object SET object_type = 2 WHERE id = 2", "SELECT pos_y FROM listener_object_geometry "
         "WHERE vertex_no = 1", 0.01, "Listener object \"Floor\": The back width cannot be -5 m"},
        {"UPDATE listener_object SET object_type = 3 WHERE id = 2; UPDATE listener_object_geometry SET pos_y = 5 "
         "WHERE vertex_no = 1; UPDATE listener_object_geometry SET pos_y = 600 WHERE vertex_no = 0",
         "SELECT pos_y FROM listener_object_geometry WHERE vertex_no = 0", 500, "The front width cannot be 600 m"},
        {"UPDATE listener_object SET object_type = 4 WHERE id = 2; UPDATE listener_object_geometry SET pos_y = 400 "
         "WHERE vertex_no = 0", "SELECT pos_y FROM listener_object_geometry WHERE vertex_no = 0", 360,
         "Listener object \"Floor\": The central angle cannot be 400°: it must lie between 0 and 360°. It is set to 360."},
        {"UPDATE listener_object SET object_type = 4 WHERE id = 2; UPDATE listener_object_geometry SET pos_y = 360 "
         "WHERE vertex_no = 0", "SELECT pos_y FROM listener_object_geometry WHERE vertex_no = 0", 360, nullptr},
        {"UPDATE listener_object SET object_type = 5 WHERE id = 2; UPDATE listener_object_geometry SET pos_x = -1 "
         "WHERE vertex_no = 0; UPDATE listener_object_geometry SET pos_y = 90 WHERE vertex_no = 0",
         "SELECT pos_x FROM listener_object_geometry WHERE vertex_no = 0", 0, "The inner radius cannot be -1 m"},
        {"UPDATE listener_object SET object_type = 5 WHERE id = 2; UPDATE listener_object_geometry SET pos_y = 90 "
         "WHERE vertex_no = 0; UPDATE listener_object_geometry SET pos_x = 501 WHERE vertex_no = 1",
         "SELECT pos_x FROM listener_object_geometry WHERE vertex_no = 1", 500, "The outer radius cannot be 501 m"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.change);
        const QString file = dir.filePath(QStringLiteral("ranges.cvp"));
        QFile::remove(file);
        ASSERT_TRUE(QFile::copy(TestData::path(QStringLiteral("scenario/v17.cvp")), file));
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        {
            SqlTestConnection copy(file);
            // Done for every case. The temperature message quotes this name, and the check at the
            // end of the loop looks for it in the file, where a read that wrote back would show.
            ASSERT_TRUE(copy.exec(QStringLiteral("UPDATE scenario SET name = 'Show'")));
            // A change may take several statements.
            for (const QString &statement : QString::fromUtf8(c.change).split(QLatin1Char(';'), Qt::SkipEmptyParts))
                ASSERT_TRUE(copy.exec(statement)) << statement.toStdString();
        }
        QStringList repairs;
        LogCapture log;
        ASSERT_TRUE(Qel::readScenarioFile(work.db(), file, Fixtures, &repairs)) << log.text().toStdString();
        // Allows for the last few bits of a double, which matters for limits such as 0.01 and
        // 0.001 that have no exact binary form.
        EXPECT_DOUBLE_EQ(work.value(QString::fromUtf8(c.read)).toDouble(), c.value);
        // The repairs are joined and searched as one text, so the expected message may be any of
        // them; unlike in the auto EQ test, their number is not fixed.
        const QString said = repairs.join(QLatin1Char('\n'));
        if (c.message) {
            EXPECT_TRUE(said.contains(QString::fromUtf8(c.message))) << said.toStdString();
            // value(0) gives an empty string for an empty list, where first() would not be
            // allowed. The check above has not stopped the test in that case, as it is an EXPECT.
            EXPECT_TRUE(log.has(QtWarningMsg, {"Repaired in"}) && log.text().contains(repairs.value(0)))
                << log.text().toStdString();
        } else {
            EXPECT_TRUE(repairs.isEmpty()) << said.toStdString();
        }
        // The file itself is left as it was.
        EXPECT_EQ(SqlTestConnection(file).value(QStringLiteral("SELECT name FROM scenario")).toString(), QStringLiteral("Show"));
    }
}

// A scenario with pos_x = 'abc', vertex number -5 or 2^62, or two scenario rows read with true, and the
// text went into the saved copy. Each column's values are held to what its declared type (and, for a few,
// its range) can mean; a file that breaks one is refused with the value named, the working data kept.
TEST_F(ScenarioFileTest, ValuesTheirColumnsCannotMeanAreRefused)
{
    // Decides between refusing and repairing. A loudspeaker position of 1e9 is still repaired by
    // the test above, while 1.0000001e9 is refused here; a listener's pos_z of -99999 reads and
    // -2e9 does not. SQLite reads the literal 9e999 as infinity. Vertex numbers must be whole and
    // not negative, but moving vertex 2 to 3 reads, so gaps are allowed.
    const struct
    {
        // The file already holds three connections: 100000 more make 100003, and 1277 more make
        // 1280, which is 5 times 256 and just fits. Group row (4, 3) does not name itself, yet
        // closes a loop with membership the file already has, so containment is followed from
        // group to group.
        const char *change;
        // The row in a message is not the vertex number: vertex 0 is reported as row 1 and vertex
        // 2 as row 3.
        const char *refusal; // a piece of the message; nullptr when the file reads
    } cases[] = {
        {"UPDATE listener_object SET pos_x = 'abc' WHERE id = 2", "listener_object.pos_x of row 2 holds 'abc'"},
        {"UPDATE listener_object SET pos_x = '12.5' WHERE id = 2", nullptr}, // a number in a text reads as one
        {"UPDATE listener_object SET pos_y = 1e308 WHERE id = 1", "listener_object.pos_y of row 1"},
        {"UPDATE listener_object SET dir_phi = 9e999 WHERE id = 1", "listener_object.dir_phi of row 1 holds Inf"},
        {"UPDATE listener_object_geometry SET pos_y = 9e999 WHERE vertex_no = 0", "listener_object_geometry.pos_y of row 1 holds Inf"},
        {"UPDATE listener_object_geometry SET pos_x = -1e10 WHERE vertex_no = 0", "listener_object_geometry.pos_x of row 1"},
        {"UPDATE listener_object SET pos_z = -2e9 WHERE id = 3", "listener_object.pos_z"},
        {"UPDATE listener_object SET pos_z = -99999 WHERE id = 3", nullptr},
        {"UPDATE listener_object SET object_type = 7 WHERE id = 3", "not a listener object type (an integer from 0 to 6)"},
        {"UPDATE listener_object_geometry SET vertex_no = -5 WHERE vertex_no = 2", "vertex_no of row 3 holds -5"},
        {"UPDATE listener_object_geometry SET vertex_no = 4611686018427387904 WHERE vertex_no = 2", "holds 4611686018427387904"},
        {"UPDATE listener_object_geometry SET vertex_no = 1.5 WHERE vertex_no = 2", "holds 1.5, not a vertex number"},
        {"UPDATE listener_object_geometry SET vertex_no = 3 WHERE vertex_no = 2", nullptr},
        {"UPDATE dsp SET device_type_id = 'sixty-five'", "dsp.device_type_id of row 1 holds 'sixty-five', no integer"},
        {"UPDATE routing SET connection_type = 'hilevel'", nullptr}, // a text, as the program writes it
        {"UPDATE device_loudspeaker_system SET gain = -1e300", "device_loudspeaker_system.gain"},
        {"UPDATE auto_eq_biquad SET q = X'00'", "auto_eq_biquad.q of row 1 holds X'00'"},
        {"UPDATE scenario SET temperature = 'warm'", "scenario.temperature"},
        {"UPDATE device_loudspeaker_system SET pos_y = 9e999", "device_loudspeaker_system.pos_y of row 3 holds Inf"},
        {"UPDATE device_loudspeaker_system SET pos_y = 1.0000001e9", "device_loudspeaker_system.pos_y"},
        {"UPDATE device_loudspeaker_system SET is_mute = 2", "device_loudspeaker_system.is_mute of row 3 holds 2, no flag"},
        {"UPDATE device_loudspeaker_system SET is_mute = -1", "no flag (0 or 1)"},
        {"UPDATE device_loudspeaker_system SET is_mute = 0", nullptr},
        {"UPDATE device_loudspeaker_system SET is_solo = 1", nullptr},
        {"UPDATE scenario SET air_absorption = 2", "scenario.air_absorption of row 1 holds 2, no flag"},
        {"UPDATE listener_object SET is_computed = 7", "listener_object.is_computed"},
        {"INSERT INTO device_group_devices VALUES (3, 3)", "device group 3 contains itself"},
        {"INSERT INTO device_group_devices VALUES (4, 3)", "contains itself"},
        {"INSERT INTO device_group_devices VALUES (4, 5)", nullptr},
        {"INSERT INTO routing VALUES (20, 2, 'amp.0', 2, 'hwi.1', 0)", "routing row 20 leads from a device into itself"},
        {"INSERT INTO routing VALUES (20, 2, 'amp.0', 3, 'hwi.1', 0)", nullptr},
        {"WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < 100000) INSERT INTO routing "
         "SELECT 100 + k, 1, 'vm.direct', 2, 'in.' || k, 0 FROM n",
         "100003 connections are more than the devices have inputs"},
        {"WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < 1277) INSERT INTO routing "
         "SELECT 100 + k, 1, 'vm.direct', 2, 'in.' || k, 0 FROM n",
         nullptr}, // 256 for each of the five devices
        {"INSERT INTO scenario SELECT 2, file_version, 'Second', description, temperature, coherent_threshold, "
         "excitation_spectrum, system_input_voltage, listener_colour_index, spectrum_splrange_lo, spectrum_splrange_hi, "
         "mapping_splrange_lo, mapping_splrange_hi, humidity, air_absorption, file_vendor_id FROM scenario",
         "the scenario table holds 2 rows, not one"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.change);
        // Taken anew in each round, because a case that reads replaces the working data, and the
        // next refusal must keep that newer state.
        const QStringList before = dump(work.db());
        // c is a reference into the array, so the pointer difference is its index: changed-0.cvp,
        // changed-1.cvp and so on. The names must differ because fixture() cannot overwrite a
        // copy. Looping by value would break this.
        const QString file = fixture(17, QStringLiteral("changed-%1.cvp").arg(&c - cases));
        {
            SqlTestConnection changed(file);
            ASSERT_TRUE(changed.exec(QString::fromUtf8(c.change)));
        }
        LogCapture log;
        QString refusal;
        // No list for repairs is passed, so a read that does repair something, such as pos_z =
        // -99999, must work without one.
        const bool read = Qel::readScenarioFile(work.db(), file, Fixtures, nullptr, &refusal);
        EXPECT_EQ(read, c.refusal == nullptr) << log.text().toStdString();
        if (c.refusal) {
            // The log must hold both the general words and the detail of the case, at warning
            // level.
            EXPECT_TRUE(log.has(QtWarningMsg, {"Refusing project file", c.refusal})) << log.text().toStdString();
            // The reason is the caller's to show.
            EXPECT_TRUE(refusal.startsWith(QLatin1String("The file is damaged: ")) && refusal.contains(QLatin1String(c.refusal)))
                << refusal.toStdString();
            // Compared inside EXPECT_TRUE, so a mismatch prints the short message and not two
            // complete dumps.
            EXPECT_TRUE(dump(work.db()) == before) << "the working data is kept";
        }
    }
}

// The committed reproducer: the v17 file with text in a listener's pos_x.
TEST_F(ScenarioFileTest, TextInARealColumnIsRefused)
{
    const QString copy = dir.filePath(QStringLiteral("pos-x-text.cvp"));
    ASSERT_TRUE(QFile::copy(TestData::path(QStringLiteral("fuzz/scenariofile/v17-pos-x-text.cvp")), copy));
    LogCapture log;
    // Called without the lists for repairs and refusal, so the log is the only place where the
    // reason can appear.
    EXPECT_FALSE(Qel::readScenarioFile(work.db(), copy, Fixtures));
    EXPECT_TRUE(log.has(QtWarningMsg, {"listener_object.pos_x", "'abc'"})) << log.text().toStdString();
}

TEST_F(ScenarioFileTest, ClearKeepsTheListenerColourIndexAndTheFixtures)
{
    // Emptied first, so that the "Main System" row found below must have been written by the clear
    // itself and is not one that was left standing.
    ASSERT_TRUE(work.exec(QStringLiteral("DELETE FROM auto_eq")));
    ASSERT_TRUE(Qel::clearScenarioData(work.db(), Fixtures));
    // The name goes back to that of a new scenario, while the colour index is still the 5 set in
    // SetUp: clearing has to carry this one value over.
    EXPECT_EQ(work.value(QStringLiteral("SELECT name || ',' || listener_colour_index || ',' || file_version FROM scenario"))
                  .toString(),
              QStringLiteral("My System Setup,5,17"));
    // Device 2 is gone and only the Virtual Matrix, with id 1, is back. Routing from the matrix
    // depends on that id.
    EXPECT_EQ(work.value(QStringLiteral("SELECT group_concat(id || ':' || name) FROM device")).toString(),
              QStringLiteral("1:Virtual Matrix"));
    EXPECT_EQ(work.value(QStringLiteral("SELECT group_concat(name) FROM preset")).toString(),
              QStringLiteral("Virtual Matrix Preset"));
    EXPECT_EQ(work.value(QStringLiteral("SELECT name || colour FROM auto_eq")).toString(), QStringLiteral("Main System#ffff00"));
    // Neither count can be negative, so a sum of 0 means that both tables are empty.
    EXPECT_EQ(work.value(QStringLiteral("SELECT count(*) FROM routing")).toInt() + work.value(QStringLiteral("SELECT count(*) FROM dsp")).toInt(), 0);
}

TEST_F(ScenarioFileTest, FailuresPartWayRollBack)
{
    const QStringList before = dump(work.db());
    // Deleting the routing fails part-way through both operations.
    ASSERT_TRUE(work.exec(QStringLiteral("CREATE TRIGGER keep BEFORE DELETE ON routing BEGIN SELECT RAISE(ABORT, 'kept'); END")));
    {
        LogCapture log;
        EXPECT_FALSE(Qel::clearScenarioData(work.db(), Fixtures));
        // The trigger's own text "kept" must reach the log, which proves that the failure came
        // from the trigger. A failed clear is critical; the failed read below is a warning.
        EXPECT_TRUE(log.has(QtCriticalMsg, {"Failed clearing DB:", "kept"})) << log.text().toStdString();
    }
    EXPECT_EQ(dump(work.db()), before);
    {
        LogCapture log;
        // A version 17 file with nothing changed in it, so only the trigger on the working
        // database can make this read fail.
        EXPECT_FALSE(Qel::readScenarioFile(work.db(), fixture(17, QStringLiteral("good.cvp")), Fixtures));
        EXPECT_TRUE(log.has(QtWarningMsg, {"Failed to read project:", "kept"})) << log.text().toStdString();
    }
    // The same dump as before the clear: neither failed operation may leave a trace, and the
    // second would also show what the first had left.
    EXPECT_EQ(dump(work.db()), before);
}

} // namespace

namespace {

TEST(ScenarioFixtureValues, ProgramDefaults)
{
    // Without a repository the name and colour are still filled in and only the preset XML stays
    // empty, so these two do not depend on it.
    const Qel::ScenarioFixtureValues values = Qel::defaultScenarioFixtureValues(nullptr);
    EXPECT_EQ(values.autoEqName, QStringLiteral("Main System"));
    // Compared with the style hook and not with a fixed colour, so the test holds for whatever
    // colour the hook returns.
    EXPECT_EQ(values.autoEqColour, Qel::styleHooks().primaryCurveColour());
    EXPECT_TRUE(values.vmPresetXml.isEmpty());
    // With a repository the XML is filled. Only its start and the number 6502, also used in the
    // preset of Fixtures above, are checked, so other parts of the preset may change.
    const QString xml = Qel::defaultScenarioFixtureValues(projectTestRepository()).vmPresetXml;
    EXPECT_TRUE(xml.startsWith(QStringLiteral("<?xml"))) << xml.left(200).toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("6502"))) << xml.left(400).toStdString();
}

} // namespace
