// Device definition files from the start window: the identity rule, the refusals of unusable files
// (newer version, bad signature, no model id) and of a file for another model, each leaving the device
// untouched.

#include "app/devices/overview/deviceoverviewmodel.h"
#include "app/devices/overview/managerdeviceentry.h"
#include "app/start/dddcompatibility.h"
#include "app/start/jovmanagerwindow.h"
#include "app/start/startuploads.h"

#include "qel/project/dbmanager.h"
#include "qel/speakers/dsddddfacade.h"
#include "qel/project/projectsettings.h"
#include "qel/sync/devicemanager.h"
#include "zan/device/firmwareversionnumber.h"

#include "support/app/apptest.h"
#include "startwindowfixture.h"
#include "support/refusingdevice.h"
#include "support/waitfor.h"

#include <QCoreApplication>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace {

using Msg = Zan::BasicHeader::MsgType;

// Checks which definition files a device accepts, first on bare identities and then through the
// start window. The DddIdentity tests call the compatibility rule and its message lines on values
// built by this helper. The StartUploadsTest tests export real files, hand them to the window's
// uploads through a replaced file chooser, and read the outcome from the prompter's boxes, the
// settings, the overview's rows and the device's write counts. The fixture's device carries old
// firmware, so a file that passes the identity rule stops at the firmware question.
Zan::DeviceSpecMini identity(int vendor, int type, std::initializer_list<quint16> models)
{
    Zan::DeviceSpecMini s;
    s.vendorId = Zan::VendorId(vendor);
    s.deviceTypeId = Zan::DeviceTypeId(type);
    s.modelIds = QVector<quint16>(models);
    return s;
}

