/*
 * Checks how the DSP library lists, verifies, installs and removes definition files, using real
 * files in a temporary folder. Definitions in demo count as part of the application, while
 * installed ones live in amp_library below base. Tests write definitions with makeDdd, build the
 * library over both folders and then read it through the item model interface or through its
 * answers to verify, import and uninstall. Files meant to be listed from the start must be in
 * place before makeLibrary; files to be verified or imported lie outside both folders. Several
 * tests also read amp_library itself, so that rows and disk have to agree.
 */
#include "support/deviceids.h"
#include "support/dspdefinitionfile.h"
#include "qel/project/dbmanager.h"
#include "qel/project/dsplibrary.h"
#include "qel/project/projectsettings.h"
#include "support/filesizelimit.h"
#include "support/logcapture.h"
#include "support/projecttestsupport.h"
#include "support/sqltestconnection.h"
#include "zan/preset/devicespecmini.h"

#include <QFile>
#include <QFont>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Status = Qel::DspLibrary::VerifyStatus;

using DspDefinitionFile::Definition;

// googletest builds a new fixture object for each test, so every test gets its own temporary
// folder, which is removed again together with the object.
class DspLibraryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without
        // its folders.
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir().mkpath(fixtures()));
        // Only base is made here, not amp_library: tests with installed files create that folder
        // themselves, others leave it to the library or put a plain file in its place.
        ASSERT_TRUE(QDir().mkpath(base()));
    }

    QString path(const QString &name) const { return dir.filePath(name); }
    QString fixtures() const { return path(QStringLiteral("demo")); }
    QString base() const { return path(QStringLiteral("base")); }
    QString library() const { return path(QStringLiteral("base/amp_library")); }

    // Every call hands the writer a work path of its own (work-1, work-2 and so on), so several
    // definitions written in one test do not share one.
    QString makeDdd(const QString &target, const Definition &d)
    {
        return DspDefinitionFile::write(target, path(QStringLiteral("work-%1").arg(++m_works)), d);
    }

    // Call this after writing the files the test expects to see listed. Constructing the library
    // also creates amp_library if it is not there yet.
    std::unique_ptr<Qel::DspLibrary> makeLibrary()
    {
        return std::make_unique<Qel::DspLibrary>(projectTestRepository(), QDir(fixtures()), QDir(base()));
    }

    QTemporaryDir dir;

private:
    int m_works = 0;
};

