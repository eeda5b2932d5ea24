/*
 * Takes the preset-library dialog through refusal, upload, cancelling and failure. The fixture
 * sets up definitions and a firmware repository in the test folder, replaces the file chooser with
 * one that returns `chosen`, and adds virtual amplifiers to the device manager, whose sync manager
 * the dialog works on. A prepare function either returns a dialog or shows a message and returns
 * null, or returns null silently when no file was chosen. Upload becomes available once the
 * crossover list is in sync, and result() then tells how the dialog ended. The last test builds
 * its device and sync manager by hand.
 */
#include "app/devices/firmware/amp2presetlibuploaddialog.h"
#include "app/devices/firmware/firmwareupdateuihelper.h"

#include "qel/firmware/firmwarerepositoryuniversal.h"
#include "qel/preset/dcruniversal.h"
#include "qel/speakers/dsdpresetlibfacade.h"
#include "qel/speakers/scenarioconfiguration.h"
#include "qel/speakers/speakerlibrary.h"
#include "qel/sync/devicemanager.h"
#include "qel/sync/syncmanageramp2.h"
#include "qel/virtualdevices/amp2mockdevice.h"
#include "qel/virtualdevices/mockdevicefactory.h"
#include "zan/devices/deviceidentity.h"
#include "zan/devices/mockdevice.h"
#include "zan/devices/presetlistsyncer.h"
#include "zan/devices/presetlistsynceramp2.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/presetxmlwriter.h"

#include "support/app/apptest.h"
#include "support/presetlibversion.h"
#include "support/dsdtestfile.h"
#include "support/presetlistsyncerfixture.h"
#include "support/testdata.h"
#include "support/waitfor.h"

#include <QCryptographicHash>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QTextBrowser>

#include <algorithm>

using Dialog = Kos::Sui::Amp2PresetLibUploadDialog;
using namespace std::chrono_literals;

// The preset-library upload on a virtual amplifier of the logical-channel family (type 176, vendor 49,
// whose factory library comes with the built-in definitions at version 3), in update mode with the
// built-in library and in upload mode with ".plib" files the test writes.
namespace {

// Each test adds its device with addAmp2() and gets the sync manager from syncerOf(), which
// returns once the library version is known; the prepare functions compare against that version.
class PresetLibUploadTest : public AppTest
{
protected:
    void SetUp() override
    {
        // Comes first because folder(), repository() and deviceManager() are used in the lines
        // below.
        AppTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(folder().filePath(QStringLiteral("data"))));
        ASSERT_TRUE(QDir().mkpath(folder().filePath(QStringLiteral("app"))));
        ASSERT_TRUE(QDir().mkpath(folder().filePath(QStringLiteral("firmware"))));
        configuration = std::make_unique<Qel::ScenarioConfiguration>(repository(),
                                                                     QDir(folder().filePath(QStringLiteral("data"))),
                                                                     QDir(folder().filePath(QStringLiteral("app"))));
        firmwareRepository = std::make_unique<Qel::FirmwareRepositoryUniversal>(
            folder().filePath(QStringLiteral("firmware")), folder().filePath(QStringLiteral("firmware")));
        firmwareUi =
            std::make_unique<FirmwareUpdateUIHelper>(firmwareRepository.get(), &deviceManager(), nullptr, nullptr);
        // Stands in for the file dialog, which would wait for a user. It records what it was asked
        // and returns whatever the test has put in `chosen`.
        Dialog::setFileChooser([this](QWidget *, const QString &caption, const QString &start, const QString &filter) {
            asked << QStringList{caption, start, filter};
            return chosen;
        });
    }
    void TearDown() override
    {
        // The chooser is static and holds a pointer to this fixture, so it is taken out before the
        // fixture goes; otherwise a later test could call into a destroyed object.
        Dialog::setFileChooser({});
        AppTest::TearDown();
    }

