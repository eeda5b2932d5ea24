/*
 * Drives the flash image build, the flashing run and the preset and definition file exports of a
 * document, and checks the files, signals and continuations each one leaves. The fixture steers
 * the fake tools through environment variables; they write their command line to one record file,
 * which the cases read back after a run. The variables belong to the whole process and count from
 * the next tool start, so a case sets its mode before it builds or flashes. Tool paths and
 * timeouts are held by the exports object, so a changed FlashTools value counts only once it is
 * handed to setFlashTools.
 */
#include "documentfixture.h"

#include "support/logcapture.h"
#include "support/testdata.h"

#include "qel/devicetypeids.h"
#include "qel/project/projectsettings.h"
#include "zan/common/exception.h"

#include <QFile>
#include <QSignalSpy>
#include <QStringList>

namespace {

// The exports over the fake srec_cat and flashrom of tests/data/flash, found on the search path.
class ExportsTest : public DocumentTest
{
protected:
    // The search path has to be changed before FlashTools::standard() is called: the first case
    // expects srecCat to be the fake's full path, though nothing here sets it. folder() is used
    // before the base set-up, so it must not depend on the open document.
    void SetUp() override
    {
        m_path = qgetenv("PATH");
        // The fake folder goes in front, so that its tools win over installed ones of the same
        // name. The colon is the separator of Unix search paths.
        qputenv("PATH", TestData::path(QStringLiteral("flash")).toLocal8Bit() + ':' + m_path);
        setMode("ok");
        setFlashromMode("ok");
        qputenv("FAKE_FLASH_RECORD", record().toLocal8Bit());
        DocumentTest::SetUp();
        FlashTools tools = FlashTools::standard();
        tools.loaderFolder = TestData::path(QStringLiteral("flash"));
        // The program allows flashrom 100 ms to start; a sanitizer build among parallel suites can
        // take longer to fork a shell, which is not what these cases look at. A programmer that
        // cannot start at all fails at once, whatever the allowance.
        tools.startTimeoutMs = 10000;
        manager->exports()->setFlashTools(tools);
    }
    // The base goes first, so that whatever it still ends sees the same environment as the case
    // did. Then the saved path is put back, or the fakes would be found by later cases of the
    // process.
    void TearDown() override
    {
        DocumentTest::TearDown();
        qputenv("PATH", m_path);
        qunsetenv("FAKE_SREC_CAT_MODE");
        qunsetenv("FAKE_FLASHROM_MODE");
        qunsetenv("FAKE_FLASH_RECORD");
    }

    // How the fake srec_cat acts, and the fake flashrom.
    static void setMode(const char *mode) { qputenv("FAKE_SREC_CAT_MODE", mode); }
    static void setFlashromMode(const char *mode) { qputenv("FAKE_FLASHROM_MODE", mode); }
    QString record() const { return folder().filePath(QStringLiteral("arguments.txt")); }
    // The record has one argument per line and ends in a line break, so splitting "a\nb\n" gives
    // "a", "b" and an empty piece, which is dropped. A record that cannot be opened gives an empty
    // list, the same as a run without arguments.
    QStringList recordedArguments() const
    {
        QFile file(record());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromLocal8Bit(file.readAll()).split(QLatin1Char('\n'));
        lines.removeLast();
        return lines;
    }
    // Builds the image; true for onSuccess, false for onFailure.
    bool build(const QString &target, int hwVersion)
    {
        // Both continuations write to this local, so the helper counts on one of them running
        // before exportBinaryProject returns. A left-over -1 fails the case and makes the helper
        // return false.
        int result = -1;
        manager->exports()->exportBinaryProject(target, hwVersion, [&] { result = 1; }, [&] { result = 0; });
        EXPECT_NE(result, -1) << "neither continuation ran";
        return result == 1;
    }
    // Writes the type straight to the database instead of going through manager->deviceType(), so
    // that a case can change the layout under the rows it already has.
    void setType(int deviceType) { ASSERT_TRUE(db->setDeviceTypeId(Zan::DeviceTypeId(deviceType))); }

private:
    QByteArray m_path;
};

} // namespace

