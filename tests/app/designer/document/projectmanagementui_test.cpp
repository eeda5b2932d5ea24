/*
 * The tests drive the project file commands (New, Open, Save, Save As, import, export, recent
 * files) against a real working database and project files in a test folder. File dialogs are
 * replaced by choosers that hand out queued paths, and message boxes by queued answers, so a test
 * queues its replies first, runs the command, then looks at what was shown. Results are checked on
 * both sides: in the state the commands report, and in the files and the working database, read
 * through separate connections. Restarts and crashes are played by tearing down the commands,
 * window and document and building them again over the same data. The order of teardown matters,
 * because the commands are built on pointers to the window and the document manager.
 */
#include "documentfixture.h"

#include "app/designer/document/devicetypechanger.h"
#include "app/designer/document/presetimportdialog.h"
#include "app/designer/document/projectmanagementui.h"
#include "support/deviceids.h"
#include "support/projecttestsupport.h"
#include "support/syncrecordingvfs.h"

#include "qel/project/projectschema.h"
#include "qel/project/projectsettings.h"
#include "zan/preset/firtaps.h"
#include "zan/preset/treefunctions.h"
#include "zan/preset/treeitem.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QScopeGuard>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace {

// Adds the commands under test and their parent window to the document fixture. Each test starts
// with an untitled project, and the fixture replaces the commands whenever a restart is played, so
// pointers taken from ui do not outlive restart() or crashAndRestart().
class ProjectFilesTest : public DocumentTest
{
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        makeUi();
    }
    void TearDown() override
    {
        // The commands go first, since they were given plain pointers to the window and to the
        // manager that the base class takes care of.
        ui.reset();
        window.reset();
        DocumentTest::TearDown();
        // A path still queued here means a dialog the test counted on never opened, which no other
        // check might notice.
        EXPECT_TRUE(chosen.isEmpty()) << "file choices left: " << chosen.join(QLatin1Char(' ')).toStdString();
    }

    // Builds window and commands without restoring any saved state. Callers drop the old ui and
    // window beforehand, because assigning window alone would destroy the widget that an older ui
    // was built on.
    void makeUi()
    {
        window = std::make_unique<QWidget>();
        ui = std::make_unique<ProjectManagementUI>(manager.get(), window.get());
        const auto choose = [this](QWidget *, const QString &caption, const QString &, const QString &) {
            captions << caption;
            // takeFirst() needs a non-empty list, so an unplanned dialog is reported as a failure
            // and answered with a null string, the same reply as a cancelled dialog.
            if (chosen.isEmpty()) {
                ADD_FAILURE() << "unexpected file dialog " << caption.toStdString();
                return QString();
            }
            return chosen.takeFirst();
        };
        // Open and save dialogs draw from one queue, so paths must be queued in the order the
        // dialogs will appear, whatever their kind.
        ui->setOpenFileChooser(choose);
        ui->setSaveFileChooser(choose);
    }
    // A restart of the program: the document and the commands built anew over the same database and settings.
    void restart()
    {
        // Both halves of the state, the document's and the commands', must be written while their
        // objects still exist; crashAndRestart() then destroys them.
        manager->working()->onAboutToQuit();
        ui->saveStateToSettings();
        crashAndRestart();
    }

    // The program killed: nothing written at quitting, then started again. whileBuilt runs where the window
    // is built, between the commands' construction and the window's own restore.
    void crashAndRestart(const std::function<void()> &whileBuilt = {})
    {
        // Teardown runs from the commands down to the document, and the rebuild goes the other
        // way: makeUi() takes manager.get(), so the document has to be open again by then.
        ui.reset();
        window.reset();
        closeDocument();
        openDocument();
        makeUi();
        // The default argument is an empty function, and calling one throws
        // std::bad_function_call.
        if (whileBuilt)
            whileBuilt();
        ui->restoreStateFromSettings();
    }

    QString file(const QString &name) const { return folder().filePath(name); }
    // Saves the working project as that file through Save As.
    void saveAs(const QString &path)
    {
        // Queues the path that the dialog opened by the next call will return. The path is
        // expected back in absolute form. A failed assertion leaves only this helper, not the
        // calling test.
        chosen << path;
        ui->saveProjectAs();
        ASSERT_EQ(ui->projectFnam(), QFileInfo(path).absoluteFilePath());
    }
    void edit(const QString &name)
    {
        // Selects row 0 first, so the new name goes to the first preset whichever row the test had
        // selected. Waiting for the FIRs at the end keeps their computation from running into the
        // test's next step.
        manager->working()->setWorkingPresetAddr({nullptr, 0});
        setName(name);
        ASSERT_TRUE(firsComplete());
    }
    // What the working database holds, read by SQLite's own tool.
    QString workingRows() const
    {
        // Gives one string such as "A:120,B:95" for two presets with XML of 120 and 95 characters.
        // A null result is how the refused-files test recognises that the tool is not installed.
        return sqliteTool(workingDbFile(), QStringLiteral("SELECT group_concat(name || ':' || length(xml)) FROM presets"));
    }
    QString workingXml() const
    {
        // Opens its own connection for each call, so it sees what has been committed to the file
        // and not what the program holds in memory. The rows come in no fixed order, so use it for
        // searching, not for comparing.
        const SqlTestConnection connection(workingDbFile());
        return connection.value(QStringLiteral("SELECT group_concat(xml) FROM presets")).toString();
    }
    QStringList recentFiles() const
    {
        // Takes the path from the action's "file" property, since the visible text also carries
        // the folder. The result has the menu's order, so an index in it is also the index of the
        // action.
        QStringList files;
        for (const QAction *entry : ui->recentProjectsMenu()->actions())
            files << QFileInfo(entry->property("file").toString()).fileName();
        return files;
    }

    // Declared before ui, so that member destruction, which runs in reverse, also removes the
    // commands before their window.
    std::unique_ptr<QWidget> window;
    std::unique_ptr<ProjectManagementUI> ui;
    // Paths for the coming file dialogs, taken from the front. A null string stands for a
    // cancelled dialog.
    QStringList chosen;
    // Captions of the dialogs opened so far, in order. Choosers that a test installs itself do not
    // add to it.
    QStringList captions;
};

} // namespace