    // A device at this library version (255: none valid), announced to the device manager.
    Qel::Amp2MockDevice *addAmp2(int libVersion = 255)
    {
        Qel::MockDeviceFactory factory(repository());
        factory.setDeviceTypeId(Zan::DeviceTypeId(176));
        factory.setVendorId(Zan::VendorId(49));
        factory.setName(QStringLiteral("Rack Amp"));
        std::unique_ptr<Qel::Amp2MockDevice> device = factory.buildAmp2Device(false);
        device->setAnswerDelay(1ms);
        // With 255 the device stays as the factory made it, without a valid library; any other
        // number is written to it as its version.
        if (libVersion != 255)
            setPresetLibVersion(*device, libVersion);
        // Ownership passes on here, and the tests keep only the plain pointer.
        return addDevice(std::move(device));
    }

    // Once it has read the device's preset list with its library version.
    Qel::SyncManagerAmp2 *syncerOf(const Zan::Device *device)
    {
        auto *syncer = qobject_cast<Qel::SyncManagerAmp2 *>(deviceManager().syncerForDevice(device));
        // EXPECT and not ASSERT, because ASSERT returns without a value and this function has one
        // to return. A null result therefore reaches the caller.
        EXPECT_TRUE(syncer);
        if (syncer) {
            // The version is an optional that is empty until the device has been read. An invalid
            // library (255) still counts as a version; firmware that reports none would never end
            // this wait.
            EXPECT_TRUE(waitFor([&] { return syncer->presetListSyncer()->presetLibVersion().has_value(); }));
        }
        return syncer;
    }

    // A library definition at this version for the given models of type 176: one factory preset added
    // per version, each version described as "Change <version>".
    // The change log ends at version 5 at most.
    QString writeLibrary(const QString &name, int version, const QVector<quint16> &models)
    {
        QJsonObject top = DsdTest::top(QStringLiteral("acme.plib"), 49);
        // The version in the header is independent of the change log, which stops at 5: version 7
        // gives a log for 1 to 5 only, a library that does not hold together.
        top[QStringLiteral("version")] = version;
        QVector<Qel::DsdMember> members = DsdTest::baseMembers();
        // One empty preset serves for every version, so a single XML text and a single MD5
        // checksum fit all the files.
        const std::unique_ptr<Zan::DPreset> preset(repository()->createEmptyPreset(4001, nullptr));
        const QByteArray xml = Zan::PresetXmlWriter::presetToXml(preset.get());
        const QString sum = QString::fromLatin1(QCryptographicHash::hash(xml, QCryptographicHash::Md5).toHex());
        QJsonArray changelog;
        for (int v = 1; v <= std::min(version, 5); ++v) {
            // The file is stored as "lib/f1.xml", but the change log names it "f1.xml", without
            // the folder in which index.json also lies.
            const QString fnam = QStringLiteral("f%1.xml").arg(v);
            members.append({QStringLiteral("lib/") + fnam, xml});
            const QJsonObject change{{QStringLiteral("fnam"), fnam}, {QStringLiteral("change"), QStringLiteral("add")},
                                     {QStringLiteral("checksum"), sum}, {QStringLiteral("id"), fnam}};
            changelog.append(QJsonObject{{QStringLiteral("lib_version"), v},
                                         {QStringLiteral("description"),
                                          QJsonArray{QStringLiteral("Change %1").arg(v)}},
                                         {QStringLiteral("presets"), QJsonArray{change}}});
        }
        members.append({QStringLiteral("lib/index.json"),
                        QJsonDocument(QJsonObject{{QStringLiteral("changelog"), changelog}}).toJson()});
        // An empty list of models is written as an empty array and not left out.
        QJsonArray modelIds;
        for (quint16 m : models)
            modelIds.append(int(m));
        top.insert(QStringLiteral("extra_preset_libs"),
                   QJsonArray{QJsonObject{{QStringLiteral("dsp_type_id"), 176},
                                          {QStringLiteral("model_ids"), modelIds},
                                          {QStringLiteral("index_file"), QStringLiteral("lib/index.json")}}});
        return files.write(name, top, members);
    }

