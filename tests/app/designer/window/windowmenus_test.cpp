// The designer window's own menu operations: hardware version, project image, preset and curve exports,
// and the rescue points.

#include "windowfixture.h"

#include "app/common/rescuepoints.h"
#include "app/common/rescuepointsmodel.h"
#include "app/designer/document/flashtools.h"
#include "app/designer/document/projectmanagementui.h"
#include "app/designer/window/rescuepointhelper.h"
#include "support/deviceids.h"
#include "support/testdata.h"

#include "qel/preset/dcruniversal.h"
#include "qel/project/projectsettings.h"

#include <QAction>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {

class WindowMenusTest : public WindowTest
{
protected:
    void SetUp() override
    {
        // The environment is changed before the base fixture and FlashTools::standard() run, so
        // whatever they read from it is already the test's. folder() is therefore needed before
        // WindowTest::SetUp().
        m_path = qgetenv("PATH");
        // The test folder goes in front of the old PATH, so a program of the same name installed
        // on the machine is not found first.
        qputenv("PATH", TestData::path(QStringLiteral("flash")).toLocal8Bit() + ':' + m_path);
        qputenv("FAKE_SREC_CAT_MODE", "ok");
        qputenv("FAKE_FLASH_RECORD", folder().filePath(QStringLiteral("arguments.txt")).toLocal8Bit());
        WindowTest::SetUp();
        // Only the loader folder is replaced, the rest stays standard. This has to follow
        // WindowTest::SetUp(), as it needs the manager.
        FlashTools tools = FlashTools::standard();
        tools.loaderFolder = TestData::path(QStringLiteral("flash"));
        manager->exports()->setFlashTools(tools);
    }
    void TearDown() override
    {
        // The window and document go first, while the test's tools are still in place; the
        // process-wide environment is put back after them, so that later tests do not inherit it.
        WindowTest::TearDown();
        qputenv("PATH", m_path);
        qunsetenv("FAKE_SREC_CAT_MODE");
        qunsetenv("FAKE_FLASH_RECORD");
    }
    // The window's file dialogs answer with file and record what they were asked.
    void chooseFile(const QString &file)
    {
        // The chooser holds file by value, so it stays usable after this call returns. A further
        // call replaces it but leaves asked as it is. An empty file plays the user cancelling.
        window->fileCommands()->setSaveFileChooser([this, file](QWidget *, const QString &caption, const QString &start, const QString &filter) {
            asked.append({caption, start, filter});
            return file;
        });
    }
    // Answers the hardware version question with answer; counts the questions.
    void answerHwVersion(std::optional<int> answer)
    {
        // An empty optional is the user cancelling the question, which differs from choosing
        // version 0. The counter is not reset here.
        window->fileCommands()->setHwVersionAsker([this, answer](QWidget *) {
            ++hwQuestions;
            return answer;
        });
    }

    // One entry per file dialog, in the order caption, start path, filter.
    QList<QStringList> asked;
    int hwQuestions = 0;

private:
    QByteArray m_path;
};

} // namespace

TEST_F(WindowMenusTest, HardwareVersionIsAskedOnlyWhenTheProjectDoesNotSayIt)
{
    // The cases below rest on these two device types differing in this; should that change, the
    // test stops here instead of failing with misleading results.
    ASSERT_FALSE(Qel::DCRUniversal::hasHwVersions(65_dti));
    ASSERT_TRUE(Qel::DCRUniversal::hasHwVersions(130_dti));
    openWindow();
    const struct
    {
        Zan::DeviceTypeId type;
        quint64 features;
        // In the cases that must not ask, the answer differs from the expected result, so a used
        // answer would show: type 65 would be answered 1 but expects 0, type 130 with features
        // 0x100 would be answered 0 but expects 1.
        std::optional<int> answer;
        std::optional<int> result;
        int questions;
    } cases[] = {
        {65_dti, 0x100, 1, 0, 0},          // no hardware versions: 0, whatever the features
        {130_dti, 0x100, 0, 1, 0},         // the fourth hardware version required
        {130_dti, 0, 1, 1, 1},             // asked
        {130_dti, 0, std::nullopt, std::nullopt, 1}, // cancelled
    };
    for (const auto &c : cases) {
        manager->deviceType()->setCurrentDeviceTypeId(c.type);
        ASSERT_TRUE(db->projectSettings()->setRequiredHwFeatures(c.features));
        hwQuestions = 0;
        answerHwVersion(c.answer);
        EXPECT_EQ(window->fileCommands()->determineHwVersionWithUserHelp(), c.result) << c.type << " " << c.features;
        EXPECT_EQ(hwQuestions, c.questions);
    }
}

