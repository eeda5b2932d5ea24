/*
 * Checks the search for an unused file name and the wrapping of a byte array in an input stream,
 * the first against real files in a temporary folder.
 */
#include "zan/common/filehelpers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <iterator>
#include <string>

TEST(FirstFreeFileName, TakesTheSuffixThenTheFirstFreeNumber)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString base = dir.filePath(QStringLiteral("project.jovp"));
    const struct {
        const char *created; // before the call; nullptr for none
        const char *expected;
    } cases[] = {
        {nullptr, "project.jovp~new"},
        {"project.jovp~new", "project.jovp~new1"},
        {"project.jovp~new1", "project.jovp~new2"},
    };
    // The files pile up: each round after the first creates the name the round before returned, so
    // the number moves from none to 1 to 2.
    for (const auto &c : cases) {
        if (c.created) {
            ASSERT_TRUE(QFile(dir.filePath(QString::fromLatin1(c.created))).open(QIODevice::WriteOnly));
        }
        EXPECT_EQ(Zan::firstFreeFileName(base, QStringLiteral("~new"), QStringLiteral("~new%1")),
                  dir.filePath(QString::fromLatin1(c.expected)));
    }
}

TEST(IstreamFromByteArray, GivesBackEveryByteUntranslatedFromItsOwnCopy)
{
    const char raw[] = "a\r\nb\0c\x1a\xff\n";
    // Nine bytes: the size without the terminator keeps the zero in the middle, where a C string
    // would end.
    QByteArray bytes(raw, int(sizeof raw - 1));
    const auto stream = Zan::istreamFromByteArray(bytes);
    bytes.fill('x');

    const std::string read{std::istreambuf_iterator<char>(*stream), std::istreambuf_iterator<char>()};
    EXPECT_EQ(read, std::string(raw, sizeof raw - 1));
}