// The whole command line is compared once, for two presets. The table after it repeats the build
// for other device types and compares just the four arguments that depend on the type.
TEST_F(ExportsTest, FlashImageArgumentsFollowTheLayout)
{
    EXPECT_EQ(manager->exports()->flashTools().srecCat, TestData::path(QStringLiteral("flash/srec_cat")));
    addRow(QStringLiteral("Second"));
    const QString target = folder().filePath(QStringLiteral("image.bin"));
    ASSERT_TRUE(build(target, 1));
    QStringList arguments = recordedArguments();
    // Two arguments for the loader, five for each of the two presets, four for the fill and three
    // for the output: 2 + 10 + 4 + 3 = 19. Another row would move every index from 12 on by five.
    ASSERT_EQ(arguments.size(), 19);
    EXPECT_TRUE(arguments.at(2).endsWith(QStringLiteral("/0.preset")));
    EXPECT_TRUE(arguments.at(7).endsWith(QStringLiteral("/1.preset")));
    EXPECT_TRUE(arguments.at(17).endsWith(QStringLiteral("/image.bin")));
    // The folders in these three paths differ from run to run. Their endings are checked above, so
    // the paths are blanked before the list is compared as a whole.
    arguments[2] = arguments[7] = arguments[17] = QStringLiteral("*");
    // The first preset lies at 131072 (0x20000) and the second 0x8000 further on, at 163840
    // (0x28000). The fill takes over where the second slot ends, at 0x30000, and runs to the end
    // of the flash at 0x200000.
    EXPECT_EQ(arguments, (QStringList{"jov_v4.0.ldr", "-intel", "*", "-binary", "-bit-reverse", "-offset", "131072", "*",
                                      "-binary", "-bit-reverse", "-offset", "163840", "-fill", "0xff", "0x30000",
                                      "0x200000", "-o", "*", "-binary"}));
    // The fill makes the image as large as the flash, however few presets it holds.
    EXPECT_EQ(QFileInfo(target).size(), 0x200000);

    const struct
    {
        int deviceType, hwVersion;
        // With the same two rows the fill begins 0x8000 above the first offset for types 64 and
        // 141 (0x10000 to 0x18000), but 0x10000 above it for type 65 (0x20000 to 0x30000).
        QStringList expected; // loader, first offset, fill start and end
    } cases[] = {
        {64, 1, {"bxtr_v1.0.ldr", "65536", "0x18000", "0x40000"}},
        {65, 0, {"bxtr_v2.0.ldr", "131072", "0x30000", "0x200000"}},
        {141, 0, {"jov_v1.0.ldr", "65536", "0x18000", "0x200000"}},
    };
    for (const auto &c : cases) {
        setType(c.deviceType);
        // A new capture for each row, started before the build, so that the message of type 64 is
        // not still there when the later types are checked.
        LogCapture log;
        ASSERT_TRUE(build(target, c.hwVersion)) << c.deviceType;
        arguments = recordedArguments();
        // The indexes hold because two presets give the same 19-argument shape for each type.
        // value() returns an empty string past the end, so a short record shows up as a difference
        // and not as a crash.
        EXPECT_EQ((QStringList{arguments.value(0), arguments.value(6), arguments.value(14), arguments.value(15)}), c.expected)
            << c.deviceType;
        // The message has to appear for type 64 and stay away for the others. Its 2 MBit agree
        // with the fill end in the table: 0x40000 bytes are 262144, times 8 bits.
        EXPECT_EQ(log.has(QtDebugMsg, {"Assuming flash size", "2", "MBit for BXTR1 device"}), c.deviceType == 64);
    }
}

// Four builds fail in different ways, one after the other, over the same existing target. The
// target is read once at the end, so damage by any of them is noticed.
TEST_F(ExportsTest, FailingHangingOrMissingPiecesFailTheBuildAndKeepTheTarget)
{
    const QString target = folder().filePath(QStringLiteral("image.bin"));
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("previous image");
    old.close();

    setMode("fail");
    EXPECT_FALSE(build(target, 0));
    setMode("hang");
    // The hanging tool is ended by the build timeout, which is cut to 300 ms to keep the case
    // short. The same local is changed and handed over again below, so this timeout stays in force
    // for the later builds too.
    FlashTools tools = manager->exports()->flashTools();
    tools.buildTimeoutMs = 300;
    manager->exports()->setFlashTools(tools);
    EXPECT_FALSE(build(target, 0));

    setMode("ok");
    // The runs before may have left a record. Without removing it, its existence would not prove
    // that srec_cat was started by this build.
    QFile::remove(record());
    tools.loaderFolder = folder().path(); // no loader there
    manager->exports()->setFlashTools(tools);
    EXPECT_FALSE(build(target, 0));
    EXPECT_FALSE(QFileInfo::exists(record())) << "srec_cat ran without its loader";

    // More presets than the flash holds.
    tools.loaderFolder = TestData::path(QStringLiteral("flash"));
    manager->exports()->setFlashTools(tools);
    setType(64);
    // With the one row of a fresh project these make 13 presets. In the layout checked above for
    // type 64, two presets take 0x8000 bytes, so from 0x10000 to 0x40000 there is room for 12 and
    // the last one no longer fits.
    for (int i = 0; i < 12; ++i)
        addRow(QStringLiteral("Row %1").arg(i));
    EXPECT_FALSE(build(target, 0));

    QFile kept(target);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("previous image"));
}