TEST_F(ProjectFilesTest, SaveAsSaveAndOpenFollowTheFileAndTheDirtyFlag)
{
    QSignalSpy state(ui.get(), &ProjectManagementUI::projectStateChanged);
    EXPECT_TRUE(ui->currentProjectTitle().isEmpty());
    edit(QStringLiteral("First edit"));
    EXPECT_TRUE(ui->isProjectDirty());

    saveAs(file(QStringLiteral("Main Hall.jovp")));
    EXPECT_EQ(ui->currentProjectTitle(), QStringLiteral("Main Hall"));
    EXPECT_FALSE(ui->isProjectDirty());
    EXPECT_EQ(recentFiles(), QStringList{QStringLiteral("Main Hall.jovp")});
    // The entry reads like "Main Hall.jovp [/tmp/x]". The folder is compared in canonical form,
    // with symbolic links resolved, because a temporary folder may itself be reached through a
    // link.
    EXPECT_EQ(ui->recentProjectsMenu()->actions().first()->text(),
              QStringLiteral("Main Hall.jovp [%1]").arg(QFileInfo(folder().path()).canonicalFilePath()));
    // A lower bound: the edit changed the dirty mark and Save As changed title and mark. Further
    // signals do no harm.
    EXPECT_GE(state.count(), 2);

    edit(QStringLiteral("Second edit"));
    ASSERT_TRUE(ui->isProjectDirty());
    ui->saveProject();
    EXPECT_FALSE(ui->isProjectDirty());
    // Reads the file through a second, read-only manager, so the check cannot be met by what the
    // open document holds in memory.
    const auto saved = Qel::DbManager::makeReadonlyDbManager(repository(), file(QStringLiteral("Main Hall.jovp")));
    EXPECT_EQ(saved->presetListModel()->preset(0, false)->readValue(Zan::TIAddr::fromString(QStringLiteral("/device/name"))),
              QStringLiteral("Second edit"));

    // New forgets the file; Open brings it back with its content.
    prompter.answer(QStringLiteral("Discard"));
    // The edit makes the project dirty, which is what makes New ask; the queued "Discard" answers
    // it.
    edit(QStringLiteral("Dropped"));
    EXPECT_TRUE(ui->newProject());
    EXPECT_TRUE(ui->projectFnam().isEmpty());
    // The conditional picks the expected value: storedName(0) itself if the model calls row 0
    // "<Unnamed Preset>", otherwise an empty string. With a leftover "Dropped" in both places,
    // "Dropped" would be compared with "" and fail.
    EXPECT_EQ(storedName(0), QStringLiteral("<Unnamed Preset>") == presets()->presetName(0) ? storedName(0) : QString());
    chosen << file(QStringLiteral("Main Hall.jovp"));
    ui->openProject();
    EXPECT_EQ(ui->currentProjectTitle(), QStringLiteral("Main Hall"));
    EXPECT_FALSE(ui->isProjectDirty());
    EXPECT_EQ(working()->readValue(Zan::TIAddr::fromString(QStringLiteral("/device/name"))), QStringLiteral("Second edit"));
    // Exactly two dialogs: saving a project that already has a file, and New after discarding,
    // opened none.
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Save Project"), QStringLiteral("Load Project")}));
}

TEST_F(ProjectFilesTest, TitleAndDirtyFlagSurviveARestartTheTitleOnlyWhileTheFileIsThere)
{
    saveAs(file(QStringLiteral("Stage.jovp")));
    // Edited after the save, so that file and working database differ and the restart has a dirty
    // mark to bring back.
    edit(QStringLiteral("Unsaved"));
    restart();
    EXPECT_EQ(ui->currentProjectTitle(), QStringLiteral("Stage"));
    EXPECT_TRUE(ui->isProjectDirty());
    EXPECT_EQ(recentFiles(), QStringList{QStringLiteral("Stage.jovp")});
    // The preset is selected again before reading, as the document was built anew and the name is
    // read from the working preset.
    manager->working()->setWorkingPresetAddr({nullptr, 0});
    EXPECT_EQ(working()->readValue(Zan::TIAddr::fromString(QStringLiteral("/device/name"))), QStringLiteral("Unsaved"));

    // Without its file the project is untitled and still unsaved: the working database holds the edits.
    ASSERT_TRUE(QFile::remove(file(QStringLiteral("Stage.jovp"))));
    // The file is gone before the program starts, so the title and the recent entry are dropped on
    // restoring, while the dirty mark from the last run stays.
    restart();
    EXPECT_TRUE(ui->currentProjectTitle().isEmpty());
    EXPECT_TRUE(ui->isProjectDirty());
    EXPECT_TRUE(recentFiles().isEmpty());
}