TEST(DddIdentity, RuleByTypeModelAndVendor)
{
    // An empty model list and the single model 65535 both mean that the device has no model. The
    // vendor then decides: for a file of vendor 10, device vendors 10, 255 and 1 pass and 7 does
    // not. Amplifiers of type 176 pass even with another model and vendor. A device of type 135
    // without a model takes a file for type 132, but none for 154 or 134.
    const struct {
        const char *name;
        Zan::DeviceSpecMini device;
        Zan::DeviceSpecMini ddd;
        bool compatible;
    } cases[] = {
        {"same identity", identity(10, 132, {7}), identity(10, 132, {7}), true},
        {"other model", identity(10, 132, {5}), identity(10, 132, {7}), false},
        {"no model, same vendor", identity(10, 132, {}), identity(10, 132, {7}), true},
        {"no model (65535), same vendor", identity(10, 132, {0xFFFF}), identity(10, 132, {7}), true},
        {"no model, vendor 255", identity(255, 132, {}), identity(10, 132, {7}), true},
        {"no model, vendor 1", identity(1, 132, {}), identity(10, 132, {7}), true},
        {"no model, other vendor", identity(7, 132, {}), identity(10, 132, {7}), false},
        {"amplifier, other model", identity(7, 176, {5}), identity(10, 176, {7}), true},
        {"other type", identity(10, 154, {}), identity(10, 132, {7}), false},
        {"generic module, Jov hardware", identity(255, 135, {}), identity(10, 132, {7}), true},
        {"generic module with a model, Jov hardware", identity(255, 135, {3}), identity(10, 132, {7}), false},
        {"generic module, the DSP v4 line is no Jov hardware", identity(255, 135, {}), identity(10, 154, {7}), false},
        {"generic module, the controller is no Jov hardware", identity(255, 135, {}), identity(10, 134, {7}), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isDddIdentityCompatible(c.device, c.ddd), c.compatible) << c.name;
}

TEST(DddIdentity, MissingFeaturesNameTheDspLineOrTheBits)
{
    // The second member is the identity in hexadecimal as the messages print it: vendor 10 is
    // 0x0a, type 132 is 0084 and model 7 is 0007. Type 154 below is 009a.
    const DddDescription device{identity(10, 132, {7}), QStringLiteral("0x0a:0084:0007"), QStringLiteral("Mod")};
    const DddDescription sameDdd = device;
    const DddDescription dspV4Device{identity(10, 154, {7}), QStringLiteral("0x0a:009a:0007"), QStringLiteral("Mod")};
    EXPECT_TRUE(dddIncompatibilityLines(device, sameDdd, 0, QStringLiteral("DDD")).isEmpty());
    // The third argument holds the missing feature bits. For type 132, 256 (bit 8) is reported as
    // a need for DSP version 4; with 0 and equal identities there are no lines at all.
    EXPECT_EQ(dddIncompatibilityLines(device, sameDdd, 256, QStringLiteral("DDD")),
              QStringList{QStringLiteral("DDD requires DSP version 4")});
    // The same bit on type 154 is printed as 32 binary digits, with the one in the ninth place
    // from the right.
    EXPECT_EQ(dddIncompatibilityLines(dspV4Device, dspV4Device, 256, QStringLiteral("DDD")),
              QStringList{QStringLiteral("Device lacks required hardware features. (00000000000000000000000100000000)")})
        << "a type without hardware versions gets the bits";
    // Required bits come first, present bits second: of 0x110 the device has 0x100, so 0x10 is
    // missing.
    EXPECT_EQ(missingHardwareFeatures(0x110, 0x100), 0x10u);
    const DddDescription other{identity(10, 154, {7}), QStringLiteral("0x0a:009a:0007"), QStringLiteral("Other")};
    // No feature is missing here, yet the types 132 and 154 differ, so both identities are listed,
    // the device first. The extra blanks after "DDD Model:" line the two up inside the pre tags.
    const QStringList lines = dddIncompatibilityLines(device, other, 0, QStringLiteral("DDD"));
    EXPECT_EQ(lines, (QStringList{QStringLiteral("<pre>Device Model: 0x0a:0084:0007 (Mod)</pre>"),
                                  QStringLiteral("<pre>DDD Model:    0x0a:009a:0007 (Other)</pre>")}));
}

// Prepares one definition file for each outcome and a virtual device of type 132 to offer them to.
// Tests queue the answers to the boxes they expect before they start an action.
class StartUploadsTest : public StartWindowWithDevice<RefusingJovDevice>
{
protected:
    void SetUp() override
    {
        StartWindowWithDevice::SetUp();
        // The files are written before the window opens its project: both use the same connection name.
        newer = writeDdd(QStringLiteral("newer"), 132, 10, 7);
        // 99 is above the supported version 8. This edit also comes after the signed export, yet
        // the test expects the version message, so the version has to be checked before the
        // signature.
        execSql(newer, QStringLiteral("UPDATE project_settings SET file_version = 99"));
        tampered = writeDdd(QStringLiteral("tampered"), 132, 10, 7);
        // Changes the content after the export, so the signature in the file no longer fits it.
        execSql(tampered, QStringLiteral("UPDATE project_settings SET model_name = 'Edited'"));
        // 0xFFFF (65535) stands for no model. The export still succeeds, and the file is refused
        // only when it is offered for upload.
        noModel = writeDdd(QStringLiteral("nomodel"), 132, 10, 0xFFFF);
        // Readable and signed like the matching file, but its type 154 differs from the device's
        // 132, so only the identity rule can refuse it.
        otherType = writeDdd(QStringLiteral("othertype"), 154, 10, 7);
        matching = writeDdd(QStringLiteral("module"), 132, 10, 7);
        amplifier = writeDdd(QStringLiteral("amplifier"), 176, 10, 7);
        Zan::tDeviceData record = JovDeviceFixture::record(Zan::DeviceTypeId(132));
        record.firmwareVersion = Zan::FirmwareVersionNumber(0, 9, 10, 0).toUint32();
        start(refusingJovDevice(record));
    }

    // A definition file the program exports: signed, of the type, vendor and model given.
    QString writeDdd(const QString &name, int type, int vendor, int model)
    {
        const QString project = folder().filePath(name + QStringLiteral(".jovp"));
        const QString ddd = folder().filePath(name + QStringLiteral(".ddd"));
        {
            // The block destroys the database manager before the function returns, so the project
            // is closed before execSql edits the export or the next call opens another project.
            auto db = Qel::DbManager::makeProjectDbManager(repository(), project);
            Zan::SqlSingeltonTable *settings = db->projectSettings();
            // These checks are EXPECT because the function returns a value; the ASSERT macros
            // return without one and compile only in void functions.
            EXPECT_TRUE(settings->set(QStringLiteral("device_type_id"), type));
            EXPECT_TRUE(settings->set(QStringLiteral("vendor_id"), vendor));
            EXPECT_TRUE(settings->set(QStringLiteral("model_id"), model));
            EXPECT_TRUE(db->projectSettings()->setModelName(QStringLiteral("Test Model")));
            EXPECT_EQ(db->exportProject(ddd, false, true), Qel::ExportErrorCode::Success);
        }
        return ddd;
    }
    // Edits an exported file directly through SQLite, past the program's own classes, so that
    // nothing signs it again.
    static void execSql(const QString &path, const QString &sql)
    {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("edit"));
            db.setDatabaseName(path);
            ASSERT_TRUE(db.open());
            QSqlQuery query(db);
            ASSERT_TRUE(query.exec(sql)) << sql.toStdString();
            db.close();
        }
        // Qt wants no QSqlDatabase or QSqlQuery left on a connection when it is removed. The inner
        // block has destroyed both by now, and the name "edit" is free for the next call.
        QSqlDatabase::removeDatabase(QStringLiteral("edit"));
    }
    // Offers the file to the upload; nothing may reach the device.
    void upload(const QString &file)
    {
        // The path is captured by value, because the chooser stays installed in the uploads object
        // after this function has returned.
        window->uploads()->chooseFileToOpen = [file](QWidget *, const QString &, const QString &, const QString &) { return file; };
        // The counts are compared with those from before the upload, so writes made earlier do not
        // matter. The default 0 covers a message type that has no entry yet.
        const int before = device->writeCounts.value(Msg::MsgPreset, 0) + device->writeCounts.value(Msg::MsgDeviceData, 0);
        window->uploads()->uploadDdd(entry.get());
        // Lets work queued by the upload run first; without this turn of the event loop a late
        // write would go unnoticed by the count below.
        QCoreApplication::processEvents();
        EXPECT_EQ(device->writeCounts.value(Msg::MsgPreset, 0) + device->writeCounts.value(Msg::MsgDeviceData, 0), before);
    }

    // Full paths of the exported files, filled in SetUp and only read afterwards.
    QString newer, tampered, noModel, otherType, matching, amplifier;
};