// A file that cannot be opened gives an empty array, the same as an empty file, so comparisons
// need a side that is known to have content.
QByteArray contentOf(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_F(DspLibraryTest, ListsFixturesThenInstalledFilesNamedByModelId)
{
    Definition fixture;
    fixture.model = 1;
    makeDdd(fixtures() + QStringLiteral("/b.ddd"), fixture);
    // This file differs from the first in its model and in having no model name. Since a.jovp
    // sorts before b.ddd, model 3 takes row 0 and model 1 row 1: fixtures are ordered by file
    // name, not by id.
    fixture.model = 3;
    fixture.modelName.clear();
    makeDdd(fixtures() + QStringLiteral("/a.jovp"), fixture);
    fixture.vendor = 255; // names no vendor: left out
    makeDdd(fixtures() + QStringLiteral("/c.ddd"), fixture);
    ASSERT_TRUE(QDir().mkpath(library()));
    Definition user;
    user.presets = 2;
    makeDdd(library() + QStringLiteral("/0x31_008d_0002"), user);
    // The content is valid, but the name does not have the form of a model id, so the file gets no
    // row.
    makeDdd(library() + QStringLiteral("/notes.ddd"), user);
    // Here it is the other way round: the name fits, but the content is no database. Such a file
    // costs a warning and its own row, not the rest of the list.
    QFile broken(library() + QStringLiteral("/0x31_008d_0009"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("no database");
    broken.close();

    // The capture has to exist before the library is built, or a warning raised while loading
    // would be missed.
    LogCapture log;
    const auto lib = makeLibrary();
    // Six files were written and three rows remain: a.jovp, b.ddd and the installed 0002. The
    // vendorless file, notes.ddd and the broken one drop out.
    ASSERT_EQ(lib->rowCount(), 3);
    EXPECT_EQ(lib->columnCount(), 5);
    EXPECT_EQ(lib->fullModelId(0), QStringLiteral("0x31:008d:0003"));
    EXPECT_EQ(lib->fullModelId(1), QStringLiteral("0x31:008d:0001"));
    EXPECT_EQ(lib->fullModelId(2), QStringLiteral("0x31:008d:0002"));
    EXPECT_TRUE(lib->isFixture(1));
    EXPECT_FALSE(lib->isFixture(2));
    EXPECT_TRUE(log.has(QtWarningMsg, {"Can't add", "0x31_008d_0009", ": state ="})) << log.text().toStdString();

    // Without a model name the family's name shows.
    EXPECT_EQ(lib->data(lib->index(0, 0)).toString(), projectTestRepository()->deviceNameByTypeId(Zan::DeviceTypeId(141)));
    EXPECT_FALSE(lib->data(lib->index(0, 0)).toString().isEmpty());
    EXPECT_EQ(lib->data(lib->index(1, 0)).toString(), QStringLiteral("Amp"));
    const QFont font = lib->data(lib->index(1, 0), Qt::FontRole).value<QFont>();
    // 75 is bold on Qt's weight scale from 0 to 99.
    EXPECT_EQ(font.weight(), 75);
    EXPECT_EQ(font.pointSize(), 14);
    // The definition was written without setting a revision, so column 2 shows the default of 1.
    EXPECT_EQ(lib->data(lib->index(2, 2)).toInt(), 1);
    EXPECT_EQ(lib->data(lib->index(2, 3)).toString(), QStringLiteral("P0, P1"));
    // The last column has no display text. A view learns from Qt::UserRole that it should show a
    // button there, and the role after it gives the row's full model id.
    EXPECT_EQ(lib->data(lib->index(2, 4), Qt::UserRole).toString(), QStringLiteral("button"));
    EXPECT_EQ(lib->data(lib->index(2, 1), Qt::UserRole + 1).toString(), QStringLiteral("0x31:008d:0002"));
    EXPECT_FALSE(lib->data(lib->index(2, 4)).isValid());
    EXPECT_EQ(lib->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Rev."));
    EXPECT_FALSE(lib->headerData(2, Qt::Vertical).isValid());

    EXPECT_EQ(lib->rowForModelId(QStringLiteral("0x31:008d:0002")), 2);
    // An unknown id gives -1 and not a row that could be mistaken for a real one.
    EXPECT_EQ(lib->rowForModelId(QStringLiteral("0x31:008d:0007")), -1);
    EXPECT_TRUE(lib->contains(Zan::DeviceSpecMini{Zan::VendorId(0x31), Zan::DeviceTypeId(141), {1}}));
    // Only the vendor differs from the line before, so device type and model alone do not make a
    // match.
    EXPECT_FALSE(lib->contains(Zan::DeviceSpecMini{Zan::VendorId(0x32), Zan::DeviceTypeId(141), {1}}));
    EXPECT_EQ(lib->vendorId(2), Zan::VendorId(0x31));
    EXPECT_EQ(lib->modelId(2), 2);
    EXPECT_EQ(lib->deviceTypeId(2), 141_dti);
    // The file name is the model id with its colons replaced by underscores, as a colon is not
    // allowed in file names on every platform.
    EXPECT_EQ(lib->fnamForModelId(QStringLiteral("0x31:008d:0002")), QDir(library()).absoluteFilePath(QStringLiteral("0x31_008d_0002")));
}

TEST_F(DspLibraryTest, UninstallColumnFollowsFixtureAndUse)
{
    // The positional values are vendor, device type and model, followed by revision, standalone
    // flag and number of presets where given. 141 is 0x8d, so this definition is listed as
    // 0x31:008d:0001.
    makeDdd(fixtures() + QStringLiteral("/fixture.ddd"), Definition{0x31, 141, 1});
    ASSERT_TRUE(QDir().mkpath(library()));
    makeDdd(library() + QStringLiteral("/0x31_008d_0002"), Definition{0x31, 141, 2});
    makeDdd(library() + QStringLiteral("/0x31_008d_0004"), Definition{0x31, 141, 4});
    const auto lib = makeLibrary();
    ASSERT_EQ(lib->rowCount(), 3);
    // The library does not know by itself which definitions a project uses; it asks this callback
    // with the full model id. Only model 4, in row 2, is reported as used.
    lib->setInUseCheck([](const QString &id) { return id == QLatin1String("0x31:008d:0004"); });

    struct Case
    {
        int row;
        const char *tooltip;
        bool enabled;
    };
    const Case cases[] = {
        {0, "DSP Definition belongs to this software packet and cannot be uninstalled", false},
        {1, "Click to uninstall", true},
        {2, "DSP Definition is currently in use", false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(lib->data(lib->index(c.row, 4), Qt::ToolTipRole).toString(), QString::fromUtf8(c.tooltip)) << c.row;
        // Only the uninstall cell is disabled. It stays selectable, and column 0 of the same row
        // stays enabled, so a definition that cannot be removed can still be picked.
        EXPECT_EQ(lib->flags(lib->index(c.row, 4)).testFlag(Qt::ItemIsEnabled), c.enabled) << c.row;
        EXPECT_TRUE(lib->flags(lib->index(c.row, 4)).testFlag(Qt::ItemIsSelectable)) << c.row;
        EXPECT_TRUE(lib->flags(lib->index(c.row, 0)).testFlag(Qt::ItemIsEnabled)) << c.row;
        EXPECT_EQ(lib->canBeUninstalled(c.row), c.enabled) << c.row;
    }
}

TEST_F(DspLibraryTest, VerifyStatuses)
{
    makeDdd(fixtures() + QStringLiteral("/fixture.ddd"), Definition{0x31, 141, 1});
    ASSERT_TRUE(QDir().mkpath(library()));
    // Revision 5 with two presets is what the newer, older and same cases below are measured
    // against.
    makeDdd(library() + QStringLiteral("/0x31_008d_0005"), Definition{0x31, 141, 5, 5, true, 2});
    const auto lib = makeLibrary();
    ASSERT_EQ(lib->rowCount(), 2);

    const QString garbage = path(QStringLiteral("garbage.ddd"));
    QFile file(garbage);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The text starts like an SQLite header, so a look at the first bytes alone would not be
    // enough to reject it.
    file.write("SQLite format 3 but not really");
    file.close();
    const QString edited = makeDdd(path(QStringLiteral("edited.ddd")), Definition{0x31, 141, 8});
    {
        // The change is made after the definition was written, so its signature no longer fits the
        // content. The inner scope closes the connection before the file is verified.
        SqlTestConnection db(edited);
        ASSERT_TRUE(db.exec(QStringLiteral("UPDATE presets SET name = 'changed'")));
    }

    struct Case
    {
        const char *name;
        QString file;
        Status status;
        const char *fullModelId;
        bool breaks;
    };
    // The rows also fix which check wins. Family 176 with model 0xFFFF reports the missing model,
    // and only with a real model does it count as not standalone. A fixture's model is refused
    // even at the higher revision 9. A missing vendor still yields an id, built from 255 as 0xff,
    // whereas the earlier refusals leave the id empty.
    const Case cases[] = {
        {"unreadable", garbage, Status::NotReadable, "", false},
        {"edited", edited, Status::SignatureInvalid, "", false},
        {"no model", makeDdd(path(QStringLiteral("nomodel.ddd")), Definition{0x31, 176, 0xFFFF}), Status::NoModelId, "",
         false},
        {"system family", makeDdd(path(QStringLiteral("system.ddd")), Definition{0x31, 176, 3}), Status::NotStandalone,
         "", false},
        {"not standalone", makeDdd(path(QStringLiteral("part.ddd")), Definition{0x31, 141, 3, 1, false}),
         Status::NotStandalone, "", false},
        {"no vendor", makeDdd(path(QStringLiteral("novendor.ddd")), Definition{255, 141, 3}), Status::NoVendor,
         "0xff:008d:0003", false},
        {"new", makeDdd(path(QStringLiteral("new.ddd")), Definition{0x31, 141, 3}), Status::NewModel, "0x31:008d:0003",
         false},
        {"fixture", makeDdd(path(QStringLiteral("fixture.ddd")), Definition{0x31, 141, 1, 9}),
         Status::FixedInApplication, "0x31:008d:0001", false},
        // The installed revision 5 has two presets; no compatibility check is set, so presets count as
        // possibly incompatible.
        {"newer", makeDdd(path(QStringLiteral("newer.ddd")), Definition{0x31, 141, 5, 6, true, 2}),
         Status::NewerRevision, "0x31:008d:0005", true},
        {"older, fewer presets", makeDdd(path(QStringLiteral("older.ddd")), Definition{0x31, 141, 5, 3, true, 1}),
         Status::OlderRevision, "0x31:008d:0005", true},
        {"same", makeDdd(path(QStringLiteral("same.ddd")), Definition{0x31, 141, 5, 5, true, 3}),
         Status::SameRevision, "0x31:008d:0005", true},
    };
    for (const Case &c : cases) {
        const Qel::DspLibrary::VerifyResult result = lib->verifyDdd(c.file);
        EXPECT_EQ(result.status, c.status) << c.name;
        EXPECT_EQ(result.fullModelId, QString::fromUtf8(c.fullModelId)) << c.name;
        EXPECT_EQ(result.breaksCompatibility, c.breaks) << c.name;
        EXPECT_FALSE(result.breaksScenario) << c.name;
    }

    // With a check, enough presets that pass it keep compatibility; fewer presets never do.
    int calls = 0;
    lib->setPresetCompatibilityCheck([&calls](const Zan::DPreset &, const Zan::DPreset &) {
        ++calls;
        return true;
    });
    EXPECT_FALSE(lib->verifyDdd(path(QStringLiteral("newer.ddd"))).breaksCompatibility);
    // The newer file and the installed definition have two presets each, and the check ran once
    // for each pair.
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(lib->verifyDdd(path(QStringLiteral("same.ddd"))).breaksCompatibility);
    // One preset in the older file against two installed: the count alone decides, although the
    // callback would accept every pair.
    EXPECT_TRUE(lib->verifyDdd(path(QStringLiteral("older.ddd"))).breaksCompatibility);
    lib->setPresetCompatibilityCheck([](const Zan::DPreset &, const Zan::DPreset &) { return false; });
    EXPECT_TRUE(lib->verifyDdd(path(QStringLiteral("newer.ddd"))).breaksCompatibility);
}

TEST_F(DspLibraryTest, InstalledDefinitionWithoutPresetsIsCompatibleWithAnyFile)
{
    ASSERT_TRUE(QDir().mkpath(library()));
    // With no installed presets there is nothing an update could break, so the result is
    // compatible even though no compatibility check is set. With two installed presets the same
    // situation counts as breaking.
    makeDdd(library() + QStringLiteral("/0x31_008d_0005"), Definition{0x31, 141, 5, 5, true, 0});
    const auto lib = makeLibrary();
    const auto result = lib->verifyDdd(makeDdd(path(QStringLiteral("newer.ddd")), Definition{0x31, 141, 5, 6, true, 1}));
    EXPECT_EQ(result.status, Status::NewerRevision);
    EXPECT_FALSE(result.breaksCompatibility);
}

TEST_F(DspLibraryTest, InstallReplacesAndUninstallRemoves)
{
    const auto lib = makeLibrary();
    // The folder was not made by the test, so it is the constructor that creates it.
    ASSERT_TRUE(QFileInfo(library()).isDir());
    EXPECT_EQ(lib->rowCount(), 0);

    const QString first = makeDdd(path(QStringLiteral("first.ddd")), Definition{0x31, 141, 2, 1});
    auto result = lib->importDdd(first, lib->verifyDdd(first).fullModelId);
    EXPECT_TRUE(result.success) << result.reason.toStdString();
    ASSERT_EQ(lib->rowCount(), 1);
    // The installed file is a byte for byte copy, which keeps the signed content as it was.
    EXPECT_EQ(contentOf(library() + QStringLiteral("/0x31_008d_0002")), contentOf(first));

    const QString second = makeDdd(path(QStringLiteral("second.ddd")), Definition{0x31, 141, 2, 4});
    ASSERT_EQ(lib->verifyDdd(second).status, Status::NewerRevision);
    result = lib->importDdd(second, QStringLiteral("0x31:008d:0002"));
    EXPECT_TRUE(result.success) << result.reason.toStdString();
    // Importing the same model id again replaces the row instead of adding a second one.
    ASSERT_EQ(lib->rowCount(), 1);
    EXPECT_EQ(lib->data(lib->index(0, 2)).toInt(), 4);
    // Hidden files are listed too, so a temporary or backup file left behind by the replacement
    // would show up here.
    EXPECT_EQ(QDir(library()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("0x31_008d_0002")});

    result = lib->uninstall(QStringLiteral("0x31:008d:0002"));
    EXPECT_TRUE(result.success);
    EXPECT_EQ(lib->rowCount(), 0);
    EXPECT_FALSE(QFile::exists(library() + QStringLiteral("/0x31_008d_0002")));

    LogCapture log;
    // The file is gone by now, so the second removal has to fail with a reason for the user and a
    // warning in the log.
    result = lib->uninstall(QStringLiteral("0x31:008d:0002"));
    EXPECT_FALSE(result.success);
    EXPECT_FALSE(result.reason.isEmpty());
    EXPECT_TRUE(log.has(QtWarningMsg, {"Uninstall", "0x31:008d:0002", ": remove failed"})) << log.text().toStdString();
}

TEST_F(DspLibraryTest, FailedInstallKeepsTheOldFileAndSaysWhy)
{
    const auto lib = makeLibrary();
    const QString first = makeDdd(path(QStringLiteral("first.ddd")), Definition{0x31, 141, 2, 1});
    ASSERT_TRUE(lib->importDdd(first, QStringLiteral("0x31:008d:0002")).success);
    const QByteArray installed = contentOf(library() + QStringLiteral("/0x31_008d_0002"));
    const QString second = makeDdd(path(QStringLiteral("second.ddd")), Definition{0x31, 141, 2, 4, true, 4});
    // If the new file fitted into 4096 bytes, the limit below would not stop the copy and the test
    // would prove nothing.
    ASSERT_GT(contentOf(second).size(), 4096);

    // Declared outside the block so that the limit is lifted again before the result and the files
    // are examined.
    Qel::DspLibrary::ChangeResult result;
    {
        // The folder cannot take the new file (as on a full disk; permissions do not stop root).
        FileSizeLimit limit(4096);
        ASSERT_TRUE(limit.isActive());
        result = lib->importDdd(second, QStringLiteral("0x31:008d:0002"));
    }
    EXPECT_FALSE(result.success);
    EXPECT_FALSE(result.reason.isEmpty());
    // The old file must survive unchanged, no partial copy may stay beside it, and the row must
    // still show revision 1 instead of 4.
    EXPECT_EQ(contentOf(library() + QStringLiteral("/0x31_008d_0002")), installed);
    EXPECT_EQ(QDir(library()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    ASSERT_EQ(lib->rowCount(), 1);
    EXPECT_EQ(lib->data(lib->index(0, 2)).toInt(), 1);
}

TEST_F(DspLibraryTest, IdsThatAreNoModelIdsNeverBecomePaths)
{
    const auto lib = makeLibrary();
    const QString first = makeDdd(path(QStringLiteral("first.ddd")), Definition{0x31, 141, 2, 1});
    // The file lies one level above amp_library, exactly where ../victim would lead from there.
    const QString outside = path(QStringLiteral("base/victim"));
    {
        QFile victim(outside);
        ASSERT_TRUE(victim.open(QIODevice::WriteOnly));
        victim.write("keep");
    }
    // The second id starts like a valid one, so checking the beginning is not enough. The third
    // lacks its model part, and the empty one would name the folder itself.
    for (const char *id : {"../victim", "0x31:008d:0002/../../victim", "0x31:008d", ""}) {
        EXPECT_FALSE(lib->importDdd(first, QString::fromLatin1(id)).success) << id;
        EXPECT_FALSE(lib->uninstall(QString::fromLatin1(id)).success) << id;
    }
    // Unchanged content shows that the import did not overwrite the file and the uninstall did not
    // delete it.
    EXPECT_EQ(contentOf(outside), QByteArray("keep"));
    EXPECT_TRUE(QDir(library()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(DspLibraryTest, FolderThatCannotBeMadeLeavesTheFixtures)
{
    makeDdd(fixtures() + QStringLiteral("/fixture.ddd"), Definition{0x31, 141, 1});
    {
        QFile blocker(library()); // a file where the folder should be
        // Opening for writing creates the empty file, and with that name taken no folder can be
        // made.
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    LogCapture log;
    const auto lib = makeLibrary();
    EXPECT_TRUE(log.has(QtCriticalMsg, {"Failed to create amp_library directory."})) << log.text().toStdString();
    EXPECT_EQ(lib->rowCount(), 1);
    const QString file = makeDdd(path(QStringLiteral("new.ddd")), Definition{0x31, 141, 3});
    // Without its folder the library still lists the fixture, but an import has nowhere to go: it
    // reports failure and adds no row.
    EXPECT_FALSE(lib->importDdd(file, QStringLiteral("0x31:008d:0003")).success);
    EXPECT_EQ(lib->rowCount(), 1);
}

} // namespace
