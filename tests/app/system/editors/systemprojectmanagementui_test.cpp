// The system window's project commands over the working scenario: new, open, save, save as, recent
// entries, the save question, the file states, temporary files and what the settings carry across starts.

#include "app/system/editors/systemprojectmanagementui.h"

#include "qel/scenario/projectoperations.h"
#include "qel/speakers/speakerlibrary.h"
#include "qel/store/scenario.h"
#include "qel/store/scenariodbmanager.h"

#include "support/app/apptest.h"
#include "support/app/scenariofixtures.h"
#include "support/persistentobjectaccess.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QStandardPaths>
#include <QWidget>

#include <functional>
#include <memory>

namespace {

// The file of each entry comes from the action's "file" property, in menu order, so comparisons
// with this list check the order too. An action waiting for deferred deletion can still be listed,
// so tests that count entries after a removal first send the posted DeferredDelete events.
QStringList menuFiles(const SystemProjectManagementUI &ui)
{
    QStringList files;
    for (const QAction *entry : ui.recentProjectsMenu()->actions())
        files.append(entry->property("file").toString());
    return files;
}

// The whole database as SQL text, read by the sqlite3 program so that nothing of ours takes part.
QByteArray dump(const QString &dbFile)
{
    QProcess sqlite;
    // The arguments go as a list with no shell between, so a path with spaces needs no quoting.
    // The sqlite3 program must be on the path.
    sqlite.start(QStringLiteral("sqlite3"), {dbFile, QStringLiteral(".dump")});
    // The output is read only after the process has finished, so the text returned is the complete
    // dump. Two dumps that compare equal therefore mean equal schema and rows.
    EXPECT_TRUE(sqlite.waitForFinished(20000));
    EXPECT_EQ(sqlite.exitCode(), 0) << sqlite.readAllStandardError().toStdString();
    return sqlite.readAllStandardOutput();
}

// The scenario written by the operation, then marked as a file of version 4 (before the current layout).
QString writeLegacyFile(Qel::ScenarioDbManager &manager, const QDir &folder)
{
    // The base name matters: LegacyFileOpensAfterOk expects the project title "old" from it.
    const QString path = folder.absoluteFilePath(QStringLiteral("old.cvp"));
    EXPECT_TRUE(Qel::writeProject(manager, path));
    // QProcess::execute gives the exit code, or a negative value when the program cannot start or
    // crashes, so a machine without sqlite3 fails here and not later with a puzzling result.
    EXPECT_EQ(QProcess::execute(QStringLiteral("sqlite3"), {path, QStringLiteral("UPDATE scenario SET file_version = 4")}), 0);
    return path;
}

// The scenario written by the operation, then changed behind the program's back by one statement.
QString writeAlteredFile(Qel::ScenarioDbManager &manager, const QDir &folder, const char *name, const char *statement)
{
    const QString path = folder.absoluteFilePath(QLatin1String(name));
    EXPECT_TRUE(Qel::writeProject(manager, path));
    // The text may hold several statements parted by semicolons, as the callers for ranges.cvp and
    // view.cvp do. sqlite3 also exits with 0 when a DELETE or UPDATE matches no row, so each case
    // relies on the filled scenario having rows in the table it changes.
    EXPECT_EQ(QProcess::execute(QStringLiteral("sqlite3"), {path, QLatin1String(statement)}), 0);
    return path;
}

class ProjectManagementTest : public AppTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first; the scenario must exist before manager(), edit() or make()
        // is used, since all of them reach through it.
        AppTest::SetUp();
        scenario = std::make_unique<ScenarioFixture>(ScenarioFixture::Kind::Filled);
    }

    void TearDown() override
    {
        // The object under test holds a pointer to the scenario's manager and so goes first, then
        // the scenario, and the base tear-down last.
        ui.reset();
        scenario.reset();
        AppTest::TearDown();
    }

    // Destroys the current object before building the next, which imitates a restart of the
    // program on the same settings and the same working database. References from an earlier call
    // dangle afterwards, so a test must not touch its first object once it has made a second.
    SystemProjectManagementUI &make()
    {
        // Assigning the new pointer alone would construct the second object while the first still
        // lives; the reset keeps the two from overlapping.
        ui.reset();
        ui = std::make_unique<SystemProjectManagementUI>(&manager(), &window);
        // No dialog appears: the request is recorded and the prepared answer returned. An empty
        // nextOpen stands for a cancelled dialog.
        ui->setOpenFileChooser([this](QWidget *, const QString &caption, const QString &dir, const QString &filter) {
            asked.append({caption, dir, filter});
            return nextOpen;
        });
        // Records into the same list as the open chooser, so the indexes in asked count both kinds
        // of request in the order they were made.
        ui->setSaveFileChooser([this](QWidget *, const QString &caption, const QString &dir, const QString &filter) {
            asked.append({caption, dir, filter});
            return nextSave;
        });
        // The fixture's speaker library is a part of its own manager: the classifying one needs it too.
        ui->setReadonlyMaker([this](const QString &fileName) {
            // A plain pointer, captured by value below. The scenario fixture owns the library, so
            // the maker is usable only while the scenario lives, which the order in TearDown
            // keeps.
            Qel::SpeakerLibrary *library = &scenario->library();
            return Qel::makeReadonlyDbManager(manager().deviceConfigRepo(), manager().dspLibrary(), fileName,
                                              [library](Qel::ScenarioDbManager &m) {
                                                  m.addPart(library);
                                                  Qel::buildScenarioModels(m);
                                              });
        });
        return *ui;
    }

    Qel::ScenarioDbManager &manager() const { return scenario->manager(); }
    // With SQLite the database name is the file's path, which is what dump() needs.
    QString workingDb() const { return manager().database().databaseName(); }
    QString scenarioName() const { return Qel::readText(*manager().scenario(), QStringLiteral("name")).toString(); }
    // Changes the scenario itself and not the object under test, so a dirty flag that follows
    // shows that the object noticed the change on its own.
    void edit(const QString &name) { manager().scenario()->set(Qel::CommonField::Name, name); }

    // A project file of the current scenario, written by the operation itself.
    QString writeFile(const QString &name)
    {
        // Bypasses the object under test: neither its recent entries, its recently used path nor
        // its dirty flag take part in writing this file.
        const QString path = folder().absoluteFilePath(name);
        EXPECT_TRUE(Qel::writeProject(manager(), path));
        return path;
    }

    // Declared before ui because ui is given its address and members are destroyed in reverse
    // order.
    QWidget window;
    std::unique_ptr<ScenarioFixture> scenario;
    std::unique_ptr<SystemProjectManagementUI> ui;
    // One entry per request: caption at 0, proposed path at 1, filter at 2.
    QList<QStringList> asked;
    // Both answers start empty, so a test that sets neither gets cancelled dialogs.
    QString nextOpen;
    QString nextSave;
};