    // Finds a button by its exact text, so a changed caption needs a change here too. Null means
    // there is no such button, which the upload tests use to show that Ignore is missing.
    static QPushButton *button(Dialog *dialog, const QString &text)
    {
        for (QPushButton *b : dialog->findChildren<QPushButton *>())
            if (b->text() == text)
                return b;
        return nullptr;
    }
    // Returns the label's text with its HTML tags, which is why the tests look for whole "<li>"
    // items.
    static QString intro(Dialog *dialog) { return dialog->findChild<QLabel *>(QStringLiteral("introLabel"))->text(); }
    static QTextBrowser *changelog(Dialog *dialog)
    {
        return dialog->findChild<QTextBrowser *>(QStringLiteral("changelog"));
    }

    std::unique_ptr<Qel::ScenarioConfiguration> configuration;
    std::unique_ptr<Qel::FirmwareRepositoryUniversal> firmwareRepository;
    // Holds a plain pointer to firmwareRepository. Members are destroyed in reverse order, so it
    // must stay declared after it.
    std::unique_ptr<FirmwareUpdateUIHelper> firmwareUi;
    DsdTest::Folder files;
    // What the replaced file chooser returns; empty stands for a cancelled file dialog.
    QString chosen;
    // One entry for each time the chooser was called: caption, start path and filter, in that
    // order.
    QList<QStringList> asked;
};

} // namespace

TEST_F(PresetLibUploadTest, UpdateUploadsTheBuiltInLibraryOnceTheCrossoverListIsInSync)
{
    Qel::Amp2MockDevice *device = addAmp2();
    Qel::SyncManagerAmp2 *syncer = syncerOf(device);
    ASSERT_TRUE(syncer);
    // Update mode takes its library from the configuration's definitions, so the file chooser
    // plays no part here.
    std::unique_ptr<Dialog> dialog(Dialog::prepareUpdateDialog(syncer, configuration.get(), firmwareUi.get(), nullptr));
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(prompter.shown.isEmpty());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Preset Library Upload..."));
    EXPECT_TRUE(intro(dialog.get()).contains(QStringLiteral("<li>Version on device: invalid</li>")))
        << intro(dialog.get()).toStdString();
    EXPECT_TRUE(intro(dialog.get()).contains(QStringLiteral("<li>Version to be installed: 3</li>")));
    EXPECT_FALSE(intro(dialog.get()).contains(QStringLiteral("With the following changes")));
    // isHidden() and not isVisible(), because the dialog has not been shown yet and no child of it
    // would be visible.
    EXPECT_TRUE(changelog(dialog.get())->isHidden());
    ASSERT_TRUE(button(dialog.get(), QStringLiteral("Ignore (FOR TESTING ONLY)")));
    QPushButton *upload = button(dialog.get(), QStringLiteral("Upload"));
    ASSERT_TRUE(upload);
    // Upload waits until the crossover list is in sync.
    EXPECT_GT(syncer->interestCount(Qel::AbstractSyncManager::XoverPresetInfoList), 0);
    // Checked before any events run, so the list cannot have arrived in the meantime. The wait
    // that follows shows the button coming on by itself.
    EXPECT_FALSE(upload->isEnabled());
    ASSERT_TRUE(waitFor([&] { return upload->isEnabled(); }, 10000));

    // Needed for the isVisible() check after reject(); without it the dialog would not be visible
    // in any case.
    dialog->show();
    upload->click();
    // The upload is under way as soon as click() returns: the second page is shown and the button
    // box is off before any event is processed.
    EXPECT_TRUE(dialog->isUploading());
    EXPECT_EQ(dialog->findChild<QStackedWidget *>(QStringLiteral("stack"))->currentIndex(), 1);
    EXPECT_FALSE(dialog->findChild<QDialogButtonBox *>()->isEnabled());
    // Escape does not end a running upload.
    dialog->reject();
    EXPECT_TRUE(dialog->isVisible());
    ASSERT_TRUE(waitFor([&] { return !dialog->isUploading(); }, 20000));
    EXPECT_EQ(dialog->result(), Dialog::Uploaded);
    EXPECT_EQ(device->presetLibVersion(), 3);
    EXPECT_TRUE(prompter.shown.isEmpty());
    // Others may be interested in the list too, so the count is compared before and after instead
    // of with zero. Destroying the dialog must give back exactly the one interest it took.
    const int interest = syncer->interestCount(Qel::AbstractSyncManager::XoverPresetInfoList);
    dialog.reset();
    EXPECT_EQ(syncer->interestCount(Qel::AbstractSyncManager::XoverPresetInfoList), interest - 1);
}