// A change signalled while the window is still being built, before it restores its state, is recorded over
// the state the last run left: the file and the changed mark of that run stay, the change adds its mark.
TEST_F(ProjectFilesTest, AChangeWhileTheWindowIsBuiltKeepsTheFileOfTheLastRun)
{
    saveAs(file(QStringLiteral("Foyer.jovp")));
    // The quit round writes its state before the teardown and the killed round does not. Each
    // round ends with a save, so the next one starts clean and its dirty mark can only come from
    // the edit made while the window is built.
    for (const bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "killed" : "quit");
        if (!killed) {
            manager->working()->onAboutToQuit();
            ui->saveStateToSettings();
        }
        // The edit runs after makeUi() and before restoreStateFromSettings(), the moment at which
        // an untitled state could overwrite the stored file name.
        crashAndRestart([&] { edit(killed ? QStringLiteral("Built after a kill") : QStringLiteral("Built after quitting")); });
        EXPECT_TRUE(ui->isProjectDirty());
        EXPECT_EQ(recentFiles(), QStringList{QStringLiteral("Foyer.jovp")});
        ASSERT_EQ(ui->currentProjectTitle(), QStringLiteral("Foyer")); // Save needs the file
        ui->saveProject();
        EXPECT_FALSE(ui->isProjectDirty());
    }
}

// After a crash the edits are in the working database, and the project still counts as unsaved under its
// own title, so that nothing replaces them without a question.
TEST_F(ProjectFilesTest, UnsavedEditsStayUnsavedThroughACrash)
{
    // Untitled comes first, because the title given by saveAs() would still be there in a later
    // round.
    for (const bool titled : {false, true}) {
        SCOPED_TRACE(titled ? "titled" : "untitled");
        if (titled)
            saveAs(file(QStringLiteral("Arena.jovp")));
        const QString name = titled ? QStringLiteral("Titled edit") : QStringLiteral("Untitled edit");
        edit(name);
        // A crash writes nothing, so the edit has to be in the working database before it is
        // played. Without the wait the restart could find the old name.
        ASSERT_TRUE(waitFor([&] { return workingXml().contains(name); }, 3000));
        crashAndRestart();
        EXPECT_TRUE(ui->isProjectDirty());
        // saveStateToSettings() was not called, so the title must have been stored before any
        // quitting.
        EXPECT_EQ(ui->currentProjectTitle(), titled ? QStringLiteral("Arena") : QString());
        manager->working()->setWorkingPresetAddr({nullptr, 0});
        EXPECT_EQ(working()->readValue(Zan::TIAddr::fromString(QStringLiteral("/device/name"))).toString(), name);
    }
}

// Save As starts at something that exists: a missing documents folder would be proposed as the name.
TEST_F(ProjectFilesTest, SaveAsProposesNoMissingFolderAsTheName)
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QStringList starts;
    // Replaces the fixture's chooser to record where the dialog starts. An empty queue means
    // cancel here and is no failure.
    ui->setSaveFileChooser([&](QWidget *, const QString &, const QString &start, const QString &) {
        starts << start;
        return chosen.isEmpty() ? QString() : chosen.takeFirst();
    });
    // The missing folder is tried first, since the second round creates it.
    for (const bool exists : {false, true}) {
        SCOPED_TRACE(exists ? "documents folder there" : "no documents folder");
        if (exists) {
            ASSERT_TRUE(QDir().mkpath(documents));
        } else {
            ASSERT_FALSE(QFileInfo::exists(documents));
        }
        ui->saveProjectAs();
        ASSERT_FALSE(starts.isEmpty());
        EXPECT_TRUE(QFileInfo(starts.last()).isDir()) << starts.last().toStdString();
        // With /home/u/Documents as the documents folder, the start is /home/u while it is missing
        // and /home/u/Documents once it exists.
        EXPECT_EQ(starts.last(), exists ? documents : QFileInfo(documents).absolutePath());
    }
    chosen << file(QStringLiteral("Foyer.jovp"));
    ui->saveProjectAs();
    ui->saveProjectAs();
    EXPECT_EQ(starts.last(), file(QStringLiteral("Foyer.jovp"))) << "then the last project file";
}

