// A damaged project file through the program: given on the command line or chosen through File › Open, it
// is refused with a message and nothing of it reaches the working scenario, so that what Save As writes
// is sound; a damaged working scenario is set aside at start-up, with a message, and an empty one opened.

#include "app/common/rescuepoints.h"
#include "app/start/jovmanagerwindow.h"
#include "app/system/editors/systemprojectmanagementui.h"
#include "app/system/window/jovsystemwindow.h"

#include "qel/store/scenariodbmanager.h"
#include "zangui/application/singleinstance.h"

#include "support/app/programfixture.h"
#include "support/app/savedialoganswer.h"
#include "support/sqltestconnection.h"
#include "support/testdata.h"
#include "support/waitfor.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <functional>

namespace {

// What SQLite's own integrity check says of the file, on a connection of the test's own (the program holds
// its working database for itself while it runs).
QString integrityOf(const QString &file)
{
    SqlTestConnection db(file, QStringLiteral("QSQLITE_OPEN_READONLY"));
    return db.value(QStringLiteral("PRAGMA integrity_check")).toString();
}

// The same of the working database, through the program's connection.
QString integrityOf(const JovSystemWindow *system)
{
    QSqlQuery query(system->manager()->database());
    return query.exec(QStringLiteral("PRAGMA integrity_check")) && query.next() ? query.value(0).toString() : QString();
}

class DamagedProjectProgramTest : public ProgramFixture
{
protected:
    QString damagedCopy(const QString &name)
    {
        const QString path = QDir(folder.path()).filePath(name);
        EXPECT_TRUE(QFile::copy(TestData::path(QStringLiteral("scenario/rect60-8168.cvp")), path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        return path;
    }

    QTemporaryDir folder;
    SaveDialogAnswer fileDialog;
};

TEST_F(DamagedProjectProgramTest, IsRefusedWithAMessageAndTheSavesStaySound)
{
    auto *system = qobject_cast<JovSystemWindow *>(openSystemDesign());
    ASSERT_TRUE(system);
    const QString titleBefore = system->windowTitle();
    const QString working = Qel::ScenarioDbManager::standardProjectFnam();

    const struct
    {
        const char *road;
        std::function<void(const QString &)> open;
    } roads[] = {
        {"command line",
         [this](const QString &path) {
             startWindow().processApplicationMessage(ZanGui::startRequestMessage({path}));
         }},
        {"File > Open",
         [this, system](const QString &path) {
             fileDialog.answer(path);
             menuAction(system, {QStringLiteral("&File"), QStringLiteral("Open Project...")})->trigger();
         }},
    };
    for (const auto &road : roads) {
        SCOPED_TRACE(road.road);
        const QString file = damagedCopy(QStringLiteral("Damaged Show %1.cvp").arg(QLatin1String(road.road).left(4)));
        prompter.shown.clear();
        prompter.answer(QStringLiteral("OK"));
        road.open(file);
        ASSERT_TRUE(waitFor([&] { return !prompter.shown.isEmpty(); })) << "no message";
        EXPECT_EQ(prompter.shown.at(0).icon, Prompter::Icon::Critical);
        EXPECT_EQ(prompter.shown.at(0).title, QStringLiteral("Error Opening Project"));
        EXPECT_EQ(prompter.shown.at(0).text,
                  QStringLiteral("The selected project file \"%1\" is damaged. Nothing of it has been read.").arg(file));
        EXPECT_EQ(system->windowTitle(), titleBefore);
        EXPECT_EQ(integrityOf(system), QStringLiteral("ok"));
    }

    // Save As writes what the working scenario holds: a sound file.
    const QString saved = QDir(folder.path()).filePath(QStringLiteral("saved.cvp"));
    fileDialog.answer(saved);
    menuAction(system, {QStringLiteral("&File"), QStringLiteral("Save Project as...")})->trigger();
    ASSERT_TRUE(waitFor([&] { return QFile::exists(saved); }));
    EXPECT_EQ(integrityOf(saved), QStringLiteral("ok"));
    EXPECT_EQ(system->windowTitle(), QStringLiteral("saved - KEP"));

    destroyProgram();
    EXPECT_EQ(integrityOf(working), QStringLiteral("ok"));
}

// A file refused as it was read (a value its column cannot mean) marked the saved project changed: the
// title gained its "*", and the question before the next open asked to save what had not changed. A
// refused file, whichever check refuses it, leaves the project and its title as they were.
TEST_F(DamagedProjectProgramTest, ARefusedFileLeavesASavedProjectAndItsTitleAsTheyWere)
{
    auto *system = qobject_cast<JovSystemWindow *>(openSystemDesign());
    ASSERT_TRUE(system);
    const QString saved = QDir(folder.path()).filePath(QStringLiteral("plan.cvp"));
    fileDialog.answer(saved);
    menuAction(system, {QStringLiteral("&File"), QStringLiteral("Save Project as...")})->trigger();
    ASSERT_TRUE(waitFor([&] { return system->windowTitle() == QStringLiteral("plan - KEP"); })) << system->windowTitle().toStdString();
    const auto altered = [&](const char *name, const char *statement) {
        const QString path = QDir(folder.path()).filePath(QLatin1String(name));
        EXPECT_TRUE(QFile::copy(saved, path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        SqlTestConnection copy(path);
        EXPECT_TRUE(copy.exec(QLatin1String(statement)));
        return path;
    };
    const struct
    {
        const char *name;
        QString file;
        const char *title; // of the box
    } cases[] = {
        {"a text for a number", altered("hot.cvp", "UPDATE scenario SET temperature = 'hot'"), "Error Reading Project"},
        {"a number beyond any", altered("far.cvp", "UPDATE scenario SET humidity = 1e300"), "Error Reading Project"},
        {"a flag of 2", altered("flag.cvp", "UPDATE scenario SET air_absorption = 2"), "Error Reading Project"},
        {"damaged", damagedCopy(QStringLiteral("damaged.cvp")), "Error Opening Project"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        prompter.shown.clear();
        prompter.answer(QStringLiteral("OK"));
        fileDialog.answer(c.file);
        menuAction(system, {QStringLiteral("&File"), QStringLiteral("Open Project...")})->trigger();
        ASSERT_TRUE(waitFor([&] { return !prompter.shown.isEmpty(); })) << "no message";
        EXPECT_EQ(prompter.shown.at(0).title, QLatin1String(c.title));
        QCoreApplication::processEvents();
        EXPECT_EQ(system->windowTitle(), QStringLiteral("plan - KEP"));
        EXPECT_FALSE(system->projectManagement()->isProjectDirty());
    }
    // Nothing was changed, so the next open asks nothing before it opens.
    prompter.shown.clear();
    fileDialog.answer(saved);
    menuAction(system, {QStringLiteral("&File"), QStringLiteral("Open Project...")})->trigger();
    EXPECT_TRUE(prompter.shown.isEmpty()) << prompter.shown.value(0).title.toStdString();
    EXPECT_EQ(system->windowTitle(), QStringLiteral("plan - KEP"));
}

TEST_F(DamagedProjectProgramTest, DamagedWorkingScenarioIsSetAsideAtStartUp)
{
    ASSERT_TRUE(openSystemDesign());
    destroyProgram();
    const QString working = Qel::ScenarioDbManager::standardProjectFnam();
    ASSERT_TRUE(QFile::remove(working));
    ASSERT_TRUE(QFile::copy(TestData::path(QStringLiteral("scenario/rect60-8168.cvp")), working));
    QFile::setPermissions(working, QFile::ReadOwner | QFile::WriteOwner);

    prompter.answer(QStringLiteral("OK"));
    startAgain();
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown.at(0).icon, Prompter::Icon::Critical);
    EXPECT_EQ(prompter.shown.at(0).title, QStringLiteral("KEP State Damaged"));
    EXPECT_TRUE(prompter.shown.at(0).text.contains(QStringLiteral("is damaged"))) << prompter.shown.at(0).text.toStdString();

    // The damaged state is kept as a rescue point; the program goes on with an empty scenario.
    const QDir rescue = Rescue::rescueDir();
    const QStringList points = rescue.entryList(QDir::Files);
    ASSERT_EQ(points.size(), 1) << points.join(QLatin1Char(',')).toStdString();
    EXPECT_NE(integrityOf(rescue.filePath(points.at(0))), QStringLiteral("ok"));
    auto *system = qobject_cast<JovSystemWindow *>(openSystemDesign());
    ASSERT_TRUE(system);
    EXPECT_TRUE(system->manager()->isOpen());
    EXPECT_EQ(integrityOf(system), QStringLiteral("ok"));

    // A later run finds nothing to complain of.
    prompter.shown.clear();
    startAgain();
    EXPECT_TRUE(prompter.shown.isEmpty());
    destroyProgram();
    EXPECT_EQ(integrityOf(working), QStringLiteral("ok"));
}

} // namespace
