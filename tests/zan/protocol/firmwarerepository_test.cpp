/*
 * Checks how a folder of firmware files becomes an index that answers by device type id and
 * version. The tests create empty files in temporary folders, build a repository over the folder
 * path and then ask it for file names and versions, so the files have to exist before the
 * constructor runs. As the files hold no content, whatever the repository answers comes from their
 * names. Refusals are judged by the messages that the constructor logs.
 */
#include "zan/protocol/firmwarerepository.h"

#include "support/logcapture.h"
#include "zan/device/devicedata.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using Zan::FirmwareVersionNumber;

namespace {

// What the repository logs above debug level: the files it refuses or passes over.
QStringList complaints(const LogCapture &log)
{
    // Debug lines are left out, so a test that expects exactly one message isn't disturbed by
    // them.
    return log.messages({QtInfoMsg, QtWarningMsg, QtCriticalMsg});
}

Zan::DeviceData device(quint16 typeId)
{
    Zan::tDeviceData record;
    record.typeId = Zan::DeviceTypeId(typeId);
    return Zan::DeviceData(record);
}

FirmwareVersionNumber v(const char *text)
{
    return FirmwareVersionNumber(QString::fromLatin1(text));
}

// Each test gets its own folder, so names can't collide between tests. The log capture exists
// before the test body builds a repository and thus sees the messages of its constructor.
class FirmwareRepositoryTest : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so no test works on a folder that
    // couldn't be created.
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    // Opening for writing creates the empty file, and the QFile destructor closes it on return.
    // The absolute path is what filename() and blFilename() are compared with.
    QString touch(const QString &name)
    {
        QFile f(folder.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        return QFileInfo(f).absoluteFilePath();
    }

    int messagesContaining(const QString &part) const { return complaints(log).filter(part).size(); }

    QTemporaryDir folder;
    LogCapture log;
};

} // namespace

TEST_F(FirmwareRepositoryTest, NewestFirmwarePerTypeId)
{
    touch("amp-252-1.4.2.10.sfwu");
    const QString newest = touch("amp-252-1.4.3.0.sfwu");
    // The name part holds a dash of its own, so type id and version have to be found from the
    // right end.
    const QString other = touch("my-amp-250-1.0.0.0.sfwu");
    const Zan::FirmwareRepository repo(folder.path(), false);
    EXPECT_EQ(repo.filename(device(252)), newest);
    EXPECT_EQ(repo.versionNumber(device(252)), v("1.4.3.0"));
    EXPECT_EQ(repo.filename(device(250)), other);
    EXPECT_EQ(messagesContaining("Found surplus firmware file for typeId"), 1);
    // A type id without a file is no error: the answers are an empty path and a default version
    // number.
    EXPECT_TRUE(repo.filename(device(1)).isEmpty());
    EXPECT_EQ(repo.versionNumber(device(1)), FirmwareVersionNumber());
}

TEST_F(FirmwareRepositoryTest, OlderFileLaterInNameOrderDoesNotReplace)
{
    const QString newer = touch("a-252-2.0.0.0.sfwu");
    touch("b-252-1.9.9.9.sfwu");
    const QString equalLater = touch("c-253-1.0.0.0.sfwu");
    touch("b-253-1.0.0.0.sfwu");
    const Zan::FirmwareRepository repo(folder.path(), false);
    EXPECT_EQ(repo.filename(device(252)), newer);
    EXPECT_EQ(repo.filename(device(253)), equalLater);
}

TEST_F(FirmwareRepositoryTest, RefusedFileNames)
{
    struct Case { const char *name; const char *message; };
    // One message covers names where a dash or the exact lower-case suffix is missing, such as
    // "amp-252.sfwu". The other covers names that have all parts but one that can't be read, such
    // as "amp-252-.sfwu" with its empty version.
    const Case cases[] = {
        {"amp-252-1.4.2.sfwu", "doesn't obey naming scheme"},
        {"amp-1.4.2.0.sfwu", "misses at least one part of naming scheme"},
        {"AMP-252-1.0.0.0.SFWU", "misses at least one part of naming scheme"},
        {"amp-252-1.0.0.0.fwu", "misses at least one part of naming scheme"},
        {"amp--1.0.0.0.sfwu", "doesn't obey naming scheme"},
        {"amp-25x-1.0.0.0.sfwu", "doesn't obey naming scheme"},
        {"amp-bl-1.0.0.0.sfwu", "doesn't obey naming scheme"},
        {"amp-252-1.0.x.0.sfwu", "doesn't obey naming scheme"},
        {"amp-252-.sfwu", "doesn't obey naming scheme"},
        {"amp-252.sfwu", "misses at least one part of naming scheme"},
    };
    for (const Case &c : cases) {
        // A folder and a log capture per name tie the single expected message to that name.
        QTemporaryDir one;
        QFile(one.filePath(c.name)).open(QIODevice::WriteOnly);
        LogCapture caseLog;
        const Zan::FirmwareRepository repo(one.path(), false);
        EXPECT_TRUE(repo.filename(device(252)).isEmpty()) << c.name;
        EXPECT_TRUE(repo.blFilename(device(252), v("1.0.0.0")).isEmpty()) << c.name;
        const QStringList messages = complaints(caseLog);
        // This must be fatal, because first() below needs a non-empty list.
        ASSERT_EQ(messages.size(), 1) << c.name;
        EXPECT_TRUE(messages.first().contains(c.message)) << c.name << " " << qPrintable(messages.first());
        EXPECT_TRUE(messages.first().contains("\"<name>-<typeId>-<version>.sfwu\". Ignoring.")) << c.name;
    }
}

