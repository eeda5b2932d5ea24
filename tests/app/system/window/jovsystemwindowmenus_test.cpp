// The system window's menus and commands: the title per project state, the actions bound to the current
// device per tab and object, the report with its folder key, dropped files, the rescue points with their
// statuses and the restore as a temporary project, and the read-only limiter viewer.

#include "systemwindowfixture.h"

#include "app/common/modulename.h"
#include "app/common/rescuepoints.h"
#include "app/common/restorerescuepointdialog.h"
#include "app/system/deviceeditor/deviceeditor.h"
#include "app/system/editors/scenariopropertiesdialog.h"
#include "app/system/editors/systemprojectmanagementui.h"
#include "app/system/window/presetlimiterviewer.h"
#include "app/system/window/scenariorescuepoints.h"

#include "qel/scenario/definitionchecks.h"
#include "qel/scenario/projectoperations.h"
#include "qel/store/scenario.h"

#include "support/app/modaldriver.h"
#include "support/testdata.h"
#include "support/waitfor.h"
#include "support/persistentobjectaccess.h"

#include <QFile>
#include <QFileInfo>
#include <QFutureInterface>
#include <QMenu>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QSettings>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableView>
#include <QUrl>

namespace {

using Tab = JovSystemWindow::EditorTab;

// Supplies the cases with drag events sent straight to the window, and with project files made
// from the fixture's single scenario by renaming it for the moment of writing. The scenario's name
// is the mark by which a case later tells which file was loaded.
class SystemWindowMenusTest : public SystemWindowTest
{
protected:
    // Reads the name from the scenario object in the store, so it shows what loading a project did
    // to the data, independent of the window's title.
    QString scenarioName() const { return Qel::readText(*manager().scenario(), QStringLiteral("name")).toString(); }
    // Const because it changes the manager's scenario and no member of the fixture.
    void setScenarioName(const QString &name) const { manager().scenario()->set(Qel::CommonField::Name, name); }

