// The install tree: the desktop component installed into a temporary prefix holds the desktop entry, its
// icon, the MIME types it claims, the metainfo and the manual, where the program looks for the manual.

#include "app/start/manuallocation.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The value of a key of the desktop entry's main group ("Key=value" lines).
QString desktopValue(const QString &entry, const QString &key)
{
    const QRegularExpression line(QStringLiteral("^%1=(.*)$").arg(QRegularExpression::escape(key)),
                                  QRegularExpression::MultilineOption);
    return line.match(entry).captured(1);
}

class InstallTree : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_prefix = new QTemporaryDir;
        QProcess cmake;
        cmake.start(QStringLiteral(CORVANA_CMAKE_COMMAND),
                    {QStringLiteral("--install"), QStringLiteral(CORVANA_BUILD_DIR), QStringLiteral("--component"),
                     QStringLiteral("desktop"), QStringLiteral("--prefix"), s_prefix->path()});
        s_installed = cmake.waitForFinished(60000) && cmake.exitStatus() == QProcess::NormalExit && cmake.exitCode() == 0;
        s_output = QString::fromLocal8Bit(cmake.readAllStandardOutput() + cmake.readAllStandardError());
    }
    static void TearDownTestSuite()
    {
        delete s_prefix;
        s_prefix = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(s_installed) << s_output.toStdString(); }

    static QString path(const QString &relative) { return QDir(s_prefix->path()).filePath(relative); }
    static QString desktopEntryPath()
    {
        const QStringList entries = QDir(path(QStringLiteral("share/applications"))).entryList({QStringLiteral("*.desktop")});
        return entries.size() == 1 ? path(QStringLiteral("share/applications/") + entries.first()) : QString();
    }

    static QTemporaryDir *s_prefix;
    static bool s_installed;
    static QString s_output;
};

QTemporaryDir *InstallTree::s_prefix = nullptr;
bool InstallTree::s_installed = false;
QString InstallTree::s_output;

TEST_F(InstallTree, TheProgramFindsTheInstalledManual)
{
    QDir().mkpath(path(QStringLiteral("bin")));
    const QString page = Manual::contentsPage(path(QStringLiteral("bin")));
    EXPECT_FALSE(page.isEmpty()) << "no manual below " << s_prefix->path().toStdString();
    EXPECT_TRUE(page.startsWith(path(QStringLiteral("share/doc/")))) << page.toStdString();
    EXPECT_TRUE(readAll(page).contains(QLatin1String("<h2>Contents</h2>")));
}

TEST_F(InstallTree, TheDesktopEntryNamesAnInstalledIconAndDefinedTypes)
{
    const QString entryPath = desktopEntryPath();
    ASSERT_FALSE(entryPath.isEmpty()) << "one desktop entry";
    const QString id = QFileInfo(entryPath).completeBaseName();
    // Reverse-DNS, from the organisation and application names the program gives itself.
    EXPECT_EQ(id, QStringLiteral("com.zelvo.Corvana"));
    const QString entry = readAll(entryPath);
    EXPECT_EQ(desktopValue(entry, QStringLiteral("Icon")), id);
    EXPECT_TRUE(desktopValue(entry, QStringLiteral("Exec")).startsWith(QLatin1String("corvana ")));
    for (const char *size : {"16x16", "22x22", "24x24", "32x32", "48x48", "64x64", "128x128", "256x256", "512x512"})
        EXPECT_TRUE(QFile::exists(path(QStringLiteral("share/icons/hicolor/%1/apps/%2.png").arg(QLatin1String(size), id))))
            << size;
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("share/icons/hicolor/scalable/apps/%1.svg").arg(id))));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("share/metainfo/%1.metainfo.xml").arg(id))));

    const QString mime = readAll(path(QStringLiteral("share/mime/packages/%1.xml").arg(id)));
    ASSERT_FALSE(mime.isEmpty());
    const QStringList claimed = desktopValue(entry, QStringLiteral("MimeType")).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    EXPECT_EQ(claimed.size(), 4);
    for (const QString &type : claimed)
        EXPECT_TRUE(mime.contains(QStringLiteral("<mime-type type=\"%1\">").arg(type))) << type.toStdString();
}

// Each of the program's own suffixes has its type with a glob; no placeholder is left unfilled.
TEST_F(InstallTree, MimeTypesCoverTheProgramsFilesAndNoPlaceholderIsLeft)
{
    const QString id = QFileInfo(desktopEntryPath()).completeBaseName();
    const QString mime = readAll(path(QStringLiteral("share/mime/packages/%1.xml").arg(id)));
    for (const char *suffix : {"jovp", "cvp", "cvsd", "ddd", "cvcd", "cvch", "cvdp"})
        EXPECT_TRUE(mime.contains(QStringLiteral("<glob pattern=\"*.%1\"/>").arg(QLatin1String(suffix)))) << suffix;
    for (const QString &file : {path(QStringLiteral("share/mime/packages/%1.xml").arg(id)), desktopEntryPath(),
                                path(QStringLiteral("share/metainfo/%1.metainfo.xml").arg(id))})
        EXPECT_FALSE(readAll(file).contains(QLatin1Char('@'))) << file.toStdString() << " has an unfilled placeholder";
}

} // namespace
