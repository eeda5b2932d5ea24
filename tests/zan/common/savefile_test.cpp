#include "zan/common/savefile.h"

#include "support/filesizelimit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class SaveWholeFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("previous content");
    }

    QByteArray contents() const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    QStringList files() const { return QDir(m_dir.path()).entryList(QDir::Files); }

    QTemporaryDir m_dir;
    const QString path = m_dir.filePath(QStringLiteral("saved"));
};

TEST_F(SaveWholeFileTest, ReplacesTheWholeFile)
{
    QString error = QStringLiteral("untouched");
    EXPECT_TRUE(Zan::saveWholeFile(path, "new", &error));
    EXPECT_EQ(contents(), QByteArray("new"));
    EXPECT_EQ(error, QStringLiteral("untouched"));
    EXPECT_EQ(files(), QStringList{QStringLiteral("saved")});
}

// Data that still fits Qt's write buffer (16 KB) is what QSaveFile::commit() alone lets through.
TEST_F(SaveWholeFileTest, WriteBeyondAFileSizeLimitKeepsThePreviousFile)
{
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
    EXPECT_FALSE(Zan::saveWholeFile(m_dir.filePath(QStringLiteral("missing/saved")), "new", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(Zan::saveWholeFile(m_dir.path(), "new")); // a folder is not replaced by a file
    EXPECT_EQ(contents(), QByteArray("previous content"));
}

} // namespace
