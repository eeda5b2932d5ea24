/*
 * Tests that a save or rename either puts the complete new file in place or leaves the old content
 * as it was and reports an error. The save tests start from a file with known content in a
 * temporary folder and then look at the content, the error text and, for stray files, the folder's
 * list. The rename test walks a table of targets in the same way.
 */
#include "zan/common/savefile.h"

#include "support/filesizelimit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The marker keeps a file that cannot be opened apart from an empty one.
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

bool writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

class SaveWholeFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(writeFile(path, "previous content"));
    }

    QByteArray contents() const { return contentOf(path); }

    QStringList files() const { return QDir(m_dir.path()).entryList(QDir::Files); }

    QTemporaryDir m_dir;
    // Initialised from m_dir, so it must stay declared after it.
    const QString path = m_dir.filePath(QStringLiteral("saved"));
};

TEST_F(SaveWholeFileTest, ReplacesTheWholeFile)
{
    // The preset text shows that a successful save leaves the error string alone.
    QString error = QStringLiteral("untouched");
    EXPECT_TRUE(Zan::saveWholeFile(path, "new", &error));
    EXPECT_EQ(contents(), QByteArray("new"));
    EXPECT_EQ(error, QStringLiteral("untouched"));
    EXPECT_EQ(files(), QStringList{QStringLiteral("saved")});
}

// Data that still fits Qt's write buffer (16 KB) is what QSaveFile::commit() alone lets through.
TEST_F(SaveWholeFileTest, WriteBeyondAFileSizeLimitKeepsThePreviousFile)
{
    // 100 and 16000 bytes fit the write buffer and 100000 does not, so the limit is met both when
    // the buffer is finally flushed and during the write itself.
    for (const int size : {100, 16000, 100000}) {
        QString error;
        bool saved = true;
        {
            const FileSizeLimit limit(64);
            ASSERT_TRUE(limit.isActive());
            saved = Zan::saveWholeFile(path, QByteArray(size, 'x'), &error);
        }
        EXPECT_FALSE(saved) << size;
        EXPECT_FALSE(error.isEmpty()) << size;
        EXPECT_EQ(contents(), QByteArray("previous content")) << size;
        EXPECT_EQ(files(), QStringList{QStringLiteral("saved")}) << size;
    }
}

TEST_F(SaveWholeFileTest, PathThatCannotBeCreatedIsReported)
{
    QString error;
    // The parent folder does not exist, and the save is expected to fail, not to create it.
    EXPECT_FALSE(Zan::saveWholeFile(m_dir.filePath(QStringLiteral("missing/saved")), "new", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(Zan::saveWholeFile(m_dir.path(), "new")); // a folder is not replaced by a file
    EXPECT_EQ(contents(), QByteArray("previous content"));
}

// rename(2) replaces an existing target, which QFile::rename refuses, and puts no file in a folder's place.
TEST(RenameOver, ReplacesTheTargetInOneStepOrLeavesItAndDropsTheFinishedFile)
{
    const struct {
        const char *name;
        bool finishedExists;
        const char *target;
        bool renamed;
        const char *targetAfter; // nullptr: the folder that was there
    } cases[] = {
        {"over an existing file", true, "saved", true, "new"},
        {"to a new name", true, "fresh", true, "new"},
        {"over a folder", true, "folder", false, nullptr},
        {"without a finished file", false, "saved", false, "previous content"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString saved = dir.filePath(QStringLiteral("saved"));
        ASSERT_TRUE(writeFile(saved, "previous content"));
        // The nested folder makes the target non-empty and proves afterwards that it was not
        // replaced.
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("folder/inside")));
        const QString finished = dir.filePath(QStringLiteral("saved~new"));
        if (c.finishedExists) {
            ASSERT_TRUE(writeFile(finished, "new"));
        }
        const QString target = dir.filePath(QString::fromLatin1(c.target));

        QString error;
        EXPECT_EQ(Zan::renameOver(finished, target, &error), c.renamed);
        // An error text is present exactly when the rename failed.
        EXPECT_EQ(error.isEmpty(), c.renamed) << error.toStdString();
        // Gone in each case: moved on success, removed when the folder blocks the rename, and
        // never written in the last row.
        EXPECT_FALSE(QFileInfo::exists(finished));
        if (c.targetAfter) {
            EXPECT_EQ(contentOf(target), QByteArray(c.targetAfter));
        } else {
            EXPECT_TRUE(QFileInfo(target + QStringLiteral("/inside")).isDir());
        }
        if (target != saved) {
            EXPECT_EQ(contentOf(saved), QByteArray("previous content"));
        }
    }
}

} // namespace