// The device has version 2 and the built-in library is version 3, so an upload started by mistake
// would show in the device's version.
TEST_F(PresetLibUploadTest, IgnoreAndCancelLeaveTheDeviceAlone)
{
    Qel::Amp2MockDevice *device = addAmp2(2);
    Qel::SyncManagerAmp2 *syncer = syncerOf(device);
    std::unique_ptr<Dialog> dialog(Dialog::prepareUpdateDialog(syncer, configuration.get(), firmwareUi.get(), nullptr));
    ASSERT_TRUE(dialog);
    button(dialog.get(), QStringLiteral("Ignore (FOR TESTING ONLY)"))->click();
    EXPECT_EQ(dialog->result(), Dialog::Ignored);
    std::unique_ptr<Dialog> cancelled(
        Dialog::prepareUpdateDialog(syncer, configuration.get(), firmwareUi.get(), nullptr));
    button(cancelled.get(), QStringLiteral("Cancel"))->click();
    // Cancel ends with the same result as a failed upload, while Ignore has one of its own, so a
    // caller can tell the two buttons apart.
    EXPECT_EQ(cancelled->result(), Dialog::Failed);
    // Gives a request sent by mistake time to reach the device, which answers after 1 ms.
    QTest::qWait(50);
    EXPECT_EQ(device->presetLibVersion(), 2);
}

TEST_F(PresetLibUploadTest, ChangeLogListsTheVersionsAfterTheDevicesOne)
{
    const QString file = writeLibrary(QStringLiteral("five.plib"), 5, {});
    struct Case
    {
        int onDevice;
        const char *shown;
        QStringList headings;
    };
    // The file is version 5. A device at 3 is shown versions 4 and 5; one at 5 or 7 has nothing
    // newer to see; 255 is no version to count from, so no changes are listed for it either.
    const Case cases[] = {
        {3, "3", {QStringLiteral("Version 4"), QStringLiteral("Version 5")}},
        {5, "5", {}},
        {7, "7", {}},
        {255, "invalid", {}},
    };
    for (const Case &c : cases) {
        Qel::Amp2MockDevice *device = addAmp2(c.onDevice);
        Qel::SyncManagerAmp2 *syncer = syncerOf(device);
        // The file's library for this device's model.
        const QVector<quint16> models = Zan::deviceSpecMini(device).modelIds;
        chosen = writeLibrary(QStringLiteral("five-%1.plib").arg(c.onDevice), 5, models);
        std::unique_ptr<Dialog> dialog(Dialog::prepareUploadDialog(syncer, configuration.get(), nullptr));
        ASSERT_TRUE(dialog) << c.onDevice;
        // The Ignore button belongs to update mode only.
        EXPECT_FALSE(button(dialog.get(), QStringLiteral("Ignore (FOR TESTING ONLY)")));
        const QString text = intro(dialog.get());
        EXPECT_TRUE(text.contains(QStringLiteral("<li>Version on device: %1</li>").arg(QLatin1String(c.shown))))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("<li>Version to be installed: 5</li>")));
        // The sentence that introduces the changes and the browser that lists them appear together
        // or not at all.
        EXPECT_EQ(text.endsWith(QStringLiteral("<p>With the following changes:</p>")), !c.headings.isEmpty());
        EXPECT_EQ(changelog(dialog.get())->isHidden(), c.headings.isEmpty()) << c.onDevice;
        if (c.headings.isEmpty())
            continue;
        const QString log = changelog(dialog.get())->toPlainText();
        // The device already has version 3, so the list starts after it.
        EXPECT_FALSE(log.contains(QStringLiteral("Version 3")));
        EXPECT_FALSE(log.contains(QStringLiteral("Change 3")));
        // Each search starts at the heading found before, so "Version 5" must come after "Version
        // 4" and each change after its own heading. A heading that is not found gives -1 and fails
        // the check.
        int at = 0;
        for (int v = 4; v <= 5; ++v) {
            at = log.indexOf(QStringLiteral("Version %1").arg(v), at);
            EXPECT_GE(at, 0) << log.toStdString();
            EXPECT_GT(log.indexOf(QStringLiteral("Change %1").arg(v), at), at) << log.toStdString();
        }
    }
    Q_UNUSED(file)
}