TEST_F(ProjectManagementTest, EditingSmudgesOnceAndWritesTheSettingsAtOnce)
{
    SystemProjectManagementUI &pm = make();
    // The spy is attached after construction, so signals sent while the state is restored are not
    // counted.
    QSignalSpy changed(&pm, &SystemProjectManagementUI::projectStateChanged);
    EXPECT_FALSE(pm.isProjectDirty());
    edit(QStringLiteral("first"));
    edit(QStringLiteral("second"));
    EXPECT_TRUE(pm.isProjectDirty());
    // Two edits give one signal: the second finds the flag already set.
    EXPECT_EQ(changed.count(), 1);
    // Read through a fresh QSettings without a call to saveStateToSettings: the flag must be
    // stored when it changes, or a program that ends abruptly would lose it.
    EXPECT_TRUE(QSettings().value(QStringLiteral("system/isProjectDirty")).toBool());
    pm.notifyWorkingProjectSynced();
    EXPECT_FALSE(pm.isProjectDirty());
}

TEST_F(ProjectManagementTest, SaveAsProposesTheScenarioNameAndGivesTheTitle)
{
    SystemProjectManagementUI &pm = make();
    edit(QStringLiteral("plan"));
    // The chooser's answer is fixed in advance and does not depend on the proposal, which is
    // checked separately below.
    nextSave = folder().absoluteFilePath(QStringLiteral("plan.cvp"));
    pm.saveProjectAs();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.at(0).at(0), QStringLiteral("Save Project"));
    // The recently used path starts as the documents folder: the proposal lies in the folder above it.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // For a documents folder /home/u/Documents, absolutePath() of its QFileInfo is /home/u, so the
    // proposal is /home/u/plan.cvp. The name part comes from the scenario, edited to "plan" above.
    EXPECT_EQ(asked.at(0).at(1), QFileInfo(documents).absolutePath() + QStringLiteral("/plan.cvp"));
    EXPECT_EQ(asked.at(0).at(2), QStringLiteral("corvana project (*.cvp)"));
    EXPECT_TRUE(QFile::exists(nextSave));
    EXPECT_EQ(pm.currentProjectTitle(), QStringLiteral("plan"));
    EXPECT_FALSE(pm.isProjectDirty());
    // The menu holds the canonical path while the settings keep the path as chosen. The two differ
    // when the test folder is reached through a link, hence the different expectations.
    EXPECT_EQ(menuFiles(pm), QStringList{QFileInfo(nextSave).canonicalFilePath()});
    EXPECT_EQ(QSettings().value(QStringLiteral("system/projectFnam")).toString(), nextSave);
}

