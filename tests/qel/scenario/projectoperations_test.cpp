/*
 * Runs the project-level operations on scenario databases: making managers, reading, writing and
 * clearing projects, and judging the state of a file. Many tests copy a fixture of some file
 * version into a temporary directory, alter the copy through a bare SQL connection and then let a
 * manager open or read it. Results are judged from outside, by the file state, the summary text,
 * the objects in the models, or the SQL dumps of two databases side by side. The tests that make
 * the program's own manager share one working file at a fixed path, so each of them removes that
 * file before it starts.
 */
#include "qel/scenario/projectoperations.h"

#include "support/dspdefinitionfile.h"
#include "qel/presetstore/presetssystemmodel.h"
#include "qel/project/dsplibrary.h"
#include "qel/scenario/amplifier2object.h"
#include "qel/scenario/amplifierobject.h"
#include "qel/listeners/listenerobjectsmodel.h"
#include "qel/preset/dcruniversal.h"
#include "qel/scenario/devicesmodel.h"
#include "qel/scenario/routingmodel.h"
#include "qel/scenario/routingobject.h"
#include "qel/store/readprogress.h"
#include "qel/store/scenario.h"
#include "qel/store/scenarioschema.h"
#include "support/logcapture.h"
#include "support/projecttestsupport.h"
#include "support/sqltestconnection.h"
#include "support/testdata.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/presetxmlwriter.h"
#include "support/persistentobjectaccess.h"
#include "zan/preset/treetags.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using State = Qel::ScenarioDbManager::FileState;

// For the file-level behaviour: the fixtures hold placeholder presets and loudspeaker systems that the
// object models do not read, so the managers over them make the scenario row only.
const Qel::ScenarioModelBuilder scenarioRowOnly = [](Qel::ScenarioDbManager &manager) { manager.makeScenario(); };

// Copies the fixture of a file version into the directory and returns the new path. The version is
// padded to two digits, so 4 picks scenario/v04.cvp. A copy takes over the permissions of its
// source, and one from a read-only source tree could not be altered or saved over, hence the
// explicit owner rights. QFile::copy does not overwrite, so a name can be used once per directory.
QString fixtureCopy(const QTemporaryDir &dir, int version, const QString &name)
{
    const QString target = dir.filePath(name);
    EXPECT_TRUE(QFile::copy(TestData::path(QStringLiteral("scenario/v%1.cvp").arg(version, 2, 10, QLatin1Char('0'))), target));
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    return target;
}

// Schema and rows as SQL text from the sqlite3 command-line tool. Two databases with equal content
// give equal text even when their pages are laid out differently on disk, which a comparison of
// the file bytes would not allow.
QString toolDump(const QString &fileName)
{
    return sqliteTool(fileName, QStringLiteral(".dump"));
}

// Calls the text function with bare numbers, so no database is needed. A count of zero leaves its
// entry out, and "(Empty)" appears when all four are zero. The name is put into markup, so its
// angle brackets, ampersand and quotes must come out escaped.
TEST(ProjectOperations, SummaryTexts)
{
    struct Case
    {
        const char *name;
        // In the order of the arguments: speaker systems, DSP amplifiers, audience areas, presets.
        // So {2, 0, 1, 0} gives two speaker systems and one audience area, with nothing shown for
        // the two zeros.
        int counts[4];
        const char *expected;
    };
    const Case cases[] = {
        {"My System Setup", {0, 0, 0, 0}, "<h3>My System Setup</h3>(Empty)"},
        {"Show", {2, 0, 1, 0}, "<h3>Show</h3>2&nbsp;Speaker&nbsp;System(s), 1&nbsp;Audience&nbsp;Area(s)"},
        {"Show", {0, 3, 0, 7}, "<h3>Show</h3>3&nbsp;DSP&nbsp;Amp(s), 7&nbsp;Preset(s)"},
        {"<b>Tom & \"Jerry\"</b>", {0, 0, 0, 0}, "<h3>&lt;b&gt;Tom &amp; &quot;Jerry&quot;&lt;/b&gt;</h3>(Empty)"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Qel::summaryHtml(QString::fromUtf8(c.name), c.counts[0], c.counts[1], c.counts[2], c.counts[3]),
                  QString::fromUtf8(c.expected))
            << c.name;
    }
}