TEST_F(PresetLibUploadTest, UploadModeRefusesWhatIsNoLibraryForTheDevice)
{
    Qel::Amp2MockDevice *device = addAmp2(3);
    Qel::SyncManagerAmp2 *syncer = syncerOf(device);
    const QString scenarioDb = TestData::path(QStringLiteral("firmware/repository/presetlib/scenario-t0-v3.plib"));
    const QString fakeZip = TestData::path(QStringLiteral("firmware/repository/presetlib/user-t1-v5.plib"));
    // Its version 4 is newer than the device's 3 and its content is sound; only the model is
    // wrong, so the refusal must come from the model check.
    const QString otherModel = writeLibrary(QStringLiteral("other.plib"), 4, {0x999});
    // The definition names version 7, its change log ends at 5.
    const QString unfinished = writeLibrary(QStringLiteral("unfinished.plib"), 7, Zan::deviceSpecMini(device).modelIds);
    struct Case
    {
        QString file;
        const char *title;
        QString textStart;
    };
    // "%1" takes the path of the file; the reason follows on the next line.
    const QString unreadable =
        QStringLiteral("The selected project file \"%1\" could not be read as a preset library:\n");
    const Case cases[] = {
        {scenarioDb, "Error Opening Preset Library",
         unreadable.arg(scenarioDb) + QStringLiteral("It is a scenario database, not a preset library archive.")},
        {fakeZip, "Error Opening Preset Library",
         unreadable.arg(fakeZip) + QStringLiteral("Its content is damaged, or it is no preset library.")},
        {unfinished, "Error Opening Preset Library", QStringLiteral("Preset libraries could not be validated.")},
        {otherModel, "Error Uploading Preset Library",
         QStringLiteral("The selected preset library does not contain presets for this type of device.")},
    };
    for (const Case &c : cases) {
        chosen = c.file;
        // Emptied for each case, so that the check for exactly one box counts this case alone.
        prompter.shown.clear();
        prompter.answer(QStringLiteral("OK"));
        // Null is the refusal: no dialog is made, and the one box is all the user sees.
        EXPECT_EQ(Dialog::prepareUploadDialog(syncer, configuration.get(), nullptr), nullptr) << c.title;
        ASSERT_EQ(prompter.shown.size(), 1);
        EXPECT_EQ(prompter.shown[0].icon, Prompter::Icon::Critical);
        EXPECT_EQ(prompter.shown[0].title, QString::fromLatin1(c.title));
        // Only the beginning is compared, so the message may go on with details after it.
        EXPECT_TRUE(prompter.shown[0].text.startsWith(c.textStart)) << prompter.shown[0].text.toStdString();
    }
    // The file dialog asked in the device's name and started at the last file chosen.
    ASSERT_EQ(asked.size(), 4);
    EXPECT_EQ(asked[0].at(0), QStringLiteral("Upload Preset Lib to \"Rack Amp\""));
    EXPECT_EQ(asked[0].at(2), QStringLiteral("Preset Library (*.plib)"));
    // The path of the file before, although that file was refused: a choice is remembered whether
    // or not it can be used.
    EXPECT_EQ(asked[1].at(1), scenarioDb);
    EXPECT_EQ(asked[2].at(1), fakeZip);

    // No file: nothing said.
    chosen.clear();
    prompter.shown.clear();
    EXPECT_EQ(Dialog::prepareUploadDialog(syncer, configuration.get(), nullptr), nullptr);
    EXPECT_TRUE(prompter.shown.isEmpty());
    // The last case's file is still the remembered one, so a cancelled file dialog does not
    // overwrite it with an empty path.
    EXPECT_EQ(QSettings().value(QStringLiteral("presetLibFnam")).toString(), otherModel);
}