TEST_F(WindowMenusTest, ProjectImageKeepsItsPathOnlyWhenWritten)
{
    // A type without hardware versions, so the export goes straight to the file dialog and no
    // answer has to be prepared.
    manager->deviceType()->setCurrentDeviceTypeId(65_dti);
    openWindow();
    const QString image = folder().filePath(QStringLiteral("project.flash"));
    chooseFile(image);
    // The first dialog starts in an existing folder: the missing documents folder would be proposed as the
    // file's name.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The expected start path below holds only while this folder is missing. absolutePath() then
    // gives its parent: for "/home/u/Documents" that is "/home/u".
    ASSERT_FALSE(QFileInfo::exists(documents));
    window->action(QStringLiteral("Export Project to Binary..."))->trigger();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first(), (QStringList{QStringLiteral("Export Project to Binary"), QFileInfo(documents).absolutePath(),
                                          QStringLiteral("Binary flash files (*.flash)")}));
    EXPECT_TRUE(QFileInfo(asked.first().at(1)).isDir());
    EXPECT_EQ(QSettings().value(QStringLiteral("binaryPath")).toString(), image);
    EXPECT_TRUE(prompter.shown.isEmpty());

    // A failed build: one box, the key keeps the last good file, the next dialog starts there.
    qputenv("FAKE_SREC_CAT_MODE", "fail");
    const QString other = folder().filePath(QStringLiteral("other.flash"));
    chooseFile(other);
    // The answer is prepared before the trigger, because the box comes up and is closed while the
    // menu action runs.
    prompter.answer(QStringLiteral("OK"));
    window->action(QStringLiteral("Export Project to Binary..."))->trigger();
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked.at(1).at(1), image);
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown.first().icon, Prompter::Icon::Critical);
    EXPECT_EQ(prompter.shown.first().title, QStringLiteral("Error saving project"));
    EXPECT_TRUE(prompter.shown.first().text.startsWith(
        QStringLiteral("The project could not be exported to \"%1\".\nThe image builder ").arg(other)))
        << prompter.shown.first().text.toStdString();
    EXPECT_EQ(QSettings().value(QStringLiteral("binaryPath")).toString(), image);
}

// A failed export names the file and says why, for each reason the build can have.
TEST_F(WindowMenusTest, AFailedProjectImageSaysWhy)
{
    manager->deviceType()->setCurrentDeviceTypeId(65_dti);
    openWindow();
    const QString image = folder().filePath(QStringLiteral("project.flash"));
    const QString noLoaders = folder().filePath(QStringLiteral("no loaders"));
    // The folder exists but is empty, so it is the loader file that is missing and not its folder.
    ASSERT_TRUE(QDir().mkpath(noLoaders));
    const struct
    {
        // Each case breaks one thing only: the image builder works while the loader is missing,
        // and the loader is there while the builder fails.
        const char *srecCatMode;
        bool loaderMissing;
        // Just the beginning of the reason, as the text is compared with startsWith(); the exit
        // code itself stays open.
        QString reason;
    } cases[] = {
        {"ok", true, QStringLiteral("The loader \"bxtr_v2.0.ldr\" is missing in \"%1\".").arg(noLoaders)},
        {"fail", false, QStringLiteral("The image builder \"%1\" failed: exit code ").arg(manager->exports()->flashTools().srecCat)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.reason.toStdString());
        qputenv("FAKE_SREC_CAT_MODE", c.srecCatMode);
        FlashTools tools = manager->exports()->flashTools();
        // Set in both directions, so the second case gets back the loader folder the first one
        // took away.
        tools.loaderFolder = c.loaderMissing ? noLoaders : TestData::path(QStringLiteral("flash"));
        manager->exports()->setFlashTools(tools);
        chooseFile(image);
        prompter.answer(QStringLiteral("OK"));
        window->action(QStringLiteral("Export Project to Binary..."))->trigger();
        ASSERT_FALSE(prompter.shown.isEmpty());
        // Boxes of both cases collect in the list, so the last one belongs to this case.
        EXPECT_TRUE(prompter.shown.last().text.startsWith(
            QStringLiteral("The project could not be exported to \"%1\".\n%2").arg(image, c.reason)))
            << prompter.shown.last().text.toStdString();
        EXPECT_FALSE(QFile::exists(image));
    }
}