TEST_F(ExportsTest, FlashReportsOutputAndTheExitCode)
{
    // Marks the row whose exit code is not fixed, because the process is killed. It has to differ
    // from the codes the other rows expect.
    constexpr int AnyFailure = -1000;
    const struct
    {
        const char *mode;
        bool abort;
        int code;
        QString lastLine;
    } cases[] = {
        {"ok", false, 0, QStringLiteral("VERIFIED.")},
        {"fail", false, 2, QStringLiteral("No EEPROM/flash device found.")},
        {"hang", true, AnyFailure, QStringLiteral("Erasing and writing flash chip...")},
    };
    for (const auto &c : cases) {
        setFlashromMode(c.mode);
        QSignalSpy finished(manager->exports(), &PresetExports::flashProjectFinished);
        QString log;
        auto connection = QObject::connect(manager->exports(), &PresetExports::logOutputAvailable,
                                           [&](const QString &text) { log += text + QLatin1Char('\n'); });
        manager->exports()->flashProject(0);
        // Read straight after flashProject, without turning the event loop, so the starting line
        // must be reported before the call returns.
        EXPECT_TRUE(log.startsWith(QStringLiteral("Starting to flash device..."))) << log.toStdString();
        if (c.abort) {
            // The abort waits for the last line the hanging programmer prints. By then the image
            // is built and the process is running, so it is the programmer that gets stopped and
            // not an earlier step.
            ASSERT_TRUE(waitFor([&] { return log.contains(c.lastLine); }));
            manager->exports()->abortFlashProject();
        }
        ASSERT_TRUE(waitFor([&] { return finished.count() == 1; }, 10000)) << c.mode;
        if (c.code == AnyFailure)
            EXPECT_NE(finished.first().first().toInt(), 0) << "a killed flash is no success";
        else
            EXPECT_EQ(finished.first().first().toInt(), c.code) << c.mode;
        EXPECT_TRUE(log.contains(c.lastLine)) << log.toStdString();
        // The lambda writes to this round's log, so it is cut off before that string goes out of
        // scope; the exports object lives on into the next round.
        QObject::disconnect(connection);
    }
    // The build and the programmer share the record. It begins with flashrom's arguments here, so
    // the later tool has replaced what srec_cat wrote.
    EXPECT_EQ(recordedArguments().mid(0, 4), (QStringList{"-p", "ft2232_spi:type=2232H,divisor=8", "-f", "-w"}));
    EXPECT_TRUE(recordedArguments().value(4).endsWith(QStringLiteral("/project.flash")));

    // A build that fails, and a programmer that is not there.
    for (const bool buildFails : {true, false}) {
        FlashTools tools = FlashTools::standard();
        tools.loaderFolder = buildFails ? folder().path() : TestData::path(QStringLiteral("flash"));
        // The absent programmer is set in both rounds. When the build fails it is not reached,
        // which the different last log line shows.
        tools.flashrom = folder().filePath(QStringLiteral("no-flashrom"));
        manager->exports()->setFlashTools(tools);
        QSignalSpy finished(manager->exports(), &PresetExports::flashProjectFinished);
        QSignalSpy log(manager->exports(), &PresetExports::logOutputAvailable);
        manager->exports()->flashProject(0);
        // No wait here: both failures have to be reported before flashProject returns. They give
        // -1, which sets them apart from an exit code of the programmer such as the 2 above.
        ASSERT_EQ(finished.count(), 1);
        EXPECT_EQ(finished.first().first().toInt(), -1);
        EXPECT_EQ(log.last().first().toString(), buildFails ? QStringLiteral("Generating binary failed. aborting")
                                                            : QStringLiteral("Failed to start flashrom."));
    }
}

