/*
 * Runs the upload of a preset library to a single device, either from a project file the user
 * picks or from the built-in library in the firmware folder. The operations open modal boxes and a
 * modal dialog, so each test first queues the prompter's answers and sets up the dialog driver,
 * then makes the call, and checks what was recorded once it returns. Library files are written
 * from the fixture's scenario, with the version in its description. The count of mappings sent to
 * the device shows whether an upload was completed.
 */
#include "app/system/presetlib/readonlylibuploadoutsidekepdialog.h"

#include "app/devices/firmware/firmwareupdateuihelper.h"
#include "presetlibfixture.h"
#include "qel/firmware/firmwarerepositoryuniversal.h"
#include "qel/scenario/projectoperations.h"
#include "qel/speakers/scenarioconfiguration.h"
#include "qel/store/scenario.h"
#include "qel/virtualdevices/jovmockdevice.h"
#include "support/app/modaldriver.h"
#include "zan/preset/treetags.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>

namespace {

using Dialog = ReadOnlyLibUploadOutsideKepDialog;

// One beam device, a library project the test writes (presets of the device's spec, or of another), and
// the firmware repository's folder for the built-in library.
class OutsideKepUploadTest : public PresetLibTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first; the folders come next because the configuration is
        // built on two of them.
        PresetLibTest::SetUp();
        for (const char *sub : {"data", "app", "firmware"})
            ASSERT_TRUE(QDir().mkpath(folder().filePath(QLatin1String(sub))));
        configuration = std::make_unique<Qel::ScenarioConfiguration>(
            repository(), QDir(folder().filePath(QStringLiteral("data"))), QDir(folder().filePath(QStringLiteral("app"))));
        // Takes the place of the file chooser: it notes what it was asked and returns whatever
        // chosen holds at that moment, so a test can change the answer between calls. While chosen
        // is unset the choice counts as cancelled.
        Dialog::setFileChooser([this](QWidget *, const QString &caption, const QString &start, const QString &filter) {
            asked << QStringList{caption, start, filter};
            return chosen;
        });
    }
    void TearDown() override
    {
        // The chooser is static and its lambda holds this fixture's pointer, so it has to go
        // before the fixture does.
        Dialog::setFileChooser({});
        PresetLibTest::TearDown();
    }

    // The fixture's scenario with n presets of the beam spec (or of another model) at this version.
    QString writeLibrary(const QString &path, int version, int n = 4, bool forTheDevice = true)
    {
        Qel::DeviceSpec spec;
        spec.vendorId = Zan::VendorId(BeamVendor);
        spec.deviceTypeId = Qel::Dti::Tqro273;
        // The next model number makes presets that do not fit the beam device, while vendor and
        // device type stay the same.
        spec.modelId = forTheDevice ? BeamModel : BeamModel + 1;
        for (int i = 0; i < n; ++i) {
            const std::unique_ptr<Zan::DPreset> preset(repository()->createEmptyPreset(252));
            // The number is padded to two digits, so i = 0 gives "A01" and i = 3 gives "A04".
            preset->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::NameTag}, QStringLiteral("A%1").arg(i + 1, 2, 10, QChar('0')), false);
            EXPECT_GT(presets->addPresetWithSpecInternal(preset.get(), spec), 0);
        }
        // The version is parsed from this text: a library written with 7 leaves the device at
        // version 7 after the upload.
        scenario.manager().scenario()->set(Qel::ScenarioField::Description, QStringLiteral("Library, version: %1").arg(version));
        EXPECT_TRUE(Qel::writeProject(scenario.manager(), path));
        return path;
    }
    QString builtInFolder() const { return folder().filePath(QStringLiteral("firmware")); }
    std::unique_ptr<Qel::FirmwareRepositoryUniversal> firmware()
    {
        return std::make_unique<Qel::FirmwareRepositoryUniversal>(builtInFolder(), builtInFolder());
    }

    // Records the dialog's texts when it opens, then uploads (or closes it) and closes it at the end.
    struct Seen
    {
        QString instruction;
        QString button;
        QString report;
        bool errorIcon = false;
    };
    // Has to be called before the operation, which blocks in the modal dialog until the callback
    // closes it. The callback returns false to be called again and true when it is done. It writes
    // through the reference, so seen must outlive the operation.
    void driveDialog(Seen &seen, bool upload)
    {
        driver = std::make_unique<ModalDriver<Dialog>>();
        // started is the lambda's own state, kept from one call to the next, so the texts are read
        // and the upload is clicked just once.
        driver->onDialog([&seen, upload, started = false](Dialog *d) mutable {
            if (!started) {
                seen.instruction = d->findChild<QLabel *>(QStringLiteral("instructionLabel"))->text();
                seen.button = d->findChild<QPushButton *>(QStringLiteral("uploadButton"))->text();
                started = true;
                if (!upload) {
                    d->reject();
                    return true;
                }
                d->findChild<QPushButton *>(QStringLiteral("uploadButton"))->click();
                return false;
            }
            // Until the report page is up there is nothing to read, so the callback waits for its
            // next turn.
            if (d->findChild<QStackedWidget *>(QStringLiteral("introStack"))->currentIndex() != 1)
                return false;
            seen.report = d->findChild<QLabel *>(QStringLiteral("reportLabel"))->text();
            // isHidden reflects the icon's own state, whatever its parents are doing.
            seen.errorIcon = !d->findChild<QLabel *>(QStringLiteral("errorIcon"))->isHidden();
            // Closing ends the modal loop; without it the call under test would not return.
            d->findChild<QPushButton *>(QStringLiteral("closeButton"))->click();
            return true;
        });
    }

    std::unique_ptr<Qel::ScenarioConfiguration> configuration;
    // The firmware helper's own; the update reads a repository made after the test's files.
    std::unique_ptr<Qel::FirmwareRepositoryUniversal> helperRepository = firmware();
    // One entry for each time the chooser was asked: caption, start path, filter.
    QList<QStringList> asked;
    QString chosen;
    // In place from the start, so that a test expecting no dialog can check that it has seen none.
    std::unique_ptr<ModalDriver<Dialog>> driver = std::make_unique<ModalDriver<Dialog>>();
};

} // namespace

