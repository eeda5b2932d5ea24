// The install tree: the desktop component installed into a temporary prefix holds the desktop entry, its
// icon, the MIME types it claims, the metainfo, the man page, the manual where the program looks for it
// (linked from the documentation folder) and the demo projects where the program looks for them.

#include "app/devices/demo/demodevicecontroller.h"
#include "app/start/manuallocation.h"
#include "app/start/startup.h"
#include "qel/cuscon/cusconfile.h"
#include "qel/preset/dcruniversal.h"
#include "qel/speakers/dsdfilewriter.h"
#include "zan/cuscondef/cuscondefinition.h"
#include "zan/preset/dpreset.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <functional>
#include <memory>

#include <unistd.h>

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

TEST_F(InstallTree, TheProgramFindsTheInstalledManualAndTheDocumentationFolderLinksIt)
{
    QDir().mkpath(path(QStringLiteral("bin")));
    const QString page = Manual::contentsPage(path(QStringLiteral("bin")));
    EXPECT_FALSE(page.isEmpty()) << "no manual below " << s_prefix->path().toStdString();
    EXPECT_TRUE(page.startsWith(path(QStringLiteral("share/corvana/manual/")))) << page.toStdString();
    EXPECT_TRUE(readAll(page).contains(QLatin1String("<h2>Contents</h2>")));
    // A link, relative so that the install can move, to the same pages.
    const QFileInfo link(path(QStringLiteral("share/doc/corvana/manual")));
    EXPECT_TRUE(link.isSymLink());
    char target[256] = {};
    ASSERT_GT(::readlink(QFile::encodeName(link.filePath()).constData(), target, sizeof target - 1), 0);
    EXPECT_TRUE(QDir::isRelativePath(QFile::decodeName(target))) << target;
    EXPECT_EQ(QFileInfo(path(QStringLiteral("share/doc/corvana/manual/index.htm"))).canonicalFilePath(),
              QFileInfo(page).canonicalFilePath());
}

// The demo projects lie where the installed program looks for them, each kind there.
TEST_F(InstallTree, TheProgramFindsTheInstalledDemoProjects)
{
    QDir().mkpath(path(QStringLiteral("bin")));
    const QDir demo = DemoDeviceController::demoFolder(path(QStringLiteral("bin")));
    EXPECT_EQ(QDir::cleanPath(demo.absolutePath()), QDir::cleanPath(path(QStringLiteral("share/corvana/demo-projects"))));
    for (const char *pattern : {"*.jovp", "*.ddd", "*.cvcd"})
        EXPECT_FALSE(demo.entryList({QLatin1String(pattern)}, QDir::Files).isEmpty()) << pattern;
}

// The man page says what every option of the help does: none is left out.
TEST_F(InstallTree, TheManPageDescribesEveryOptionOfTheHelp)
{
    QFile compressed(path(QStringLiteral("share/man/man1/corvana.1.gz")));
    ASSERT_TRUE(compressed.exists());
    QProcess gunzip;
    gunzip.start(QStringLiteral("gzip"), {QStringLiteral("-dc"), compressed.fileName()});
    ASSERT_TRUE(gunzip.waitForFinished(10000));
    const QString page = QString::fromUtf8(gunzip.readAllStandardOutput());
    ASSERT_TRUE(page.startsWith(QLatin1String(".TH CORVANA 1"))) << page.left(80).toStdString();
    EXPECT_TRUE(page.contains(Startup::Version)) << "the version of this build";
    const QRegularExpression option(QStringLiteral("^  (-\\w, )?--(\\w+)"), QRegularExpression::MultilineOption);
    int options = 0;
    for (auto m = option.globalMatch(Startup::helpText(QStringLiteral("corvana"))); m.hasNext(); ++options) {
        const QString name = m.next().captured(2);
        EXPECT_TRUE(page.contains(QStringLiteral("\\-\\-") + name)) << "the man page leaves out --" << name.toStdString();
    }
    EXPECT_EQ(options, 9);
}