// The write-back before the build is refused: the flash ends as failed, and the refusal is reported.
TEST_F(ExportsTest, RefusedWriteBackEndsTheFlash)
{
    // An edit is written back only when there is a working row, and a fresh document has none.
    manager->working()->setWorkingPresetAddr({nullptr, 0});
    setName(QStringLiteral("Unsaved"));
    // With the FIRs complete the write-back is tried within flashProject itself, so the counts
    // below can be read without waiting.
    ASSERT_TRUE(firsComplete());
    makeWorkingDbReadOnly();
    QSignalSpy failed(manager->working(), &WorkingPresetKeeper::workingPresetWriteFailed);
    QSignalSpy finished(manager->exports(), &PresetExports::flashProjectFinished);
    manager->exports()->flashProject(0);
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished.first().first().toInt(), -1);
    EXPECT_EQ(failed.count(), 1);
    EXPECT_TRUE(manager->working()->isWorkingPresetDirty());
}

TEST_F(ExportsTest, WorkingPresetExportsCarryTheRowNameAndRaiseOnAnUnwritableTarget)
{
    manager->working()->setWorkingPresetAddr({nullptr, 0});
    ASSERT_TRUE(presets()->renamePresetInRow(0, QStringLiteral("Row Name")));
    setName(QStringLiteral("Editor Name"));
    // The row and the editor were given different names, so the value tells which one went into
    // the exported preset.
    EXPECT_EQ(manager->exports()->namedWorkingPresetForExporting()->readValue(Zan::TIAddr::fromString(QStringLiteral("/device/name"))),
              QStringLiteral("Row Name"));
    const QString binary = folder().filePath(QStringLiteral("preset.bin"));
    manager->exports()->exportBinaryWorkingPreset(binary);
    EXPECT_GT(QFileInfo(binary).size(), 0);
    // The binary export writes a second file beside the target, named after it with ".c" added,
    // which holds the data as a C array.
    QFile c(binary + QStringLiteral(".c"));
    ASSERT_TRUE(c.open(QIODevice::ReadOnly));
    EXPECT_TRUE(c.readAll().startsWith("unsigned int array[] = {"));
    const QString xml = folder().filePath(QStringLiteral("preset.xml"));
    manager->exports()->exportXmlWorkingPreset(xml);
    EXPECT_GT(QFileInfo(xml).size(), 0);

    // The parent folders do not exist, so the file cannot be created.
    const QString unwritable = folder().filePath(QStringLiteral("missing/folder/preset"));
    EXPECT_THROW(manager->exports()->exportBinaryWorkingPreset(unwritable), Zan::PresetSaveFailed);
    EXPECT_THROW(manager->exports()->exportXmlWorkingPreset(unwritable), Zan::PresetSaveFailed);
    EXPECT_FALSE(QFileInfo::exists(unwritable));
}

TEST_F(ExportsTest, DefinitionFileExportPassesTheSignatureCheck)
{
    manager->working()->setWorkingPresetAddr({nullptr, 0});
    setName(QStringLiteral("Exported"));
    ASSERT_TRUE(firsComplete());
    const QString file = folder().filePath(QStringLiteral("project.ddd"));
    // Starts as a failure, so that a continuation that does not run before the call returns cannot
    // pass for a success.
    Qel::ExportErrorCode result = Qel::ExportErrorCode::ExportFailed;
    manager->exports()->exportDdd(file, [&](Qel::ExportErrorCode code) { result = code; });
    ASSERT_EQ(result, Qel::ExportErrorCode::Success);
    const auto exported = Qel::DbManager::makeReadonlyDbManager(repository(), file);
    EXPECT_TRUE(exported->verifyDddSignature());
    EXPECT_EQ(storedName(0), QStringLiteral("Exported")); // written back first
}

TEST_F(ExportsTest, DefinitionFileOfTheAmplifierTypeCarriesPresetRowsOnly)
{
    // The type is switched first and the project cleared after it, which leaves the single row
    // counted at the end.
    manager->deviceType()->setCurrentDeviceTypeId(Qel::Dti::KrelAmp);
    manager->project()->clearProject();
    const QString file = folder().filePath(QStringLiteral("amp.ddd"));
    Qel::ExportErrorCode result = Qel::ExportErrorCode::ExportFailed;
    manager->exports()->exportDdd(file, [&](Qel::ExportErrorCode code) { result = code; });
    ASSERT_EQ(result, Qel::ExportErrorCode::Success);
    const auto exported = Qel::DbManager::makeReadonlyDbManager(repository(), file);
    EXPECT_TRUE(exported->verifyDddSignature());
    EXPECT_FALSE(exported->hasBinaryPresets());
    EXPECT_EQ(exported->presetListModel()->rowCount(), 1);
}