// The built-in library definition saved as a user's ".plib": its crossover presets come from the built-in
// definitions, so it is complete.
TEST_F(PresetLibUploadTest, UploadedFileReachesTheDevice)
{
    Qel::Amp2MockDevice *device = addAmp2(1);
    Qel::SyncManagerAmp2 *syncer = syncerOf(device);
    chosen = folder().filePath(QStringLiteral("generic.plib"));
    // QFile::copy() does not overwrite and returns false if the target exists, so the name must be
    // unused in the test folder.
    ASSERT_TRUE(QFile::copy(QStringLiteral(":/vendor/speaker_library/preset-lib.cvsd"), chosen));
    std::unique_ptr<Dialog> dialog(Dialog::prepareUploadDialog(syncer, configuration.get(), nullptr));
    ASSERT_TRUE(dialog);
    // The device is at version 1 and the library at 3, so the changes of versions 2 and 3 are
    // listed.
    const QString log = changelog(dialog.get())->toPlainText();
    EXPECT_TRUE(log.contains(QStringLiteral("Warm renamed")) && log.contains(QStringLiteral("Bright added")))
        << log.toStdString();
    QPushButton *upload = button(dialog.get(), QStringLiteral("Upload"));
    // As in update mode, the button waits for the crossover list.
    ASSERT_TRUE(waitFor([&] { return upload->isEnabled(); }, 10000));
    upload->click();
    ASSERT_TRUE(waitFor([&] { return !dialog->isUploading(); }, 20000));
    EXPECT_EQ(dialog->result(), Dialog::Uploaded);
    // The version is read from the device and not from the dialog, which shows that the library
    // arrived.
    EXPECT_EQ(device->presetLibVersion(), 3);
}

TEST_F(PresetLibUploadTest, FailedUploadsGiveTheirTexts)
{
    Qel::Amp2MockDevice *device = addAmp2();
    Qel::SyncManagerAmp2 *syncer = syncerOf(device);
    // Rejected and TimedOut speak of a single request, the other two of the upload as a whole;
    // only Aborted adds a reason on a second line.
    const std::pair<Zan::AbstractRequest::FailureReason, const char *> cases[] = {
        {Zan::AbstractRequest::Rejected, "A request was rejected by \"Rack Amp\"."},
        {Zan::AbstractRequest::TimedOut, "A request to \"Rack Amp\" timed out."},
        {Zan::AbstractRequest::ProcessingError,
         "Uploading preset library on \"Rack Amp\" failed due to an application error."},
        {Zan::AbstractRequest::Aborted, "Uploading preset library on \"Rack Amp\" failed:\nRequest was aborted."},
    };
    for (const auto &[reason, text] : cases) {
        // A new dialog for each reason, as a failure ends the dialog and sets its result.
        std::unique_ptr<Dialog> dialog(
            Dialog::prepareUpdateDialog(syncer, configuration.get(), firmwareUi.get(), nullptr));
        ASSERT_TRUE(dialog);
        prompter.shown.clear();
        prompter.answer(QStringLiteral("OK"));
        // Called directly, with no upload started, so each reason can be tried without making the
        // device produce it.
        dialog->onFailed(reason);
        EXPECT_EQ(dialog->result(), Dialog::Failed);
        ASSERT_EQ(prompter.shown.size(), 1);
        EXPECT_EQ(prompter.shown[0].title, QStringLiteral("Failed Uploading Preset Library"));
        EXPECT_EQ(prompter.shown[0].text, QString::fromLatin1(text));
    }
}