TEST_F(ProjectManagementTest, CancelledSaveAsChangesNothing)
{
    SystemProjectManagementUI &pm = make();
    edit(QStringLiteral("x"));
    const QString before = pm.recentlyUsedPath();
    // nextSave is still empty, so the chooser reports a cancelled dialog. That is no error: no box
    // may follow.
    pm.saveProjectAs();
    EXPECT_EQ(pm.recentlyUsedPath(), before);
    EXPECT_TRUE(pm.isProjectDirty());
    EXPECT_TRUE(pm.currentProjectFnam().isEmpty());
    EXPECT_TRUE(prompter.shown.isEmpty());
}

TEST_F(ProjectManagementTest, UnwritableTargetGivesABoxAndKeepsTheState)
{
    SystemProjectManagementUI &pm = make();
    edit(QStringLiteral("x"));
    // The parent folder does not exist, so the file cannot be created there.
    nextSave = folder().absoluteFilePath(QStringLiteral("missing/folder/x.cvp"));
    prompter.answer(QStringLiteral("OK"));
    pm.saveProjectAs();
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown.at(0).icon, Prompter::Icon::Critical);
    EXPECT_EQ(prompter.shown.at(0).title, QStringLiteral("Error saving project"));
    EXPECT_TRUE(prompter.shown.at(0).text.contains(nextSave));
    EXPECT_TRUE(pm.isProjectDirty());
    // A path that could not be written must become neither the current project nor a recent entry,
    // or later saves and the menu would point to a file that is not there.
    EXPECT_TRUE(pm.currentProjectFnam().isEmpty());
    EXPECT_TRUE(menuFiles(pm).isEmpty());
}

TEST_F(ProjectManagementTest, FailingSaveDropsTheFileAndKeepsTheFlag)
{
    SystemProjectManagementUI &pm = make();
    nextSave = folder().absoluteFilePath(QStringLiteral("a.cvp"));
    // This first save gives the project a current file, so the later saveProject() has a target
    // and needs no chooser.
    pm.saveProjectAs();
    edit(QStringLiteral("changed"));
    // The file's place becomes a folder: the copy cannot replace it.
    QFile::remove(nextSave);
    // ASSERT, because without the folder the save below could succeed and the remaining checks
    // would mean nothing.
    ASSERT_TRUE(folder().mkdir(QStringLiteral("a.cvp")));
    prompter.answer(QStringLiteral("OK"));
    pm.saveProject();
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown.at(0).text, QStringLiteral("Sorry, but the project \"%1\" could not be saved.")
                                             .arg(QFileInfo(nextSave).absoluteFilePath()));
    EXPECT_TRUE(pm.isProjectDirty());
    // After the failed save the project has no title any more, but it stays dirty, so the unsaved
    // change is still asked about.
    EXPECT_TRUE(pm.currentProjectTitle().isEmpty());
}

TEST_F(ProjectManagementTest, SaveOnlyGoesOnAfterASuccessfulWrite)
{
    // Answering Save and then cancelling the save-as dialog, or failing to write, must not let New
    // replace the unsaved scenario.
    SystemProjectManagementUI &pm = make();
    edit(QStringLiteral("unsaved"));
    prompter.answer(QStringLiteral("Save"));
    // First round: Save is answered, but nextSave is empty, so the save-as dialog counts as
    // cancelled. newProject() returns false and the scenario stays.
    EXPECT_FALSE(pm.newProject());
    EXPECT_EQ(scenarioName(), QStringLiteral("unsaved"));

    nextSave = folder().absoluteFilePath(QStringLiteral("no/such/x.cvp"));
    // Second round: two answers are queued in the order the boxes appear, Save for the question
    // and OK for the error box after the failed write.
    prompter.answer(QStringLiteral("Save"));
    prompter.answer(QStringLiteral("OK"));
    EXPECT_FALSE(pm.newProject());
    EXPECT_EQ(scenarioName(), QStringLiteral("unsaved"));
    EXPECT_TRUE(pm.isProjectDirty());

    nextSave = folder().absoluteFilePath(QStringLiteral("kept.cvp"));
    prompter.answer(QStringLiteral("Save"));
    // Third round: the write succeeds, so the scenario may be replaced. The saved file belongs to
    // the old scenario, so the new one starts with no current file and clean.
    EXPECT_TRUE(pm.newProject());
    EXPECT_TRUE(QFile::exists(nextSave));
    EXPECT_NE(scenarioName(), QStringLiteral("unsaved"));
    EXPECT_FALSE(pm.isProjectDirty());
    EXPECT_TRUE(pm.currentProjectFnam().isEmpty());
    // One box in the first round, two in the second (question and error), one in the third: 1 + 2
    // + 1 = 4.
    ASSERT_EQ(prompter.shown.size(), 4);
    EXPECT_EQ(prompter.shown.at(0).title, QStringLiteral("Save current project?"));
    EXPECT_EQ(prompter.shown.at(0).text, QStringLiteral("What would you like to do with the current application state?"));
    EXPECT_EQ(prompter.shown.at(0).buttons, (QStringList{"Save", "Discard", "Cancel"}));
}