TEST_F(FirmwareRepositoryTest, FwuOnlyWhenAccepted)
{
    const QString path = touch("amp-252-1.0.0.0.fwu");
    EXPECT_TRUE(Zan::FirmwareRepository(folder.path(), false).filename(device(252)).isEmpty());
    EXPECT_EQ(Zan::FirmwareRepository(folder.path(), true).filename(device(252)), path);
}

TEST_F(FirmwareRepositoryTest, NamesWithWhiteSpaceAndDashes)
{
    const QString path = touch("my-amp - 252 - 1.0.0.7 .sfwu");
    const Zan::FirmwareRepository repo(folder.path(), false);
    EXPECT_EQ(repo.filename(device(252)), path);
    EXPECT_EQ(repo.versionNumber(device(252)), v("1.0.0.7"));
}

TEST_F(FirmwareRepositoryTest, BootloaderRules)
{
    touch("amp-252bl-2.1.0.3.sfwu");
    const QString latest = touch("amp-252bl-2.1.0.5.sfwu");
    const QString other = touch("amp-252bl-3.0.0.0.sfwu");
    const Zan::FirmwareRepository repo(folder.path(), false);
    const Zan::DeviceData amp = device(252);

    struct Case { const char *required; const char *current; bool update; };
    const Case cases[] = {
        {"2.1.0.0", "2.1.0.4", true},   // a matching file is newer
        {"2.1.0.0", "2.1.0.5", false},  // already on the newest matching file
        {"2.1.0.0", "2.0.9.9", true},   // older bootloader, file exists
        {"2.1.0.0", "2.2.0.0", false},  // installed is newer: no downgrade
        {"2.1.0.0", "9.0.0.0", false},
        {"2.2.0.0", "2.1.0.0", false},  // no file for the required version
        {"3.0.0.0", "2.1.0.5", true},
        {"3.0.0.0", "3.0.0.0", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(repo.blUpdateRequired(amp, v(c.required), v(c.current)), c.update) << c.required << " " << c.current;
    EXPECT_FALSE(repo.blUpdateRequired(device(1), v("2.1.0.0"), v("1.0.0.0")));

    EXPECT_EQ(repo.blFilename(amp, v("2.1.0.0")), latest);
    EXPECT_EQ(repo.blFilename(amp, v("2.1.0.99")), latest);
    EXPECT_EQ(repo.blFilename(amp, v("3.0.0.1")), other);
    EXPECT_TRUE(repo.blFilename(amp, v("2.2.0.0")).isEmpty());
    EXPECT_TRUE(repo.blFilename(device(250), v("2.1.0.0")).isEmpty());
    // Bootloader files are no firmware.
    EXPECT_TRUE(repo.filename(amp).isEmpty());
}

TEST_F(FirmwareRepositoryTest, LastIndexedBootloaderWinsNotTheHighest)
{
    const QString last = touch("z-252bl-2.1.0.3.sfwu");
    touch("a-252bl-2.1.0.5.sfwu");
    const Zan::FirmwareRepository repo(folder.path(), false);
    EXPECT_EQ(repo.blFilename(device(252), v("2.1.0.0")), last);
}

TEST_F(FirmwareRepositoryTest, MissingFolderGivesEmptyIndex)
{
    const Zan::FirmwareRepository repo(folder.filePath("nothing-here"), false);
    EXPECT_EQ(repo.versionNumber(device(252)), FirmwareVersionNumber());
    EXPECT_TRUE(repo.filename(device(252)).isEmpty());
    EXPECT_TRUE(repo.blFilename(device(252), v("1.0.0.0")).isEmpty());
    // The installed version is older than the required one, yet without a file there is nothing to
    // update to.
    EXPECT_FALSE(repo.blUpdateRequired(device(252), v("2.0.0.0"), v("1.0.0.0")));
    EXPECT_TRUE(repo.decrypt("abc").isEmpty());
}

TEST_F(FirmwareRepositoryTest, NothingOutsideTheFolderIsIndexed)
{
    QTemporaryDir outside;
    const QString target = outside.filePath("secret");
    QFile(target).open(QIODevice::WriteOnly);
    ASSERT_TRUE(QFile::link(target, folder.filePath("amp-252-9.0.0.0.sfwu")));
    ASSERT_TRUE(QFile::link(target, folder.filePath("amp-252bl-9.0.0.0.sfwu")));
    const QString inside = touch("amp-252-1.0.0.0.sfwu");
    // A directory with a valid firmware name must not count as a file either.
    QDir(folder.path()).mkdir("sub-252-5.0.0.0.sfwu");

    Zan::FirmwareRepository repo(folder.path(), false);
    EXPECT_EQ(repo.filename(device(252)), inside);
    EXPECT_TRUE(repo.blFilename(device(252), v("9.0.0.0")).isEmpty());

    repo.addToIndex(QFileInfo(outside.filePath("amp-252-8.0.0.0.sfwu")));
    QFile(outside.filePath("amp-252-8.0.0.0.sfwu")).open(QIODevice::WriteOnly);
    repo.addToIndex(QFileInfo(outside.filePath("amp-252-8.0.0.0.sfwu")));
    EXPECT_EQ(repo.filename(device(252)), inside);
}
