// The project files of both modules through the program: a project saved, changed or empty comes back
// after a restart with its file, its changed mark and Save as they were, and only an edit marks it changed.

#include "app/common/projectfiles.h"
#include "app/common/rescuepoints.h"
#include "app/designer/document/presetimportdialog.h"
#include "app/designer/document/presetmanager.h"
#include "app/designer/export/demodeviceeditordialog.h"
#include "app/designer/document/projectmanagementui.h"
#include "app/designer/pages/basicconfigurationwidget.h"
#include "app/designer/widgets/devicetypeselector.h"
#include "app/designer/window/designerfilecommands.h"
#include "app/designer/window/jovdeveloperwindow.h"
#include "app/system/editors/systemprojectmanagementui.h"
#include "app/system/window/jovsystemwindow.h"
#include "zangui/input/cautiousboxes.h"

#include "qel/store/scenario.h"
#include "qel/store/scenariodbmanager.h"

#include "support/app/programfixture.h"
#include "support/waitfor.h"

#include <QAction>
#include <QCoreApplication>
#include <QDateTime>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <functional>
#include <optional>

namespace {

// Drives the designer and the system window through saving, editing, restarting and reopening, and
// compares the window title, file name, changed mark and Save action with what the earlier run
// left. A parameterised test covers the combinations of module and left state; two plain tests
// cover a file deleted between runs and dialogs that are cancelled. The fixture's helpers hide the
// difference between the modules: tests pass a QMainWindow, and files() and edit() cast it. A
// window pointer belongs to one run, so each startAgain() is followed by a new open(). Answers are
// given to the prompter before the action that raises the question, and its shown list is cleared
// once a question was expected.
enum class Module { Designer, System };
// How the first run ends. Saved is edited and then saved, Changed is saved and then edited again,
// Empty is a new project saved without an edit; so a file exists in all three.
enum class Left { Saved, Changed, Empty };

struct Case
{
    // Becomes the last part of the test's name through caseName, so it must be unique within its
    // suite and hold only letters, digits and underscores.
    const char *name;
    Module module;
    // With 0 the type switch is skipped, so a designer case with 0 keeps the type it opens with.
    int designerType; // the designer's device type; 0 for the system window
    Left left;
};

// Helpers that use ASSERT_* return void, as those macros require; a failed assertion leaves only
// the helper, not the test that called it.
class ProgramProjectFilesTest : public ProgramFixture
{
protected:
    // Opens the module's window as the start window does; for the designer once its start-up completed.
    QMainWindow *open(Module module)
    {
        if (module == Module::System) {
            // EXPECT rather than ASSERT, because the function returns a value; a failed cast comes
            // back as null and the caller asserts on it.
            auto *window = qobject_cast<JovSystemWindow *>(openSystemDesign());
            EXPECT_TRUE(window);
            return window;
        }
        QMainWindow *window = openDesigner();
        // The marker stands until the start-up is complete, and a restart before that would count
        // as a failed start. When the wait runs out, a failure is recorded but the window is still
        // returned.
        EXPECT_TRUE(waitFor([] { return !Rescue::hasStartupMarker(Rescue::DesignerMarker); }, 60000));
        // What the designer does on its own after the start: the delayed write of the working preset.
        QTest::qWait(300);
        return window;
    }

    // Gives both modules' project handling through their common base, so the tests read name and
    // mark the same way for either.
    static ProjectFiles *files(QMainWindow *window)
    {
        if (auto *designer = qobject_cast<JovDeveloperWindow *>(window))
            return designer->projectManagement();
        if (auto *system = qobject_cast<JovSystemWindow *>(window))
            return system->projectManagement();
        // Callers use the result without a check, so the window must be one that open() returned.
        return nullptr;
    }

    // The part of the title after the project's name. Alone it is the whole title of an untitled,
    // unchanged designer project.
    static QString baseTitle(Module module)
    {
        return module == Module::Designer ? QStringLiteral("%1 Designer").arg(QCoreApplication::applicationName())
                                          : QStringLiteral("KEP");
    }

    // A change to the working document as the user makes it.
    static void edit(QMainWindow *window, double value)
    {
        if (auto *designer = qobject_cast<JovDeveloperWindow *>(window)) {
            auto *page = designer->findChild<BasicConfigurationWidget *>();
            ASSERT_TRUE(page);
            // Goes through the page's input box. Tests pass a different value for each edit (2.5
            // or 3.5, then 4.5), so that none repeats the one before.
            page->distanceBoxM()->setValue(value);
            return;
        }
        auto *system = qobject_cast<JovSystemWindow *>(window);
        ASSERT_TRUE(system);
        // The system window is edited in its scenario rather than through a widget; 4.5 gives the
        // name "Edited 4.5".
        system->manager()->scenario()->set(Qel::CommonField::Name, QStringLiteral("Edited %1").arg(value));
    }