TEST_F(ProjectManagementTest, QuestionNamesTheProjectAndCancelStops)
{
    SystemProjectManagementUI &pm = make();
    nextSave = folder().absoluteFilePath(QStringLiteral("plan.cvp"));
    // Saving first gives the project a title, which the question then quotes; without a file it
    // speaks of the application state instead.
    pm.saveProjectAs();
    edit(QStringLiteral("changed"));
    prompter.answer(QStringLiteral("Cancel"));
    // Cancel leaves the project dirty, so the second newProject() asks again. Two boxes in all
    // confirm it.
    EXPECT_FALSE(pm.newProject());
    prompter.answer(QStringLiteral("Discard"));
    EXPECT_TRUE(pm.newProject());
    ASSERT_EQ(prompter.shown.size(), 2);
    EXPECT_EQ(prompter.shown.at(0).text, QStringLiteral("What would you like to do with the current project \"plan\"?"));
}

TEST_F(ProjectManagementTest, OpenReadsTheFileAndMovesItsEntryToTheTop)
{
    edit(QStringLiteral("one"));
    const QString one = writeFile(QStringLiteral("one.cvp"));
    edit(QStringLiteral("two"));
    const QString two = writeFile(QStringLiteral("two.cvp"));
    // Made only after the edits, so they do not count as unsaved work and openProject() asks no
    // save question; no answer is queued for one.
    SystemProjectManagementUI &pm = make();
    // Both go to the bottom, giving the order one, two. Opening two must turn it into two, one.
    pm.addFileToRecentProjects(QFileInfo(one), SystemProjectManagementUI::Where::Bottom);
    pm.addFileToRecentProjects(QFileInfo(two), SystemProjectManagementUI::Where::Bottom);
    nextOpen = two;
    pm.openProject();
    EXPECT_EQ(asked.at(0).at(0), QStringLiteral("Load Project"));
    EXPECT_EQ(scenarioName(), QStringLiteral("two"));
    EXPECT_EQ(menuFiles(pm), (QStringList{QFileInfo(two).canonicalFilePath(), QFileInfo(one).canonicalFilePath()}));
    EXPECT_EQ(pm.currentProjectTitle(), QStringLiteral("two"));
    EXPECT_EQ(pm.recentlyUsedPath(), two);

    // Position 1 now holds one.cvp. Triggering its entry opens it and moves the entry up instead
    // of adding a second, so the menu keeps two entries.
    pm.recentProjectsMenu()->actions().at(1)->trigger();
    EXPECT_EQ(scenarioName(), QStringLiteral("one"));
    EXPECT_EQ(menuFiles(pm).first(), QFileInfo(one).canonicalFilePath());
    EXPECT_EQ(menuFiles(pm).size(), 2);
}

TEST_F(ProjectManagementTest, TemporaryOpenLeavesNoFileAndACleanProject)
{
    edit(QStringLiteral("temp"));
    const QString temp = writeFile(QStringLiteral("rescue.cvp"));
    edit(QStringLiteral("other"));
    SystemProjectManagementUI &pm = make();
    const QString before = pm.recentlyUsedPath();
    // Makes the project dirty by hand so that the save question comes; the test then shows that
    // the opened temporary file ends up clean all the same.
    pm.smudgeProject();
    prompter.answer(QStringLiteral("Discard"));
    // With true the file is opened as temporary: its content becomes the scenario, but its path
    // shows up neither as current project, nor as recent entry, nor as recently used path.
    pm.openProjectFile(temp, true);
    EXPECT_EQ(scenarioName(), QStringLiteral("temp"));
    EXPECT_TRUE(pm.currentProjectFnam().isEmpty());
    EXPECT_FALSE(pm.isProjectDirty());
    EXPECT_TRUE(menuFiles(pm).isEmpty());
    EXPECT_EQ(pm.recentlyUsedPath(), before);
}

// Each file state's reaction, and for the refused ones: one box, the working database byte for byte as
// it was, the dirty flag kept, and a recent entry of a failed file removed.
struct StateCase
{
    // Also becomes the suffix of the test's name, so it must be unique and hold only letters,
    // digits and underscores, as GoogleTest demands.
    const char *name;
    // Runs before the test's own edit, so files made from the manager hold the scenario without
    // "unsaved work".
    std::function<QString(const QDir &, Qel::ScenarioDbManager &)> makeFile;
    const char *title;
    // Selects the scripted answer too: a Warning is a question that gets Cancel, a Critical box
    // can only be answered with OK.
    Prompter::Icon icon;
    SystemProjectManagementUI::OpenResult result;
};