namespace {

// The using-declaration makes setPresetListSyncer() callable from the test, which attaches a
// syncer itself instead of leaving that to the device manager.
class SyncedDevice : public ActiveStateDevice
{
public:
    using ActiveStateDevice::ActiveStateDevice;
    using Zan::Device::setPresetListSyncer;
};

} // namespace

// Firmware that reports no library version: update mode asks for a firmware update first, and the dialog
// itself warns instead of naming versions.
TEST_F(PresetLibUploadTest, DeviceWithoutLibraryVersionsIsSentToTheFirmwareGate)
{
    // Declared before the device that points to it, so that it outlives the device.
    FakeCommunicator communicator;
    SyncedDevice device(&communicator);
    Zan::tDeviceData record;
    record.typeId = Zan::DeviceTypeId(176);
    record.vendorId = Zan::VendorId(49);
    // qstrncpy() ends the text with a zero byte even when it has to cut it, so the name always
    // fits its field.
    qstrncpy(record.name.data(), "Old Amp", record.name.size());
    device.data = Zan::DeviceData(record);
    Zan::PresetListSyncerAmp2 syncer(&device);
    // Attached before the sync manager is built on this device, so the manager finds it in place.
    device.setPresetListSyncer(&syncer);
    const std::unique_ptr<Zan::DPreset> preset(repository()->createEmptyPreset(4001, nullptr));
    auto manager = std::make_unique<Qel::SyncManagerAmp2>(preset.get(), &device, nullptr);
    // Empty, which differs from 255: here the firmware gives no version at all, whereas 255 is a
    // version that says no library is valid.
    ASSERT_FALSE(syncer.presetLibVersion());

    // Cancel declines the firmware update, so the prepare function returns null after this one
    // box.
    prompter.answer(QStringLiteral("Cancel"));
    EXPECT_EQ(Dialog::prepareUpdateDialog(manager.get(), configuration.get(), firmwareUi.get(), nullptr), nullptr);
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown[0].title, QStringLiteral("Firmware Update Needed"));
    EXPECT_EQ(prompter.shown[0].text,
              QStringLiteral("A firmware update is needed in order to update the preset libary."));
    EXPECT_EQ(prompter.shown[0].buttons,
              QStringList({QStringLiteral("Update Firmware Now"), QStringLiteral("Cancel")}));

    {
        // Built directly, because prepareUpdateDialog() has just refused to make one for this
        // device. The block destroys the dialog before the manager it uses.
        Dialog dialog(manager.get(), configuration->sharedDefaultDsdPresetLib(), false);
        EXPECT_EQ(intro(&dialog), QStringLiteral("<h2>Warning</h2><p>Device firmware doesn't support preset lib "
                                                 "versioning. Please update the firmware before installing a preset "
                                                 "library.</p>"));
        EXPECT_TRUE(changelog(&dialog)->isHidden());
        // The crossover list was never read: no upload.
        EXPECT_FALSE(button(&dialog, QStringLiteral("Upload"))->isEnabled());
    }
    // The manager goes first, while its device and syncer are still there. The syncer was declared
    // after the device and is destroyed before it, so the device must let go of its pointer here
    // or it would be left pointing to a destroyed object.
    manager.reset();
    device.setPresetListSyncer(nullptr);
}
