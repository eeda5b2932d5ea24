/*
 * Exercises the installing, replacing and removing of definition files through the library model,
 * and its search for preset conflicts. Sources are written to one temporary folder and imported
 * into the speaker_library folder of another, where a file is named by its definition id. The
 * tests then compare the files on disk with what the model's library reports and with the signals
 * it sent. Files placed on disk by hand must be there before the model is constructed, as it takes
 * them in at that point. Built-in definitions are present too, so an empty data folder does not
 * mean an empty model.
 */
#include "qel/speakers/speakerlibrarymodel.h"

#include "support/crossoverdefinition.h"
#include "support/dsdtestfile.h"
#include "qel/speakers/properspeakerlibrary.h"
#include "qel/speakers/speakerlibrary.h"
#include "qel/speakers/speakersystemdescription.h"
#include "support/logcapture.h"
#include "support/projecttestsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using Qel::SpeakerLibraryModel;
using Dsd = SpeakerLibraryModel::Dsd;

namespace {

// A path that cannot be opened gives empty bytes, just as an empty file would.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Hidden files are listed so that a leftover temporary file with a leading dot would show up.
// Folders are not listed, which matters where a test puts a folder in the place of a target file.
QStringList entries(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

class SpeakerLibraryModelTest : public ::testing::Test
{
protected:
    // Without a name this is the installation folder itself, otherwise the path of a file in it.
    // Imported files carry the bare id as their name, without a suffix.
    QString installed(const QString &name = QString()) const
    {
        return m_data.filePath(QStringLiteral("speaker_library") + (name.isEmpty() ? QString() : "/" + name));
    }
    // The version has no meaning for the import here; it lets a test tell which copy of the same
    // id is loaded.
    QString source(const QString &name, const QString &dsdId, int version = 1)
    {
        QJsonObject top = DsdTest::top(dsdId);
        top[QStringLiteral("version")] = version;
        return m_sources.write(name, top);
    }

    QTemporaryDir m_data;
    DsdTest::Folder m_sources;
};

TEST_F(SpeakerLibraryModelTest, ImportNewFileThenReplaceIt)
{
    SpeakerLibraryModel model(QDir(m_data.path()), projectTestRepository());
    const Dsd id(QStringLiteral("acme.line"));
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changed(&model, &SpeakerLibraryModel::dsdChanged);

    LogCapture log;
    ASSERT_TRUE(model.importDsd(source(QStringLiteral("first.cvsd"), id.toString(), 1), id));
    EXPECT_TRUE(log.has(QtDebugMsg, {"Importing", "first.cvsd", "..."}));
    EXPECT_EQ(model.speakerLib()->fnamForDsdId(id), installed(id.toString()));
    EXPECT_EQ(resets.count(), 1);
    // A first import is announced by a model reset alone; dsdChanged is for an id that was already
    // known, as the replacement below shows.
    EXPECT_EQ(changed.count(), 0);

    const QString second = source(QStringLiteral("second.cvsd"), id.toString(), 2);
    ASSERT_TRUE(model.importDsd(second, id));
    EXPECT_TRUE(log.has(QtDebugMsg, {"Replacing", "second.cvsd", "..."}));
    EXPECT_EQ(model.speakerLib()->dsdDescriptionByKey(id).version, 2);
    EXPECT_EQ(contents(installed(id.toString())), contents(second));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(entries(installed()), QStringList{id.toString()}); // no temporary file left
}

TEST_F(SpeakerLibraryModelTest, ReplacingABuiltInLeavesItAndHidesIt)
{
    SpeakerLibraryModel model(QDir(m_data.path()), projectTestRepository());
    Qel::SpeakerLibrary reader(projectTestRepository());
    // Takes the id from the built-in file itself, through a separate library, so the test holds
    // whatever id that file carries.
    const Dsd builtIn = reader.parseDsdFile(QStringLiteral(":/vendor/speaker_library/General.cvsd")).first;
    QSignalSpy changed(&model, &SpeakerLibraryModel::dsdChanged);
    ASSERT_TRUE(model.importDsd(source(QStringLiteral("mine.cvsd"), builtIn.toString(), 9), builtIn));
    EXPECT_EQ(model.speakerLib()->dsdDescriptionByKey(builtIn).version, 9);
    EXPECT_FALSE(model.properSpeakerLib()->isFixture(builtIn));
    EXPECT_EQ(changed.count(), 1);
    // Removes only the imported copy. The built-in definition then comes back under the same id,
    // which is why isFixture turns true again and a second removal has nothing it may delete.
    ASSERT_TRUE(model.uninstallDsd(builtIn));
    EXPECT_TRUE(model.properSpeakerLib()->isFixture(builtIn));
    EXPECT_FALSE(model.uninstallDsd(builtIn)); // built-in files stay
}

TEST_F(SpeakerLibraryModelTest, AlternativeNameIsRemovedOnlyAfterTheCopy)
{
    const Dsd id(QStringLiteral("acme.line"));
    // QFile::copy does not create folders, so the installation folder has to exist first.
    QDir(m_data.path()).mkpath(QStringLiteral("speaker_library"));
    QFile::copy(source(QStringLiteral("old.cvsd"), id.toString(), 1), installed(QStringLiteral("old-name")));
    SpeakerLibraryModel model(QDir(m_data.path()), projectTestRepository());
    // The file is found by the id inside it, not by its name, so a definition may be installed
    // under a name that differs from its id.
    ASSERT_EQ(model.speakerLib()->fnamForDsdId(id), installed(QStringLiteral("old-name")));

    // The new copy goes to the target name, acme.line, so the old file does not get overwritten
    // and has to be removed separately. Left in place, it would be a second file with the same id.
    ASSERT_TRUE(model.importDsd(source(QStringLiteral("new.cvsd"), id.toString(), 2), id));
    EXPECT_EQ(entries(installed()), QStringList{id.toString()});
    EXPECT_EQ(model.speakerLib()->dsdDescriptionByKey(id).version, 2);
}

// Importing the file a definition is loaded from: the target itself changes nothing; the file under
// another name moves to the target name.
TEST_F(SpeakerLibraryModelTest, SelfImport)
{
    const Dsd id(QStringLiteral("acme.line"));
    QDir(m_data.path()).mkpath(QStringLiteral("speaker_library"));
    QFile::copy(source(QStringLiteral("old.cvsd"), id.toString(), 1), installed(QStringLiteral("old-name")));
    SpeakerLibraryModel model(QDir(m_data.path()), projectTestRepository());
    // Read before the import, because the old name no longer exists afterwards.
    const QByteArray bytes = contents(installed(QStringLiteral("old-name")));

    // Source and outdated file are one and the same here. Removing the old name before the copy
    // would destroy the only data there is.
    ASSERT_TRUE(model.importDsd(installed(QStringLiteral("old-name")), id));
    EXPECT_EQ(entries(installed()), QStringList{id.toString()});
    EXPECT_EQ(contents(installed(id.toString())), bytes);
    EXPECT_EQ(model.speakerLib()->fnamForDsdId(id), installed(id.toString()));

    // Created after the first import so that only the import of the target onto itself is counted,
    // which must cause no reset.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    ASSERT_TRUE(model.importDsd(installed(id.toString()), id));
    EXPECT_EQ(contents(installed(id.toString())), bytes);
    EXPECT_EQ(resets.count(), 0);
}

// Failed installs leave the installed file as it was and no temporary file behind.
TEST_F(SpeakerLibraryModelTest, FailedCopiesKeepTheOldFile)
{
    const Dsd id(QStringLiteral("acme.line"));
    SpeakerLibraryModel model(QDir(m_data.path()), projectTestRepository());
    ASSERT_TRUE(model.importDsd(source(QStringLiteral("v1.cvsd"), id.toString(), 1), id));
    const QByteArray before = contents(installed(id.toString()));

    // This path was never written, so opening the source fails.
    EXPECT_FALSE(model.importDsd(m_sources.path(QStringLiteral("vanished.cvsd")), id));
    EXPECT_FALSE(model.importDsd(m_data.path(), id)); // a folder as source
    EXPECT_EQ(contents(installed(id.toString())), before);

    // A folder where the target should be.
    const Dsd blocked(QStringLiteral("acme.blocked"));
    // A folder with the name of the target blocks the copy at its last step, after a readable
    // source has been found. It must survive the attempt.
    QDir(installed()).mkdir(blocked.toString());
    EXPECT_FALSE(model.importDsd(source(QStringLiteral("b.cvsd"), blocked.toString()), blocked));
    EXPECT_TRUE(QFileInfo(installed(blocked.toString())).isDir());

    // The blocking folder does not appear, as only files are listed; a leftover temporary file
    // would.
    EXPECT_EQ(entries(installed()), QStringList{id.toString()});
    EXPECT_EQ(model.speakerLib()->dsdDescriptionByKey(id).version, 1);
}

TEST_F(SpeakerLibraryModelTest, IdsThatAreNoPlainFileNameAreRefused)
{
    SpeakerLibraryModel model(QDir(m_data.path()), projectTestRepository());
    const QString file = source(QStringLiteral("x.cvsd"), QStringLiteral("acme.line"));
    // Joined to the installation folder, "../escape" would lead to a file named escape directly in
    // the data folder, which is the place checked after the loop.
    for (const char *id : {"../escape", "..", ".", "", "a/b"}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(model.importDsd(file, Dsd(QString::fromLatin1(id))));
    }
    EXPECT_FALSE(QFileInfo::exists(m_data.filePath(QStringLiteral("escape"))));
}

TEST_F(SpeakerLibraryModelTest, UninstallUnknownIdFails)
{
    SpeakerLibraryModel model(QDir(m_data.path()), projectTestRepository());
    LogCapture log;
    EXPECT_FALSE(model.uninstallDsd(Dsd(QStringLiteral("acme.unknown"))));
    EXPECT_TRUE(log.has(QtWarningMsg, {"Failed removing file"}));
}

TEST_F(SpeakerLibraryModelTest, RowsAreSystemsByCodeUnitWithNamesAndIds)
{
    SpeakerLibraryModel model(QDir(m_data.path()), projectTestRepository());
    // The data folder is empty, so these rows come from built-in definitions. At least one is
    // needed for the row 0 checks below.
    ASSERT_GT(model.rowCount(), 0);
    // QString's less-than compares code units without regard to the locale. Being strict, it also
    // rules out two neighbouring rows with the same key.
    for (int row = 1; row < model.rowCount(); ++row)
        EXPECT_LT(model.data(model.index(row - 1), Qt::UserRole).toString(), model.data(model.index(row), Qt::UserRole).toString());
    const QModelIndex outside = model.index(0).sibling(model.rowCount(), 0);
    // A row one past the end gives an empty description instead of failing.
    EXPECT_EQ(model.systemDescription(model.rowCount()).name, QString());
    EXPECT_EQ(model.data(model.index(0), Qt::DisplayRole).toString(), model.systemDescription(0).name);
    EXPECT_FALSE(model.data(model.index(0), Qt::EditRole).isValid());
    Q_UNUSED(outside);
}

// Conflicts come per installed file in id order, then in the new file's preset order; the installed
// file of the new file's own id never conflicts, and a new file without presets has none.
TEST_F(SpeakerLibraryModelTest, ConflictsByInstalledIdThenPresetOrder)
{
    using CrossoverDefinition::fullId;
    // Shortens the full preset ids: p("p2") is "acme.pl.top.p2".
    const auto p = [](const char *preset) { return fullId(QStringLiteral("acme.pl"), QStringLiteral("top"), QString::fromLatin1(preset)); };
    SpeakerLibraryModel model(QDir(m_data.path()), projectTestRepository());
    // Installed in the order b, a, so that the order is the ids' and not the installation's.
    const Dsd a(QStringLiteral("acme.a")), b(QStringLiteral("acme.b")), c(QStringLiteral("acme.c"));
    ASSERT_TRUE(model.importDsd(CrossoverDefinition::write(m_sources, QStringLiteral("b.cvsd"), b.toString(),
                                                           CrossoverDefinition::ddd({p("p2"), p("p3")})), b));
    ASSERT_TRUE(model.importDsd(CrossoverDefinition::write(m_sources, QStringLiteral("a.cvsd"), a.toString(),
                                                           CrossoverDefinition::ddd({p("p1"), p("p2")})), a));
    ASSERT_EQ(model.speakerLib()->buildXoverPresetInfoLists().value(a).infos().size(), 2);

    // The new file is parsed in a library of its own, so it can be compared with the installed
    // ones before it is installed.
    Qel::SpeakerLibrary fresh(projectTestRepository());
    fresh.parseDsdFile(CrossoverDefinition::write(m_sources, QStringLiteral("c.cvsd"), c.toString(),
                                                  CrossoverDefinition::ddd({p("p3"), p("p9"), p("p2")})));
    using Conflict = SpeakerLibraryModel::PresetConflict;
    // The new file lists p3, p9, p2. Installed a holds p1 and p2, which gives p2; installed b
    // holds p2 and p3, which gives p3 and then p2 in the new file's order. Nobody else has p9, and
    // p2 is reported once per installed file.
    EXPECT_EQ(model.findConflicts(c, &fresh), (QVector<Conflict>{{0, QStringLiteral("acme.pl.top.p2"), a.toString()},
                                                                 {0, QStringLiteral("acme.pl.top.p3"), b.toString()},
                                                                 {0, QStringLiteral("acme.pl.top.p2"), b.toString()}}));

    // The same presets under the id of an installed file: that file is left out.
    Qel::SpeakerLibrary sameId(projectTestRepository());
    sameId.parseDsdFile(CrossoverDefinition::write(m_sources, QStringLiteral("b2.cvsd"), b.toString(),
                                                   CrossoverDefinition::ddd({p("p3"), p("p9"), p("p2")})));
    // With b left out, only the p2 of a remains from the three conflicts above.
    EXPECT_EQ(model.findConflicts(b, &sameId), (QVector<Conflict>{{0, QStringLiteral("acme.pl.top.p2"), a.toString()}}));

    Qel::SpeakerLibrary plain(projectTestRepository());
    plain.parseDsdFile(source(QStringLiteral("plain.cvsd"), QStringLiteral("acme.plain")));
    EXPECT_TRUE(model.findConflicts(Dsd(QStringLiteral("acme.plain")), &plain).isEmpty());
    // A null library counts as having no presets.
    EXPECT_TRUE(model.findConflicts(c, nullptr).isEmpty());
}

} // namespace