class FileStateTest : public ProjectManagementTest, public ::testing::WithParamInterface<StateCase>
{
};

TEST_P(FileStateTest, RefusedFilesLeaveTheScenarioAsItWas)
{
    const StateCase &c = GetParam();
    const QString file = c.makeFile(folder(), manager());
    SystemProjectManagementUI &pm = make();
    edit(QStringLiteral("unsaved work"));
    // Pending changes must reach the database before the first dump. Otherwise a late write of the
    // edit could show up as a difference that the refused file did not cause.
    ASSERT_TRUE(manager().forceSaveAllPendingChanges());
    const QByteArray before = dump(workingDb());
    pm.addFileToRecentProjects(QFileInfo(file), SystemProjectManagementUI::Where::Top);
    // Whether the menu accepted the path at all; the last part of the test runs only if there is
    // an entry to trigger.
    const bool hadEntry = !menuFiles(pm).isEmpty();
    prompter.answer(c.icon == Prompter::Icon::Warning ? QStringLiteral("Cancel") : QStringLiteral("OK"));
    // The project is dirty, yet just one box is expected: tryOpenFile() does not ask the save
    // question. The recent entry below does, so it needs two answers.
    const auto result = pm.tryOpenFile(file);
    EXPECT_EQ(result, c.result);
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown.at(0).title, QString::fromLatin1(c.title));
    EXPECT_EQ(prompter.shown.at(0).icon, c.icon);
    EXPECT_EQ(dump(workingDb()), before);
    EXPECT_TRUE(pm.isProjectDirty());
    EXPECT_EQ(scenarioName(), QStringLiteral("unsaved work"));
    // The path is remembered even though the file was refused.
    EXPECT_EQ(pm.recentlyUsedPath(), file);

    if (hadEntry) {
        prompter.answer(QStringLiteral("Discard"));
        prompter.answer(c.icon == Prompter::Icon::Warning ? QStringLiteral("Cancel") : QStringLiteral("OK"));
        pm.recentProjectsMenu()->actions().first()->trigger();
        // A removed entry is only gone from the menu once its deferred deletion has run, which
        // needs this call as no event loop is running here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A failed file loses its entry. A declined one keeps it, since the file itself can still
        // be opened.
        EXPECT_EQ(menuFiles(pm).size(), c.result == SystemProjectManagementUI::OpenResult::Failed ? 0 : 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    States, FileStateTest,
    ::testing::Values(
        StateCase{"Legacy", [](const QDir &d, Qel::ScenarioDbManager &m) { return writeLegacyFile(m, d); }, "Importing Legacy File",
                  Prompter::Icon::Warning, SystemProjectManagementUI::OpenResult::Declined},
        StateCase{"Newer", [](const QDir &d, Qel::ScenarioDbManager &) { return ScenarioFixture::writeNewerFile(d); }, "Error Opening Project",
                  Prompter::Icon::Critical, SystemProjectManagementUI::OpenResult::Failed},
        StateCase{"MissingDefinition", [](const QDir &d, Qel::ScenarioDbManager &) { return ScenarioFixture::writeFileWithMissingDefinition(d); },
                  "Failed to Open Project", Prompter::Icon::Critical, SystemProjectManagementUI::OpenResult::Failed},
        StateCase{"Inconsistent",
                  [](const QDir &d, Qel::ScenarioDbManager &m) {
                      // The file stays a valid SQLite database of the current layout; only its
                      // content no longer fits together. The next two cases work the same way.
                      return writeAlteredFile(m, d, "noareas.cvp", "DELETE FROM listener_object_geometry");
                  },
                  "Error Opening Project", Prompter::Icon::Critical, SystemProjectManagementUI::OpenResult::Failed},
        StateCase{"RoutingDefective",
                  [](const QDir &d, Qel::ScenarioDbManager &m) {
                      return writeAlteredFile(m, d, "norouting.cvp", "DELETE FROM routing");
                  },
                  "Error Opening Project", Prompter::Icon::Critical, SystemProjectManagementUI::OpenResult::Failed},
        StateCase{"VirtualMatrixPresetInvalid",
                  [](const QDir &d, Qel::ScenarioDbManager &m) {
                      return writeAlteredFile(m, d, "nomatrix.cvp", "UPDATE preset SET xml = 'garbage' WHERE id = 1");
                  },
                  "Error Opening Project", Prompter::Icon::Critical, SystemProjectManagementUI::OpenResult::Failed},
        StateCase{"Garbage",
                  [](const QDir &d, Qel::ScenarioDbManager &) {
                      const QString path = d.absoluteFilePath(QStringLiteral("garbage.cvp"));
                      QFile f(path);
                      f.open(QIODevice::WriteOnly);
                      // An SQLite file starts with a fixed header text, so a run of one repeated
                      // byte is no database. The QFile closes, and so flushes, when the lambda
                      // returns.
                      f.write(QByteArray(4096, '\x5a'));
                      return path;
                  },
                  "Error Opening Project", Prompter::Icon::Critical, SystemProjectManagementUI::OpenResult::Failed},
        StateCase{"Unreadable",
                  [](const QDir &d, Qel::ScenarioDbManager &) {
                      // The path exists and has the project suffix, but it is a folder and cannot
                      // be opened as a file.
                      d.mkdir(QStringLiteral("folder.cvp"));
                      return d.absoluteFilePath(QStringLiteral("folder.cvp"));
                  },
                  "Error Opening Project", Prompter::Icon::Critical, SystemProjectManagementUI::OpenResult::Failed}),
    [](const ::testing::TestParamInfo<StateCase> &info) { return std::string(info.param.name); });

// A file of a newer version is told as such, a damaged one as not understood.
TEST_F(ProjectManagementTest, ANewerFileIsToldApartFromADamagedOne)
{
    const struct
    {
        const char *name;
        std::function<QString(const QDir &)> makeFile;
        // The %1 is filled with the file's path in the loop below.
        const char *text;
    } cases[] = {
        {"newer", [](const QDir &d) { return ScenarioFixture::writeNewerFile(d); },
         "The selected project file \"%1\" was written by a newer version of this application. Update the application to "
         "open it."},
        {"damaged",
         [](const QDir &d) {
             const QString path = d.absoluteFilePath(QStringLiteral("damaged.cvp"));
             QFile f(path);
             f.open(QIODevice::WriteOnly);
             f.write(QByteArray(4096, '\x5a'));
             return path;
         },
         "The selected project file \"%1\" is not in a format understood by this application version."},
        // A table that is a view (of an endless query) is damage, not a newer program's format.
        {"a view",
         [this](const QDir &d) {
             // The table has to be dropped first because tables and views share one set of names
             // in SQLite. The recursive query has no end condition, so reading all its rows would
             // never finish: the file must be refused before that.
             return writeAlteredFile(manager(), d, "view.cvp",
                                     "DROP TABLE routing; CREATE VIEW routing AS WITH RECURSIVE n(k) AS (SELECT 1 UNION "
                                     "ALL SELECT k + 1 FROM n) SELECT k AS id, 1 AS out_device_id, 'vm.direct' AS "
                                     "out_port_id, 2 AS in_device_id, 'hwi.' || k AS in_port_id, 0 AS connection_type FROM n");
         },
         "The selected project file \"%1\" is damaged. Nothing of it has been read."},
    };
    SystemProjectManagementUI &pm = make();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = c.makeFile(folder());
        // One object serves all three cases, so the boxes of the previous case are cleared to let
        // the count of one hold for each.
        prompter.shown.clear();
        prompter.answer(QStringLiteral("OK"));
        EXPECT_EQ(pm.tryOpenFile(file), SystemProjectManagementUI::OpenResult::Failed);
        ASSERT_EQ(prompter.shown.size(), 1);
        EXPECT_EQ(prompter.shown.at(0).text, QString::fromLatin1(c.text).arg(file));
    }
}