    void switchDesignerType(QMainWindow *window, int type)
    {
        auto *selector = window->findChild<DeviceTypeSelector *>();
        ASSERT_TRUE(selector);
        // findData() gives -1 for a type the selector does not offer, which the next check turns
        // into a failure.
        const int row = selector->findData(type);
        ASSERT_GE(row, 0);
        // Leaves before an answer is given: setting the same index changes nothing, so no question
        // would use the answer up.
        if (selector->currentIndex() == row)
            return;
        prompter.answer(QStringLiteral("Start a new Project"));
        selector->setCurrentIndex(row);
        ASSERT_TRUE(waitFor([&] {
            return qobject_cast<JovDeveloperWindow *>(window)->projectManagement()->isProjectDirty() == false;
        }));
        QTest::qWait(300);
        // The question about the new project was expected here; clearing it lets the test later
        // require that nothing was asked after the restart.
        prompter.shown.clear();
    }

    static QAction *fileAction(QMainWindow *window, const QString &text)
    {
        return menuAction(window, {QStringLiteral("&File"), text});
    }

    void saveAs(QMainWindow *window, const QString &path)
    {
        ProjectFiles *projects = files(window);
        // Stands in for the file dialog. The path is captured by value because the chooser stays
        // installed after this function has returned.
        projects->setSaveFileChooser([path](QWidget *, const QString &, const QString &, const QString &) { return path; });
        QAction *action = fileAction(window, QStringLiteral("Save Project as..."));
        ASSERT_TRUE(action);
        action->trigger();
        // Both conditions are needed: an unedited project is clean before the save too, so only
        // the file name shows that the save got through.
        ASSERT_TRUE(waitFor([&] { return !projects->isProjectDirty() && !projects->projectFnam().isEmpty(); }, 20000));
        QTest::qWait(500);
    }

    QString path(const Case &c) const
    {
        // Gives "Main Hall.jovp" or "Main Hall.cvp". The base name is what the window title shows,
        // so the expected titles depend on it.
        return folder().filePath(QStringLiteral("Main Hall.%1").arg(c.module == Module::Designer ? "jovp" : "cvp"));
    }
};

// The parameter is added here and not in the base, so that the plain TEST_F tests can share the
// helpers.
class ProjectComesBackTest : public ProgramProjectFilesTest, public ::testing::WithParamInterface<Case>
{
};

TEST_P(ProjectComesBackTest, WithItsFileItsMarkAndSave)
{
    const Case &c = GetParam();
    QMainWindow *window = open(c.module);
    ASSERT_TRUE(window);
    if (c.designerType != 0)
        switchDesignerType(window, c.designerType);
    if (c.left == Left::Empty) {
        fileAction(window, QStringLiteral("New Project"))->trigger();
        QTest::qWait(200);
    } else if (c.left == Left::Saved) {
        // Edited before saveAs(), so the change is in the file; the Changed case makes its edit
        // after the save instead.
        edit(window, 2.5);
    }
    saveAs(window, path(c));
    if (c.left == Left::Changed) {
        edit(window, 3.5);
        ASSERT_TRUE(waitFor([&] { return files(window)->isProjectDirty(); }));
    }
    const bool changed = c.left == Left::Changed;
    // A changed system project gives "Main Hall* - KEP", a saved one "Main Hall - KEP".
    const QString title = QStringLiteral("Main Hall%1 - %2").arg(changed ? "*" : "", baseTitle(c.module));
    // Stops here on a mismatch, since a title already wrong before the restart would say nothing
    // about what the restart kept.
    ASSERT_EQ(window->windowTitle().toStdString(), title.toStdString());

    // The designer once recorded an untitled project while its window was built, and made up a change.
    {
        startAgain();
        window = open(c.module);
        ASSERT_TRUE(window);
        EXPECT_EQ(window->windowTitle().toStdString(), title.toStdString());
        // canonicalFilePath() resolves symbolic links, so the name is expected in its resolved
        // form even if the test folder is reached through a link.
        EXPECT_EQ(files(window)->projectFnam(), QFileInfo(path(c)).canonicalFilePath());
        EXPECT_EQ(files(window)->isProjectDirty(), changed);
        QAction *save = fileAction(window, QStringLiteral("Save Project"));
        ASSERT_TRUE(save);
        EXPECT_TRUE(save->isEnabled());
        EXPECT_TRUE(prompter.shown.isEmpty()) << prompter.shown.value(0).title.toStdString();
    }

    // An edit after the restart goes to the file with Save.
    edit(window, 4.5);
    // In the Changed case the mark is already set, so this returns at once; in the others it waits
    // for the edit to arrive.
    ASSERT_TRUE(waitFor([&] { return files(window)->isProjectDirty(); }));
    const QDateTime before = QFileInfo(path(c)).lastModified();
    // Keeps the two writes apart in time, so that their time stamps can differ.
    QTest::qWait(20);
    fileAction(window, QStringLiteral("Save Project"))->trigger();
    EXPECT_TRUE(waitFor([&] { return !files(window)->isProjectDirty(); }, 20000));
    // A strictly later time shows that Save wrote this file and did not merely clear the mark.
    EXPECT_GT(QFileInfo(path(c)).lastModified(), before);
    EXPECT_EQ(window->windowTitle().toStdString(),
              QStringLiteral("Main Hall - %1").arg(baseTitle(c.module)).toStdString());
}

// One suite per module and designer type: each is a process of its own, so the three run side by side.
const auto caseName = [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); };
// The prefix keeps equal case names apart: this one runs as
// Designer141/ProjectComesBackTest.WithItsFileItsMarkAndSave/Saved.
INSTANTIATE_TEST_SUITE_P(Designer141, ProjectComesBackTest,
                         ::testing::Values(Case{"Saved", Module::Designer, 141, Left::Saved},
                                           Case{"Changed", Module::Designer, 141, Left::Changed},
                                           Case{"Empty", Module::Designer, 141, Left::Empty}),
                         caseName);
