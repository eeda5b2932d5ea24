#include "qel/speakers/properspeakerlibrary.h"

#include "support/dsdtestfile.h"
#include "support/logcapture.h"
#include "support/projecttestsupport.h"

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
    InstalledFolder() { QDir(m_data.path()).mkpath(QStringLiteral("speaker_library")); }

    QDir dataDir() const { return QDir(m_data.path()); }
    QString path(const QString &name) const { return m_data.filePath(QStringLiteral("speaker_library/") + name); }
    QString write(const QString &name, const QJsonObject &top)
    {
        Qel::writeDsdFile(path(name), QJsonDocument(top).toJson(QJsonDocument::Compact), DsdTest::baseMembers());
        return path(name);
    }
    void writeRaw(const QString &name, const QByteArray &bytes)
    {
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
    Qel::SpeakerLibrary reader(projectTestRepository());
    return reader.parseDsdFile(QStringLiteral(":/vendor/speaker_library/General.cvsd")).first;
}

QStringList names(const QStringList &paths)
{
    QStringList result;
    for (const QString &path : paths)
        result.append(QFileInfo(path).fileName());
    return result;
}

TEST(ProperSpeakerLibrary, CandidatesAreInstalledFilesByCodeUnitThenBuiltIns)
{
    InstalledFolder folder;
    folder.writeRaw(QStringLiteral("b"), "x");
    folder.writeRaw(QStringLiteral("a.cvsd"), "x");
    folder.writeRaw(QStringLiteral("B.txt"), "x");
    folder.writeRaw(QStringLiteral(".hidden"), "x");
    QDir(folder.path(QString())).mkdir(QStringLiteral("sub"));
    const ProperSpeakerLibrary library(folder.dataDir(), projectTestRepository());
    ASSERT_TRUE(library.hasFixtureDir());
    EXPECT_EQ(names(library.findCandidateFnams()),
              (QStringList{"B.txt", "a.cvsd", "b", "General.cvsd", "m-range.cvsd", "preset-lib.cvsd", "r-range.cvsd",
                           "rk-range.cvsd", "s-range.cvsd"}));
    EXPECT_TRUE(QFileInfo(library.findCandidateFnams().first()).isAbsolute());
}

TEST(ProperSpeakerLibrary, WhatAScanLoadsAndWhatItSkips)
{
    const Dsd builtIn = someBuiltInId();
    InstalledFolder folder;
    folder.write(QStringLiteral("a-first"), DsdTest::top(QStringLiteral("acme.twice")));
    folder.write(QStringLiteral("b-second"), DsdTest::top(QStringLiteral("acme.twice")));
    folder.write(QStringLiteral("hides-built-in"), DsdTest::top(builtIn.toString()));
    folder.write(QStringLiteral("no-vendor"), DsdTest::top(QStringLiteral("acme.novendor"), 255));
    folder.write(QStringLiteral("user-preset-lib"), DsdTest::top(QStringLiteral("generic.preset_lib")));
    folder.writeRaw(QStringLiteral("not-a-zip"), "plain text");

    ProperSpeakerLibrary library(folder.dataDir(), projectTestRepository());
    LogCapture log;
    library.checkedRescan();

    EXPECT_EQ(QFileInfo(library.fnamForDsdId(Dsd(QStringLiteral("acme.twice")))).fileName(), QStringLiteral("a-first"));
    EXPECT_TRUE(log.has(QtDebugMsg, {"Skipping duplicate DSD", "b-second", "(id=", "acme.twice", ")"})) << qPrintable(log.text());
    EXPECT_EQ(QFileInfo(library.fnamForDsdId(builtIn)).fileName(), QStringLiteral("hides-built-in"));
    EXPECT_FALSE(library.isFixture(builtIn));
    EXPECT_TRUE(log.has(QtDebugMsg, {"Skipping duplicate DSD", "General.cvsd"})) << qPrintable(log.text());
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
    QFile::remove(folder.path(QStringLiteral("b-second")));
    library.checkedRescan();
    EXPECT_TRUE(library.fnamForDsdId(Dsd(QStringLiteral("acme.twice"))).isEmpty());
}

// A regular file where the installed folder should be: the library still reads the built-in files.
TEST(ProperSpeakerLibrary, InstalledFolderThatCannotBeMadeLeavesTheBuiltIns)
{
    QTemporaryDir data;
    QFile blocker(data.filePath(QStringLiteral("speaker_library")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    LogCapture log;
    ProperSpeakerLibrary library(QDir(data.path()), projectTestRepository());
    EXPECT_TRUE(log.has(QtWarningMsg, {"Failed to create speaker_lib directory."})) << qPrintable(log.text());
    library.checkedRescan();
    EXPECT_EQ(library.dsdIds().size(), 6);
    EXPECT_TRUE(QFileInfo(data.filePath(QStringLiteral("speaker_library"))).isFile());
}

TEST(ProperSpeakerLibrary, MissingInstalledFolderIsMade)
{
    QTemporaryDir data;
    const ProperSpeakerLibrary library(QDir(data.path()), projectTestRepository());
    EXPECT_TRUE(QFileInfo(data.filePath(QStringLiteral("speaker_library"))).isDir());
    EXPECT_EQ(library.installedDir().absolutePath(), QDir(data.filePath(QStringLiteral("speaker_library"))).absolutePath());
}

} // namespace