TEST_F(WindowMenusTest, CancelledHardwareVersionExportsNothing)
{
    manager->deviceType()->setCurrentDeviceTypeId(130_dti);
    openWindow();
    const QString image = folder().filePath(QStringLiteral("project.flash"));
    // A file is ready to be chosen, so only the cancelled version question can keep the export
    // from writing.
    chooseFile(image);
    answerHwVersion(std::nullopt);
    window->action(QStringLiteral("Export Project to Binary..."))->trigger();
    EXPECT_EQ(hwQuestions, 1);
    EXPECT_FALSE(QFile::exists(image));
    // Asks whether the key exists at all, since an empty stored path would already be a change.
    EXPECT_FALSE(QSettings().contains(QStringLiteral("binaryPath")));
}

TEST_F(WindowMenusTest, PresetExportsWriteOrSayWhyNot)
{
    openWindow();
    const struct
    {
        const char *entry;
        const char *caption;
        const char *proposed;
        const char *file;
    } cases[] = {{"Export current Preset to binary...", "Export preset as binary", "jov-testfile.bin", "p.bin"},
                 {"Export current Preset to xml...", "Export preset as xml", "jov-preset.xml", "p.xml"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.entry);
        // The previous case leaves its later dialogs in the list, and the count below is meant for
        // this one's first dialog.
        asked.clear();
        const QString file = folder().filePath(QString::fromLatin1(c.file));
        chooseFile(file);
        window->action(QString::fromLatin1(c.entry))->trigger();
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked.first().at(0), QString::fromLatin1(c.caption));
        EXPECT_EQ(asked.first().at(1), QString::fromLatin1(c.proposed));
        // size() is 0 for a missing file as well, so this covers both that the file exists and
        // that it has content.
        EXPECT_GT(QFileInfo(file).size(), 0);
        EXPECT_TRUE(prompter.shown.isEmpty());

        // A target that cannot be written is told once, not thrown out of the menu.
        chooseFile(folder().filePath(QStringLiteral("missing/") + QString::fromLatin1(c.file)));
        prompter.answer(QStringLiteral("OK"));
        window->action(QString::fromLatin1(c.entry))->trigger();
        ASSERT_EQ(prompter.shown.size(), 1);
        EXPECT_EQ(prompter.shown.first().icon, Prompter::Icon::Critical);
        // Emptied so that the check after the cancel sees only boxes the cancel itself brought up.
        prompter.shown.clear();

        chooseFile(QString());
        window->action(QString::fromLatin1(c.entry))->trigger();
        EXPECT_TRUE(prompter.shown.isEmpty()) << "cancelled";
    }
}

