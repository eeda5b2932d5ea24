/*
 * Runs the speaker library's folder scan over a temporary data folder and compares what it
 * registers and logs with what was written there. InstalledFolder supplies the folder and its
 * definition files; a ProperSpeakerLibrary is built over it together with the built-in files, and
 * the lookups by id follow a call of checkedRescan(). LogCapture is created right before the step
 * whose messages matter, so that earlier messages don't count. content() turns a scanned library
 * into text lines, which lets a rescanned library be compared with a fresh one as two string
 * lists.
 */
#include "qel/speakers/properspeakerlibrary.h"

#include "qel/project/abstractpresetdb.h"
#include "qel/project/presetlistsqlmodel.h"
#include "qel/speakers/speakercomponentdescription.h"
#include "qel/speakers/speakersystemdescription.h"
#include "support/dsdtestfile.h"
#include "support/logcapture.h"
#include "support/projecttestsupport.h"
#include "zan/device/xoverpresetinfolist.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using Qel::ProperSpeakerLibrary;
using Dsd = ProperSpeakerLibrary::DsdKey;

namespace {

// A data folder with its installed folder, and the files written into that.
class InstalledFolder
{
public:
    // Makes the folder at once, so files can be written before a library exists. The tests about a
    // missing or blocked folder use a bare QTemporaryDir instead.
    InstalledFolder() { QDir(m_data.path()).mkpath(QStringLiteral("speaker_library")); }

