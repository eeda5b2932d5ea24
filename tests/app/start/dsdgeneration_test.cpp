// Speaker-definition generation: a built file that loads, the kept earlier results, a broken definition,
// the folder rules and the environment.

#include "app/start/dsdgeneration.h"
#include "qel/speakers/speakerlibrary.h"
#include "support/dsdtestfile.h"
#include "support/logcapture.h"

#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Builds speaker definitions from real files in a temporary folder and checks the return code of
// genDsd, the files it leaves and what it logs. The fixture writes the sources below "lib", points
// SPEAKERLIBDIR there and makes the temporary folder current, so results appear beside "lib" and
// "dsd_forge". A test then changes the sources or the environment and calls genDsd with a staging
// folder. Current folder and environment belong to the whole process, so SetUp saves them before
// changing them and TearDown puts them back.
void writeFile(const QString &path, const QByteArray &content)
{
    // QFile creates no missing parent folders, so they are made first; a folder that exists
    // already is no error.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// The sources of one definition "line", a staging folder below dsd_forge, the current folder moved into the
// test's folder for the output, and the two variables set for the test.
class DsdGenerationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        previousFolder = QDir::currentPath();
        QDir::setCurrent(root.path());
        previousLib = qgetenv("SPEAKERLIBDIR");
        previousBalloon = qgetenv("BALLOONDIR");
        qputenv("SPEAKERLIBDIR", QFile::encodeName(dir().filePath(QStringLiteral("lib"))));
        // A value from the developer's own environment must not reach the tests; the balloon test
        // also counts on the variable being absent at its first call.
        qunsetenv("BALLOONDIR");
        working = dir().filePath(QStringLiteral("dsd_forge/line"));
        QDir().mkpath(working);
        writeSources(DsdTest::top(QStringLiteral("acme.line")));
    }

    void TearDown() override
    {
        // The folder is left before the destructor of root removes it; some platforms refuse to
        // delete a current folder.
        QDir::setCurrent(previousFolder);
        qputenv("SPEAKERLIBDIR", previousLib);
        // A null value means the variable was not set before the test, so it is removed again.
        if (previousBalloon.isNull())
            qunsetenv("BALLOONDIR");
        else
            qputenv("BALLOONDIR", previousBalloon);
    }

    QDir dir() const { return QDir(root.path()); }

    // May be called again after SetUp: the files are opened for writing and so truncated, and the
    // new description replaces the earlier one.
    void writeSources(const QJsonObject &description)
    {
        writeFile(dir().filePath(QStringLiteral("lib/line.json")), QJsonDocument(description).toJson());
        for (const Qel::DsdMember &member : DsdTest::baseMembers())
            writeFile(dir().filePath(QStringLiteral("lib/line/") + member.first), member.second);
        // A dot file among the sources, there to show that hidden files do not reach the staging
        // folder.
        writeFile(dir().filePath(QStringLiteral("lib/line/.hidden")), "not shipped");
    }

    QTemporaryDir root;
    QString working;
    QString previousFolder;
    QByteArray previousLib;
    QByteArray previousBalloon;
};

TEST_F(DsdGenerationTest, BuiltFileLoadsInTheSpeakerLibrary)
{
    QJsonObject description = DsdTest::top(QStringLiteral("acme.line"));
    description.insert(QStringLiteral("speaker_components"), QJsonArray{DsdTest::component(QStringLiteral("acme.line.top"), DsdTest::piston())});
    writeSources(description);
    writeFile(QDir(working).filePath(QStringLiteral("stale")), "from the last run");
    LogCapture log;
    ASSERT_EQ(Kos::Scr::genDsd(working), 0) << log.text().toStdString();
    EXPECT_TRUE(QFile::exists(dir().filePath(QStringLiteral("line.cvsd"))));
    // The result bears this suffix until its final rename, so its absence shows that the rename
    // took place.
    EXPECT_FALSE(QFile::exists(dir().filePath(QStringLiteral("line.validating"))));
    EXPECT_FALSE(QFile::exists(QDir(working).filePath(QStringLiteral("stale")))) << "the staging folder is refilled";
    EXPECT_TRUE(QFile::exists(QDir(working).filePath(QStringLiteral("speaker_library"))));
    EXPECT_FALSE(QFile::exists(QDir(working).filePath(QStringLiteral(".hidden"))));

    // A separate library loads the file again, so the test does not rest on the return code alone.
    Qel::SpeakerLibrary library(nullptr);
    EXPECT_NO_THROW(library.parseDsdFile(dir().filePath(QStringLiteral("line.cvsd"))));
    // Fatal on a mismatch, because first() below needs a list that is not empty.
    ASSERT_EQ(library.dsdIds().size(), 1);
    EXPECT_EQ(library.dsdIds().first().toString().toStdString(), "acme.line");
    EXPECT_EQ(library.componentIds().size(), 1);
}

TEST_F(DsdGenerationTest, EarlierResultsAreKeptUnderOldNames)
{
    LogCapture quiet;
    // Three runs are the fewest that need all three names: one earlier result exists after the
    // second run, two after the third.
    for (int run = 0; run < 3; ++run)
        ASSERT_EQ(Kos::Scr::genDsd(working), 0);
    EXPECT_TRUE(QFile::exists(dir().filePath(QStringLiteral("line.cvsd"))));
    EXPECT_TRUE(QFile::exists(dir().filePath(QStringLiteral("line.cvsd (old)"))));
    EXPECT_TRUE(QFile::exists(dir().filePath(QStringLiteral("line.cvsd (old 1)"))));
}