    // Sends a drag carrying the URLs into the window; whether the window accepted it.
    bool dragEnter(const QList<QUrl> &urls)
    {
        // The event keeps a bare pointer to this object. That is enough because sendEvent returns
        // only after the window has handled the event.
        QMimeData data;
        data.setUrls(urls);
        // Qt creates drag events as ignored, so the result is true only if a handler took the
        // drag.
        QDragEnterEvent event(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window.get(), &event);
        return event.isAccepted();
    }
    // As a drag ends: the application delivers a drop only to the target the drag entered.
    void drop(const QUrl &url)
    {
        // A refused drag returns from this helper before a drop is sent. The calling test itself
        // runs on, to its own checks.
        ASSERT_TRUE(dragEnter({url}));
        // Fresh data is needed, as the object used by dragEnter is gone once that call returns.
        QMimeData data;
        data.setUrls({url});
        QDropEvent event(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window.get(), &event);
    }
    // The filled scenario under another name, written as a project file.
    QString writeProject(const QString &path, const QString &name)
    {
        // The old name is kept so that the scenario in memory is the same before and after the
        // call, and only the file carries the given name.
        const QString before = scenarioName();
        setScenarioName(name);
        // EXPECT instead of ASSERT: a fatal assertion cannot be used in a function that returns a
        // value, and the name still has to be restored when writing fails.
        EXPECT_TRUE(Qel::writeProject(manager(), path));
        setScenarioName(before);
        // The renames are no work of the user's.
        window->projectManagement()->notifyWorkingProjectSynced();
        return path;
    }
};

// Compares whole lists, so a missing, added or moved entry fails. The positions proven here are
// the ones the triggers further down rely on.
TEST_F(SystemWindowMenusTest, TheMenusHoldTheirCommandsInOrder)
{
    QStringList menus;
    for (QAction *menu : window->menuBar()->actions())
        menus << menu->text();
    // Must stop the test on a mismatch, because the code below reaches into the menus by index.
    ASSERT_EQ(menus, (QStringList{"&File", "&View", "&Developer"}));
    // Separators are turned into a dash, which makes the grouping part of the comparison and keeps
    // them counted in the positions.
    const auto entries = [this](int menu) {
        QStringList texts;
        for (QAction *action : window->menuBar()->actions().at(menu)->menu()->actions())
            texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
        return texts;
    };
    // The fifth text belongs to the submenu of recent projects and is read from that menu, so its
    // wording is not fixed here.
    EXPECT_EQ(entries(0), (QStringList{"New Project", "Open Project...", "Save Project", "Save Project as...",
                                       window->projectManagement()->recentProjectsMenu()->title(), "-",
                                       "Restore/Manage Rescue Points...", "-", "Generate Report...",
                                       "Export current Speaker to XGLC...", "-", "Install Speaker Definition...",
                                       "Manage Speaker Definitions...", "-", "Scenario Properties"}));
    EXPECT_EQ(entries(1), QStringList{QStringLiteral("Open %1").arg(moduleName())});
    EXPECT_EQ(entries(2), (QStringList{"Export current DB Preset to binary...", "Export current DB Preset to xml...",
                                       "View Limiter/Preset Details...", "-", "Show Delay Alignment Analyser"}));
    const QList<QAction *> file = window->menuBar()->actions().at(0)->menu()->actions();
    // The keys are compared through Qt's standard sequences because the actual combination differs
    // by platform.
    EXPECT_EQ(file.at(0)->shortcut(), QKeySequence(QKeySequence::New));
    EXPECT_EQ(file.at(1)->shortcut(), QKeySequence(QKeySequence::Open));
    EXPECT_EQ(file.at(2)->shortcut(), QKeySequence(QKeySequence::Save));
    EXPECT_EQ(file.at(3)->shortcut(), QKeySequence(QKeySequence::SaveAs));

    // "Open …" brings the start window up; the properties entry shows its dialog.
    window->menuBar()->actions().at(1)->menu()->actions().at(0)->trigger();
    EXPECT_TRUE(startWindow->isVisible());
    // The last entry is "Scenario Properties", as the list above has established.
    file.last()->trigger();
    EXPECT_TRUE(window->propertiesDialog()->isVisible());

    // The speaker definition entries reach the manager: its import asks for a file with the window as
    // parent, its list shows.
    QWidget *askedParent = nullptr;
    // Replaces the file question, so no real dialog blocks the test. It notes the parent it was
    // given and chooses no file.
    dsd->setFileChooser([&askedParent](QWidget *parent, const QString &, const QString &, const QString &) {
        askedParent = parent;
        return QString();
    });
    // Separators count: they stand at 5, 7, 10 and 13, so "Install Speaker Definition..." is 11
    // and "Manage Speaker Definitions..." is 12.
    file.at(11)->trigger();
    EXPECT_EQ(askedParent, window.get());
    file.at(12)->trigger();
    EXPECT_TRUE(dsd->isVisible());
}

TEST_F(SystemWindowMenusTest, TheTitleFollowsTheProjectAndItsUnsavedChanges)
{
    // File and scenario differ in case on purpose of the check: the expected titles start with
    // "plan", the file's base name, and would fail if they showed the scenario's "Plan".
    const QString plan = writeProject(folder().filePath(QStringLiteral("plan.cvp")), QStringLiteral("Plan"));
    // Title and save action depend on different things. Saving is enabled by having a project
    // file, even without changes (first row), and stays disabled without one, even with changes
    // (last row). The star marks changes to a file, while "(unsaved)" replaces the missing file
    // name.
    const struct {
        const char *file; // null: no project file
        bool dirty;
        const char *title;
        bool saveEnabled;
    } cases[] = {
        {"plan.cvp", false, "plan - KEP", true},
        {"plan.cvp", true, "plan* - KEP", true},
        {nullptr, false, "KEP", false},
        {nullptr, true, "(unsaved) - KEP", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        // The table's file is tested for null and its text is not used; the path comes from the
        // file written above.
        window->projectManagement()->setCurrentProjectIfExists(QFileInfo(c.file ? plan : QString()), c.dirty);
        EXPECT_EQ(window->windowTitle(), QLatin1String(c.title));
        EXPECT_EQ(window->saveAction()->isEnabled(), c.saveEnabled);
    }
}

// The exports depend on two conditions together: the device tab is in front, and the device shown
// there is of a kind with preset exports.
TEST_F(SystemWindowMenusTest, DeviceActionsFollowTheCurrentTabAndObject)
{
    const ScenarioFixture::Filled &f = scenario->filled();
    // The first and the last two rows use the same amplifier and differ in the tab alone, which
    // shows that a selected device is not enough.
    const struct {
        const char *what;
        Tab tab;
        int id; // 0: nothing selected
        bool presetExports;
    } cases[] = {
        {"Jov amplifier", Tab::DeviceTab, f.jovAmp, true},
        {"second-generation amplifier", Tab::DeviceTab, f.amp2, true},
        {"beam-steered array", Tab::DeviceTab, f.beamArray, true},
        {"line array", Tab::DeviceTab, f.lineArray, false},
        {"speaker group", Tab::DeviceTab, f.group, false},
        {"Jov amplifier behind the scenario tab", Tab::ScenarioTab, f.jovAmp, false},
        {"Jov amplifier behind the subsystem tab", Tab::SubsystemTab, f.jovAmp, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The device is shown first and the tab set afterwards, so that the row's tab is the one
        // in front whatever showing a device does to the tabs.
        window->showDevice(device(c.id));
        window->editorTabs()->setCurrentIndex(c.tab);
        // Proves that the device is still the editor's current one after the tab change. Without
        // this, a disabled export in the last two rows could just as well come from a lost
        // selection.
        ASSERT_EQ(window->deviceEditor()->currentObject(), device(c.id));
        EXPECT_EQ(window->exportBinaryAction()->isEnabled(), c.presetExports);
        EXPECT_EQ(window->exportXmlAction()->isEnabled(), c.presetExports);
        // The fixture's beam array has no cluster setup, so no system of it has an XGLC export.
        EXPECT_FALSE(window->exportXglcAction()->isEnabled());
    }
    // The limiter viewer is always there.
    EXPECT_TRUE(window->limiterDetailsAction()->isEnabled());
}

TEST_F(SystemWindowMenusTest, TheReportGoesWhereTheUserSaysAndRemembersItsFolder)
{
    // The proposed file name is derived from this: "Hall" becomes "Hall.pdf".
    setScenarioName(QStringLiteral("Hall"));
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Both variables are captured by reference. Each question appends three strings to the list,
    // and changing the answer between calls steers the next run without a new chooser.
    QStringList asked;
    QString answer;
    window->setReportFileChooser([&](QWidget *, const QString &caption, const QString &proposal, const QString &filter) {
        asked << caption << proposal << filter;
        return answer;
    });

    // Cancelled: nothing written, the key still unset.
    window->generateReport();
    EXPECT_EQ(asked, (QStringList{"Generate Report", QDir(documents).filePath("Hall.pdf"),
                                  "PDF - Portable Document Format (*.pdf)"}));
    // Holds only if the settings have no such key when the test starts; a value left there by
    // another test would fail here.
    EXPECT_FALSE(QSettings().contains(QStringLiteral("systemReportPath")));

    // Typed without extension: written with ".pdf", its folder remembered and proposed next time.
    QDir(folder()).mkpath(QStringLiteral("reports"));
    const QString reports = folder().filePath(QStringLiteral("reports"));
    // The lower case "hall" differs from the scenario's "Hall", so the later proposal shows which
    // of the two it is built from.
    answer = QDir(reports).filePath(QStringLiteral("hall"));
    window->generateReport();
    EXPECT_TRUE(QFileInfo::exists(QDir(reports).filePath(QStringLiteral("hall.pdf"))));
    EXPECT_EQ(QSettings().value(QStringLiteral("systemReportPath")).toString(), QFileInfo(reports).absoluteFilePath());
    // Emptied so that the indices below belong to the next question. The answer is cleared too,
    // which makes that run a cancelled one that just reveals the proposal.
    asked.clear();
    answer.clear();
    window->generateReport();
    ASSERT_EQ(asked.size(), 3);
    // Only the folder is remembered: the name is again the scenario's "Hall.pdf" and not the
    // "hall" typed before.
    EXPECT_EQ(asked[1], QDir(reports).filePath(QStringLiteral("Hall.pdf")));

    // A folder that cannot take it: one box, the key as it was, no file.
    const QString missing = folder().filePath(QStringLiteral("gone/report.pdf"));
    answer = missing;
    // Queued before the call, because the box appears while the report is being generated.
    prompter.answer(QStringLiteral("OK"));
    window->generateReport();
    // Counts the boxes of the whole test, so it also shows that the cancelled and the successful
    // runs raised none.
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown[0].icon, ScriptedPrompter::Icon::Critical);
    EXPECT_EQ(prompter.shown[0].title, QStringLiteral("Failed Generating Report"));
    EXPECT_EQ(prompter.shown[0].text, QStringLiteral("Oh no, I failed to write the report to %1... We may want to try "
                                                     "again at a different storage location.")
                                          .arg(missing));
    // The key still names the folder of the last success. A failed run that stored its own folder
    // would make the next proposal point to a place that does not exist.
    EXPECT_EQ(QSettings().value(QStringLiteral("systemReportPath")).toString(), QFileInfo(reports).absoluteFilePath());
    EXPECT_FALSE(QFileInfo::exists(missing));
}

TEST_F(SystemWindowMenusTest, OnlyOneLocalProjectOrSpeakerDefinitionFileIsTakenWhenDropped)
{
    // The capitals check that the suffix is compared without regard to case.
    const QString project = writeProject(folder().filePath(QStringLiteral("DROPPED.CVP")), QStringLiteral("Dropped"));
    const QString definition = folder().filePath(QStringLiteral("speaker.CvSd"));
    // An empty file is enough: the drag cases need it to exist, and the check of its content is
    // replaced further down.
    QFile(definition).open(QIODevice::WriteOnly);
    const QString text = folder().filePath(QStringLiteral("notes.txt"));
    QFile(text).open(QIODevice::WriteOnly);
    // A directory with the project suffix, to separate a test for a real file from one that looks
    // at the name alone.
    QDir(folder()).mkpath(QStringLiteral("folder.cvp"));
    const QString projectFolder = folder().filePath(QStringLiteral("folder.cvp"));
    // Each refused row breaks one condition: exactly one URL, a file and not a folder, a local
    // path, a known suffix. The two files of the third row are both accepted when they come alone.
    const struct {
        const char *what;
        QList<QUrl> urls;
        bool accepted;
    } cases[] = {
        {"project in capitals", {QUrl::fromLocalFile(project)}, true},
        {"speaker definition in mixed case", {QUrl::fromLocalFile(definition)}, true},
        {"two files", {QUrl::fromLocalFile(project), QUrl::fromLocalFile(definition)}, false},
        {"a folder named like a project", {QUrl::fromLocalFile(projectFolder)}, false},
        {"a remote project", {QUrl(QStringLiteral("https://example.org/remote.cvp"))}, false},
        {"another kind of file", {QUrl::fromLocalFile(text)}, false},
        {"nothing", {}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Sends the drag without a drop, so the loop opens and imports nothing.
        EXPECT_EQ(dragEnter(c.urls), c.accepted);
    }

    // The project opens as the current project, the definition goes to the speaker definition import.
    QStringList verified;
    // A check that has started and does not finish until the test says so. This holds the import
    // at its verification while the file name it passed on is compared.
    QFutureInterface<Qel::ScenarioDsdVerifyResult> pending;
    pending.reportStarted();
    dsd->setVerifier([&](const QString &fnam) {
        verified << fnam;
        return pending.future();
    });
    drop(QUrl::fromLocalFile(project));
    // The window keeps the canonical path, so the expected one must be made canonical as well, or
    // a link in the temporary folder's path would make them differ.
    EXPECT_EQ(window->projectManagement()->currentProjectFnam(), QFileInfo(project).canonicalFilePath());
    EXPECT_EQ(scenarioName(), QStringLiteral("Dropped"));
    // Still empty after the project was dropped: the two kinds of file take separate ways.
    EXPECT_TRUE(verified.isEmpty());
    drop(QUrl::fromLocalFile(definition));
    EXPECT_EQ(verified, QStringList{definition});
    // Cancelled first and finished afterwards, so the future ends without ever having delivered a
    // result.
    pending.reportCanceled();
    pending.reportFinished();
    prompter.answer(QStringLiteral("OK")); // the import's failed check
    // The box comes up through the event loop, so the test has to let it run. Waiting also gets
    // the import's end done before the fixture is taken down.
    ASSERT_TRUE(waitFor([this] { return !prompter.shown.isEmpty(); }));
}

// Builds one point for each way of being usable or not, inspects them one at a time through the
// helper, and then goes through the real dialog to restore the usable one.
TEST_F(SystemWindowMenusTest, RescuePointsAreListedWithTheirStatusAndRestoredAsTemporaryProjects)
{
    const QDir rescue = Rescue::rescueDir();
    // A point is a file without extension, named by a prefix and its time. The inspected time is
    // compared with this stamp, so it has to follow Rescue::TimeFormat.
    const auto point = [&rescue](const char *stamp) {
        return rescue.filePath(QStringLiteral("kep-") + QLatin1String(stamp));
    };
    writeProject(point("2026-03-01T10_00_00"), QStringLiteral("Rescued Hall"));
    // The fixture writes the file elsewhere and it is moved into place. QFile::rename refuses an
    // existing target, hence the assertion.
    ASSERT_TRUE(QFile::rename(ScenarioFixture::writeNewerFile(folder()), point("2026-03-02T10_00_00")));
    ASSERT_TRUE(QFile::rename(ScenarioFixture::writeFileWithMissingDefinition(folder()), point("2026-03-03T10_00_00")));
    {
        QFile garbage(point("2026-03-04T10_00_00"));
        ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
        garbage.write("not a scenario at all");
    }
    // A point whose pages SQLite's check finds damaged was listed as "not understood by this version".
    ASSERT_TRUE(QFile::copy(TestData::path(QStringLiteral("scenario/rect60-8168.cvp")), point("2026-03-05T10_00_00")));
    // The last two rows share the state Unreadable and are told apart by the reason alone: one is
    // no database, the other is a database that fails its check. The newer file and the one
    // lacking definitions still give a summary, although they cannot be restored.
    const struct {
        const char *stamp;
        int state;
        bool hasSummary;
        const char *reason; // in the list's tool tip and the dialog's summary
    } cases[] = {
        {"2026-03-01T10_00_00", RescuePointsModel::Usable, true, ""},
        {"2026-03-02T10_00_00", RescuePointsModel::FromNewerVersion, true,
         "A rescue point stems from a newer version of this application."},
        {"2026-03-03T10_00_00", RescuePointsModel::DependenciesMissing, true,
         "A rescue point needs device definitions that are not installed."},
        {"2026-03-04T10_00_00", RescuePointsModel::Unreadable, false, "A rescue point is no database file."},
        {"2026-03-05T10_00_00", RescuePointsModel::Unreadable, false,
         "A rescue point is damaged: the database check finds faults in the file."},
    };
    // Inspects without a dialog, with the same manager and project management that the window
    // uses.
    const std::unique_ptr<RescuePointsModel::Helper> helper =
        makeScenarioRescuePointHelper(&manager(), window->projectManagement());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stamp);
        const RescuePointsModel::PointInfo info = helper->inspect(point(c.stamp));
        EXPECT_EQ(info.state, c.state);
        EXPECT_EQ(info.time, QDateTime::fromString(QLatin1String(c.stamp), Rescue::TimeFormat));
        // Empty details and a lone dash both count as having no summary.
        EXPECT_EQ(!info.details.isEmpty() && info.details != QStringLiteral("-"), c.hasSummary) << info.details.toStdString();
        EXPECT_EQ(info.reason.toStdString(), c.reason);
    }
    EXPECT_EQ(helper->inspect(point("2026-03-01T10_00_00")).name, QStringLiteral("Rescued Hall"));

    // The menu's dialog lists the four; restoring the first reads it as a temporary project.
    const QString before = window->projectManagement()->currentProjectFnam();
    // The dialog call below blocks until the dialog closes, so the steps to take inside it must be
    // registered beforehand.
    ModalDriver<RestoreRescuePointDialog> driver;
    // Starts at -1 so that a dialog that never came up, or has no table, fails the count instead
    // of passing for an empty list.
    int listed = -1;
    QString summaryText;
    driver.onDialog([&](RestoreRescuePointDialog *dialog) {
        auto *table = dialog->findChild<QTableView *>();
        listed = table ? table->model()->rowCount() : -1;
        // The summary names what is wrong with the points it cannot restore.
        const QLabel *summary = dialog->findChild<QLabel *>(QStringLiteral("summaryLabel"));
        summaryText = summary ? summary->text() : QString();
        if (table)
            table->selectRow(0);
        // Ends the dialog as its confirm button would, with the first row selected; without it the
        // blocking call would not return.
        dialog->accept();
        return true;
    });
    window->runRestoreRescuePointDialog();
    EXPECT_EQ(listed, 5);
    for (const auto &c : cases)
        EXPECT_TRUE(summaryText.contains(QLatin1String(c.reason))) << c.stamp << "\n" << summaryText.toStdString();
    // Row 0 was selected, so this also shows that the usable point stands first in the list.
    EXPECT_EQ(scenarioName(), QStringLiteral("Rescued Hall"));
    // A temporary project takes over the content but no file: the path stays empty as before,
    // which keeps a later save from going into the rescue point, and nothing counts as changed.
    EXPECT_EQ(window->projectManagement()->currentProjectFnam(), before);
    EXPECT_TRUE(window->projectManagement()->currentProjectFnam().isEmpty());
    EXPECT_FALSE(window->projectManagement()->isProjectDirty());
    // Restoring reads the point and leaves it in place, so it can be restored again.
    EXPECT_TRUE(QFileInfo::exists(point("2026-03-01T10_00_00")));
}

TEST_F(SystemWindowMenusTest, OpeningAProjectSaysWhetherItOpened)
{
    const QString project = writeProject(folder().filePath(QStringLiteral("good.cvp")), QStringLiteral("Good"));
    const QString garbage = folder().filePath(QStringLiteral("bad.cvp"));
    {
        QFile file(garbage);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("no scenario");
    }
    // The same two files are opened normally and as temporary projects, which shows that the
    // return value depends on the file and not on the mode.
    const struct {
        const char *what;
        QString path;
        bool temporary;
        bool opened;
    } cases[] = {
        {"project", project, false, true},
        {"temporary project", project, true, true},
        {"unreadable project", garbage, false, false},
        {"unreadable temporary project", garbage, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Forgets the path set by the round before. Otherwise the first row's project would still
        // be current in the second, where an empty path is expected.
        window->projectManagement()->setCurrentProjectIfExists(QFileInfo(), false);
        if (!c.opened)
            prompter.answer(QStringLiteral("OK"));
        EXPECT_EQ(window->tryOpenProject(c.path, c.temporary), c.opened);
        // A path is expected in the first row only: a temporary project has none, and a failed
        // opening must not leave the rejected file as the current one.
        EXPECT_EQ(window->projectManagement()->currentProjectFnam(),
                  c.opened && !c.temporary ? QFileInfo(project).canonicalFilePath() : QString());
    }
}

TEST_F(SystemWindowMenusTest, TheLimiterViewerOpensWindowModalAndGoesWhenClosed)
{
    window->show();
    window->limiterDetailsAction()->trigger();
    auto *viewer = window->findChild<PresetLimiterViewer *>();
    // Stops here if no viewer was made, since the following lines use the pointer.
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(viewer->windowModality(), Qt::WindowModal);
    // Becomes null by itself when the viewer is destroyed, whereas the plain pointer would dangle.
    QPointer<PresetLimiterViewer> watched(viewer);
    viewer->close();
    // Closing does not have to delete at once: Qt defers such deletions to the event loop, so the
    // test runs it until the viewer is gone.
    ASSERT_TRUE(waitFor([&] { return watched.isNull(); }));
}

} // namespace