// Three attempts on one device that build on each other: a cancelled choice, an unreadable file
// and a good library. The path stored by the second attempt is where the chooser starts in the
// third.
TEST_F(OutsideKepUploadTest, UploadFromAProjectFile)
{
    BeamDevice *d = device(QStringLiteral("Stage"));
    const QString file = writeLibrary(folder().filePath(QStringLiteral("lib.cvp")), 7);

    // Cancelled: neither the setting nor the device changes.
    Dialog::carryOutPresetLibSingleDeviceUpload(d, configuration.get(), nullptr);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.at(0).at(0), "Upload Preset Lib to \"Stage\"");
    EXPECT_EQ(asked.at(0).at(2), "corvana project (*.cvp)");
    EXPECT_FALSE(QSettings().contains(QStringLiteral("presetLibFnam")));

    // Unreadable: the path is stored all the same.
    chosen = folder().filePath(QStringLiteral("garbage.cvp"));
    QFile garbage(chosen);
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("not a project");
    // Closed before the upload so that the text is on disk when the project reader opens the file.
    garbage.close();
    // Answers are queued ahead, because the box comes up inside the call that follows.
    prompter.answer(QStringLiteral("OK"));
    Dialog::carryOutPresetLibSingleDeviceUpload(d, configuration.get(), nullptr);
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown.at(0).title, "Project Not Readable");
    EXPECT_EQ(prompter.shown.at(0).text, QStringLiteral("The application failed to read the project file \"%1\".").arg(chosen));
    EXPECT_EQ(QSettings().value(QStringLiteral("presetLibFnam")).toString(), chosen);

    chosen = file;
    // Declared before the driver is set up and still alive when the call returns, as the driver's
    // callback writes into it.
    Seen seen;
    driveDialog(seen, true);
    Dialog::carryOutPresetLibSingleDeviceUpload(d, configuration.get(), nullptr);
    EXPECT_EQ(asked.at(2).at(1), folder().filePath(QStringLiteral("garbage.cvp"))) << "starts at the last file";
    EXPECT_EQ(seen.instruction, "<html><head/><body><p>Upload of preset lib to device:</p></body></html>");
    EXPECT_EQ(seen.button, "Upload");
    EXPECT_EQ(seen.report, "Successfully uploaded Preset Lib");
    EXPECT_FALSE(seen.errorIcon);
    // One mapping after three attempts shows that the cancelled and the unreadable one sent none.
    EXPECT_EQ(mappingsSent(d), 1);
    EXPECT_EQ(d->presetLibVersion(), 7);
    // Still the box from the unreadable file: a successful upload reports in the dialog and adds
    // no box.
    EXPECT_EQ(prompter.shown.size(), 1);
}