TEST(ProjectOperations, FirstStartMakesTheWorkingDatabase)
{
    const QString fnam = Qel::ScenarioDbManager::standardProjectFnam();
    // A working file left by an earlier run would be opened as it is, and the test would not see a
    // new one being made.
    QFile::remove(fnam);
    {
        // The block ends the manager before the file is looked at: it holds the working file
        // locked for itself, and the second connection below could not read it.
        const auto manager = Qel::makeProjectDbManager(projectTestRepository(), nullptr);
        EXPECT_EQ(manager->connectionName(), QStringLiteral("scenario"));
        EXPECT_EQ(Qel::fileState(*manager), State::Okay);
        EXPECT_EQ(Qel::compileHtmlSummary(*manager), QStringLiteral("<h3>My System Setup</h3>(Empty)"));
    }
    ASSERT_TRUE(QFile::exists(fnam));
    SqlTestConnection db(fnam);
    // Both columns are joined into one text so that a single query checks them. 17 is the version
    // a new file carries; the next test shows that 18 already counts as too new.
    EXPECT_EQ(db.value(QStringLiteral("SELECT name || ',' || file_version FROM scenario")).toString(),
              QStringLiteral("My System Setup,17"));
    // A new database already has a device and a preset with id 1, yet its summary above reads
    // "(Empty)", so these two rows are not counted there. It is also why the tests that add an
    // amplifier expect an id greater than 1.
    EXPECT_EQ(db.value(QStringLiteral("SELECT count(*) FROM device WHERE id = 1")).toInt(), 1);
    EXPECT_EQ(db.value(QStringLiteral("SELECT count(*) FROM preset WHERE id = 1")).toInt(), 1);
    EXPECT_EQ(db.value(QStringLiteral("SELECT name FROM auto_eq")).toString(), QStringLiteral("Main System"));
}

// Opens one file after another read-only and checks the state reported for each. Every manager
// takes the next number for its connection name, those whose file cannot be opened included.
TEST(ProjectOperations, ReadonlyManagersAreNumberedAndReportTheirFile)
{
    QTemporaryDir dir;
    const QString tooNew = fixtureCopy(dir, 17, QStringLiteral("new.cvp"));
    // Only the version changes, so the scenario row stays readable and the case below can still
    // expect its name. The connection is a temporary that ends with the statement, before a
    // manager opens the file.
    ASSERT_TRUE(SqlTestConnection(tooNew).exec(QStringLiteral("UPDATE scenario SET file_version = 18")));
    const QString noRouting = fixtureCopy(dir, 17, QStringLiteral("norouting.cvp"));
    ASSERT_TRUE(SqlTestConnection(noRouting).exec(QStringLiteral("DROP TABLE routing")));
    // The routing as an endless query: the file was called one of a newer program's.
    const QString view = fixtureCopy(dir, 17, QStringLiteral("view.cvp"));
    ASSERT_TRUE(SqlTestConnection(view).exec(QStringLiteral("DROP TABLE routing")));
    // The view has the columns of the routing table, but its recursion has no end, so a read of
    // all its rows would never return. The state must therefore be settled without reading the
    // view to its end, and it must be Damaged, not TooNew.
    ASSERT_TRUE(SqlTestConnection(view).exec(
        QStringLiteral("CREATE VIEW routing AS WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n) "
                       "SELECT k AS id, 1 AS out_device_id, 'vm.direct' AS out_port_id, 2 AS in_device_id, "
                       "'hwi.' || k AS in_port_id, 0 AS connection_type FROM n")));

    struct Case
    {
        const char *name;
        QString file;
        State expected;
        const char *scenarioName; // the row the manager offers, or none
    };
    // An old or a too new file still offers its scenario row. The last path lies in a directory
    // that is not made, so there is nothing to open and the state is NotOpen.
    const Case cases[] = {
        {"version 17", fixtureCopy(dir, 17, QStringLiteral("v17.cvp")), State::Okay, "Old Show"},
        {"version 4", fixtureCopy(dir, 4, QStringLiteral("v4.cvp")), State::Legacy, "Old Show"},
        {"version 18", tooNew, State::TooNew, "Old Show"},
        {"missing table", noRouting, State::Inconsistent, nullptr},
        {"a table that is a view", view, State::Damaged, nullptr},
        {"unreadable path", dir.filePath(QStringLiteral("none/x.cvp")), State::NotOpen, nullptr},
    };
    // Minus one stands for no manager seen yet. Where the numbers start depends on how many
    // read-only managers the process made before, so the first number is taken as it comes and
    // only the steps of one after it are checked.
    int previous = -1;
    for (const Case &c : cases) {
        const auto manager = Qel::makeReadonlyDbManager(projectTestRepository(), nullptr, c.file, scenarioRowOnly);
        const QString name = manager->connectionName();
        ASSERT_TRUE(name.startsWith(QStringLiteral("readonly_scenario_"))) << c.name;
        // The prefix "readonly_scenario_" has 18 characters, so from "readonly_scenario_7" the 7
        // remains.
        const int number = name.mid(18).toInt();
        if (previous >= 0) {
            EXPECT_EQ(number, previous + 1) << c.name;
        }
        previous = number;
        EXPECT_EQ(Qel::fileState(*manager), c.expected) << c.name;
        if (c.scenarioName) {
            ASSERT_TRUE(manager->scenario()) << c.name;
            EXPECT_EQ(Qel::readText(*manager->scenario(), QStringLiteral("name")).toString(), QString::fromUtf8(c.scenarioName));
        }
    }
    // A read-only manager writes nothing, version included.
    EXPECT_EQ(SqlTestConnection(dir.filePath(QStringLiteral("v4.cvp"))).value(QStringLiteral("SELECT file_version FROM scenario")).toInt(), 4);
}