TEST_F(ProjectFilesTest, RecentListKeepsTenUniqueEntriesNewestFirst)
{
    // Eleven saves, p0 to p10, for a list of ten: p0 falls out, and p10 down to p1 remain.
    for (int i = 0; i < 11; ++i)
        saveAs(file(QStringLiteral("p%1.jovp").arg(i)));
    QStringList expected;
    for (int i = 10; i > 0; --i)
        expected << QStringLiteral("p%1.jovp").arg(i);
    EXPECT_EQ(recentFiles(), expected);

    // p5 is already listed, so it moves to the front and the count stays at ten instead of showing
    // it twice.
    ui->addFileToRecentProjects(QFileInfo(file(QStringLiteral("p5.jovp"))), ProjectManagementUI::Where::First);
    EXPECT_EQ(recentFiles().first(), QStringLiteral("p5.jovp"));
    EXPECT_EQ(recentFiles().size(), 10);
    // A new name put into a full list must not push the count above ten.
    ui->addFileToRecentProjects(QFileInfo(file(QStringLiteral("never.jovp"))), ProjectManagementUI::Where::First);
    EXPECT_EQ(recentFiles().size(), 10);

    // An entry whose file no longer opens goes after its message.
    QFile::remove(file(QStringLiteral("p7.jovp")));
    // The file exists again but is no database, so the entry fails on opening and not because its
    // file is missing.
    QFile broken(file(QStringLiteral("p7.jovp")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a database");
    broken.close();
    // recentFiles() is built from these same actions, so the position found there fits the menu.
    QAction *entry = ui->recentProjectsMenu()->actions().at(recentFiles().indexOf(QStringLiteral("p7.jovp")));
    prompter.answer(QStringLiteral("OK"));
    entry->trigger();
    EXPECT_FALSE(recentFiles().contains(QStringLiteral("p7.jovp")));
}

// A refused file leaves the working project as it was, byte for byte as SQLite reads it.
TEST_F(ProjectFilesTest, RefusedFilesLeaveTheWorkingProjectUnchanged)
{
    addRow(QStringLiteral("Mine"));
    const QString newer = file(QStringLiteral("newer.jovp"));
    const QString special = file(QStringLiteral("special.jovp"));
    saveAs(newer);
    // Copied while the file is still intact; each copy then gets just one reason to be refused.
    QFile::copy(newer, special);
    // One above the supported version 9, so the message has to name 10 and 9.
    sql(newer, QStringLiteral("UPDATE project_settings SET file_version = 10"));
    sql(special, QStringLiteral("UPDATE project_settings SET vendor_id = 1, model_id = 7"));
    QFile text(file(QStringLiteral("notes.jovp")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("just some notes\n");
    text.close();
    ui->notifyWorkingProjectSynced();
    // Taken before the first attempt and compared after each one, so a change made by any refused
    // file shows up in its own round.
    const QString before = workingRows();
    if (before.isNull())
        GTEST_SKIP() << "sqlite3 is not installed";

    // Each case has a file, then the title and text of its critical box. The checks run in order:
    // version, format, then vendor and model. One arg() call fills both places of %1 in the first
    // text.
    const struct
    {
        QString file, title, text;
    } cases[] = {
        {newer, QStringLiteral("Error Opening Project"),
         QStringLiteral("The selected project file \"%1\" stems from a newer version of this software and cannot be "
                        "opened by this version.<ul><li>File version of \"%1\": 10</li><li>File version supported by "
                        "this software: 9</li></ul>")
             .arg(newer)},
        {text.fileName(), QStringLiteral("Error Opening Project"),
         QStringLiteral("Sorry, but the selected project file \"%1\" is not in a format that I can understand.")
             .arg(text.fileName())},
        {special, QStringLiteral("Model Not Supported"),
         QStringLiteral("This software version does not support the vendor/model assigned to this project. However, "
                        "you may choose to <i>import presets</i> instead.")},
    };
    for (const auto &c : cases) {
        prompter.answer(QStringLiteral("OK"));
        EXPECT_EQ(ui->tryOpenFile(c.file), ProjectManagementUI::OpenResult::Failed);
        ASSERT_FALSE(prompter.shown.isEmpty());
        EXPECT_EQ(prompter.shown.last().icon, Prompter::Icon::Critical);
        EXPECT_EQ(prompter.shown.last().title, c.title);
        EXPECT_EQ(prompter.shown.last().text, c.text);
        EXPECT_EQ(workingRows(), before) << c.file.toStdString();
        // The project keeps its file name as well, even in the first case, where the refused file
        // is the project's own.
        EXPECT_EQ(ui->projectFnam(), QFileInfo(newer).absoluteFilePath());
    }
    // One box for each refused file and no other question in between.
    EXPECT_EQ(prompter.shown.size(), 3);
}

// Save for an untitled project opens Save As; cancelling it, or a failing save, cancels the command
// that asked, so the unsaved changes are not replaced.
TEST_F(ProjectFilesTest, CancelledOrFailedSaveCancelsTheCommandThatAsked)
{
    addRow(QStringLiteral("Unsaved work"));
    edit(QStringLiteral("Unsaved edit"));
    // A null path cancels Save As, leaving only the question, so one box. The path below /proc
    // cannot be created, so the failed save adds an error box to the question: two.
    const struct
    {
        QString chosenFile;
        int boxes;
    } cases[] = {{QString(), 1}, {QStringLiteral("/proc/corvana-cannot-write-here/p.jovp"), 2}};
    for (const auto &c : cases) {
        // Cleared for each round, as the box count and the first title are checked per case.
        prompter.shown.clear();
        prompter.answer(QStringLiteral("Save"));
        // Only the failing save shows a second box; an answer queued for the cancelled case would
        // be left over for a later one.
        if (!c.chosenFile.isNull())
            prompter.answer(QStringLiteral("OK"));
        chosen << c.chosenFile;
        ui->newProject();
        EXPECT_EQ(prompter.shown.size(), c.boxes);
        EXPECT_EQ(prompter.shown.first().title, QStringLiteral("Save current project?"));
        EXPECT_EQ(manager->nPresets(), 2) << c.chosenFile.toStdString();
        EXPECT_TRUE(ui->isProjectDirty());
        // The edit may still sit in the editor or already be in the stored row, depending on
        // whether it was written back; either way it is not lost.
        EXPECT_TRUE(manager->working()->isWorkingPresetDirty() || storedName(0) == QStringLiteral("Unsaved edit"));
    }

    // A save that succeeds lets the command go on.
    prompter.answer(QStringLiteral("Save"));
    chosen << file(QStringLiteral("kept.jovp"));
    EXPECT_TRUE(ui->newProject());
    EXPECT_EQ(manager->nPresets(), 1);
    EXPECT_TRUE(ui->projectFnam().isEmpty());
    // The new project holds one preset, so the two rows found here show that the save took place
    // before the project was replaced.
    const auto kept = Qel::DbManager::makeReadonlyDbManager(repository(), file(QStringLiteral("kept.jovp")));
    EXPECT_EQ(kept->presetListModel()->rowCount(), 2);
}

TEST_F(ProjectFilesTest, FailedSaveMakesTheProjectUntitledAndKeepsItDirty)
{
    ASSERT_TRUE(folder().mkdir(QStringLiteral("gone")));
    saveAs(file(QStringLiteral("gone/p.jovp")));
    // The project keeps a path whose folder no longer exists, so the plain Save runs into a write
    // failure without any dialog.
    ASSERT_TRUE(QDir(file(QStringLiteral("gone"))).removeRecursively());
    edit(QStringLiteral("Edited"));
    prompter.answer(QStringLiteral("OK"));
    ui->saveProject();
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown.first().title, QStringLiteral("Error saving project"));
    // With the name forgotten, the next Save goes through Save As and does not repeat the path
    // that failed.
    EXPECT_TRUE(ui->projectFnam().isEmpty());
    EXPECT_TRUE(ui->isProjectDirty());
}

TEST_F(ProjectFilesTest, DeviceTypeQuestionOffersConversionOnlyWithinTheFamily)
{
    prompter.answer(QStringLiteral("Convert to new device type"));
    EXPECT_TRUE(ui->trySwitchDeviceId(Zan::DeviceTypeId(130)));
    EXPECT_EQ(prompter.shown.last().buttons,
              (QStringList{QStringLiteral("Convert to new device type"), QStringLiteral("Start a new Project"),
                           QStringLiteral("Cancel")}));
    EXPECT_EQ(manager->currentDeviceTypeId(), 130_dti);

    // From 130 to 176 no conversion is offered: the box has a different text and only two buttons.
    // Cancel must return false and leave the type at 130.
    prompter.answer(QStringLiteral("Cancel"));
    EXPECT_FALSE(ui->trySwitchDeviceId(Zan::DeviceTypeId(176)));
    EXPECT_EQ(prompter.shown.last().text, QStringLiteral("The current Project cannot be converted to this device type."));
    EXPECT_EQ(prompter.shown.last().buttons, (QStringList{QStringLiteral("Start a new Project"), QStringLiteral("Cancel")}));
    EXPECT_EQ(manager->currentDeviceTypeId(), 130_dti);

    // The added row makes the project dirty, so starting anew leads to a second question; the two
    // answers are queued in that order.
    addRow(QStringLiteral("Goes"));
    prompter.answer(QStringLiteral("Start a new Project"));
    prompter.answer(QStringLiteral("Discard"));
    EXPECT_TRUE(ui->trySwitchDeviceId(Zan::DeviceTypeId(176)));
    EXPECT_EQ(manager->currentDeviceTypeId(), 176_dti);
    EXPECT_EQ(manager->nPresets(), 1);
    EXPECT_FALSE(ui->isProjectDirty());
}

// The working database refusing the preset ends in one box that offers saving to a file, which then
// holds the edits; the program goes on.
TEST_F(ProjectFilesTest, RefusedWriteBackOffersSaveAsAndTheFileKeepsTheEdits)
{
    addRow(QStringLiteral("Other"));
    edit(QStringLiteral("Precious edit"));
    // Made read-only only after the edit, which must first get into the editor; the refusal then
    // comes at the next write-back.
    makeWorkingDbReadOnly();
    prompter.answer(QStringLiteral("Save Project as..."));
    chosen << file(QStringLiteral("rescued.jovp"));
    // Leaving row 0 forces its changed preset to be written back, and this write is refused.
    manager->working()->setWorkingPresetAddr({nullptr, 1});
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown.first().icon, Prompter::Icon::Critical);
    EXPECT_TRUE(prompter.shown.first().text.startsWith(QStringLiteral("Writing to database failed:")));
    EXPECT_EQ(manager->working()->workingPresetAddr().second, 0); // the switch was dropped
    // The preset stays dirty although the file has the edit, because the working database still
    // lacks it.
    EXPECT_TRUE(manager->working()->isWorkingPresetDirty());
    EXPECT_EQ(ui->currentProjectTitle(), QStringLiteral("rescued"));
    const auto rescued = Qel::DbManager::makeReadonlyDbManager(repository(), file(QStringLiteral("rescued.jovp")));
    EXPECT_EQ(rescued->presetListModel()->preset(0, false)->readValue(Zan::TIAddr::fromString(QStringLiteral("/device/name"))),
              QStringLiteral("Precious edit"));
}

// The system refusing the whole working file (not one statement): the write-back fails and SQLite can no
// longer read the file past its journal. Save As still writes the project the file last held, with the
// edits of the editor, to the file the user picks.
TEST_F(ProjectFilesTest, RefusedWorkingFileStillSavesTheEditsToTheChosenFile)
{
    // An SQLite connection keeps the VFS it was opened with, so the document is closed and opened
    // again once the recording VFS exists.
    ui.reset();
    window.reset();
    closeDocument();
    SyncRecordingVfs vfs;
    openDocument();
    makeUi();
    // Declared after vfs and therefore run before it is destroyed, also when an assertion ends the
    // test early. TearDown() would come too late: the database would still be open on a VFS that
    // is gone.
    const auto closeFirst = qScopeGuard([this] {
        ui.reset();
        window.reset();
        closeDocument();
    });
    addRow(QStringLiteral("Other"));
    edit(QStringLiteral("Precious edit"));
    // Refusal starts only now, so the added row is in the working file while the edit may still be
    // in the editor alone. The target file has another name and is not affected.
    vfs.refuseWritesTo(QFileInfo(workingDbFile()).fileName());

    chosen << file(QStringLiteral("kept.jovp"));
    ui->saveProjectAs();
    EXPECT_TRUE(prompter.shown.isEmpty());
    EXPECT_EQ(ui->currentProjectTitle(), QStringLiteral("kept"));
    const auto kept = Qel::DbManager::makeReadonlyDbManager(repository(), file(QStringLiteral("kept.jovp")));
    // The manager and its model are checked before use, since a half-written file would otherwise
    // end the test program and not just this test.
    ASSERT_TRUE(kept && kept->presetListModel());
    ASSERT_EQ(kept->presetListModel()->rowCount(), 2);
    EXPECT_EQ(kept->presetListModel()->preset(0, false)->readValue(Zan::TIAddr::fromString(QStringLiteral("/device/name"))),
              QStringLiteral("Precious edit"));
    EXPECT_EQ(kept->presetListModel()->presetName(1), QStringLiteral("Other"));
}

TEST_F(ProjectFilesTest, ImportTakesTheChosenPresetsOfTheChosenFile)
{
    addRow(QStringLiteral("Imported A"));
    addRow(QStringLiteral("Imported B"));
    const QString source = file(QStringLiteral("source.jovp"));
    saveAs(source);
    prompter.answer(QStringLiteral("Discard"));
    // Made after the save, so "x" is not in the source file; it only makes the project dirty, and
    // the queued "Discard" lets New go on.
    edit(QStringLiteral("x"));
    ui->newProject();
    ASSERT_EQ(manager->nPresets(), 1);

    // Runs in place of showing the dialog: it sets the file, calls the change handler directly and
    // accepts. No preset is picked by hand, yet all three of the file arrive, giving 1 + 3 = 4.
    ui->setImportDialogRunner([&](PresetImportDialog &dialog) {
        dialog.findChild<QFileDialog *>()->selectFile(source);
        dialog.onFileChanged(source);
        EXPECT_EQ(dialog.selectionState(), PresetImportDialog::SameType);
        return int(QDialog::Accepted);
    });
    ui->importPresets();
    ASSERT_EQ(manager->nPresets(), 4);
    QStringList names; // in the id set's own order
    // Row 0 belongs to the new project; rows 1 to 3 are the imported ones. They are sorted because
    // their order is not fixed, and "<" sorts before letters.
    for (int row = 1; row < 4; ++row)
        names << presets()->presetName(row);
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("<Unnamed Preset>"), QStringLiteral("Imported A"),
                                  QStringLiteral("Imported B")}));
}