INSTANTIATE_TEST_SUITE_P(Designer135, ProjectComesBackTest,
                         ::testing::Values(Case{"Saved", Module::Designer, 135, Left::Saved},
                                           Case{"Changed", Module::Designer, 135, Left::Changed},
                                           Case{"Empty", Module::Designer, 135, Left::Empty}),
                         caseName);
INSTANTIATE_TEST_SUITE_P(System, ProjectComesBackTest,
                         ::testing::Values(Case{"Saved", Module::System, 0, Left::Saved},
                                           Case{"Changed", Module::System, 0, Left::Changed},
                                           Case{"Empty", Module::System, 0, Left::Empty}),
                         caseName);

} // namespace

namespace {

// The stored changed mark comes back in both modules when the file went meanwhile: the working database
// still holds the unsaved work, and New must not replace it without a question.
TEST_F(ProgramProjectFilesTest, AChangedProjectWhoseFileIsGoneStaysChanged)
{
    for (const Module module : {Module::Designer, Module::System}) {
        // Built for path() and the trace; the test makes the changed state itself below.
        const Case c{module == Module::Designer ? "designer" : "system", module, 0, Left::Changed};
        SCOPED_TRACE(c.name);
        QMainWindow *window = open(module);
        ASSERT_TRUE(window);
        saveAs(window, path(c));
        edit(window, 5.5);
        ASSERT_TRUE(waitFor([&] { return files(window)->isProjectDirty(); }));
        startAgain();
        // Removed after the restart and before the window opens, so the window finds the file
        // missing when it brings the project back.
        ASSERT_TRUE(QFile::remove(path(c)));
        window = open(module);
        ASSERT_TRUE(window);
        EXPECT_TRUE(files(window)->projectFnam().isEmpty());
        EXPECT_TRUE(files(window)->isProjectDirty());
        // Without a file name Save has no target, although the project is changed.
        EXPECT_FALSE(fileAction(window, QStringLiteral("Save Project"))->isEnabled());
        prompter.answer(QStringLiteral("Cancel"));
        fileAction(window, QStringLiteral("New Project"))->trigger();
        // Must stop the test when nothing was asked, because first() may not be called on an empty
        // list.
        ASSERT_EQ(prompter.shown.size(), 1);
        EXPECT_EQ(prompter.shown.first().title, QStringLiteral("Save current project?"));
        // Cancelling the question must leave the unsaved work and its mark in place.
        EXPECT_TRUE(files(window)->isProjectDirty());
        prompter.shown.clear();
    }
}

using DesignerUnchangedTest = ProgramProjectFilesTest;

// Opening the designer, a restart, and every dialog it has cancelled leave an unchanged project unchanged;
// the dialogs in the first run and in a later one (whose working preset comes from the working database).
TEST_F(DesignerUnchangedTest, OnlyAnEditMarksTheProjectChanged)
{
    // Waits first, so that a mark set with a delay is caught too. The bare base title means
    // neither a star nor a project name.
    const auto expectUnchanged = [](JovDeveloperWindow *window, const std::string &after) {
        SCOPED_TRACE(after);
        QTest::qWait(100);
        EXPECT_FALSE(window->projectManagement()->isProjectDirty());
        EXPECT_EQ(window->windowTitle().toStdString(), baseTitle(Module::Designer).toStdString());
    };
    for (const char *run : {"the first run", "a later run", "the run after"}) {
        SCOPED_TRACE(run);
        auto *window = qobject_cast<JovDeveloperWindow *>(open(Module::Designer));
        ASSERT_TRUE(window);
        expectUnchanged(window, "the opening");
        // The third run only checks its opening, which shows whether the cancelled dialogs of the
        // second left a change behind.
        if (run == std::string("the run after"))
            break;

        // Each dialog answered as a user cancels it.
        ProjectManagementUI *projects = window->projectManagement();
        // An empty name is what a file dialog returns when cancelled. The choosers belong to this
        // run's window, so they are installed again in each run.
        const auto none = [](QWidget *, const QString &, const QString &, const QString &) { return QString(); };
        projects->setOpenFileChooser(none);
        projects->setSaveFileChooser(none);
        projects->setImportDialogRunner([](PresetImportDialog &) { return int(QDialog::Rejected); });
        window->fileCommands()->setSaveFileChooser(none);
        window->fileCommands()->setFolderChooser([](QWidget *, const QString &, const QString &directory) {
            return DesignerFileCommands::FolderChoice{QString(), directory};
        });
        // An empty optional stands for the cancelled question; a number would be an answer.
        window->fileCommands()->setHwVersionAsker([](QWidget *) { return std::optional<int>(); });
        window->fileCommands()->setDialogRunner([](QDialog &) { return int(QDialog::Rejected); });
        // Each menu path ends with the command's text, which also names the step in failure
        // messages.
        const struct
        {
            QStringList menu;
            std::function<void()> cancel; // after the command, for a dialog that stays open
        } dialogs[] = {
            {{QStringLiteral("&Device"), QStringLiteral("Device Parameters...")},
             [&] { window->demoDeviceDialog()->reject(); }},
            {{QStringLiteral("&File"), QStringLiteral("Open Project...")}, {}},
            {{QStringLiteral("&File"), QStringLiteral("Import Presets from Project...")}, {}},
            {{QStringLiteral("&File"), QStringLiteral("Save Project as...")}, {}},
            {{QStringLiteral("&File"), QStringLiteral("Export DDD for Dispatch...")}, {}},
            {{QStringLiteral("&File"), QStringLiteral("Restore/Manage Rescue Points...")}, {}},
            {{QStringLiteral("&Device"), QStringLiteral("Flash Project to (non-USB) DSP-module...")}, {}},
            {{QStringLiteral("&Developer"), QStringLiteral("Export Curves as spks...")}, {}},
            {{QStringLiteral("&Developer"), QStringLiteral("Export Project to Binary...")}, {}},
            {{QStringLiteral("&Developer"), QStringLiteral("Export current Preset to binary...")}, {}},
            {{QStringLiteral("&Developer"), QStringLiteral("Export current Preset to xml...")}, {}},
        };
        for (const auto &dialog : dialogs) {
            const std::string name = dialog.menu.last().toStdString();
            QAction *action = menuAction(window, dialog.menu);
            ASSERT_TRUE(action) << name;
            if (!action->isEnabled())
                continue; // not the user's to open for this project
            action->trigger();
            if (dialog.cancel)
                dialog.cancel();
            // Checked after each command rather than once at the end, so a failure names the
            // dialog that caused the change.
            expectUnchanged(window, name);
        }
        // The device type question cancelled.
        auto *selector = window->findChild<DeviceTypeSelector *>();
        ASSERT_TRUE(selector);
        prompter.answer(QStringLiteral("Cancel"));
        // Raises the question only if the current type is another one, since an unchanged index
        // signals nothing. The count of one below confirms that it was asked, and that no earlier
        // command in this run asked anything.
        selector->setCurrentIndex(selector->findData(135));
        expectUnchanged(window, "the device type question");
        EXPECT_EQ(prompter.shown.size(), 1);
        prompter.shown.clear();
        startAgain();
    }
}

} // namespace