// Takes an old project through a read, an edit, a write and a second read, and then compares the
// dump of the receiving database with that of the file. The two must agree in every row and in the
// schema.
TEST(ProjectOperations, WrittenProjectReadsBackIdentically)
{
    if (sqliteTool(QStringLiteral(":memory:"), QStringLiteral("SELECT 1")).isNull())
        GTEST_SKIP() << "the sqlite3 command-line tool is not installed";
    QTemporaryDir dir;
    const auto source = Qel::makeTemporaryDbManager(projectTestRepository(), nullptr, scenarioRowOnly);
    ASSERT_EQ(Qel::fileState(*source), State::Okay);
    EXPECT_TRUE(source->connectionName().startsWith(QStringLiteral("tmp_scenario_")));
    // Fill it from an old project, then edit it.
    ASSERT_TRUE(Qel::readProject(*source, fixtureCopy(dir, 16, QStringLiteral("old.cvp"))));
    // The double quotes in the value must survive the write and the read; the name is checked
    // again on the target.
    ASSERT_TRUE(source->scenario()->set(Qel::CommonField::Name, QStringLiteral("Round \"trip\"")));

    // The file name holds both kinds of SQL quote. A statement or tool command that took the path
    // in unescaped would end at one of them, and the write or the read would fail.
    const QString written = dir.filePath(QStringLiteral("it's \"saved\".cvp"));
    ASSERT_TRUE(Qel::writeProject(*source, written));
    EXPECT_EQ(sqliteTool(written, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    EXPECT_EQ(sqliteTool(written, QStringLiteral("PRAGMA foreign_key_check")), QString());

    const auto target = Qel::makeTemporaryDbManager(projectTestRepository(), nullptr, scenarioRowOnly);
    // Connected before the read, since the signal is sent during it. One read must announce itself
    // exactly once, however many tables it replaces.
    QSignalSpy reloaded(target.get(), &Qel::ScenarioDbManager::modelsReloaded);
    ASSERT_TRUE(Qel::readProject(*target, written));
    EXPECT_EQ(reloaded.count(), 1);
    EXPECT_EQ(Qel::readText(*target->scenario(), QStringLiteral("name")).toString(), QStringLiteral("Round \"trip\""));
    EXPECT_EQ(toolDump(target->database().databaseName()), toolDump(written));
    EXPECT_EQ(Qel::fileState(*target), State::Okay);
}

// Copies that saves killed midway left beside a scenario file go when it is opened, and when it is
// written again; nothing else beside it is touched.
TEST(ProjectOperations, OpeningAndWritingRemoveWhatKilledSavesLeft)
{
    QTemporaryDir dir;
    const QString file = fixtureCopy(dir, 17, QStringLiteral("show.cvp"));
    const auto manager = Qel::makeTemporaryDbManager(projectTestRepository(), nullptr, scenarioRowOnly);
    // Three shapes of leftover: the plain name, a numbered one, and the journal that belongs to a
    // numbered one.
    const QStringList left = {QStringLiteral("show.cvp~new"), QStringLiteral("show.cvp~new3"),
                              QStringLiteral("show.cvp~new3-journal")};
    // Lays out the leftovers together with a .bak file that is not one of them and has to survive.
    // A failing ASSERT in here leaves only the lambda, not the test.
    const auto leave = [&] {
        for (const QString &name : left + QStringList{QStringLiteral("show.cvp.bak")}) {
            QFile f(dir.filePath(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("cut off");
        }
    };
    // The question mark asks for at least one character after "show.cvp", so the scenario file
    // itself is not listed and only its neighbours are.
    const auto remaining = [&] { return QDir(dir.path()).entryList({QStringLiteral("show.cvp?*")}, QDir::Files); };
    leave();
    ASSERT_TRUE(Qel::readProject(*manager, file));
    EXPECT_EQ(remaining(), QStringList{QStringLiteral("show.cvp.bak")});
    // The read has just removed the leftovers, so they are laid out again; otherwise the check
    // after the write would pass without the write having removed anything.
    leave();
    ASSERT_TRUE(Qel::writeProject(*manager, file));
    EXPECT_EQ(remaining(), QStringList{QStringLiteral("show.cvp.bak")});
}

// A file that is refused must leave the manager's database as it was, down to the last row of the
// dump. The reload is still announced, once, so whoever listens for it hears from a failed read as
// well as from a successful one.
TEST(ProjectOperations, FailedReadKeepsTheDataAndStillReloads)
{
    QTemporaryDir dir;
    const auto manager = Qel::makeTemporaryDbManager(projectTestRepository(), nullptr, scenarioRowOnly);
    ASSERT_TRUE(Qel::readProject(*manager, fixtureCopy(dir, 17, QStringLiteral("base.cvp"))));
    const QString before = toolDump(manager->database().databaseName());
    const QString tooNew = fixtureCopy(dir, 17, QStringLiteral("new.cvp"));
    // The name changes along with the version. Had the read copied the scenario row before
    // refusing the file, "New" would show up in the dump and in the name checked at the end.
    ASSERT_TRUE(SqlTestConnection(tooNew).exec(QStringLiteral("UPDATE scenario SET file_version = 18, name = 'New'")));

    // Both spies are connected after the first, successful read, so its signals do not enter the
    // counts.
    QSignalSpy reloaded(manager.get(), &Qel::ScenarioDbManager::modelsReloaded);
    QSignalSpy summary(manager.get(), &Qel::ScenarioDbManager::summaryChanged);
    EXPECT_FALSE(Qel::readProject(*manager, tooNew));
    EXPECT_EQ(reloaded.count(), 1);
    // At least one, because the summary may be announced more than once on the way; only the
    // reload has a fixed count.
    EXPECT_GE(summary.count(), 1);
    EXPECT_EQ(toolDump(manager->database().databaseName()), before);
    EXPECT_EQ(Qel::readText(*manager->scenario(), QStringLiteral("name")).toString(), QStringLiteral("Old Show"));
}

// Clearing puts back the default name and empties the project, but the listener colour index of
// the scenario read before is carried over.
TEST(ProjectOperations, ClearKeepsTheListenerColourIndex)
{
    QTemporaryDir dir;
    const auto manager = Qel::makeTemporaryDbManager(projectTestRepository(), nullptr, scenarioRowOnly);
    ASSERT_TRUE(Qel::readProject(*manager, fixtureCopy(dir, 17, QStringLiteral("base.cvp"))));
    ASSERT_TRUE(Qel::clearProject(*manager));
    EXPECT_EQ(Qel::readText(*manager->scenario(), QStringLiteral("name")).toString(), QStringLiteral("My System Setup"));
    EXPECT_EQ(Qel::readText(*manager->scenario(), QStringLiteral("listener_colour_index")).toInt(), 3);
    EXPECT_EQ(Qel::compileHtmlSummary(*manager), QStringLiteral("<h3>My System Setup</h3>(Empty)"));
}

// Uses all the models instead of the scenario row alone, so the amplifier, its preset and its
// routing pass through objects on both sides. The value written to the preset must reach the file
// although nothing has saved it yet, which means that writing the project has to flush the pending
// changes first.
TEST(ProjectOperations, ScenarioWithDevicesRoundTripsThroughTheModels)
{
    QTemporaryDir dir;
    const auto source = Qel::makeTemporaryDbManager(projectTestRepository(), nullptr);
    auto *devices = source->part<Qel::DevicesModel>();
    ASSERT_NE(devices, nullptr);
    const int amp = devices->addAmplifier2(Zan::DeviceTypeId(176), Zan::DeviceUniqueId(11), 2, Zan::VendorId(49), QStringLiteral("Krel"), {});
    ASSERT_GT(amp, 1);
    // Still waiting in the write-back timer when the project is written.
    devices->amplifier2s().first()->preset()->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::NameTag}, QStringLiteral("Live"), false);
    EXPECT_EQ(Qel::fileState(*source), State::Okay);
    // The project now holds an amplifier made by addAmplifier2, and the summary still reads
    // "(Empty)": devices of this kind are not among those it counts.
    EXPECT_EQ(Qel::compileHtmlSummary(*source), QStringLiteral("<h3>My System Setup</h3>(Empty)"));

    const QString written = dir.filePath(QStringLiteral("show.cvp"));
    ASSERT_TRUE(Qel::writeProject(*source, written));
    const auto target = Qel::makeTemporaryDbManager(projectTestRepository(), nullptr);
    ASSERT_TRUE(Qel::readProject(*target, written));
    EXPECT_EQ(toolDump(target->database().databaseName()), toolDump(written));
    EXPECT_EQ(Qel::fileState(*target), State::Okay);
    const auto *read = target->part<Qel::DevicesModel>();
    ASSERT_EQ(read->amplifier2s().size(), 1);
    EXPECT_EQ(read->amplifier2s().first()->preset()->readValue(Zan::TIAddr{Zan::DeviceTag, Zan::NameTag}).toString(),
              QStringLiteral("Live"));
    // Adding the amplifier also made routing rows; the target must have as many as the source.
    EXPECT_EQ(target->part<Qel::RoutingModel>()->rowCount(), source->part<Qel::RoutingModel>()->rowCount());

    // A routing row removed makes an input go without connection.
    EXPECT_EQ(Qel::fileState(*Qel::makeReadonlyDbManager(projectTestRepository(), nullptr, written)), State::Okay);
    // Taking the lowest id removes exactly one row without the test having to know the ids. The
    // read-only manager of the line before was a temporary and is already gone when this
    // connection changes the file.
    ASSERT_TRUE(SqlTestConnection(written).exec(QStringLiteral("DELETE FROM routing WHERE id = (SELECT min(id) FROM routing)")));
    EXPECT_EQ(Qel::fileState(*Qel::makeReadonlyDbManager(projectTestRepository(), nullptr, written)), State::RoutingDefective);
}

// The program's own manager holds its working file locked for itself: the copy must still be made, and
// read back, by that manager.
TEST(ProjectOperations, TheProgramsManagerWritesTheScenarioAndReadsItBack)
{
    QTemporaryDir dir;
    QFile::remove(Qel::ScenarioDbManager::standardProjectFnam());
    const QString written = dir.filePath(QStringLiteral("show.cvp"));
    {
        const auto manager = Qel::makeProjectDbManager(projectTestRepository(), nullptr);
        ASSERT_EQ(Qel::fileState(*manager), State::Okay);
        auto *devices = manager->part<Qel::DevicesModel>();
        ASSERT_GT(devices->addAmplifier2(Zan::DeviceTypeId(176), Zan::DeviceUniqueId(11), 2, Zan::VendorId(49), QStringLiteral("Krel"), {}), 1);
        ASSERT_TRUE(manager->scenario()->set(Qel::CommonField::Name, QStringLiteral("Saved")));

        ASSERT_TRUE(Qel::writeProject(*manager, written));
        // Cleared between the write and the read, so that the name and the amplifier found
        // afterwards can come only from the written file and not from what the manager still held.
        ASSERT_TRUE(Qel::clearProject(*manager));
        ASSERT_EQ(manager->part<Qel::DevicesModel>()->amplifier2s().size(), 0);
        ASSERT_TRUE(Qel::readProject(*manager, written));
        EXPECT_EQ(Qel::readText(*manager->scenario(), QStringLiteral("name")).toString(), QStringLiteral("Saved"));
        EXPECT_EQ(manager->part<Qel::DevicesModel>()->amplifier2s().size(), 1);
        EXPECT_EQ(Qel::fileState(*manager), State::Okay);
        // Written again over the first copy.
        ASSERT_TRUE(Qel::writeProject(*manager, written));
    }
    // The first manager is gone by now, so this one sees only what is on disk, including the
    // result of the second write over the existing copy.
    const auto reader = Qel::makeReadonlyDbManager(projectTestRepository(), nullptr, written);
    EXPECT_EQ(Qel::fileState(*reader), State::Okay);
    EXPECT_EQ(Qel::readText(*reader->scenario(), QStringLiteral("name")).toString(), QStringLiteral("Saved"));
    EXPECT_EQ(reader->part<Qel::DevicesModel>()->amplifier2s().size(), 1);
    // This file is not in the temporary directory and nothing else cleans it up, so the saved show
    // would be waiting for whichever test opens the working file next.
    QFile::remove(Qel::ScenarioDbManager::standardProjectFnam());
}

// Files older than the stored amplifier preset hold amplifiers without one: such a device gets its device
// type's empty preset, and the file opens with everything else.
TEST(ProjectOperations, AmplifiersOfFilesWithoutStoredPresetsGetAnEmptyOne)
{
    for (int version : {0, 1}) {
        SCOPED_TRACE(version);
        QTemporaryDir dir;
        const QString file = fixtureCopy(dir, version, QStringLiteral("old.cvp"));
        {
            // The amplifiers, the listeners and the scenario row; the placeholders the models cannot read go.
            SqlTestConnection old(file);
            // Rows that refer to others go first: routing names devices by id, and a dsp row names
            // its preset in active_preset_id. The loudspeaker devices and the presets are removed
            // only after that.
            for (const char *statement : {"DELETE FROM routing", "DELETE FROM line_array_component",
                                          "DELETE FROM device_loudspeaker_system", "DELETE FROM device WHERE category = 1",
                                          "UPDATE dsp SET active_preset_id = 65536", "DELETE FROM preset"})
                ASSERT_TRUE(old.exec(QString::fromLatin1(statement))) << statement;
        }
        const auto manager = Qel::makeTemporaryDbManager(projectTestRepository(), nullptr);
        // Starts capturing before the read, because the warnings checked below are logged while
        // the models are built.
        LogCapture log;
        ASSERT_TRUE(Qel::readProject(*manager, file));
        EXPECT_EQ(Qel::readText(*manager->scenario(), QStringLiteral("name")).toString(), QStringLiteral("Old Show"));
        const auto *devices = manager->part<Qel::DevicesModel>();
        ASSERT_EQ(devices->amplifiers().size(), 2) << log.text().toStdString();
        for (const Qel::AmplifierObject *amp : devices->amplifiers()) {
            ASSERT_NE(amp->preset(), nullptr) << amp->name().toStdString();
            EXPECT_EQ(amp->preset()->presetTypeId(), Qel::DCRUniversal::kepPresetIdByDeviceId(amp->deviceTypeId()));
            // The warning must name the amplifier, so one message cannot stand for both devices
            // unless it names both.
            EXPECT_TRUE(log.has(QtWarningMsg, {qPrintable(amp->name()), "has no stored preset"})) << log.text().toStdString();
        }
        EXPECT_EQ(manager->part<Qel::ListenerObjectsModel>()->rowCount(), 3);
        // Opened and consistent; only the amplifiers' definitions are missing, as no library is installed here.
        EXPECT_EQ(Qel::fileState(*manager), State::DefinitionsMissing);
    }
}

// A second-generation amplifier of such a file gets what a newly added one gets, outputs included, so the
// routing from its outputs keeps naming ports it has; the device tells the user until its preset is written.
TEST(ProjectOperations, SecondGenerationAmplifiersOfFilesWithoutStoredPresetsKeepTheirOutputs)
{
    // The preset of a newly added amplifier is the yardstick for the ones made during the read.
    // The function hands over a plain pointer, which the unique_ptr takes charge of.
    const std::unique_ptr<Zan::DPreset> added(Qel::Amplifier2Object::newAmplifierPreset(projectTestRepository()));
    ASSERT_NE(added, nullptr);
    // Kept as XML, so that presets in different objects can be compared by their whole content.
    const QByteArray addedXml = Zan::PresetXmlWriter::presetToXml(added.get());
    for (int version : {0, 1}) {
        SCOPED_TRACE(version);
        QTemporaryDir dir;
        const QString file = fixtureCopy(dir, version, QStringLiteral("old.cvp"));
        {
            // Both amplifiers of the second generation; the outputs of "Amp 1" feed an input of "Amp 2" in
            // place of the placeholder loudspeaker systems the models cannot read.
            SqlTestConnection old(file);
            // The order matters. Device 2's connections are first turned to input hwi.3 of device
            // 5, which saves them from the next statement, as that deletes whatever still ends at
            // devices 3 and 4. The loudspeaker rows with category 1 go before category 0 becomes
            // 4. Type 176 is the one the other tests pass to addAmplifier2. The presets go last,
            // which makes the file one without stored presets.
            for (const char *statement :
                 {"UPDATE routing SET in_device_id = 5, in_port_id = 'hwi.3' WHERE out_device_id = 2",
                  "DELETE FROM routing WHERE in_device_id IN (3, 4)", "DELETE FROM line_array_component",
                  "DELETE FROM device_loudspeaker_system", "DELETE FROM device WHERE category = 1",
                  "UPDATE device SET category = 4 WHERE category = 0", "UPDATE dsp SET device_type_id = 176",
                  "DELETE FROM preset"})
                ASSERT_TRUE(old.exec(QString::fromLatin1(statement))) << statement;
        }
        const auto manager = Qel::makeTemporaryDbManager(projectTestRepository(), nullptr);
        LogCapture log;
        ASSERT_TRUE(Qel::readProject(*manager, file));
        const auto *devices = manager->part<Qel::DevicesModel>();
        ASSERT_EQ(devices->amplifier2s().size(), 2) << log.text().toStdString();
        for (Qel::Amplifier2Object *amp : devices->amplifier2s()) {
            SCOPED_TRACE(amp->name().toStdString());
            ASSERT_NE(amp->preset(), nullptr);
            EXPECT_EQ(Zan::PresetXmlWriter::presetToXml(amp->preset()), addedXml);
            // Four outputs although the file stored none: they come from the preset made during
            // the read. Without them the "amp." ports named by the routing rows would not exist on
            // the device.
            EXPECT_EQ(amp->availableOutputs(), (QStringList{"amp.0", "amp.1", "amp.2", "amp.3"}));
            EXPECT_TRUE(log.has(QtWarningMsg, {qPrintable(amp->name()), "has no stored preset"})) << log.text().toStdString();
            ASSERT_EQ(amp->warnings().size(), 1);
            EXPECT_EQ(amp->warnings().first().first, Qel::Kep::WarningLevel::Warning);
        }
        const auto *routing = manager->part<Qel::RoutingModel>();
        // Counts the connections examined in the loop. Without the check for two at the end, a
        // read that dropped the rerouted rows would pass, because the loop would have nothing to
        // look at.
        int fromAmplifiers = 0;
        for (int row = 0; row < routing->rowCount(); ++row) {
            const Qel::RoutingObject *connection = routing->routingObject(row);
            if (connection->outPortId().startsWith(QLatin1String("amp."))) {
                ++fromAmplifiers;
                EXPECT_GE(connection->outPortIndex(), 0) << connection->outPortId().toStdString();
            }
        }
        EXPECT_EQ(fromAmplifiers, 2);

        // The first write of the preset stores it and ends the warning.
        Qel::Amplifier2Object *amp = devices->amplifier2s().first();
        QSignalSpy changes(amp, &Qel::DeviceObject::somethingChanged);
        // Called directly, so the test need not wait for the write-back. Once the preset is stored
        // the warning has no ground any more, and the device must also announce the change under
        // the name "calc.warnings" so that a display can follow.
        amp->syncPresetToDb();
        EXPECT_TRUE(amp->warnings().isEmpty());
        EXPECT_TRUE(changes.contains(QVariantList{QStringLiteral("calc.warnings")}));
    }
}

// Follows one installed definition through its states: free while the scenario has no such device,
// in use once an amplifier is added, and free again when the manager is gone.
TEST(ProjectOperations, InstalledDefinitionInUseByTheWorkingScenarioCannotBeUninstalled)
{
    QTemporaryDir dir;
    const QString installed = dir.filePath(QStringLiteral("base/amp_library"));
    ASSERT_TRUE(QDir().mkpath(installed));
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("fixtures"))));
    DspDefinitionFile::Definition definition;
    definition.deviceType = 154;
    definition.presetType = 6500;
    // The directory name carries the keys used further down: 0x31 is the vendor, 009a is device
    // type 154 in hexadecimal, and 0002 matches the 2 passed when the amplifier is added. The file
    // is written before the library is made, as the library is asked for its rows right after
    // construction.
    DspDefinitionFile::write(installed + QStringLiteral("/0x31_009a_0002"), dir.filePath(QStringLiteral("work")), definition);
    Qel::DspLibrary library(projectTestRepository(), QDir(dir.filePath(QStringLiteral("fixtures"))),
                            QDir(dir.filePath(QStringLiteral("base"))));
    ASSERT_EQ(library.rowCount(), 1);
    EXPECT_TRUE(library.canBeUninstalled(0));

    QFile::remove(Qel::ScenarioDbManager::standardProjectFnam());
    {
        // The manager gets a pointer to the library, which is declared outside the block and so
        // outlives it. An open working scenario alone does not hold the definition; the check that
        // follows still finds it free.
        const auto manager = Qel::makeProjectDbManager(projectTestRepository(), &library);
        EXPECT_TRUE(library.canBeUninstalled(0));
        auto *devices = manager->part<Qel::DevicesModel>();
        ASSERT_GT(devices->addDspAmplifier(Zan::DeviceTypeId(154), Zan::DeviceUniqueId(0), 2, Zan::VendorId(0x31), QStringLiteral("Jov"), {}), 1);
        EXPECT_FALSE(library.canBeUninstalled(0));
        // A scenario of the device uses the definition's base preset: consistent as it stands.
        EXPECT_EQ(Qel::fileState(*manager), State::Okay);
        // Saves the amplifier to the working file before the manager goes. The definition is thus
        // free afterwards because no manager uses it, not because the device was lost.
        ASSERT_TRUE(manager->forceSaveAllPendingChanges());
    }
    // The manager is gone: nothing uses the definition any more.
    EXPECT_TRUE(library.canBeUninstalled(0));
    QFile::remove(Qel::ScenarioDbManager::standardProjectFnam());
}