TEST_F(ProjectFilesTest, DefinitionExportProposesTheTitleAndReportsAFailureOnce)
{
    // Untitled: the export folder itself is proposed.
    QString proposed;
    QString offeredFilter;
    ui->setSaveFileChooser([&](QWidget *, const QString &caption, const QString &directory, const QString &filter) {
        EXPECT_EQ(caption, QStringLiteral("Export DDD"));
        offeredFilter = filter;
        proposed = directory;
        return chosen.isEmpty() ? QString() : chosen.takeFirst();
    });
    // The documents folder is missing: its nearest existing folder instead, or it would become the name.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    ASSERT_FALSE(QFileInfo::exists(documents));
    ui->exportDdd();
    // An untitled project contributes no file name, so an empty name is joined to the parent of
    // the missing documents folder.
    EXPECT_EQ(proposed, QDir(QFileInfo(documents).absolutePath()).absoluteFilePath(QString()));
    EXPECT_TRUE(QFileInfo(proposed).isDir());

    const QString ddd = file(QStringLiteral("Hall.ddd"));
    chosen << ddd;
    ui->exportDdd();
    EXPECT_TRUE(prompter.shown.isEmpty());
    EXPECT_TRUE(Qel::DbManager::makeReadonlyDbManager(repository(), ddd)->verifyDddSignature());
    EXPECT_TRUE(ui->projectFnam().isEmpty()); // the export is no save
    // The filter names the DDD version the About box names, whatever file version the export writes.
    const QString written = SqlTestConnection(ddd).value(QStringLiteral("SELECT file_version FROM project_settings")).toString();
    EXPECT_EQ(written, QString::number(Qel::ProjectFileVersion));
    EXPECT_EQ(offeredFilter, QStringLiteral("Device Definition Data v8 (*.ddd)"));

    // The folder "missing" was never created, so the export fails after the file has been chosen
    // and has to show exactly one box.
    chosen << file(QStringLiteral("missing/Hall.ddd"));
    prompter.answer(QStringLiteral("OK"));
    ui->exportDdd();
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_TRUE(prompter.shown.first().title.endsWith(QStringLiteral("DDD"))) << prompter.shown.first().title.toStdString();
    EXPECT_EQ(prompter.shown.first().icon, Prompter::Icon::Critical);
}