    QDir dataDir() const { return QDir(m_data.path()); }
    // An empty name gives the folder itself with a trailing slash, which is how a subfolder gets
    // added to it.
    QString path(const QString &name) const { return m_data.filePath(QStringLiteral("speaker_library/") + name); }
    // The name is used as it stands, with no suffix added, so definitions may be called "a-first"
    // or "hides". Writing takes place at once and the full path comes back.
    QString write(const QString &name, const QJsonObject &top)
    {
        Qel::writeDsdFile(path(name), QJsonDocument(top).toJson(QJsonDocument::Compact), DsdTest::baseMembers());
        return path(name);
    }
    void writeRaw(const QString &name, const QByteArray &bytes)
    {
        // Returns void because ASSERT_TRUE leaves the function with a plain return. A failed open
        // ends this helper and not the calling test. The QFile closes on leaving the scope, so the
        // bytes are written out before the caller scans.
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

private:
    QTemporaryDir m_data;
};

// The id of a built-in definition that is not the preset library.
Dsd someBuiltInId()
{
    // A plain SpeakerLibrary parses the resource file directly, so the id is known without a
    // folder scan and the tests need not spell it out.
    Qel::SpeakerLibrary reader(projectTestRepository());
    return reader.parseDsdFile(QStringLiteral(":/vendor/speaker_library/General.cvsd")).first;
}

// Drops the folders, because the temporary path differs from run to run.
QStringList names(const QStringList &paths)
{
    QStringList result;
    for (const QString &path : paths)
        result.append(QFileInfo(path).fileName());
    return result;
}

// Looks at the names and their order, not at the content, so one byte per file is enough.
TEST(ProperSpeakerLibrary, CandidatesAreInstalledFilesByCodeUnitThenBuiltIns)
{
    InstalledFolder folder;
    // Written out of order, so the expected order can't come from creation. By code unit 'B' (66)
    // comes before 'a' (97) and 'b' (98); a comparison that ignores case would put "a.cvsd" first.
    folder.writeRaw(QStringLiteral("b"), "x");
    folder.writeRaw(QStringLiteral("a.cvsd"), "x");
    folder.writeRaw(QStringLiteral("B.txt"), "x");
    // Neither the dot file nor the folder made below may turn up among the candidates, while "b"
    // shows that a file needs no suffix.
    folder.writeRaw(QStringLiteral(".hidden"), "x");
    QDir(folder.path(QString())).mkdir(QStringLiteral("sub"));
    const ProperSpeakerLibrary library(folder.dataDir(), projectTestRepository());
    ASSERT_TRUE(library.hasFixtureDir());
    // Two sorted runs, not one: "b" stands before "General.cvsd" although 'G' (71) is less than
    // 'b' (98). The order counts in a scan, where the first file with an id is kept.
    EXPECT_EQ(names(library.findCandidateFnams()),
              (QStringList{"B.txt", "a.cvsd", "b", "General.cvsd", "m-range.cvsd", "preset-lib.cvsd", "r-range.cvsd",
                           "rk-range.cvsd", "s-range.cvsd"}));
    EXPECT_TRUE(QFileInfo(library.findCandidateFnams().first()).isAbsolute());
}

// Puts one installed file per outcome into the folder, scans once and checks the lookups together
// with the log.
TEST(ProperSpeakerLibrary, WhatAScanLoadsAndWhatItSkips)
{
    const Dsd builtIn = someBuiltInId();
    InstalledFolder folder;
    // Both files carry the same id. "a-first" sorts before "b-second", so it is kept and the other
    // is logged as a duplicate.
    folder.write(QStringLiteral("a-first"), DsdTest::top(QStringLiteral("acme.twice")));
    folder.write(QStringLiteral("b-second"), DsdTest::top(QStringLiteral("acme.twice")));
    // Takes the id of General.cvsd. Installed files come before the built-in ones, so this file
    // wins and General.cvsd becomes the duplicate.
    folder.write(QStringLiteral("hides-built-in"), DsdTest::top(builtIn.toString()));
    folder.write(QStringLiteral("no-vendor"), DsdTest::top(QStringLiteral("acme.novendor"), 255));
    folder.write(QStringLiteral("user-preset-lib"), DsdTest::top(QStringLiteral("generic.preset_lib")));
    // A file that can't be read must cost no more than a warning: the built-in files come after it
    // and are still expected below.
    folder.writeRaw(QStringLiteral("not-a-zip"), "plain text");

    ProperSpeakerLibrary library(folder.dataDir(), projectTestRepository());
    LogCapture log;
    library.checkedRescan();

    EXPECT_EQ(QFileInfo(library.fnamForDsdId(Dsd(QStringLiteral("acme.twice")))).fileName(), QStringLiteral("a-first"));
    EXPECT_TRUE(log.has(QtDebugMsg, {"Skipping duplicate DSD", "b-second", "(id=", "acme.twice", ")"})) << qPrintable(log.text());
    EXPECT_EQ(QFileInfo(library.fnamForDsdId(builtIn)).fileName(), QStringLiteral("hides-built-in"));
    // The origin follows the file that was kept and not the id, which also exists among the
    // built-ins.
    EXPECT_FALSE(library.isFixture(builtIn));
    EXPECT_TRUE(log.has(QtDebugMsg, {"Skipping duplicate DSD", "General.cvsd"})) << qPrintable(log.text());
    // An empty file name is the answer for an id that was not loaded.
    EXPECT_TRUE(library.fnamForDsdId(Dsd(QStringLiteral("acme.novendor"))).isEmpty());
    EXPECT_TRUE(log.has(QtWarningMsg, {"DSDs with vendorId NOT_SET are unsupported"}));
    EXPECT_TRUE(log.has(QtWarningMsg, {"Skipping user provided preset lib", "user-preset-lib"}));
    EXPECT_TRUE(log.has(QtWarningMsg, {"Error in", "not-a-zip"})) << qPrintable(log.text());

    // The preset library comes from the built-in folder only.
    EXPECT_TRUE(library.isFixture(ProperSpeakerLibrary::DsdIdPresetLib));
    EXPECT_TRUE(QFileInfo(library.fnamForDsdId(ProperSpeakerLibrary::DsdIdPresetLib)).fileName() == "preset-lib.cvsd");
    EXPECT_FALSE(library.isFixture(Dsd(QStringLiteral("acme.twice"))));
    EXPECT_FALSE(library.isFixture(Dsd(QStringLiteral("acme.unknown"))));
    EXPECT_EQ(library.dsdIds().size(), 7); // acme.twice, the six built-ins (one hidden by its installed copy)

    // A second scan starts from empty.
    QFile::remove(folder.path(QStringLiteral("a-first")));
    // Both copies have to go. With "b-second" left, it would be the first file with this id and
    // would be loaded.
    QFile::remove(folder.path(QStringLiteral("b-second")));
    library.checkedRescan();
    EXPECT_TRUE(library.fnamForDsdId(Dsd(QStringLiteral("acme.twice"))).isEmpty());
}

// What a scan leaves in the library, as text: files with their origin and preset databases, every id
// and what a few lookups give.
QStringList content(const ProperSpeakerLibrary &library)
{
    QStringList lines;
    for (const Dsd &dsd : library.dsdIds()) {
        const Qel::AbstractPresetDb *db = library.presetDbForDsd(dsd);
        // A missing preset database or list model gives presets=-1, which keeps it apart from an
        // empty one with 0 rows.
        lines << QStringLiteral("file %1 %2 fixture=%3 complete=%4 presets=%5 xov=%6")
                     .arg(dsd.toString(), QFileInfo(library.fnamForDsdId(dsd)).fileName())
                     .arg(library.isFixture(dsd))
                     .arg(library.dsdDescriptionByKey(dsd).loadComplete)
                     .arg(db && db->presetListModel() ? db->presetListModel()->rowCount() : -1)
                     .arg(library.xovPresetLib(dsd) != nullptr);
    }
    for (const auto &id : library.componentIds())
        lines << QStringLiteral("component %1 %2").arg(id.toString(), library.componentForId(id).filterSettings.join(QLatin1Char(',')));
    for (const auto &id : library.frameIds())
        lines << QStringLiteral("frame ") + id.toString();
    for (const auto &id : library.systemIds())
        lines << QStringLiteral("system %1 %2").arg(id.toString(), library.systemForId(id).name);
    for (const auto &id : library.filtersetIds())
        lines << QStringLiteral("filterset ") + id.toString();
    // Held in one local map, so that cbegin() and cend() belong to the same object.
    const auto catalogues = library.buildXoverPresetInfoLists();
    for (auto it = catalogues.cbegin(); it != catalogues.cend(); ++it)
        for (const auto &info : it.value().infos())
            lines << QStringLiteral("preset %1 %2").arg(it.key().toString(), DsdId::joinPresetId(info.fullId()));
    return lines;
}

// The built-in files are read once; later scans add what they added then. A scan gives what a fresh
// library's scan gives, also when an installed file hid a built-in one for a while.
TEST(ProperSpeakerLibrary, LaterScansKeepTheBuiltInsAndGiveWhatAFreshScanGives)
{
    const Dsd builtIn = someBuiltInId();
    InstalledFolder folder;
    folder.write(QStringLiteral("acme.one"), DsdTest::top(QStringLiteral("acme.one")));
    ProperSpeakerLibrary library(folder.dataDir(), projectTestRepository());
    library.checkedRescan();
    // The state with no built-in hidden, used as the reference for the later scans.
    const QStringList first = content(library);
    // Makes sure the reference holds presets at all; without them the comparisons below would
    // prove nothing about presets.
    EXPECT_TRUE(first.contains(QStringLiteral("preset zelvo.general zelvo.general.point.std"))) << qPrintable(first.join('\n'));

    // Created after the first scan, so the log holds the messages of the second one. "Adding DSD"
    // must come again, while "Registering presets for DSD" must not: the presets of the built-ins
    // are carried over.
    LogCapture log;
    library.checkedRescan();
    EXPECT_EQ(content(library), first);
    EXPECT_TRUE(log.has(QtDebugMsg, {"Adding DSD", "General.cvsd"})) << qPrintable(log.text());
    EXPECT_FALSE(log.has(QtDebugMsg, {"Registering presets for DSD"})) << qPrintable(log.text());

    // An installed file hides the built-in one, then goes again.
    const struct
    {
        bool hidden;
        const char *origin;
    } steps[] = {{true, "hides"}, {false, "General.cvsd"}, {true, "hides"}, {false, "General.cvsd"}};
    // Hides and returns twice, so that anything left behind by the first round shows in the
    // second.
    for (const auto &step : steps) {
        if (step.hidden)
            folder.write(QStringLiteral("hides"), DsdTest::top(builtIn.toString()));
        else
            QFile::remove(folder.path(QStringLiteral("hides")));
        library.checkedRescan();
        // Reads the same folder with no earlier scan behind it, so a difference can only come from
        // what the older library kept.
        ProperSpeakerLibrary fresh(folder.dataDir(), projectTestRepository());
        fresh.checkedRescan();
        EXPECT_EQ(QFileInfo(library.fnamForDsdId(builtIn)).fileName(), QLatin1String(step.origin));
        EXPECT_EQ(content(library), content(fresh)) << step.origin;
    }
    // The steps end with the hiding file removed, so the folder is as it was at the start.
    EXPECT_EQ(content(library), first);
}

// A regular file where the installed folder should be: the library still reads the built-in files.
TEST(ProperSpeakerLibrary, InstalledFolderThatCannotBeMadeLeavesTheBuiltIns)
{
    QTemporaryDir data;
    QFile blocker(data.filePath(QStringLiteral("speaker_library")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    // Has to exist before the library does, as the warning comes from the constructor.
    LogCapture log;
    ProperSpeakerLibrary library(QDir(data.path()), projectTestRepository());
    EXPECT_TRUE(log.has(QtWarningMsg, {"Failed to create speaker_lib directory."})) << qPrintable(log.text());
    library.checkedRescan();
    // The six built-in files; the blocked folder adds nothing.
    EXPECT_EQ(library.dsdIds().size(), 6);
    // The file in the way is left alone, neither deleted nor replaced by a folder.
    EXPECT_TRUE(QFileInfo(data.filePath(QStringLiteral("speaker_library"))).isFile());
}

TEST(ProperSpeakerLibrary, MissingInstalledFolderIsMade)
{
    QTemporaryDir data;
    // No scan is run: the constructor alone makes the folder.
    const ProperSpeakerLibrary library(QDir(data.path()), projectTestRepository());
    EXPECT_TRUE(QFileInfo(data.filePath(QStringLiteral("speaker_library"))).isDir());
    EXPECT_EQ(library.installedDir().absolutePath(), QDir(data.filePath(QStringLiteral("speaker_library"))).absolutePath());
}

} // namespace