// The MIME types Qt's database gives files by their content alone, in a process of its own (the database
// reads the data folders once). The database is built as a system builds it: the packages of a system folder,
// with or without the program's own, merged by update-mime-database. Where the package is installed, the
// system folder already holds a copy of the program's own file, perhaps of an older version: it is left out,
// and the tree's copy stands in its place, so that what is tested is the file of this build.
QStringList typesByContent(const QString &systemPackages, const QString &ownPackage, bool withOwn,
                           const QStringList &files)
{
    QTemporaryDir root;
    const QString packages = root.filePath(QStringLiteral("share/mime/packages"));
    QDir().mkpath(packages);
    const QString ownName = QFileInfo(ownPackage).fileName();
    for (const QFileInfo &package : QDir(systemPackages).entryInfoList({QStringLiteral("*.xml")}, QDir::Files)) {
        if (package.fileName() != ownName)
            QFile::copy(package.filePath(), packages + QLatin1Char('/') + package.fileName());
    }
    if (withOwn && !QFile::copy(ownPackage, packages + QLatin1Char('/') + ownName)) {
        ADD_FAILURE() << "cannot copy " << ownPackage.toStdString();
        return {};
    }
    QProcess update;
    update.start(QStringLiteral("update-mime-database"), {root.filePath(QStringLiteral("share/mime"))});
    if (!update.waitForFinished(60000) || update.exitCode() != 0) {
        ADD_FAILURE() << "update-mime-database (shared-mime-info) failed";
        return {};
    }
    QProcess probe;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_DIRS"), root.filePath(QStringLiteral("share")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), root.filePath(QStringLiteral("none")));
    probe.setProcessEnvironment(env);
    probe.start(QStringLiteral(CORVANA_MIMETYPE_HELPER), files);
    if (!probe.waitForFinished(30000)) {
        ADD_FAILURE() << "the MIME type helper did not end";
        return {};
    }
    return QString::fromUtf8(probe.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// A zip archive of one empty member (an empty member's CRC is 0): what any archiver writes, and no speaker
// definition, whose first member is the library.
QByteArray plainZip(const QByteArray &member)
{
    const auto le16 = [](QByteArray &b, quint16 v) { b += char(v & 0xff); b += char(v >> 8); };
    const auto le32 = [&](QByteArray &b, quint32 v) { le16(b, quint16(v & 0xffff)); le16(b, quint16(v >> 16)); };
    QByteArray zip("PK\x03\x04", 4);
    for (quint16 v : {20, 0, 0, 0, 0})
        le16(zip, v); // version, flags, method (stored), time, date
    for (int i = 0; i < 3; ++i)
        le32(zip, 0); // CRC, sizes
    le16(zip, quint16(member.size()));
    le16(zip, 0);
    zip += member;
    const int central = zip.size();
    zip += QByteArray("PK\x01\x02", 4);
    for (quint16 v : {20, 20, 0, 0, 0, 0})
        le16(zip, v);
    for (int i = 0; i < 3; ++i)
        le32(zip, 0);
    for (quint16 v : {quint16(member.size()), quint16(0), quint16(0), quint16(0), quint16(0)})
        le16(zip, v);
    le32(zip, 0);
    le32(zip, 0); // the local header's offset
    zip += member;
    const int centralSize = zip.size() - central;
    zip += QByteArray("PK\x05\x06", 4);
    for (quint16 v : {0, 0, 1, 1})
        le16(zip, v);
    le32(zip, quint32(centralSize));
    le32(zip, quint32(central));
    le16(zip, 0);
    return zip;
}

bool writeBytes(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Every file the program writes that has a magic of its own is known by its content alone, with no name to
// go by: the speaker definition (a zip whose first member is the library), the custom controller (JSON that
// names its definition first), and the channel and user presets, both XML with the root element
// "configuration", told apart by the preset type. (The project databases are SQLite: their suffix decides.)
// And the program claims no other file: a plain zip, a JSON document, another program's SQLite database and
// a preset of another type are typed as the system types them without the program's package.
class MimeMagic : public InstallTree
{
protected:
    struct Case
    {
        const char *file;
        const char *type; // the program's type, or nullptr: whatever the system says without the package
        std::function<void(const QString &)> write;
    };

    void expectTypes(const QString &systemPackages)
    {
        const Qel::DCRUniversal repository(QDir(QStringLiteral(":/fax")), Qel::DCRUniversal::FaxFnams());
        const auto preset = [&](int type) {
            return [&repository, type](const QString &fileName) {
                const std::unique_ptr<Zan::DPreset> p(repository.createEmptyPreset(Zan::PresetTypeId(type)));
                ASSERT_TRUE(p);
                p->saveFile(fileName);
            };
        };
        const auto bytes = [](QByteArray content) {
            return [content](const QString &fileName) { ASSERT_TRUE(writeBytes(fileName, content)); };
        };
        const Case cases[] = {
            {"channel-preset", "application/x-corvana-channel-preset", preset(4003)},
            {"user-preset", "application/x-corvana-user-preset", preset(4001)},
            {"speaker-definition", "application/x-corvana-speaker-definition",
             [](const QString &fileName) { Qel::writeDsdFile(fileName, "{}", {{QStringLiteral("flat.spk"), "x"}}); }},
            {"custom-controller", "application/x-corvana-custom-controller",
             [](const QString &fileName) {
                 ASSERT_TRUE(Qel::Cus::saveCusConFile(Zan::CusConDefinition(QStringLiteral("Stage"), Qt::red), nullptr,
                                                      fileName));
             }},
            {"plain-zip", nullptr, bytes(plainZip("readme.txt"))},
            {"json-document", nullptr, bytes("{\n  \"name\": \"Stage\",\n  \"values\": [1, 2, 3]\n}\n")},
            {"sqlite-database", nullptr,
             [](const QString &fileName) {
                 QProcess sqlite;
                 sqlite.start(QStringLiteral("sqlite3"), {fileName, QStringLiteral("CREATE TABLE notes(text TEXT);")});
                 ASSERT_TRUE(sqlite.waitForFinished(10000) && sqlite.exitCode() == 0) << "sqlite3";
             }},
            {"device-preset", nullptr, preset(6500)},
            {"other-configuration", nullptr,
             bytes("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<configuration version=\"2\">\n"
                   "  <appSettings/>\n</configuration>\n")},
        };
        QTemporaryDir files;
        QStringList written;
        for (const Case &c : cases) {
            written.append(files.filePath(QLatin1String(c.file)));
            c.write(written.last());
            ASSERT_TRUE(QFile::exists(written.last())) << c.file;
        }
        const QString own = path(QStringLiteral("share/mime/packages/com.zelvo.Corvana.xml"));
        const QStringList types = typesByContent(systemPackages, own, true, written);
        const QStringList without = typesByContent(systemPackages, own, false, written);
        ASSERT_EQ(types.size(), int(std::size(cases)));
        ASSERT_EQ(without.size(), int(std::size(cases)));
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            const int at = int(i);
            if (cases[i].type) {
                EXPECT_EQ(types.at(at).toStdString(), cases[i].type) << cases[i].file;
            } else {
                EXPECT_FALSE(types.at(at).startsWith(QLatin1String("application/x-corvana"))) << cases[i].file;
                EXPECT_EQ(types.at(at).toStdString(), without.at(at).toStdString()) << cases[i].file;
            }
        }
    }
};

TEST_F(MimeMagic, KnowsEveryFileTheProgramWritesByItsContentAndClaimsNoOther)
{
    expectTypes(QStringLiteral("/usr/share/mime/packages"));
}

// On a machine where the package is installed, the system folder holds the program's file already; an older
// one may claim other types. The build's file is what counts.
TEST_F(MimeMagic, AnInstalledCopyOfTheProgramsOwnFileIsLeftOut)
{
    QTemporaryDir system;
    for (const QFileInfo &package : QDir(QStringLiteral("/usr/share/mime/packages")).entryInfoList({QStringLiteral("*.xml")}))
        ASSERT_TRUE(QFile::copy(package.filePath(), system.filePath(package.fileName())));
    // A stale copy that claims every zip archive, every JSON document and every configuration file.
    ASSERT_TRUE(writeBytes(system.filePath(QStringLiteral("com.zelvo.Corvana.xml")), R"(<?xml version="1.0" encoding="UTF-8"?>
<mime-info xmlns="http://www.freedesktop.org/standards/shared-mime-info">
  <mime-type type="application/x-corvana-speaker-definition">
    <sub-class-of type="application/zip"/>
    <magic priority="60"><match type="string" offset="0" value="PK\003\004"/></magic>
  </mime-type>
  <mime-type type="application/x-corvana-custom-controller">
    <magic priority="60"><match type="string" offset="0" value="{"/></magic>
  </mime-type>
  <mime-type type="application/x-corvana-user-preset">
    <sub-class-of type="application/xml"/>
    <magic priority="90"><match type="string" offset="0:256" value="&lt;configuration"/></magic>
  </mime-type>
</mime-info>
)"));
    expectTypes(system.path());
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