TEST_F(ProjectFilesTest, GenericModelOfASpecialVendorOpens)
{
    const QString generic = file(QStringLiteral("generic.jovp"));
    saveAs(generic);
    // Unlike vendor 1 with model 7 in the refused-files test, this pair must open without a box.
    sql(generic, QStringLiteral("UPDATE project_settings SET vendor_id = 255, model_id = 65535"));
    EXPECT_EQ(ui->tryOpenFile(generic), ProjectManagementUI::OpenResult::Opened);
    EXPECT_TRUE(prompter.shown.isEmpty());
}

// A rescue point opens untitled and stays off the recent list; a dropped file opens titled.
TEST_F(ProjectFilesTest, RescuePointOpensUntitledAndDroppedFilesTitled)
{
    const QString point = file(QStringLiteral("point.jovp"));
    saveAs(point);
    ui->addFileToRecentProjects(QFileInfo(point), ProjectManagementUI::Where::First);
    prompter.answer(QStringLiteral("Discard"));
    edit(QStringLiteral("x"));
    ui->newProject();
    // Taken after the file was listed, so the comparison shows that opening the rescue point
    // neither adds nor moves an entry.
    const QStringList before = recentFiles();
    ui->openProjectFile(point, true);
    EXPECT_TRUE(ui->projectFnam().isEmpty());
    EXPECT_FALSE(ui->isProjectDirty());
    EXPECT_EQ(recentFiles(), before);

    // The same file without the flag: the project is titled after it.
    ui->openProjectFile(point);
    EXPECT_EQ(ui->currentProjectTitle(), QStringLiteral("point"));
}