TEST_F(WindowMenusTest, CurveExportKeepsTheFolderAndReportsAFailureOnce)
{
    openWindow();
    const QString start = folder().filePath(QStringLiteral("start"));
    QSettings().setValue(QStringLiteral("spkExportPath"), start);
    QString askedStart;
    window->fileCommands()->setFolderChooser([&](QWidget *, const QString &, const QString &directory) {
        askedStart = directory;
        // The first value is the chosen folder, empty on a cancel; the second is the folder the
        // dialog was left in, which is the one remembered.
        return DesignerFileCommands::FolderChoice{QString(), folder().filePath(QStringLiteral("browsed"))};
    });
    window->fileCommands()->saveCurves();
    EXPECT_EQ(askedStart, start);
    EXPECT_EQ(QSettings().value(QStringLiteral("spkExportPath")).toString(), folder().filePath(QStringLiteral("browsed")))
        << "kept after a cancel";

    // A folder that already holds files is refused with one box, and keeps what it held (F11).
    const QString full = folder().filePath(QStringLiteral("full"));
    ASSERT_TRUE(QDir().mkpath(full));
    QFile kept(full + QStringLiteral("/kept.spk"));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.write("mine");
    kept.close();
    window->fileCommands()->setFolderChooser([&](QWidget *, const QString &, const QString &) {
        return DesignerFileCommands::FolderChoice{full, folder().path()};
    });
    prompter.answer(QStringLiteral("OK"));
    window->fileCommands()->saveCurves();
    // The box may come after saveCurves() has returned, so the test waits for it.
    ASSERT_TRUE(waitFor([&] { return !prompter.shown.isEmpty(); }));
    EXPECT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown.first().icon, Prompter::Icon::Critical);
    EXPECT_EQ(QDir(full).entryList(QDir::Files), QStringList{QStringLiteral("kept.spk")});

    // A new folder is written, and the box that ends the export names it and its files.
    const QString fresh = folder().filePath(QStringLiteral("fresh"));
    window->fileCommands()->setFolderChooser([&](QWidget *, const QString &, const QString &) {
        return DesignerFileCommands::FolderChoice{fresh, folder().path()};
    });
    prompter.answer(QStringLiteral("OK"));
    window->fileCommands()->saveCurves();
    // The refusal's box is still in the list, so the end of this export is the second one.
    ASSERT_TRUE(waitFor([&] { return prompter.shown.size() == 2; }, 20000));
    const QStringList files = QDir(fresh).entryList({QStringLiteral("*.spk")}, QDir::Files);
    EXPECT_EQ(files.size(), 7);
    EXPECT_EQ(prompter.shown.last().icon, Prompter::Icon::Information);
    EXPECT_TRUE(prompter.shown.last().text.contains(QDir::toNativeSeparators(fresh))) << prompter.shown.last().text.toStdString();
    for (const QString &file : files)
        EXPECT_TRUE(prompter.shown.last().text.contains(file)) << file.toStdString();
}

TEST_F(WindowMenusTest, RescuePointsAreDescribedAndRestoredUntitled)
{
    openWindow();
    // With this row the project has two presets, the number expected in the description and again
    // after the restore.
    addRow(QStringLiteral("one"));
    const QString point = Rescue::rescueDir().filePath(QStringLiteral("sd-2026-12-19T10_20_30"));
    bool saved = false;
    manager->project()->saveProject(point, [&] { saved = true; }, [] {});
    // Checked without waiting: the success callback has to run before saveProject() returns.
    ASSERT_TRUE(saved);
    RescuePointHelper helper(Rescue::DesignerTag, repository(), window->projectManagement());
    const RescuePointsModel::PointInfo info = helper.inspect(point);
    // The expected time is the one in the file's name, with underscores between hours, minutes and
    // seconds, and not the moment the test wrote the file.
    EXPECT_EQ(info.time, QDateTime(QDate(2026, 12, 19), QTime(10, 20, 30)));
    EXPECT_EQ(info.state, RescuePointsModel::Usable);
    EXPECT_TRUE(info.details.endsWith(QStringLiteral("<strong>Content</strong>: 2 preset(s)<br/>")))
        << info.details.toStdString();
    EXPECT_TRUE(info.details.startsWith(QStringLiteral("<strong>DDD or Model Name</strong>: ")));

    QFile broken(Rescue::rescueDir().filePath(QStringLiteral("sd-garbage")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a project");
    broken.close();
    // Both halves fail here without an exception: the content is no project, which gives the
    // state, and the name holds no time, which leaves the time invalid.
    const RescuePointsModel::PointInfo bad = helper.inspect(broken.fileName());
    EXPECT_EQ(bad.state, RescuePointsModel::Unreadable);
    EXPECT_FALSE(bad.time.isValid());

    helper.restore(point);
    EXPECT_TRUE(window->projectManagement()->currentProjectTitle().isEmpty()) << "restored untitled";
    EXPECT_EQ(window->windowTitle(), QStringLiteral("%1 Designer").arg(QCoreApplication::applicationName()));
    EXPECT_EQ(manager->nPresets(), 2);
}