// A file with an auto-EQ band of 1e308 Hz opened without a word, and Auto EQ... then ended the program.
// It opens with a box naming what was brought into range; the working copy differs from the file, so
// the project is dirty.
TEST_F(ProjectManagementTest, AFileWithAutoEqValuesOutOfRangeOpensWithABoxNamingThem)
{
    // Selecting the id from auto_eq ties the band to an existing row, and LIMIT 1 adds just one
    // band. 1e308 is still below the largest double, so the values are stored as finite numbers
    // and not as infinity.
    const QString file = writeAlteredFile(
        manager(), folder(), "autoeq.cvp",
        "INSERT INTO auto_eq_biquad (auto_eq_id, freq, type, q, gain, is_active) "
        "SELECT id, 1.0e308, 4, 1.0, -1e308, 1 FROM auto_eq LIMIT 1");
    SystemProjectManagementUI &pm = make();
    prompter.shown.clear();
    prompter.answer(QStringLiteral("OK"));
    EXPECT_EQ(pm.tryOpenFile(file), SystemProjectManagementUI::OpenResult::Opened);
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown.at(0).title, QStringLiteral("Project Values Changed"));
    EXPECT_EQ(prompter.shown.at(0).icon, Prompter::Icon::Warning);
    const QString text = prompter.shown.at(0).text;
    // The value is brought to the nearer limit: 1e308 lies above the range 20 to 24000, so it
    // becomes 24000.
    EXPECT_TRUE(text.contains(QLatin1String("The frequency of EQ band 1 cannot be 1e+308 Hz: it must lie between 20 and "
                                            "24000 Hz. It is set to 24000.")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("The gain of EQ band 1 cannot be -1e+308 dB"))) << text.toStdString();
    EXPECT_TRUE(pm.isProjectDirty());

    // A sound file opens without a box.
    const QString sound = writeAlteredFile(manager(), folder(), "sound.cvp", "DELETE FROM auto_eq_biquad");
    prompter.shown.clear();
    EXPECT_EQ(pm.tryOpenFile(sound), SystemProjectManagementUI::OpenResult::Opened);
    EXPECT_TRUE(prompter.shown.isEmpty());
}