// A saved project whose first FIR was edited to hold "nan" opened without a word, and Ctrl+S wrote the "nan"
// back. Taps that are no finite numbers and tap counts no FIR takes are repaired on opening, through the menu
// and as a rescue point alike, with the repair's warning; what is saved again holds none of them.
TEST_F(ProjectFilesTest, OpeningRepairsFirTapsNoFirTakesAndSavesNone)
{
    // The "fir" texts are replaced tap lists, the "taps" texts replaced counts. 1e39 is a finite
    // double but beyond the range of float, about 3.4e38. The long list has two taps more than
    // MaxFirTaps.
    const struct
    {
        const char *element;
        QString text;
    } cases[] = {
        {"fir", QStringLiteral("nan 1.0")},
        {"fir", QStringLiteral("1.0 inf")},
        {"fir", QStringLiteral("-inf 1.0")},
        {"fir", QStringLiteral("1e39 1.0")},
        {"fir", QStringLiteral("1 2 3")},
        {"fir", QStringLiteral("0 ").repeated(Zan::MaxFirTaps + 2)},
        {"taps", QStringLiteral("1000000000")},
        {"taps", QStringLiteral("0")},
    };
    // Finds nan or inf, with or without sign, only at the start or after a space or ">". So ">nan"
    // and " -inf" match, while a tag such as "<info" does not.
    const QRegularExpression nonFinite(QStringLiteral("(^|[\\s>])[-+]?(nan|inf)"), QRegularExpression::CaseInsensitiveOption);
    int n = 0;
    for (const auto &c : cases) {
        for (const bool rescue : {false, true}) {
            SCOPED_TRACE(std::string(c.element) + " = " + c.text.left(20).toStdString() + (rescue ? " as a rescue point" : ""));
            // Eight cases, each opened both ways, give fir1 to fir16: a fresh file each time, so
            // no earlier repair hides a later one.
            const QString path = file(QStringLiteral("fir%1.jovp").arg(++n));
            saveAs(path);
            {
                // The block closes this connection before the program opens the file.
                const SqlTestConnection connection(path);
                const int id = connection.value(QStringLiteral("SELECT id FROM presets ORDER BY pos LIMIT 1")).toInt();
                QString xml = connection.value(QStringLiteral("SELECT xml FROM presets WHERE id = %1").arg(id)).toString();
                // Matches the first element whether it is empty, as "<fir/>", or holds text. The
                // tag name must be followed directly by "/" or ">", so longer names starting with
                // the same letters are passed over.
                const QRegularExpressionMatch first =
                    QRegularExpression(QStringLiteral("<%1(/>|>[^<]*</%1>)").arg(QLatin1String(c.element))).match(xml);
                ASSERT_TRUE(first.hasMatch()) << c.element;
                xml.replace(first.capturedStart(), first.capturedLength(),
                            QStringLiteral("<%1>%2</%1>").arg(QLatin1String(c.element), c.text));
                QSqlQuery update(connection.db());
                // The XML is bound as a value, so quotes in it need no escaping.
                update.prepare(QStringLiteral("UPDATE presets SET xml = ? WHERE id = ?"));
                update.addBindValue(xml);
                update.addBindValue(id);
                ASSERT_TRUE(update.exec()) << update.lastError().text().toStdString();
            }
            prompter.answer(QStringLiteral("OK"));
            ui->openProjectFile(path, rescue);
            ASSERT_EQ(prompter.shown.size(), 1);
            EXPECT_EQ(prompter.shown.first().title, QStringLiteral("Presets are Auto-Repaired"));
            prompter.shown.clear();
            // Checks every element with this tag in the working preset, not just the one that was
            // altered.
            for (const Zan::TreeItem *item : Zan::filterSubtree(working()->rootItem(), [&c](const Zan::TreeItem *i) {
                     return i->xmlTag() == QLatin1String(c.element);
                 }))
                EXPECT_TRUE(item->hasLegalValue()) << working()->addressForItem(item).toString().toStdString();
            EXPECT_FALSE(workingXml().contains(nonFinite));
            // A rescue point opens untitled, so Save would open a Save As dialog for which no file
            // is queued.
            if (rescue)
                continue;
            ui->saveProject(); // Ctrl+S
            EXPECT_FALSE(ui->isProjectDirty());
            // Read back from the file itself: a bad value that was only hidden in the editor would
            // show here.
            const SqlTestConnection saved(path);
            EXPECT_FALSE(saved.value(QStringLiteral("SELECT group_concat(xml) FROM presets")).toString().contains(nonFinite));
        }
    }
}