// A subsystem is added by SQL past the presets model, so the matrix preset is not adapted to it
// and has no output for it. That makes both the model's check and the file state fail until
// fixHighLevelConsistency brings the preset into line.
TEST(ProjectOperations, HighLevelConsistencyGivesTheMatrixOneOutputPerSubsystem)
{
    const auto manager = Qel::makeTemporaryDbManager(projectTestRepository(), nullptr);
    QSqlQuery query(manager->database());
    Qel::sqlAddEq(query, QStringLiteral("Delays"), QVariant(), QColor(Qt::blue));
    // Ends the statement, so that it holds nothing open on the connection while the models go on
    // to use the same database.
    query.finish();
    auto *presets = manager->part<Qel::PresetsSystemModel>();
    EXPECT_FALSE(presets->validateVMPreset());
    EXPECT_EQ(Qel::fileState(*manager), State::VirtualMatrixPresetInvalid);
    Qel::fixHighLevelConsistency(*manager);
    EXPECT_TRUE(presets->validateVMPreset());
    EXPECT_EQ(Qel::fileState(*manager), State::Okay);
}


// The check before a file is read makes no objects of its listener positions, which nothing checks, and
// judges every kind of file as the read-only manager of every model does; the rows it reads are the same.
TEST(ProjectOperations, TheCheckOfAFileLeavesOutThePositionsAndJudgesAsTheWholeRead)
{
    QTemporaryDir dir;
    const QString sound = dir.filePath(QStringLiteral("sound.cvp"));
    {
        const auto source = Qel::makeTemporaryDbManager(projectTestRepository(), nullptr);
        ASSERT_GT(source->part<Qel::DevicesModel>()->addAmplifier2(Zan::DeviceTypeId(176), Zan::DeviceUniqueId(11), 2, Zan::VendorId(49), QStringLiteral("Krel"), {}), 1);
        auto *listeners = source->part<Qel::ListenerObjectsModel>();
        // One area and then 40 positions. The check must read the rows of all of them but make an
        // object for the area only, and the numbers at the end rest on this.
        ASSERT_GT(listeners->addListenerObject(Qel::Kep::ListenerObjectType::Rectangle), 0);
        for (int i = 0; i < 40; ++i)
            ASSERT_GT(listeners->addListenerObject(Qel::Kep::ListenerObjectType::Position), 0);
        ASSERT_TRUE(Qel::writeProject(*source, sound));
    }
    // Copies the sound file under a new name and damages the copy with one statement; a null
    // statement leaves it as it is. It uses EXPECT because ASSERT returns without a value, which a
    // lambda that returns a path does not allow.
    const auto variant = [&dir, &sound](const char *name, const char *statement) {
        const QString file = dir.filePath(QString::fromLatin1(name) + QStringLiteral(".cvp"));
        EXPECT_TRUE(QFile::copy(sound, file));
        if (statement) {
            EXPECT_TRUE(SqlTestConnection(file).exec(QString::fromLatin1(statement))) << statement;
        }
        return file;
    };
    const QString damaged = dir.filePath(QStringLiteral("damaged.cvp"));
    ASSERT_TRUE(QFile::copy(TestData::path(QStringLiteral("scenario/rect60-8168.cvp")), damaged));
    const struct
    {
        QString file;
        State expected;
    } cases[] = {
        {sound, State::Okay},
        {variant("routing", "DELETE FROM routing WHERE id = (SELECT min(id) FROM routing)"), State::RoutingDefective},
        {variant("newer", "UPDATE scenario SET file_version = 99"), State::TooNew},
        {damaged, State::Damaged},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        int wholeRows = 0, checkRows = 0;
        State whole, check;
        // Minus one means the check offered no listener model, which differs from a model without
        // rows.
        int checkObjects = -1;
        {
            // The watch lives only inside its block, so the rows of this read are not mixed with
            // those of the check below. Each report replaces the one before, which leaves the last
            // number reported.
            const Qel::ReadProgressWatch watch([&wholeRows](int rows) { wholeRows = rows; });
            whole = Qel::fileState(*Qel::makeReadonlyDbManager(projectTestRepository(), nullptr, c.file));
        }
        {
            const Qel::ReadProgressWatch watch([&checkRows](int rows) { checkRows = rows; });
            // Held in a variable, unlike the whole read above, because its listener model is asked
            // after the state is known.
            const auto checked = Qel::makeReadonlyDbManager(projectTestRepository(), nullptr, c.file,
                                                            Qel::buildScenarioModelsForCheck);
            check = Qel::fileState(*checked);
            if (const auto *listeners = checked->part<Qel::ListenerObjectsModel>())
                checkObjects = listeners->rowCount();
        }
        EXPECT_EQ(whole, c.expected);
        EXPECT_EQ(check, c.expected);
        EXPECT_EQ(checkRows, wholeRows);
        // For the too new and the damaged file only the state and the equal row counts are
        // checked. Where the models are built, more than 40 rows shows that the positions were
        // read, and one object shows that they were not turned into objects.
        if (c.expected == State::Okay || c.expected == State::RoutingDefective) {
            EXPECT_GT(checkRows, 40);
            EXPECT_EQ(checkObjects, 1) << "the area alone";
        }
    }
}

} // namespace