// Every unusable file ends in its one box; the file is remembered all the same.
TEST_F(StartUploadsTest, UnusableFilesAreRefusedBeforeAnyUpload)
{
    const struct {
        QString file;
        const char *title;
        // A part of the message, looked up with contains. For the other type it is just the start
        // of the line that names the file's model.
        const char *text;
    } cases[] = {
        {newer, "DDD Not Readable", "<li>DDD version of \"newer.ddd\": 99</li><li>DDD version supported by this software: 8</li>"},
        {tampered, "DDD Corrupt", "The signature of the DDD file could not be verified."},
        {noModel, "DDD Corrupt", "The DDD file is not assigned to a valid model id."},
        {otherType, "DDD incompatible with \"Mock Device\"", "<pre>DDD Model:    "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        // Boxes collect over the rows, so the list is emptied for the count of one below to hold
        // in each row.
        prompter.shown.clear();
        prompter.answer(QStringLiteral("OK"));
        upload(c.file);
        ASSERT_EQ(prompter.shown.size(), 1);
        EXPECT_EQ(prompter.shown[0].icon, Prompter::Icon::Critical);
        EXPECT_EQ(prompter.shown[0].title, QLatin1String(c.title));
        EXPECT_TRUE(prompter.shown[0].text.contains(QLatin1String(c.text))) << prompter.shown[0].text.toStdString();
        EXPECT_EQ(QSettings().value(QStringLiteral("dddUploadFnam")).toString(), c.file);
    }
}

// A file the device may take passes the identity rule and reaches the firmware gate; a cancelled dialog
// shows and stores nothing.
TEST_F(StartUploadsTest, AMatchingFileMeetsTheFirmwareGateAndACancelShowsNothing)
{
    // An empty path is what a cancelled file dialog returns. This has to come before the matching
    // file, whose upload may store the setting that is checked here.
    upload(QString());
    EXPECT_TRUE(prompter.shown.isEmpty());
    EXPECT_FALSE(QSettings().contains(QStringLiteral("dddUploadFnam")));

    prompter.answer(QStringLiteral("Cancel"));
    // Type 132, vendor 10 and model 7 pass the identity rule, so the one box is the firmware
    // question and not a refusal. After Cancel, upload() itself checks that nothing was written.
    upload(matching);
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown[0].title, QStringLiteral("Firmware Update Needed"));
    EXPECT_EQ(prompter.shown[0].text,
              QStringLiteral("Before uploading a DDD to \"Mock Device\", the firmware on the device needs to be updated."));
}