// The working copy the program keeps is read again at every start: a NaN tap there is repaired by the check
// the designer window runs as it is built (which tells the user): neither the working copy nor the working
// preset keeps the NaN.
TEST_F(ProjectFilesTest, WorkingCopyWithANanTapIsRepairedAtTheNextStart)
{
    {
        // Changes the working database behind the running program; the connection is closed before
        // the restart reads the file again.
        const SqlTestConnection connection(workingDbFile());
        QString xml = connection.value(QStringLiteral("SELECT xml FROM presets ORDER BY pos LIMIT 1")).toString();
        const QRegularExpressionMatch first = QRegularExpression(QStringLiteral("<fir(/>|>[^<]*</fir>)")).match(xml);
        ASSERT_TRUE(first.hasMatch());
        xml.replace(first.capturedStart(), first.capturedLength(), QStringLiteral("<fir> nan 1.0 </fir>"));
        QSqlQuery update(connection.db());
        update.prepare(QStringLiteral("UPDATE presets SET xml = ? WHERE pos = (SELECT MIN(pos) FROM presets)"));
        update.addBindValue(xml);
        ASSERT_TRUE(update.exec()) << update.lastError().text().toStdString();
    }
    bool repaired = false;
    // Runs the repair at the point where the designer window would run it, before the state is
    // restored, and keeps its result to show that something was repaired.
    crashAndRestart([&] { repaired = manager->deviceType()->tryRepairPresets(); });
    EXPECT_TRUE(repaired);
    EXPECT_FALSE(workingXml().contains(QStringLiteral("nan"), Qt::CaseInsensitive));
    // Other kinds of report are accepted; only illegal values must be gone. value(0) gives a
    // default address if a report has none.
    for (const Zan::PresetErrorReport &report : working()->errorReports())
        EXPECT_NE(report.kind, Zan::PresetErrorReport::IllegalValue) << report.addresses.value(0).toString().toStdString();
}

// A preset pointing at a measurement the file lacks is repaired on opening: one warning, the project dirty.
TEST_F(ProjectFilesTest, OpeningRepairsPresetsAndLeavesTheProjectDirty)
{
    working()->writeValue(Zan::TIAddr::fromString(QStringLiteral("/device/output[0]/measurement-id")), 42, false);
    addRow(QStringLiteral("Dangling"));
    const QString repaired = file(QStringLiteral("repaired.jovp"));
    // Save As clears the dirty mark, so the mark found after opening comes from the repair alone.
    saveAs(repaired);
    prompter.answer(QStringLiteral("OK"));
    EXPECT_EQ(ui->tryOpenFile(repaired), ProjectManagementUI::OpenResult::Opened);
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown.first().icon, Prompter::Icon::Warning);
    EXPECT_EQ(prompter.shown.first().title, QStringLiteral("Presets are Auto-Repaired"));
    EXPECT_TRUE(ui->isProjectDirty());
    EXPECT_EQ(ui->currentProjectTitle(), QStringLiteral("repaired"));
    // The dangling id 42 is replaced by 0.
    EXPECT_EQ(manager->presetFromRow(1, false)
                  ->readValue(Zan::TIAddr::fromString(QStringLiteral("/device/output[0]/measurement-id")))
                  .toInt(),
              0);
}