// A file with -300 °C and a loudspeaker 900 m off was read and kept while Scenario Properties showed
// -50.0 °C. It opens with a box naming each value brought into its range, and the working copy holds what
// the windows show.
TEST_F(ProjectManagementTest, AFileWithSettingsOutOfRangeOpensWithABoxNamingThem)
{
    // Two statements in one call: three scenario settings and the y position of every loudspeaker
    // system are set out of range.
    const QString file = writeAlteredFile(manager(), folder(), "ranges.cvp",
                                          "UPDATE scenario SET temperature = -300, humidity = 500, system_input_voltage = -5; "
                                          "UPDATE device_loudspeaker_system SET pos_y = 900");
    SystemProjectManagementUI &pm = make();
    prompter.shown.clear();
    prompter.answer(QStringLiteral("OK"));
    ASSERT_EQ(pm.tryOpenFile(file), SystemProjectManagementUI::OpenResult::Opened);
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown.at(0).icon, Prompter::Icon::Warning);
    // The first are named in the text, all in the details: a box of them all would outgrow the screen.
    const QString text = prompter.shown.at(0).text;
    // fromUtf8 is needed for the degree sign, which QLatin1String would turn into two wrong
    // characters.
    EXPECT_TRUE(text.contains(QString::fromUtf8("The temperature cannot be -300 °C: it must lie between -50 and 100 °C. "
                                                "It is set to -50.")))
        << text.toStdString();
    // Three line breaks, so the text has four lines however many values were changed.
    EXPECT_EQ(text.count(QLatin1Char('\n')), 3) << text.toStdString();
    const QString details = prompter.shown.at(0).detailedText;
    for (const char *piece : {"The temperature cannot be -300 °C", "The humidity cannot be 500 %", "The y position cannot be 900 m"})
        EXPECT_TRUE(details.contains(QString::fromUtf8(piece))) << details.toStdString();
    // The limit itself is stored, -300 becoming -50 and 500 becoming 100, so an exact comparison
    // of the doubles is sound.
    EXPECT_EQ(manager().scenario()->get(Qel::ScenarioField::Temperature), -50.0);
    EXPECT_EQ(manager().scenario()->get(Qel::ScenarioField::Humidity), 100.0);
    EXPECT_TRUE(pm.isProjectDirty());

    // A flag that is neither 0 nor 1 is damage: the file is refused with the reason.
    const QString mute = writeAlteredFile(manager(), folder(), "mute.cvp", "UPDATE device_loudspeaker_system SET is_mute = 2");
    prompter.shown.clear();
    prompter.answer(QStringLiteral("OK"));
    EXPECT_EQ(pm.tryOpenFile(mute), SystemProjectManagementUI::OpenResult::Failed);
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown.at(0).title, QStringLiteral("Error Reading Project"));
    // Checked in two pieces because the row's id stands between them and is not fixed by the test.
    EXPECT_TRUE(prompter.shown.at(0).text.contains(QLatin1String("is_mute of row"))
                && prompter.shown.at(0).text.contains(QLatin1String("holds 2, no flag (0 or 1)")))
        << prompter.shown.at(0).text.toStdString();
}

TEST_F(ProjectManagementTest, LegacyFileOpensAfterOk)
{
    const QString file = writeLegacyFile(manager(), folder());
    SystemProjectManagementUI &pm = make();
    // The same kind of file is answered with Cancel in the Legacy case of FileStateTest; here OK
    // lets the import go on.
    prompter.answer(QStringLiteral("OK"));
    EXPECT_EQ(pm.tryOpenFile(file), SystemProjectManagementUI::OpenResult::Opened);
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown.at(0).buttons, (QStringList{"OK", "Cancel"}));
    EXPECT_EQ(pm.currentProjectTitle(), QStringLiteral("old"));
}