TEST_F(DsdGenerationTest, DefinitionThatDoesNotLoadEndsBroken)
{
    QJsonObject description = DsdTest::top(QStringLiteral("acme.line"));
    description.insert(QStringLiteral("speaker_components"),
                       QJsonArray{DsdTest::component(QStringLiteral("acme.line.top"), DsdTest::piston(1, QStringLiteral("absent.spk")))});
    writeSources(description);
    LogCapture log;
    // Code 3 marks a result that was built but did not load; it is kept as "line.broken", while
    // the failures tested below give 2.
    EXPECT_EQ(Kos::Scr::genDsd(working), 3);
    EXPECT_TRUE(QFile::exists(dir().filePath(QStringLiteral("line.broken"))));
    EXPECT_FALSE(QFile::exists(dir().filePath(QStringLiteral("line.cvsd"))));
    EXPECT_FALSE(log.messages({QtCriticalMsg}).isEmpty());
}

TEST_F(DsdGenerationTest, FolderRulesAndEnvironmentFailBeforeAnythingIsRemoved)
{
    const struct {
        const char *name;
        QString folder;
        bool unsetLibrary;
        const char *message;
    } cases[] = {
        // Only the text "dsd_forge" in a folder name: somebody's folder, not a staging folder.
        {"text only", dir().filePath(QStringLiteral("old_dsd_forge_notes/letters")), false,
         "working dir must always contain the string \"dsd_forge\""},
        {"no forge at all", dir().filePath(QStringLiteral("elsewhere/line")), false, "working dir must always contain"},
        {"the forge itself", dir().filePath(QStringLiteral("dsd_forge")), false, "no subdirectory given inside \"dsd_forge\""},
        {"library unset", working, true, "Please define SPEAKERLIBDIR before running."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString keep = QDir(c.folder).filePath(QStringLiteral("keep.txt"));
        // Writing the file also creates the folder, so no case can fail merely because its folder
        // is missing.
        writeFile(keep, "mine");
        if (c.unsetLibrary)
            qunsetenv("SPEAKERLIBDIR");
        // A new capture for each case, so a message from an earlier case cannot satisfy this one.
        LogCapture log;
        EXPECT_EQ(Kos::Scr::genDsd(c.folder), 2);
        EXPECT_TRUE(QFile::exists(keep)) << "the folder stays as it was";
        EXPECT_TRUE(log.has(QtCriticalMsg, {"Failed building DSD:", c.message})) << log.text().toStdString();
        qputenv("SPEAKERLIBDIR", QFile::encodeName(dir().filePath(QStringLiteral("lib"))));
    }
}

TEST_F(DsdGenerationTest, BalloonFoldersAreCopiedAndNamedTwiceFail)
{
    QJsonObject description = DsdTest::top(QStringLiteral("acme.line"));
    description.insert(QStringLiteral("measurements"),
                       QJsonArray{QJsonObject{{QStringLiteral("spk_dir"), QStringLiteral("cell")}},
                                  QJsonObject{{QStringLiteral("spk_dir"), QStringLiteral("cell")}}});
    writeSources(description);
    LogCapture log;
    // The measurements name a folder to copy from, which makes BALLOONDIR necessary; without
    // measurements the other tests build with it unset.
    EXPECT_EQ(Kos::Scr::genDsd(working), 2) << "BALLOONDIR unset";
    EXPECT_TRUE(log.has(QtCriticalMsg, {"Please define BALLOONDIR before running."}));
    qputenv("BALLOONDIR", QFile::encodeName(dir().filePath(QStringLiteral("balloons"))));
    writeFile(dir().filePath(QStringLiteral("balloons/cell/h000.spk")), DsdTest::spk(1));
    // The first "cell" entry copies h000.spk into the staging folder; the second finds that name
    // taken and fails, which leaves the first copy in place.
    EXPECT_EQ(Kos::Scr::genDsd(working), 2);
    EXPECT_TRUE(log.has(QtCriticalMsg, {"File", "h000.spk", "could not be copied"}));
    EXPECT_TRUE(QFile::exists(QDir(working).filePath(QStringLiteral("cell/h000.spk"))));
}

// A rename that fails ends with 2, never 0: the result is not where the code says. The name is as long
// as a file name may be with ".validating", so the earlier results' second "(old 1)" name is too long.
TEST_F(DsdGenerationTest, FailedRenameIsNoSuccess)
{
    // With 255 characters as the limit, 244 plus 11 for ".validating" just fits, as does ".cvsd
    // (old)" with 11; ".cvsd (old 1)" adds 13 and gives 257.
    const QString name = QString(244, QLatin1Char('n'));
    const QString longWorking = dir().filePath(QStringLiteral("dsd_forge/") + name);
    QDir().mkpath(longWorking);
    writeFile(dir().filePath(QStringLiteral("lib/") + name + QStringLiteral(".json")),
              QJsonDocument(DsdTest::top(QStringLiteral("acme.long"))).toJson());
    for (const Qel::DsdMember &member : DsdTest::baseMembers())
        writeFile(dir().filePath(QStringLiteral("lib/") + name + QLatin1Char('/') + member.first), member.second);
    writeFile(dir().filePath(name + QStringLiteral(".cvsd")), "earlier");
    // With both names taken, the earlier result can only move on to the "(old 1)" name, which is
    // too long.
    writeFile(dir().filePath(name + QStringLiteral(".cvsd (old)")), "earlier still");
    LogCapture log;
    EXPECT_EQ(Kos::Scr::genDsd(longWorking), 2) << log.text().toStdString();
    EXPECT_TRUE(log.has(QtCriticalMsg, {"Failed to move"}));
    EXPECT_TRUE(QFile::exists(dir().filePath(name + QStringLiteral(".validating")))) << "the result stays where it was";
}

} // namespace