TEST_F(OutsideKepUploadTest, AProjectWithoutPresetsForTheDeviceTouchesNothing)
{
    BeamDevice *d = device(QStringLiteral("Stage"));
    chosen = writeLibrary(folder().filePath(QStringLiteral("other.cvp")), 7, 3, false);
    prompter.answer(QStringLiteral("OK"));
    Dialog::carryOutPresetLibSingleDeviceUpload(d, configuration.get(), nullptr);
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown.at(0).title, "No Presets for Device");
    EXPECT_EQ(prompter.shown.at(0).text,
              QStringLiteral("The selected project file \"%1\" contains no preset for the selected device \"Stage\".")
                  .arg(chosen));
    // The mismatch is found before the dialog opens, so the user meets the message box alone.
    EXPECT_EQ(driver->seen, 0);
    EXPECT_EQ(mappingsSent(d), 0);

    // The same library as the built-in one is an application error.
    QFile::copy(chosen, folder().filePath(QStringLiteral("firmware/lib-t0-v7.plib")));
    // Version 255 leads to a plain install, which asks no question, so the next box can only be
    // the error.
    ASSERT_TRUE(setInstalledVersion(d, 255));
    // Setting the version sends a mapping of its own, so the baseline is taken after it.
    const int before = mappingsSent(d);
    FirmwareUpdateUIHelper firmwareUi(helperRepository.get(), &deviceManager(), nullptr, nullptr);
    prompter.answer(QStringLiteral("OK"));
    // The temporary repository lives until the end of the full expression, and so through the
    // whole call.
    Dialog::carryOutPresetLibSingleDeviceUpdate(d, configuration.get(), firmware().get(), &firmwareUi, nullptr);
    ASSERT_EQ(prompter.shown.size(), 2);
    EXPECT_EQ(prompter.shown.at(1).title, "Application error");
    EXPECT_EQ(mappingsSent(d), before);
}

TEST_F(OutsideKepUploadTest, UpdateActionByInstalledVersion)
{
    // Written before the repository is made, so that version 5 is there to be found.
    writeLibrary(folder().filePath(QStringLiteral("firmware/lib-t0-v5.plib")), 5);
    const auto repository = firmware();
    ASSERT_EQ(repository->versionNumberPresetLib(0), std::optional<int>(5));
    FirmwareUpdateUIHelper firmwareUi(helperRepository.get(), &deviceManager(), nullptr, nullptr);

    // The installed version is held against the built-in 5: 255 installs and 3 updates, both
    // without asking; 5 reinstalls and 7 downgrades, both after a warning. Refusing the warning or
    // closing it must leave the device alone.
    const struct
    {
        quint8 installed;
        const char *action;
        const char *instruction;
        const char *relation; // empty: no question
        // Empty with a relation set means the box is closed without choosing a button.
        const char *answer;
        bool uploads;
    } cases[] = {
        {255, "Install", "Install preset library version 5 on \"Stage %1\":", "", "", true},
        {3, "Update", "Update preset library from version 3 to version 5 on \"Stage %1\":", "", "", true},
        {5, "Reinstall", "Reinstall preset library version 5 on \"Stage %1\":", "the same as", "No, Cancel", false},
        {5, "Reinstall", "Reinstall preset library version 5 on \"Stage %1\":", "the same as", "", false},
        {7, "Downgrade", "Downgrade preset library from version 7 to version 5 on \"Stage %1\":", "older than",
         "Yes, Downgrade", true},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.installed);
        // A fresh device for each case, so no case starts from the version the one before it left.
        // The number also fills the placeholder in the expected instruction.
        const QString name = QStringLiteral("Stage %1").arg(++n);
        BeamDevice *d = device(name);
        ASSERT_TRUE(setInstalledVersion(d, c.installed));
        // Taken after the version was set, since that already counts as one mapping.
        const int before = mappingsSent(d);
        const qsizetype boxes = prompter.shown.size();
        if (*c.relation) {
            if (*c.answer)
                prompter.answer(QString::fromLatin1(c.answer));
            else
                prompter.close();
        }
        Seen seen;
        // Set up even where no dialog is expected; if one opened after all, its texts would end up
        // in seen and fail the emptiness check.
        driveDialog(seen, true);
        Dialog::carryOutPresetLibSingleDeviceUpdate(d, configuration.get(), repository.get(), &firmwareUi, nullptr);
        if (*c.relation) {
            ASSERT_EQ(prompter.shown.size(), boxes + 1);
            const auto &box = prompter.shown.last();
            EXPECT_EQ(box.icon, Prompter::Icon::Warning);
            EXPECT_EQ(box.title, QStringLiteral("Preset Library %1").arg(c.action));
            // The first arg fills the relation and the second the installed version, so the last
            // case reads "older than the one (version 7)".
            EXPECT_EQ(box.text, QStringLiteral("<p>The preset library (version 5) delivered with this software seems "
                                               "to be %1 the one (version %2) installed on the device.</p><p>Are you "
                                               "sure you want to upload it?</p>")
                                    .arg(c.relation)
                                    .arg(c.installed));
        } else {
            EXPECT_EQ(prompter.shown.size(), boxes);
        }
        if (c.uploads) {
            EXPECT_EQ(seen.instruction, QString::fromLatin1(c.instruction).arg(n));
            EXPECT_EQ(seen.button, c.action);
            EXPECT_EQ(seen.report, "Successfully uploaded Preset Lib");
            EXPECT_EQ(d->presetLibVersion(), 5);
            EXPECT_EQ(mappingsSent(d), before + 1);
        } else {
            EXPECT_TRUE(seen.instruction.isEmpty()) << "no dialog";
            EXPECT_EQ(mappingsSent(d), before) << "device untouched";
            // Beyond the missing mapping, not a single preset may have been written either.
            EXPECT_EQ(d->writeCounts.value(BasicHeader::MsgPreset), 0);
        }
    }
}