TEST_F(ProjectManagementTest, RecentEntriesRestoreTenSkipMissingAndMergeLinks)
{
    QStringList files;
    for (int i = 0; i < 12; ++i) {
        const QString path = folder().absoluteFilePath(QStringLiteral("p%1.cvp").arg(i));
        QFile f(path);
        // Opening for writing creates an empty file. That is enough here, as restoring the menu
        // needs files that exist and not valid projects.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        files.append(path);
    }
    // The second entry is missing; the fourth is a link to the sixth.
    QStringList stored = files;
    stored[1] = folder().absoluteFilePath(QStringLiteral("gone.cvp"));
    const QString link = folder().absoluteFilePath(QStringLiteral("link.cvp"));
    // The link has another name but the same canonical path as p5.cvp, so both stand for one
    // entry.
    ASSERT_TRUE(QFile::link(files.at(5), link));
    stored[3] = link;
    {
        // The inner scope ends the QSettings object, and with it the open group, before the object
        // under test reads the settings.
        QSettings settings;
        settings.beginGroup(QStringLiteral("system"));
        settings.beginWriteArray(QStringLiteral("recentProjects"), stored.size());
        for (int i = 0; i < stored.size(); ++i) {
            settings.setArrayIndex(i);
            settings.setValue(QStringLiteral("file"), stored.at(i));
        }
        settings.endArray();
    }
    SystemProjectManagementUI &pm = make();
    // 12 stored, one missing, the link and its target merged at the later place: 10 remain.
    QStringList expected;
    // Indexes into files: 1 is left out as its stored path is missing, 3 because the link stood in
    // its place. The merged entry appears as 5, where the target itself was stored.
    for (int i : {0, 2, 4, 5, 6, 7, 8, 9, 10, 11})
        expected.append(QFileInfo(files.at(i)).canonicalFilePath());
    EXPECT_EQ(menuFiles(pm), expected);
    const QAction *first = pm.recentProjectsMenu()->actions().first();
    EXPECT_EQ(first->text(), QStringLiteral("p0.cvp [%1]").arg(QFileInfo(folder().absolutePath()).canonicalFilePath()));

    // Twelve distinct entries: the first ten in stored order.
    QFile::remove(link);
    {
        QSettings settings;
        settings.beginGroup(QStringLiteral("system"));
        settings.beginWriteArray(QStringLiteral("recentProjects"), files.size());
        for (int i = 0; i < files.size(); ++i) {
            settings.setArrayIndex(i);
            settings.setValue(QStringLiteral("file"), files.at(i));
        }
        settings.endArray();
    }
    SystemProjectManagementUI &again = make();
    // Entries beyond the limit may still await deferred deletion, so they are cleared before
    // counting.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(menuFiles(again).size(), 10);
    // p0 to p9 stay; p10 and p11, the last stored, fall away.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(menuFiles(again).at(i), QFileInfo(files.at(i)).canonicalFilePath());
}

TEST_F(ProjectManagementTest, ASecondObjectRestoresTheState)
{
    SystemProjectManagementUI &pm = make();
    nextSave = folder().absoluteFilePath(QStringLiteral("plan.cvp"));
    pm.saveProjectAs();
    edit(QStringLiteral("dirty"));
    // Stores the state explicitly; the first object is gone once make() has run again.
    pm.saveStateToSettings();
    SystemProjectManagementUI &second = make();
    EXPECT_EQ(second.currentProjectTitle(), QStringLiteral("plan"));
    EXPECT_TRUE(second.isProjectDirty());
    // The recently used path comes back as it was chosen, the recent entry below in canonical
    // form.
    EXPECT_EQ(second.recentlyUsedPath(), nextSave);
    EXPECT_EQ(menuFiles(second), QStringList{QFileInfo(nextSave).canonicalFilePath()});
}

TEST_F(ProjectManagementTest, ADirtyStateWithoutAFileComesBackDirty)
{
    // Unsaved work in the working database stays unsaved across a restart: the question must come.
    SystemProjectManagementUI &pm = make();
    edit(QStringLiteral("never saved"));
    EXPECT_TRUE(pm.isProjectDirty());
    // Nothing was saved explicitly, so this relies on the dirty flag being written at the first
    // edit.
    SystemProjectManagementUI &second = make();
    EXPECT_TRUE(second.currentProjectFnam().isEmpty());
    EXPECT_TRUE(second.isProjectDirty());

    // A rescue reset removes both keys: the next start is clean.
    QSettings().remove(QStringLiteral("system/projectFnam"));
    QSettings().remove(QStringLiteral("system/isProjectDirty"));
    // make() first destroys the object that was still dirty when the keys were removed, so this
    // also shows that its end does not write the flag back.
    EXPECT_FALSE(make().isProjectDirty());
}

TEST_F(ProjectManagementTest, AMissingProjectFileIsNotRestored)
{
    {
        QSettings settings;
        // The path lies in the test's folder but no such file is created, as if the project had
        // been deleted between two starts.
        settings.setValue(QStringLiteral("system/projectFnam"), folder().absoluteFilePath(QStringLiteral("gone.cvp")));
        settings.setValue(QStringLiteral("system/isProjectDirty"), false);
    }
    SystemProjectManagementUI &pm = make();
    EXPECT_TRUE(pm.currentProjectFnam().isEmpty());
    EXPECT_FALSE(pm.isProjectDirty());
}

} // namespace
