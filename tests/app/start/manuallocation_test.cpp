// Where the Help menu finds the manual: beside the program in the build folder, in share/corvana of an install.

#include "app/start/manuallocation.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

TEST(ManualLocation, BesideTheBuiltProgramElseInTheInstallsDocFolder)
{
    const struct {
        const char *name;
        QStringList files;   // below the temporary root; the program lies in root/prefix/bin
        const char *expected; // below the root; empty for none
    } cases[] = {
        {"build folder", {QStringLiteral("prefix/bin/doc/index.htm")}, "prefix/bin/doc/index.htm"},
        {"install", {QStringLiteral("prefix/share/corvana/manual/index.htm")}, "prefix/share/corvana/manual/index.htm"},
        {"both: the build's own copy first",
         {QStringLiteral("prefix/bin/doc/index.htm"), QStringLiteral("prefix/share/corvana/manual/index.htm")},
         "prefix/bin/doc/index.htm"},
        // The documentation folder may be left out of an install; the manual must not depend on it.
        {"only the documentation folder", {QStringLiteral("prefix/share/doc/corvana/manual/index.htm")}, ""},
        {"none", {}, ""},
        {"a folder of that name is no page", {QStringLiteral("prefix/bin/doc/index.htm/x")}, ""},
        {"another package's doc folder", {QStringLiteral("prefix/share/doc/other/manual/index.htm")}, ""},
    };
    for (const auto &c : cases) {
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        QDir().mkpath(root.filePath(QStringLiteral("prefix/bin")));
        for (const QString &file : c.files)
            touch(root.filePath(file));
        const QString expected = *c.expected ? QDir::cleanPath(root.filePath(QLatin1String(c.expected))) : QString();
        EXPECT_EQ(Manual::contentsPage(root.filePath(QStringLiteral("prefix/bin"))).toStdString(), expected.toStdString())
            << c.name;
    }
}

} // namespace