// Two refusals on one device that come before any dialog: first the firmware folder holds no
// library, then it holds one that cannot be opened as a project.
TEST_F(OutsideKepUploadTest, UpdateRefusals)
{
    BeamDevice *d = device(QStringLiteral("Stage"));
    FirmwareUpdateUIHelper firmwareUi(helperRepository.get(), &deviceManager(), nullptr, nullptr);
    // No built-in library at all.
    prompter.answer(QStringLiteral("OK"));
    Dialog::carryOutPresetLibSingleDeviceUpdate(d, configuration.get(), firmware().get(), &firmwareUi, nullptr);
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown.at(0).title, "Operation not supported");
    EXPECT_EQ(prompter.shown.at(0).text, "No preset lib available for this type of device.");

    // A built-in library that is no usable project.
    QFile broken(folder().filePath(QStringLiteral("firmware/lib-t0-v5.plib")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The length of 16 is given because the SQLite header string ends in a null byte, which a
    // plain C string conversion would drop. The file thus starts like a database and is filler
    // after that.
    broken.write(QByteArray("SQLite format 3\0", 16) + QByteArray(100, 'x'));
    broken.close();
    // With 3 installed and 5 on offer this is an ordinary update, so no question comes before the
    // error.
    ASSERT_TRUE(setInstalledVersion(d, 3));
    prompter.answer(QStringLiteral("OK"));
    Dialog::carryOutPresetLibSingleDeviceUpdate(d, configuration.get(), firmware().get(), &firmwareUi, nullptr);
    ASSERT_EQ(prompter.shown.size(), 2);
    EXPECT_EQ(prompter.shown.at(1).title, "Application error");
    EXPECT_EQ(prompter.shown.at(1).text, "Updating preset failed due to an application error. Please contact your support.");
    EXPECT_EQ(mappingsSent(d), 1) << "only the test's own version mapping";
    EXPECT_EQ(driver->seen, 0);
}

TEST_F(OutsideKepUploadTest, ARefusedUploadReportsTheFailure)
{
    BeamDevice *d = device(QStringLiteral("Stage"));
    // The refusal has to be waiting before the call, because the whole upload runs inside it.
    d->refusals.append({BasicHeader::MsgPreset, 1, Zan::DeviceError::Busy, true});
    chosen = writeLibrary(folder().filePath(QStringLiteral("lib.cvp")), 7);
    // The baseline for the last check: the mapping comes after the presets, so a refused preset
    // must leave the count as it was.
    const int before = mappingsSent(d);
    Seen seen;
    driveDialog(seen, true);
    Dialog::carryOutPresetLibSingleDeviceUpload(d, configuration.get(), nullptr);
    EXPECT_EQ(seen.report, "<b>Upload failed</b>");
    EXPECT_TRUE(seen.errorIcon);
    EXPECT_EQ(mappingsSent(d), before) << "no mapping after a failure";
}

// A device whose firmware reports no library version goes through the firmware gate first; declining
// the firmware update ends the operation without another box.
TEST_F(OutsideKepUploadTest, DecliningTheFirmwareGateShowsNothingMore)
{
    writeLibrary(folder().filePath(QStringLiteral("firmware/lib-t0-v5.plib")), 5);
    Zan::MockDevice *jov = addJovDevice(JovType.value(), QStringLiteral("Old Amp"));
    // The syncer appears some time after the device is added, and the lines below dereference it.
    ASSERT_TRUE(waitFor([&] { return jov->presetListSyncer() != nullptr; }));
    jov->presetListSyncer()->resyncPresetList();
    QTest::qWait(200);
    // The precondition of this test: with a version reported, the update would not have to pass
    // the firmware gate.
    ASSERT_FALSE(jov->presetListSyncer()->presetLibVersion().has_value());
    FirmwareUpdateUIHelper firmwareUi(helperRepository.get(), &deviceManager(), nullptr, nullptr);
    prompter.answer(QStringLiteral("Cancel"));
    Dialog::carryOutPresetLibSingleDeviceUpdate(jov, configuration.get(), firmware().get(), &firmwareUi, nullptr);
    // Exactly one box: after the refusal neither an error nor a second question follows.
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown.at(0).title, "Firmware Update Needed");
    EXPECT_EQ(prompter.shown.at(0).text, "A firmware update is needed in order to update the preset libary.");
    EXPECT_EQ(driver->seen, 0);
}