// A demo device comes from a module's definition, never from an amplifier's.
TEST_F(StartUploadsTest, DemoDeviceFromADefinitionFile)
{
    const int rows = window->deviceOverviewModel()->rowCount();
    QString file = amplifier;
    // Captures file by reference, unlike upload(), so assigning another path to it below changes
    // what the same chooser returns next.
    window->uploads()->chooseFileToOpen = [&](QWidget *, const QString &, const QString &, const QString &) { return file; };
    prompter.answer(QStringLiteral("OK"));
    window->uploads()->createDemoDeviceFromDdd();
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown[0].title, QStringLiteral("DDD Unsupported"));
    // The refused amplifier file must add no row, which keeps rows valid as the starting count for
    // the module below.
    EXPECT_EQ(window->deviceOverviewModel()->rowCount(), rows);

    file = matching;
    window->uploads()->createDemoDeviceFromDdd();
    // The new device may show up in the overview only after some turns of the event loop, so the
    // test waits for the row instead of reading the count once.
    EXPECT_TRUE(waitFor([&] { return window->deviceOverviewModel()->rowCount() == rows + 1; }));
    // Still the box from the amplifier file: the module's definition is taken without a question.
    EXPECT_EQ(prompter.shown.size(), 1);
}

// Without a delivered library the batch update says so and opens nothing.
TEST_F(StartUploadsTest, BatchLibraryUpdateWithoutALibrary)
{
    prompter.answer(QStringLiteral("OK"));
    window->uploads()->batchPresetLibUpdate();
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown[0].title, QStringLiteral("Operation not supported"));
}

// Only an amplifier's definition holds speaker presets to browse.
TEST_F(StartUploadsTest, BrowsingAModuleDefinitionFindsNoSpeakerPresets)
{
    prompter.answer(QStringLiteral("OK"));
    // The file itself is intact and matches the device, so the refusal comes from its content
    // alone: a module's definition has no speaker presets.
    EXPECT_FALSE(window->uploads()->openDsdOrDddInternal(matching));
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown[0].title, QStringLiteral("No Speaker Presets Found"));
    // An empty path also gives false but shows no box, so the count stays at one.
    EXPECT_FALSE(window->uploads()->openDsdOrDddInternal(QString()));
    EXPECT_EQ(prompter.shown.size(), 1);
}

// Old firmware: the designer's upload recommends the update first; Cancel uploads nothing.
TEST_F(StartUploadsTest, DesignerUploadRecommendsTheFirmwareUpdateFirst)
{
    prompter.answer(QStringLiteral("Cancel"));
    window->uploads()->uploadDeveloperProject(entry.get());
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown[0].title, QStringLiteral("Firmware Update Recommended"));
    // Compares the whole list, so the order of the buttons counts too, with the recommended update
    // first and Cancel last.
    EXPECT_EQ(prompter.shown[0].buttons, (QStringList{QStringLiteral("Update Firmware Now (Recommended)"),
                                                      QStringLiteral("Skip the update - I know what I'm doing!"),
                                                      QStringLiteral("Cancel")}));
    QCoreApplication::processEvents();
    // Preset writes must be zero outright here, not just unchanged as in upload(), so opening the
    // window may not write a preset to the device either.
    EXPECT_EQ(device->writeCounts.value(Msg::MsgPreset, 0), 0);
}

} // namespace
